// The queue and the sending thread, driven as the master drives them, with
// a sender of the test's own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "TelemetryHelper/SendTelemetryThread.h"
#include "TelemetryHelper/ThreadSafeWStringQueue.h"
#include "platform/Threads.h"
#include "platform/Waits.h"

namespace {

using Clock = std::chrono::steady_clock;

// The thread's waits last one second in this program (the settings are read
// once, on first use).
const bool kShortQueueWait = (::setenv("TUNVIK_QUEUE_WAIT_MS", "1000", 1), true);

class SendingThreadTest : public ::testing::Test {
 protected:
  ~SendingThreadTest() override { telemetry::SetLineSenderForSendingThread(nullptr); }

  void Start(telemetry::LineSender sender) {
    telemetry::SetLineSenderForSendingThread(std::move(sender));
    m_running = std::unique_lock<std::mutex>(g_RunningLock);
    m_thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, SendTelemetryThread, nullptr, 0, nullptr));
    ASSERT_NE(m_thread, nullptr);
  }

  // Lets the thread go, as the master does at its end; answers when the
  // thread ended, measured from then.
  std::chrono::milliseconds Finish() {
    const auto released = Clock::now();
    m_running.unlock();
    g_QueueCondition.notify_all();
    EXPECT_EQ(WaitForSingleObject(m_thread, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(m_thread);
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - released);
  }

  void WaitUntilSent(const std::atomic<int>& sent, int count) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (sent.load() < count && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  std::unique_lock<std::mutex> m_running;
  HANDLE m_thread = nullptr;
};

TEST_F(SendingThreadTest, LinesAreSentOneAtATimeInTheOrderPushed) {
  std::mutex lock;
  std::vector<std::u16string> sent;
  std::atomic<int> count{0};
  std::atomic<int> busy{0};
  std::atomic<bool> overlapped{false};
  Start([&](const std::u16string& line) {
    if (busy.fetch_add(1) != 0) overlapped = true;
    if (line == u"first") std::this_thread::sleep_for(std::chrono::milliseconds(100));
    {
      std::lock_guard<std::mutex> guard(lock);
      sent.push_back(line);
    }
    busy.fetch_sub(1);
    ++count;
  });
  telemetry::QueueLineForSending(u"first");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // "first" is being sent now
  const auto pushed = Clock::now();
  for (const char16_t* line : {u"second", u"third", u"fourth"}) telemetry::QueueLineForSending(line);
  WaitUntilSent(count, 4);
  // Lines pushed during a send go right after it, without a new wait.
  EXPECT_LT(Clock::now() - pushed, std::chrono::milliseconds(800));
  Finish();
  EXPECT_EQ(sent, (std::vector<std::u16string>{u"first", u"second", u"third", u"fourth"}));
  EXPECT_FALSE(overlapped);
}

TEST_F(SendingThreadTest, ALineWhoseSendingThrowsCostsThatLineOnly) {
  std::vector<std::u16string> sent;
  std::atomic<int> count{0};
  Start([&](const std::u16string& line) {
    ++count;
    if (line == u"throws") throw std::runtime_error("broken");
    if (line == u"throws anything") throw 42;
    sent.push_back(line);
  });
  for (const char16_t* line : {u"before", u"throws", u"between", u"throws anything", u"after"}) {
    telemetry::QueueLineForSending(line);
  }
  WaitUntilSent(count, 5);
  Finish();
  EXPECT_EQ(sent, (std::vector<std::u16string>{u"before", u"between", u"after"}));
}

TEST_F(SendingThreadTest, TheThreadEndsAtTheEndOfTheWaitInWhichTheMasterLetsGo) {
  std::atomic<int> count{0};
  Start([&](const std::u16string&) { ++count; });
  telemetry::QueueLineForSending(u"only");
  WaitUntilSent(count, 1);
  // The thread began its one-second wait when it had sent the line.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const std::chrono::milliseconds ended = Finish();
  EXPECT_GE(ended.count(), 600) << "the final wake-up finds nothing and the wait goes on";
  EXPECT_LE(ended.count(), 2500);
}

TEST(ThreadSafeWStringQueueTest, AnEmptyLineIsNotQueued) {
  ThreadSafeWStringQueue queue;
  queue.push(u"");
  EXPECT_EQ(queue.size(), 0u);
  queue.push(u"a");
  queue.push(u"");
  queue.push(u"b");
  EXPECT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue.pop(), u"a");
  EXPECT_EQ(queue.pop(), u"b");
  EXPECT_EQ(queue.size(), 0u);
}

}  // namespace
