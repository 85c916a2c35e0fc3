// Sending and posting within a thread and between threads, the message loop
// and quitting.
#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "platform/Threads.h"
#include "tests/platform/ui/support/UiTestSupport.h"

namespace uitest {
namespace {

// Exercises sent and posted messages within one thread and across two. Windows from MakeTestWindow
// run a given handler and keep a record of what they receive; WindowThread puts such a window on a
// thread with its own message loop. A send to that thread blocks until its loop has run the
// handler, which is why results can be checked straight after the call. Variables that its handler
// captures by reference are declared before the WindowThread, so they outlive the thread, and
// those used on both sides are atomic.
class MessageQueueTest : public UiTest {};

// A thread that owns one window and runs a message loop until WM_QUIT.
class WindowThread {
 public:
  // The window is created inside the new thread because a window belongs to the thread that
  // creates it, and its messages run there. The handler is copied, as the loop goes on after the
  // constructor has returned.
  explicit WindowThread(Handler handler) {
    std::promise<std::pair<HWND, DWORD>> ready;
    auto future = ready.get_future();
    m_thread = std::thread([&ready, handler] {
      HWND window = MakeTestWindow(handler, nullptr, WS_POPUP);
      ready.set_value({window, GetCurrentThreadId()});
      MSG message{};
      // GetMessageW answers 0 for WM_QUIT and -1 for an error; both end the loop.
      while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      // Only the owning thread may destroy a window, so this is done here and not in Stop.
      DestroyWindow(window);
    });
    // Waits until the thread has its window, so both fields are set before a caller can use them.
    std::tie(window, threadId) = future.get();
  }
  ~WindowThread() { Stop(); }
  void Stop() {
    // A thread already joined is not joinable, so the destructor may follow an explicit Stop.
    if (!m_thread.joinable()) return;
    // PostQuitMessage would end the loop of the calling thread; the quit must go to the owner's
    // queue.
    PostThreadMessageW(threadId, WM_QUIT, 0, 0);
    m_thread.join();
  }

  HWND window = nullptr;
  DWORD threadId = 0;

 private:
  std::thread m_thread;
};

TEST_F(MessageQueueTest, SameThreadSendRunsAtOncePostWaitsForTheLoop) {
  HWND window = MakeTestWindow([](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
    return message == WM_USER ? static_cast<LRESULT>(wParam * 2) : kDefault;
  });
  // Drops the messages that creating the window brought, so the record starts with the WM_USER
  // below.
  ForgetReceived(window);
  EXPECT_EQ(SendMessageW(window, WM_USER, 21, 0), 42);
  EXPECT_EQ(MessagesReceivedBy(window), (std::vector<UINT>{WM_USER}));
  PostMessageW(window, WM_USER + 1, 1, 0);
  PostMessageW(window, WM_USER + 2, 2, 0);
  EXPECT_EQ(MessagesReceivedBy(window).size(), 1u) << "posted messages wait for the loop";
  platform::ui::test::PumpUntilIdle();
  auto received = MessagesReceivedBy(window);
  // The loop may deliver messages of its own besides the two posted ones. Index 0 is still the
  // sent WM_USER.
  ASSERT_GE(received.size(), 3u);
  EXPECT_EQ(received[1], WM_USER + 1u);
  EXPECT_EQ(received[2], WM_USER + 2u);
}

TEST_F(MessageQueueTest, QuitEndsTheLoopAfterThePostedMessages) {
  HWND window = MakeTestWindow();
  PostMessageW(window, WM_USER, 0, 0);
  // The quit is requested after the post, and GetMessageW hands out the posted WM_USER first.
  PostQuitMessage(7);
  MSG message{};
  EXPECT_TRUE(GetMessageW(&message, nullptr, 0, 0));
  EXPECT_EQ(message.message, WM_USER);
  // Zero marks WM_QUIT, yet the message is still filled in and its wParam carries the exit code.
  EXPECT_FALSE(GetMessageW(&message, nullptr, 0, 0));
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.wParam, 7u);
}

TEST_F(MessageQueueTest, CrossThreadSendRunsOnTheOwnerThreadAndWaits) {
  std::atomic<DWORD> ranOn{0};
  WindowThread owner([&](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
    if (message != WM_USER) return kDefault;
    ranOn = GetCurrentThreadId();
    // Delays the answer, so a send that did not wait for the handler would return without the
    // right result.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return static_cast<LRESULT>(wParam + 1);
  });
  // The first send finds the window through the table, the later ones as a
  // window this thread has found before: each still goes to the owner.
  for (WPARAM value : {41, 7, 99}) {
    // Clears the id of the round before, which would otherwise satisfy the checks even if the
    // handler did not run.
    ranOn = 0;
    EXPECT_EQ(SendMessageW(owner.window, WM_USER, value, 0), static_cast<LRESULT>(value + 1));
    EXPECT_EQ(ranOn.load(), owner.threadId);
    EXPECT_NE(ranOn.load(), GetCurrentThreadId());
  }
}

TEST_F(MessageQueueTest, SendsReachEachWindowUntilItIsDestroyed) {
  // More windows than a thread remembers, sent to in turns, so remembered
  // windows are pushed out and handles share places.
  constexpr int kWindows = 40;
  std::vector<HWND> windows;
  std::vector<int> calls(kWindows, 0);
  for (int i = 0; i < kWindows; ++i) {
    // Each handler answers 1000 plus its own index, so a send that reached the wrong window shows
    // in the result.
    windows.push_back(MakeTestWindow([i, &calls](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
      if (message != WM_USER) return kDefault;
      ++calls[static_cast<std::size_t>(i)];
      return 1000 + i;
    }));
  }
  // Picks 1, 4, 7 and so on up to 37, which is 13 of the 40 windows.
  auto destroyed = [](int i) { return i % 3 == 1; };
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < kWindows; ++i) {
      // Windows due to be destroyed get one send, in round 0, so each has been found once before
      // it goes.
      if (round > 0 && destroyed(i)) continue;
      EXPECT_EQ(SendMessageW(windows[static_cast<std::size_t>(i)], WM_USER, 0, 0), 1000 + i) << "window " << i;
    }
  }
  for (int i = 0; i < kWindows; ++i) {
    if (destroyed(i)) {
      ASSERT_TRUE(DestroyWindow(windows[static_cast<std::size_t>(i)]));
    }
  }
  for (int round = 0; round < 2; ++round) {
    for (int i = kWindows - 1; i >= 0; --i) {
      HWND window = windows[static_cast<std::size_t>(i)];
      // Clears the error code so that the one read below comes from this send.
      SetLastError(0);
      if (destroyed(i)) {
        EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 0) << "window " << i;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE) << "window " << i;
        EXPECT_FALSE(IsWindow(window)) << "window " << i;
      } else {
        EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 1000 + i) << "window " << i;
      }
    }
  }
  for (int i = 0; i < kWindows; ++i) {
    // A surviving window is called in three rounds before the destruction and two after it, five
    // in all; a destroyed one only in round 0.
    EXPECT_EQ(calls[static_cast<std::size_t>(i)], destroyed(i) ? 1 : 5) << "window " << i;
  }
}

TEST_F(MessageQueueTest, SendToAWindowItsThreadDestroyedFails) {
  std::atomic<int> calls{0};
  WindowThread owner([&calls](HWND self, UINT message, WPARAM, LPARAM) -> LRESULT {
    if (message == WM_USER) return ++calls;
    // The window destroys itself in its handler, which runs on the owning thread as DestroyWindow
    // requires.
    if (message == WM_USER + 1) return DestroyWindow(self);
    return kDefault;
  });
  EXPECT_EQ(SendMessageW(owner.window, WM_USER, 0, 0), 1);  // this thread has found the window
  EXPECT_EQ(SendMessageW(owner.window, WM_USER + 1, 0, 0), TRUE);
  SetLastError(0);
  EXPECT_EQ(SendMessageW(owner.window, WM_USER, 0, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(IsWindow(owner.window));
  EXPECT_FALSE(PostMessageW(owner.window, WM_USER, 0, 0));
  EXPECT_EQ(calls.load(), 1);
}

TEST_F(MessageQueueTest, CrossThreadSendsInBothDirectionsDoNotDeadlock) {
  // The owner thread, while handling the main thread's send, sends back to a
  // window of the main thread; the main thread must run that send while it
  // waits for its own.
  HWND mainWindow = MakeTestWindow([](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
    return message == WM_USER + 5 ? static_cast<LRESULT>(wParam * 10) : kDefault;
  });
  WindowThread owner([mainWindow](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
    if (message != WM_USER) return kDefault;
    return SendMessageW(mainWindow, WM_USER + 5, wParam, 0) + 1;
  });
  // The owner sends 4 back, the main window answers 4 * 10 = 40, and the owner adds 1.
  EXPECT_EQ(SendMessageW(owner.window, WM_USER, 4, 0), 41);
}

TEST_F(MessageQueueTest, PostFromAnotherThreadReachesTheLoop) {
  HWND window = MakeTestWindow();
  ForgetReceived(window);
  std::thread poster([window] { PostMessageW(window, WM_APP + 3, 9, 0); });
  // Joining first makes sure the message is queued before the pump looks for work.
  poster.join();
  platform::ui::test::PumpUntilIdle();
  EXPECT_EQ(ReceivedBy(window), (std::vector<Received>{{WM_APP + 3, 9, 0}}));
}

TEST_F(MessageQueueTest, SendToAWindowWhoseThreadEndedAnswersZero) {
  // Keeps the handle past the block, whose end stops the owner's loop, destroys the window and
  // joins the thread.
  HWND orphan = nullptr;
  {
    WindowThread owner([](HWND, UINT message, WPARAM, LPARAM) -> LRESULT { return message == WM_USER ? 5 : kDefault; });
    orphan = owner.window;
    EXPECT_EQ(SendMessageW(orphan, WM_USER, 0, 0), 5);  // this thread has found the window
  }
  EXPECT_FALSE(IsWindow(orphan));
  SetLastError(0);
  EXPECT_EQ(SendMessageW(orphan, WM_USER, 0, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

}  // namespace
}  // namespace uitest
