/*
 * Moves messages from senders to window procedures, with one queue per thread. Posting adds to the
 * target thread's queue and wakes it; RetrieveMessage takes messages out for GetMessageW and
 * PeekMessageW, and DispatchMessageW hands them to the procedure. A send to another thread goes on
 * a separate list, which the target works through whenever it looks for messages or waits for a
 * send of its own. Each queue's lock guards its lists and flags, and is released before a window
 * procedure runs, since that procedure may send or post again.
 */
#include "platform/ui/MessageQueue.h"

#include <map>

#include "platform/WinError.h"
#include "platform/ui/Input.h"
#include "platform/Clock.h"
#include "platform/ui/Window.h"
#include "platform/ui/internal/MessageDispatch.h"
#include "platform/ui/internal/Painting.h"
#include "platform/ui/internal/WindowEndpoints.h"

using namespace platform::ui;

namespace platform::ui {
namespace {

// Milliseconds between looks at a clock that does not run by itself.
constexpr int kManualClockPoll = 20;

bool IsKeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

// Bit 0x80 means the key is down and bit 0x01 flips on each fresh press. Starting from 0, press,
// release, press, release gives 0x81, 0x01, 0x80, 0x00.
void UpdateKeyState(ThreadQueue& queue, const MSG& message) {
  auto press = [&](int key, bool down, bool repeat) {
    BYTE& state = queue.keyState[static_cast<std::size_t>(key) & 0xFF];
    if (down) {
      // A held key sends repeated key-down messages; flipping on those would make the toggle bit
      // depend on how long the key was held.
      if (!repeat && (state & 0x80) == 0) state ^= 0x01;
      state |= 0x80;
    } else {
      state &= static_cast<BYTE>(~0x80);
    }
  };
  switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Bit 30 of lParam says that the key was already down before this message, which marks a
      // repeat.
      press(static_cast<int>(message.wParam), true, (message.lParam & (1 << 30)) != 0);
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      press(static_cast<int>(message.wParam), false, false);
      break;
    case WM_LBUTTONDOWN:
      press(VK_LBUTTON, true, false);
      break;
    case WM_LBUTTONUP:
      press(VK_LBUTTON, false, false);
      break;
    case WM_RBUTTONDOWN:
      press(VK_RBUTTON, true, false);
      break;
    case WM_RBUTTONUP:
      press(VK_RBUTTON, false, false);
      break;
    default:
      break;
  }
}

// Both ends are included, and 0 with 0 means no limit.
bool RangeHolds(UINT message, UINT filterMin, UINT filterMax) {
  if (filterMin == 0 && filterMax == 0) return true;
  return message >= filterMin && message <= filterMax;
}

}  // namespace

DWORD MessageTimeNow() { return static_cast<DWORD>(platform::CurrentClock().SteadyMilliseconds()); }

// A null filter takes everything in the range, -1 takes only messages without a window, and a
// window handle takes messages for that window and its children.
bool MessageMatchesFilter(HWND messageWindow, UINT message, HWND filter, UINT filterMin, UINT filterMax) {
  if (!RangeHolds(message, filterMin, filterMax)) return false;
  if (filter == nullptr) return true;
  if (filter == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) return messageWindow == nullptr;
  return messageWindow == filter || IsChild(filter, messageWindow);
}

// A destroyed window, or one without a procedure, answers 0. Callers pass a shared pointer, so the
// object outlives the call even if the procedure destroys the window.
LRESULT CallProcedure(const std::shared_ptr<Window>& window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window->destroyed) return 0;
  WNDPROC procedure = window->procedure;
  if (procedure == nullptr) return 0;
  return procedure(window->handle, message, wParam, lParam);
}

// A handle not found by PeekWindowObject gives 0 here, whereas SendMessageW would go on to try a
// published window of another process.
LRESULT SendIfWindow(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!PeekWindowObject(handle)) return 0;
  return SendMessageW(handle, message, wParam, lParam);
}

// Runs the waiting sends of this thread, oldest first, until none is left. Each is taken off the
// list before it runs, so a nested call from inside the procedure cannot run it twice.
void RunIncomingSends(const std::shared_ptr<ThreadQueue>& queue) {
  for (;;) {
    std::shared_ptr<CrossThreadSend> send;
    {
      std::lock_guard<std::mutex> guard(queue->lock);
      if (queue->incomingSends.empty()) return;
      send = queue->incomingSends.front();
      queue->incomingSends.pop_front();
    }
    LRESULT result = 0;
    // The window may have gone since the send was queued. The result then stays 0, but the send is
    // still marked done below, or its sender would wait on.
    if (auto window = PeekWindowObject(send->message.hwnd)) {
      result = CallProcedure(window, send->message.message, send->message.wParam, send->message.lParam);
    }
    // The result is written under the sender's lock, the same one SendMessageW holds while it
    // checks done and goes to sleep, so the wake-up cannot slip in between.
    std::lock_guard<std::mutex> guard(send->sender->lock);
    send->result = result;
    send->done = true;
    send->sender->wake.notify_all();
  }
}

// Looks for sends, posted messages, input, quit, paint and timers in that order, and starts again
// from the top after each wake-up. It returns false only when wait is false and nothing matched.
bool RetrieveMessage(MSG* out, HWND filter, UINT filterMin, UINT filterMax, UINT removeFlags, bool wait) {
  auto queue = CurrentQueue();
  bool removing = (removeFlags & PM_REMOVE) != 0;
  for (;;) {
    RunIncomingSends(queue);

    // Posted messages come before input, each kind in arrival order.
    bool found = false;
    QueuedMessage taken;
    {
      std::lock_guard<std::mutex> guard(queue->lock);
      // Pass 0 takes posted messages and pass 1 input, so a message posted after a key press still
      // comes out before it.
      for (int pass = 0; pass < 2 && !found; ++pass) {
        for (auto it = queue->posted.begin(); it != queue->posted.end(); ++it) {
          if (it->input != (pass == 1)) continue;
          if (!MessageMatchesFilter(it->message.hwnd, it->message.message, filter, filterMin, filterMax)) continue;
          taken = *it;
          if (removing) queue->posted.erase(it);
          found = true;
          break;
        }
      }
    }
    if (found) {
      if (taken.input) {
        // Hooks run on the copy with the lock released. They are told whether the message is being
        // removed.
        bool swallowed = IsKeyMessage(taken.message.message) && RunKeyboardHooks(queue, taken.message, removing);
        // The key state changes when the message is taken, not when it arrives, so it fits the
        // messages the program has seen so far. A swallowed key still counts as pressed.
        if (removing) UpdateKeyState(*queue, taken.message);
        // A swallowed key is already off the queue, so the search starts again. When only peeking
        // it is still there, and looking again would find it forever, so it is returned.
        if (swallowed && removing) continue;
      }
      queue->lastMessageTime = taken.message.time;
      queue->lastMessagePoint = taken.message.pt;
      *out = taken.message;
      return true;
    }

    {
      std::lock_guard<std::mutex> guard(queue->lock);
      // Quit is reached only when no posted message or input matched, so the program handles those
      // first. A filter on one window does not see it.
      if (queue->quitPosted && (filter == nullptr || filter == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) &&
          RangeHolds(WM_QUIT, filterMin, filterMax)) {
        *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue->quitCode), 0, MessageTimeNow(), {}};
        // A peek without removal leaves the flag, so the next call reports quit again.
        if (removing) queue->quitPosted = false;
        return true;
      }
    }

    if (RangeHolds(WM_PAINT, filterMin, filterMax)) {
      // Paint messages are made up on the spot from the window's need to paint and are not taken
      // off any list. The need is dealt with after the paint is dispatched, in DispatchMessageW.
      HWND painted = FindWindowNeedingPaint(queue->threadId, filter);
      if (painted != nullptr) {
        *out = MSG{painted, WM_PAINT, 0, 0, MessageTimeNow(), {}};
        return true;
      }
    }

    if (RangeHolds(WM_TIMER, filterMin, filterMax) && TakeDueTimer(queue, out, filter, removing)) {
      queue->lastMessageTime = out->time;
      return true;
    }

    if (!wait) return false;

    std::unique_lock<std::mutex> guard(queue->lock);
    // Work may have arrived since the checks above. Looking again under the lock that the wait
    // releases means a wake-up sent in between is not lost.
    if (!queue->posted.empty() || !queue->incomingSends.empty() || queue->quitPosted) continue;
    long long untilTimer = MillisecondsToNextTimer(queue);
    if (untilTimer == 0) continue;
    // A negative time means no timer is running, so only a notification can end the wait.
    if (untilTimer < 0) {
      queue->wake.wait(guard);
    } else if (platform::CurrentClock().IsReal()) {
      queue->wake.wait_for(guard, std::chrono::milliseconds(untilTimer));
    } else {
      // A clock that does not run by itself: look again now and then, as it
      // may be moved on by another thread.
      queue->wake.wait_for(guard, std::chrono::milliseconds(kManualClockPoll));
    }
  }
}

}  // namespace platform::ui

LRESULT SendMessageW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  // A window of this process is looked for first, so the endpoint is used only for handles that
  // are not found here.
  if (!PeekWindowObject(handle) && IsPublishedWindowHandle(handle)) {
    LRESULT result = 0;
    SendToPublishedWindow(handle, message, wParam, lParam, kOtherProcessSendWait, &result);
    return result;
  }
  auto window = FindWindowObject(handle);
  if (!window) return 0;
  if (window->threadId == CurrentThreadId()) return CallProcedure(window, message, wParam, lParam);

  auto target = QueueOfThread(window->threadId);
  if (!target) return 0;
  auto self = CurrentQueue();
  auto send = std::make_shared<CrossThreadSend>();
  send->message = MSG{handle, message, wParam, lParam, MessageTimeNow(), {}};
  send->sender = self;
  {
    std::lock_guard<std::mutex> guard(target->lock);
    // Checked under the same lock that guards the list, so a send is not added to a queue already
    // marked as finished, where nobody would answer it.
    if (!target->alive) return 0;
    target->incomingSends.push_back(send);
    target->wake.notify_all();
  }
  // The sender is this thread's own queue, so one lock covers both the answer and sends arriving
  // from others. It is released before RunIncomingSends, which takes it again.
  for (;;) {
    std::unique_lock<std::mutex> guard(self->lock);
    if (send->done) return send->result;
    if (!self->incomingSends.empty()) {
      guard.unlock();
      RunIncomingSends(self);
      continue;
    }
    self->wake.wait(guard);
  }
}

LRESULT SendMessageTimeoutW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                            PDWORD_PTR result) {
  (void)flags;
  DWORD_PTR ignored = 0;
  // Pointing at a local lets the code below store the answer without checking for null each time.
  if (result == nullptr) result = &ignored;
  if (!PeekWindowObject(handle) && IsPublishedWindowHandle(handle)) {
    LRESULT answer = 0;
    if (!SendToPublishedWindow(handle, message, wParam, lParam, timeout, &answer)) return 0;
    *result = static_cast<DWORD_PTR>(answer);
    return 1;
  }
  if (!FindWindowObject(handle)) return 0;
  // A window of this process: run to the end, as SendMessageW does.
  *result = static_cast<DWORD_PTR>(SendMessageW(handle, message, wParam, lParam));
  return 1;
}

BOOL PostMessageW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  // The cursor position is kept with the message as it is now, for GetMessagePos to report once
  // the message is taken.
  POINT cursor{};
  GetCursorPos(&cursor);
  MSG posted{handle, message, wParam, lParam, MessageTimeNow(), cursor};
  // Without a window the message goes to the calling thread's own queue.
  if (handle == nullptr) return PostToQueue(CurrentQueue(), posted, false) ? TRUE : FALSE;
  auto window = FindWindowObject(handle);
  if (!window) return FALSE;
  if (!PostToQueue(QueueOfThread(window->threadId), posted, false)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG posted{nullptr, message, wParam, lParam, MessageTimeNow(), {}};
  if (!PostToQueue(QueueOfThread(threadId), posted, false)) {
    SetLastError(1444);  // ERROR_INVALID_THREAD_ID
    return FALSE;
  }
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  auto queue = CurrentQueue();
  std::lock_guard<std::mutex> guard(queue->lock);
  // Quit is a flag and not a queued message, so calling this twice gives one quit with the latest
  // exit code.
  queue->quitPosted = true;
  queue->quitCode = exitCode;
  queue->wake.notify_all();
}

// Returns 0 for WM_QUIT, -1 for bad arguments and 1 otherwise. A loop that tests only for non-zero
// would carry on after -1, with the message not filled in.
BOOL GetMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax) {
  if (message == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (window != nullptr && window != reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)) && !IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  // The result is not needed, since a waiting call returns only with a message.
  RetrieveMessage(message, window, filterMin, filterMax, PM_REMOVE, true);
  return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (message == nullptr) return FALSE;
  return RetrieveMessage(message, window, filterMin, filterMax, removeFlags, false) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* message) {
  if (message == nullptr) return FALSE;
  if (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN) {
    return (message->message == WM_KEYUP || message->message == WM_SYSKEYUP) ? TRUE : FALSE;
  }
  int key = static_cast<int>(message->wParam);
  // GetKeyState reports a key that is down in the high bit of its 16-bit answer.
  bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  WCHAR character = 0;
  if (key >= 'A' && key <= 'Z') {
    // For the A key (65), control gives 1, shift gives 65 ('A') and neither gives 97 ('a').
    // Control wins when both are held.
    character = control ? static_cast<WCHAR>(key - 'A' + 1) : static_cast<WCHAR>(shift ? key : key + 32);
  } else if (key >= '0' && key <= '9') {
    character = static_cast<WCHAR>(key);
  } else if (key == VK_SPACE) {
    character = u' ';
  } else if (key == VK_RETURN) {
    character = u'\r';
  } else if (key == VK_BACK) {
    character = 8;
  } else if (key == VK_TAB) {
    character = u'\t';
  } else if (key == VK_ESCAPE) {
    character = 0x1B;
  }
  // Keys without a character, such as the arrows, post nothing, yet the call still returns TRUE.
  // The character is posted like any other message, so it is taken before the next key in the
  // input.
  if (character != 0) {
    UINT charMessage = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    MSG translated{message->hwnd, charMessage, character, message->lParam, message->time, message->pt};
    PostToQueue(CurrentQueue(), translated, false);
  }
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* message) {
  if (message == nullptr) return 0;
  // A timer with its own procedure carries it in lParam and is called directly, so it works
  // without a window.
  if (message->message == WM_TIMER && message->lParam != 0) {
    auto procedure = reinterpret_cast<TIMERPROC>(message->lParam);
    procedure(message->hwnd, WM_TIMER, message->wParam, MessageTimeNow());
    return 0;
  }
  auto window = FindWindowObject(message->hwnd);
  if (!window) return 0;
  // A window procedure runs only on the thread that owns the window, so a message for another
  // thread's window is dropped.
  if (window->threadId != CurrentThreadId()) return 0;
  LRESULT result = CallProcedure(window, message->message, message->wParam, message->lParam);
  // Done after the procedure has run, so a procedure that did not paint is covered too.
  if (message->message == WM_PAINT) ValidateAfterPaint(window);
  return result;
}

LONG GetMessageTime() { return static_cast<LONG>(CurrentQueue()->lastMessageTime); }

DWORD GetMessagePos() {
  POINT point = CurrentQueue()->lastMessagePoint;
  // x goes in the low 16 bits and y in the high 16: (300, 200) becomes 0x00C8012C.
  return static_cast<DWORD>(MAKELONG(point.x, point.y));
}

// Gives each name one number for the life of the process, starting at 0xC100. Names that
// NoCaseLess treats as equal share a number.
UINT RegisterWindowMessageW(LPCWSTR name) {
  static std::mutex lock;
  static std::map<std::u16string, UINT, NoCaseLess> registered;
  static UINT next = 0xC100;
  if (name == nullptr || *name == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::mutex> guard(lock);
  // For a known name emplace changes nothing and returns the existing entry, so next moves on only
  // when a number was really used.
  auto [it, inserted] = registered.emplace(std::u16string(name), next);
  if (inserted) ++next;
  return it->second;
}
