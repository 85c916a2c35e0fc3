// The queue and the sending thread, driven as the master drives them, with
// a sender of the test's own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "TelemetryHelper/SendTelemetryThread.h"
#include "TelemetryHelper/ThreadSafeWStringQueue.h"
#include "platform/Threads.h"
#include "platform/Waits.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/WaitUntil.h"

namespace {

using Clock = std::chrono::steady_clock;

// The thread's waits last one second in this program (the settings are read
// once, on first use).
const testsupport::ScopedEnvironment kShortQueueWait("TUNVIK_QUEUE_WAIT_MS", "1000");

class SendingThreadTest : public ::testing::Test {
 protected:
  ~SendingThreadTest() override { telemetry::SetLineSenderForSendingThread(nullptr); }

  void Start(telemetry::LineSender sender) {
    telemetry::SetLineSenderForSendingThread(std::move(sender));
    m_running = std::unique_lock<std::mutex>(g_RunningLock);
    m_thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, SendTelemetryThread, nullptr, 0, nullptr));
    ASSERT_NE(m_thread, nullptr);
  }

  // Lets the thread go, as the master does at its end, and waits for its
  // end; answers when it ended. (The time-out only ends a wait for a thread
  // that does not end.)
  Clock::time_point Finish() {
    m_running.unlock();
    g_QueueCondition.notify_all();
    EXPECT_EQ(WaitForSingleObject(m_thread, 60000), static_cast<DWORD>(WAIT_OBJECT_0));
    const Clock::time_point ended = Clock::now();
    CloseHandle(m_thread);
    return ended;
  }

  // Waits until count lines were sent; the time-out only ends a wait for
  // lines that do not come.
  static bool WaitUntilSent(const std::atomic<int>& sent, int count) {
    return testsupport::WaitUntil([&] { return sent.load() >= count; }, std::chrono::seconds(60),
                                  std::chrono::milliseconds(2));
  }

  std::unique_lock<std::mutex> m_running;
  HANDLE m_thread = nullptr;
};

// A sender for the line "blocked" that stays in its send until the test
// lets it go.
class HeldSend {
 public:
  ~HeldSend() { Release(); }
  // Called by the sending thread with the line it sends.
  void Enter(const std::u16string& line) {
    if (line != u"blocked") return;
    m_entered.set_value();
    m_release.get_future().wait();
  }
  bool WaitEntered() { return m_entered.get_future().wait_for(std::chrono::seconds(60)) == std::future_status::ready; }
  void Release() {
    if (!m_released.exchange(true)) m_release.set_value();
  }

 private:
  std::promise<void> m_entered;
  std::promise<void> m_release;
  std::atomic<bool> m_released{false};
};

TEST_F(SendingThreadTest, LinesAreSentOneAtATimeInTheOrderPushed) {
  std::mutex lock;
  std::vector<std::u16string> sent;
  std::atomic<int> count{0};
  std::atomic<int> busy{0};
  std::atomic<bool> overlapped{false};
  HeldSend held;
  Start([&](const std::u16string& line) {
    if (busy.fetch_add(1) != 0) overlapped = true;
    held.Enter(line);
    {
      std::lock_guard<std::mutex> guard(lock);
      sent.push_back(line);
    }
    busy.fetch_sub(1);
    ++count;
  });
  telemetry::QueueLineForSending(u"blocked");
  ASSERT_TRUE(held.WaitEntered());
  for (const char16_t* line : {u"second", u"third", u"fourth"}) telemetry::QueueLineForSending(line);
  {
    // Lines pushed during a send go right after it, without a new wait: the
    // thread waits only under the queue signal's lock, held here meanwhile.
    std::lock_guard<std::mutex> noWaiting(g_QueueConditionLock);
    held.Release();
    EXPECT_TRUE(WaitUntilSent(count, 4)) << "the thread waited before sending the lines pushed during a send";
  }
  Finish();
  EXPECT_EQ(sent, (std::vector<std::u16string>{u"blocked", u"second", u"third", u"fourth"}));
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
  EXPECT_TRUE(WaitUntilSent(count, 5));
  Finish();
  EXPECT_EQ(sent, (std::vector<std::u16string>{u"before", u"between", u"after"}));
}

TEST_F(SendingThreadTest, TheThreadEndsAtTheEndOfTheWaitInWhichTheMasterLetsGo) {
  std::atomic<int> count{0};
  std::atomic<Clock::time_point> sentAt{};
  Start([&](const std::u16string&) {
    sentAt = Clock::now();
    ++count;
  });
  telemetry::QueueLineForSending(u"only");
  ASSERT_TRUE(WaitUntilSent(count, 1));
  const Clock::time_point released = Clock::now();
  const Clock::time_point ended = Finish();
  // The thread began its one-second wait after it had sent the line; the
  // final wake-up finds nothing and the wait goes on to its end.
  EXPECT_GE(ended - sentAt.load(), std::chrono::seconds(1));
  // It ends with that wait (a wide margin for a loaded machine).
  EXPECT_LE(ended - released, std::chrono::seconds(10));
}

// A master that ends while its thread is still sending takes out what it
// has not sent, to name it in its trace: the line in flight and the queued
// ones, oldest first. Those taken from the queue are never sent afterwards.
TEST_F(SendingThreadTest, TheLinesNotSentAreTakenOutForTheEndingMaster) {
  std::mutex lock;
  std::vector<std::u16string> sent;
  std::atomic<int> count{0};
  HeldSend held;
  Start([&](const std::u16string& line) {
    held.Enter(line);
    std::lock_guard<std::mutex> guard(lock);
    sent.push_back(line);
    ++count;
  });
  telemetry::QueueLineForSending(u"blocked");
  ASSERT_TRUE(held.WaitEntered());
  telemetry::QueueLineForSending(u"queued-1");
  telemetry::QueueLineForSending(u"queued-2");

  EXPECT_EQ(telemetry::TakeUnsentLines(), (std::vector<std::u16string>{u"blocked", u"queued-1", u"queued-2"}));
  EXPECT_EQ(g_TelemetryQueue.size(), 0u);
  held.Release();
  EXPECT_TRUE(WaitUntilSent(count, 1));
  Finish();
  EXPECT_EQ(sent, (std::vector<std::u16string>{u"blocked"}));
  EXPECT_TRUE(telemetry::TakeUnsentLines().empty()) << "nothing is in flight once the thread has ended";
}

TEST(ThreadSafeWStringQueueTest, AnEmptyLineIsNotQueuedAndAnEmptyQueueAnswersNone) {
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
  // Lines taken out by an ending master may leave the thread a pop too many.
  EXPECT_EQ(queue.pop(), u"");
  queue.push(u"c");
  EXPECT_EQ(queue.takeAll(), (std::deque<std::u16string>{u"c"}));
  EXPECT_EQ(queue.size(), 0u);
}

}  // namespace
