/*
 * Implements single and multiple waits on top of TryWait, WaitUntil and UndoWait of
 * WaitableObject. Handles are first resolved to shared pointers, which keep the objects alive
 * during the wait. A finite wait on a clock that is not real looks, sleeps on that clock and looks
 * again; other waits block in real time. Multiple waits poll with LookOnce until it answers
 * something other than WAIT_TIMEOUT or the deadline passes.
 */
#include "platform/Waits.h"

#include <chrono>
#include <memory>
#include <vector>

#include "platform/Clock.h"
#include "platform/WaitableObject.h"

namespace {

using platform::WaitableObject;

bool Signalled(DWORD result) { return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED; }

platform::WaitDeadline DeadlineAfter(DWORD milliseconds) {
  if (milliseconds == INFINITE) return std::nullopt;
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

// One look at all objects. Answers the wait's result, or WAIT_TIMEOUT when
// the objects are not (all) signalled.
DWORD LookOnce(const std::vector<std::shared_ptr<WaitableObject>>& objects, bool waitAll) {
  if (!waitAll) {
    for (std::size_t i = 0; i < objects.size(); ++i) {
      DWORD result = objects[i]->TryWait();
      // The index is added to either base: object 2 gives 2 when signalled and 0x82 when
      // abandoned. With at most 64 objects the two ranges never meet, nor do they reach
      // WAIT_TIMEOUT (258).
      if (Signalled(result)) return result + static_cast<DWORD>(i);
      if (result == WAIT_FAILED) return WAIT_FAILED;
    }
    return WAIT_TIMEOUT;
  }
  DWORD outcome = WAIT_OBJECT_0;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    DWORD result = objects[i]->TryWait();
    if (!Signalled(result)) {
      // Gives back the objects before i, last taken first; object i itself was not taken.
      for (std::size_t j = i; j-- > 0;) objects[j]->UndoWait();
      return result;
    }
    // Only the first abandoned mutex in array order is reported.
    if (result == WAIT_ABANDONED && outcome == WAIT_OBJECT_0) outcome = WAIT_ABANDONED_0 + static_cast<DWORD>(i);
  }
  return outcome;
}

}  // namespace

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  auto object = platform::LookupHandleAs<WaitableObject>(handle);
  if (!object) return WAIT_FAILED;
  platform::Clock& clock = platform::CurrentClock();
  // An infinite wait blocks for real on any clock, as it has no time-out to advance the clock by.
  if (milliseconds == INFINITE || clock.IsReal()) return object->WaitUntil(DeadlineAfter(milliseconds));
  DWORD result = object->TryWait();
  if (result != WAIT_TIMEOUT || milliseconds == 0) return result;
  clock.Sleep(std::chrono::milliseconds(milliseconds));
  return object->TryWait();
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<WaitableObject>> objects;
  for (DWORD i = 0; i < count; ++i) {
    auto object = platform::LookupHandleAs<WaitableObject>(handles[i]);
    if (!object) return WAIT_FAILED;
    objects.push_back(std::move(object));
  }
  if (count == 1 && !waitAll) return WaitForSingleObject(handles[0], milliseconds);

  platform::Clock& clock = platform::CurrentClock();
  DWORD result = LookOnce(objects, waitAll != FALSE);
  if (result != WAIT_TIMEOUT || milliseconds == 0) return result;
  if (milliseconds != INFINITE && !clock.IsReal()) {
    clock.Sleep(std::chrono::milliseconds(milliseconds));
    return LookOnce(objects, waitAll != FALSE);
  }
  const platform::WaitDeadline deadline = DeadlineAfter(milliseconds);
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    // Sleep on the first object's own wait for a short slice: it wakes at
    // once when that object is signalled.
    auto slice = std::chrono::steady_clock::now() + pause;
    if (deadline && *deadline < slice) slice = *deadline;
    if (!waitAll) {
      DWORD first = objects[0]->WaitUntil(slice);
      // This is object 0, so the result needs no index added.
      if (Signalled(first) || first == WAIT_FAILED) return first;
    } else {
      // Waiting on the first object would take it while others may still be missing. The real
      // clock is used because an infinite wait gets here on other clocks too.
      platform::RealClock().Sleep(pause);
    }
    result = LookOnce(objects, waitAll != FALSE);
    if (result != WAIT_TIMEOUT) return result;
    // Tested after the look, so an object signalled just before the deadline is still taken.
    if (deadline && std::chrono::steady_clock::now() >= *deadline) return WAIT_TIMEOUT;
    if (pause < std::chrono::milliseconds(10)) pause += std::chrono::milliseconds(1);
  }
}
