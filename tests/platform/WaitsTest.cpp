/*
 * Checks what a wait on several handles takes and what it leaves behind, with events and a mutex.
 * A wait for any must answer the lowest signalled index and consume only that object; a wait for
 * all must take everything together or nothing. A timeout of 0 turns a wait into a poll of the
 * current state.
 */
#include "platform/Waits.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/Events.h"
#include "platform/Mutexes.h"

namespace {

TEST(Waits, AnyAnswersTheFirstSignalledObjectInOrder) {
  HANDLE a = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE b = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE c = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE all[] = {a, b, c};
  EXPECT_EQ(WaitForMultipleObjects(3, all, FALSE, 0), WAIT_TIMEOUT);
  // Set before b, yet b wins at index 1: the order in the array counts, not the order of
  // signalling.
  SetEvent(c);
  SetEvent(b);
  EXPECT_EQ(WaitForMultipleObjects(3, all, FALSE, 0), WAIT_OBJECT_0 + 1);  // b, taken
  EXPECT_EQ(WaitForMultipleObjects(3, all, FALSE, 0), WAIT_OBJECT_0 + 2);  // c stays set

  // With c cleared nothing is signalled, so the next wait must block until the thread sets a.
  ResetEvent(c);
  std::thread setter([a] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SetEvent(a);
  });
  EXPECT_EQ(WaitForMultipleObjects(3, all, FALSE, 5000), WAIT_OBJECT_0);
  setter.join();
  for (HANDLE handle : all) CloseHandle(handle);
}

TEST(Waits, AllTakesEverythingOrNothing) {
  HANDLE event = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
  HANDLE unsignalled = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE three[] = {event, mutex, unsignalled};
  EXPECT_EQ(WaitForMultipleObjects(3, three, TRUE, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);  // given back, not lost
  // The wait above consumed the auto-reset event, so it is set again for the next wait for all.
  SetEvent(event);

  std::thread([mutex] { WaitForSingleObject(mutex, 0); }).join();  // mutex given back too; its next owner ends
  HANDLE both[] = {event, mutex};
  // The thread ended while it owned the mutex. The wait still succeeds, and its answer adds the
  // mutex's index 1 to WAIT_ABANDONED_0.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 1000), WAIT_ABANDONED_0 + 1);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);  // taken with the mutex
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(unsignalled);
  CloseHandle(mutex);
  CloseHandle(event);
}

TEST(Waits, BadArgumentsFail) {
  HANDLE none[] = {reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x7FFFFFF0))};
  EXPECT_EQ(WaitForMultipleObjects(1, none, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(WaitForMultipleObjects(0, none, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
