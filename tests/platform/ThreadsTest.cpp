/*
 * Checks thread handles, exit codes, suspension and thread ids. The tests hand a Work record to
 * WorkRoutine, which notes its ids, waits if it was given an event, and returns 7. Since the
 * record lives on the test's stack, the test must wait for the thread to end before leaving. The
 * ids are atomic because both threads use them.
 */
#include "platform/Threads.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>

#include "platform/Events.h"
#include "platform/Waits.h"

namespace {

struct Work {
  HANDLE go = nullptr;
  std::atomic<DWORD> seenId{0};
  std::atomic<DWORD> systemId{0};  // the thread's id as the system tells it
};

DWORD WorkRoutine(LPVOID parameter) {
  auto* work = static_cast<Work*>(parameter);
  work->seenId = GetCurrentThreadId();
  work->systemId = static_cast<DWORD>(gettid());
  if (work->go) WaitForSingleObject(work->go, INFINITE);
  return 7;
}

TEST(Threads, HandleIsSignalledAtTheEndAndHoldsTheExitCode) {
  Work work;
  // A manual-reset event, initially unset, holds the thread inside its routine, so the checks for
  // STILL_ACTIVE and a timeout don't depend on timing.
  work.go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, WorkRoutine, &work, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, GetCurrentThreadId());

  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);

  SetEvent(work.go);
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);  // stays signalled
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 7u);
  EXPECT_EQ(work.seenId.load(), id);
  CloseHandle(thread);
  CloseHandle(work.go);
}

TEST(Threads, SuspendedThreadRunsOnlyAfterResume) {
  Work work;
  HANDLE thread = CreateThread(nullptr, 64 * 1024, WorkRoutine, &work, CREATE_SUSPENDED, nullptr);
  ASSERT_NE(thread, nullptr);
  // If the thread ran despite the flag, it would end at once, as it has no event to wait for, and
  // store an id.
  EXPECT_EQ(WaitForSingleObject(thread, 50), WAIT_TIMEOUT);
  EXPECT_EQ(work.seenId.load(), 0u);
  // ResumeThread returns the suspend count from before the call: 1 here, and 0 below for a thread
  // that is no longer suspended.
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  EXPECT_NE(work.seenId.load(), 0u);
  EXPECT_EQ(ResumeThread(thread), 0u);
  CloseHandle(thread);
}

// The id is kept per thread after the first call: each thread must still see
// its own, and a forked child (whose thread starts with the forking thread's
// copy) must see the id the system gave it.
TEST(Threads, EachThreadAndAForkedChildSeeTheirOwnSystemId) {
  const DWORD mine = GetCurrentThreadId();
  EXPECT_EQ(mine, static_cast<DWORD>(gettid()));
  EXPECT_EQ(GetCurrentThreadId(), mine);

  Work work;
  HANDLE thread = CreateThread(nullptr, 0, WorkRoutine, &work, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  CloseHandle(thread);
  EXPECT_NE(work.seenId.load(), mine);
  EXPECT_EQ(work.seenId.load(), work.systemId.load());

  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    const DWORD childId = GetCurrentThreadId();
    // Leaves by _exit so that the child doesn't go on through the test program or run its exit
    // handlers. The verdict travels in the exit status.
    _exit(childId == static_cast<DWORD>(gettid()) && childId != mine ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(GetCurrentThreadId(), mine);
}

}  // namespace
