/*
 * Tests that a mutex belongs to a thread: how often its owner took it, who may release it, what
 * remains when the owner ends, and how long others wait. The test's own thread plays one side and
 * WaitOnOtherThread the other.
 */
#include "platform/Mutexes.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/Waits.h"

namespace {

// The wait needs a thread of its own, since the owner's wait would succeed at once. Joining before
// the return makes the result readable without a race and ensures that the thread has ended, so a
// mutex it took and did not release is abandoned by then.
DWORD WaitOnOtherThread(HANDLE mutex, DWORD milliseconds, bool release) {
  DWORD result = WAIT_FAILED;
  std::thread([&] {
    result = WaitForSingleObject(mutex, milliseconds);
    if (release && (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED)) ReleaseMutex(mutex);
  }).join();
  return result;
}

TEST(Mutexes, OwnerMayTakeItAgainAndOnlyTheOwnerReleases) {
  HANDLE mutex = CreateMutexW(nullptr, TRUE, nullptr);
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // twice owned now
  EXPECT_EQ(WaitOnOtherThread(mutex, 0, true), WAIT_TIMEOUT);

  BOOL releasedElsewhere = TRUE;
  std::thread([&] { releasedElsewhere = ReleaseMutex(mutex); }).join();
  EXPECT_FALSE(releasedElsewhere);

  // Created as owned and then waited for, the mutex needs two releases; after this first one it is
  // still held.
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WaitOnOtherThread(mutex, 0, true), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WaitOnOtherThread(mutex, 0, true), WAIT_OBJECT_0);
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  CloseHandle(mutex);
}

TEST(Mutexes, ThreadEndingWhileOwningAbandonsIt) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
  ASSERT_EQ(WaitOnOtherThread(mutex, 0, false), WAIT_OBJECT_0);  // that thread ends without releasing
  // WAIT_ABANDONED still hands over ownership, which is why the release below succeeds.
  EXPECT_EQ(WaitForSingleObject(mutex, 1000), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // an ordinary mutex again
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

TEST(Mutexes, WaitTimesOutWhileAnotherThreadOwnsIt) {
  HANDLE mutex = CreateMutexW(nullptr, TRUE, nullptr);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitOnOtherThread(mutex, 40, true), WAIT_TIMEOUT);
  // Only the lower bound is checked, as a busy machine may take any amount longer.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(40));
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

}  // namespace
