/*
 * Implements events as a few words of shared state that waiters poll and sleep on. CreateEventW
 * and OpenEventW both go through OpenOrCreate, which wraps the opened shared object in an
 * EventObject and puts it in the handle table; SetEvent and ResetEvent find it there again. Set
 * raises the flag, bumps the sequence and wakes the sleepers, while WaitUntil loops between trying
 * to take the flag and sleeping until the sequence moves.
 */
#include "platform/Events.h"

#include <atomic>
#include <cstdint>
#include <new>

#include "platform/SharedObjectFile.h"
#include "platform/WaitableObject.h"
#include "platform/Waits.h"

namespace {

using platform::NamedObjectKind;
using platform::SharedObjectFile;

// The shared state: lock-free words, so a process that dies at any point
// leaves nothing locked. Waiters sleep on the sequence word, which every
// SetEvent bumps.
struct EventState {
  std::atomic<std::uint32_t> signalled;
  std::atomic<std::uint32_t> sequence;
  std::uint32_t manualReset;
};
static_assert(sizeof(EventState) <= SharedObjectFile::kStateCapacity);

class EventObject final : public platform::WaitableObject {
 public:
  explicit EventObject(std::shared_ptr<SharedObjectFile> file) : m_file(std::move(file)) {}
  const char* KindName() const override { return "event"; }

  DWORD TryWait() override {
    EventState& state = State();
    if (state.manualReset) return state.signalled.load() ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    // Reading and clearing are one atomic step, so of two waiters woken by the same Set one gets 1
    // and the other 0, and the latter goes back to sleep.
    return state.signalled.exchange(0) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
  }

  DWORD WaitUntil(const platform::WaitDeadline& deadline) override {
    EventState& state = State();
    for (;;) {
      // Read the sequence before looking: a SetEvent after the look changes
      // it, so the sleep below returns at once instead of missing it.
      const std::uint32_t seen = state.sequence.load();
      if (TryWait() == WAIT_OBJECT_0) return WAIT_OBJECT_0;
      if (!platform::FutexWait(state.sequence, seen, deadline)) return WAIT_TIMEOUT;
    }
  }

  // Gives back a signal that TryWait consumed. A manual-reset wait takes nothing, so there is
  // nothing to return.
  void UndoWait() override {
    if (!State().manualReset) Set();
  }

  void Set() {
    EventState& state = State();
    // The flag must be up before the sequence moves. The other way round, a waiter could read the
    // new sequence, find no signal and fall asleep after the wake had passed.
    state.signalled.store(1);
    state.sequence.fetch_add(1);
    platform::FutexWakeAll(state.sequence);
  }

  void Reset() { State().signalled.store(0); }

 private:
  EventState& State() const { return *static_cast<EventState*>(m_file->State()); }

  std::shared_ptr<SharedObjectFile> m_file;
};

HANDLE OpenOrCreate(bool create, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  auto initialise = [manualReset, initialState](void* memory) {
    auto* state = new (memory) EventState{};
    state->manualReset = manualReset ? 1 : 0;
    state->signalled.store(initialState ? 1 : 0);
  };
  auto opened = SharedObjectFile::Open(NamedObjectKind::Event, name, create, 0, initialise);
  if (!opened.file) return nullptr;
  HANDLE handle = platform::InsertHandle(std::make_shared<EventObject>(std::move(opened.file)));
  // Success also writes the last error, so a caller testing for ERROR_ALREADY_EXISTS after
  // CreateEventW does not see a stale value.
  if (handle) SetLastError(opened.alreadyExisted && create ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

}  // namespace

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  return OpenOrCreate(true, manualReset, initialState, name);
}

HANDLE OpenEventW(DWORD, BOOL, LPCWSTR name) { return OpenOrCreate(false, FALSE, FALSE, name); }

BOOL SetEvent(HANDLE event) {
  auto object = platform::LookupHandleAs<EventObject>(event);
  if (!object) return FALSE;
  object->Set();
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  auto object = platform::LookupHandleAs<EventObject>(event);
  if (!object) return FALSE;
  object->Reset();
  return TRUE;
}
