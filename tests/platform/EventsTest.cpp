/*
 * Checks when an event releases the threads that wait for it: one per signal with auto-reset,
 * everyone until a reset with manual reset. Threads in a helper object block on the event and add
 * to an atomic count as they get through, which the test polls or reads after joining. The later
 * part closes an event and expects its old handle to be refused.
 */
#include "platform/Events.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/Waits.h"
#include "tests/support/WaitUntil.h"

namespace {

// Starts threads that each wait for the event once, and counts those that
// got through.
class Waiters {
 public:
  // The time limit of 3 seconds ends a thread whose signal does not come, so joining cannot hang
  // on it; such a thread is not counted.
  Waiters(HANDLE event, int count) {
    for (int i = 0; i < count; ++i) {
      m_threads.emplace_back([this, event] {
        if (WaitForSingleObject(event, 3000) == WAIT_OBJECT_0) ++m_through;
      });
    }
  }
  ~Waiters() { Join(); }
  // The joinable test lets this run twice: a test may call it early and the destructor calls it
  // again.
  void Join() {
    for (auto& thread : m_threads) {
      if (thread.joinable()) thread.join();
    }
  }
  int Through() const { return m_through.load(); }

 private:
  std::vector<std::thread> m_threads;
  std::atomic<int> m_through{0};
};

TEST(Events, AutoResetLetsOneWaiterThroughPerSignalAndSignalsDoNotCount) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  SetEvent(event);
  SetEvent(event);  // already signalled: still one
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);

  Waiters waiters(event, 3);
  SetEvent(event);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return waiters.Through() == 1; }));
  // The wait above ends as soon as the count is 1, so a second thread wrongly released needs this
  // pause to show up.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(waiters.Through(), 1);
  for (int through = 2; through <= 3; ++through) {
    SetEvent(event);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return waiters.Through() == through; }));
  }
  waiters.Join();
  EXPECT_EQ(waiters.Through(), 3);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  CloseHandle(event);
}

TEST(Events, ManualResetLetsEveryoneThroughUntilReset) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  {
    Waiters waiters(event, 4);
    SetEvent(event);
    // A thread that starts waiting after the signal gets through too, as the event stays set.
    waiters.Join();
    EXPECT_EQ(waiters.Through(), 4);
  }
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  ResetEvent(event);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSingleObject(event, 30), WAIT_TIMEOUT);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(30));
  CloseHandle(event);
}

TEST(Events, InitialStateAndWrongHandles) {
  HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  CloseHandle(event);
  EXPECT_FALSE(SetEvent(event));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
