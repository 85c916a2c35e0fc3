/*
 * Gives the window tests a window whose procedure records each message, offers it to the test's
 * handler and falls back to DefWindowProcW. The records sit in one map keyed by window handle and
 * guarded by a lock; the query functions return copies of them. MakeTestWindow passes the handler
 * through a thread-local slot, because the first messages arrive before CreateWindowExW has
 * returned a handle. The fixture clears recorded events and themes before a test, and destroys the
 * thread's leftover windows after it.
 */
#include "tests/platform/ui/support/UiTestSupport.h"

#include <map>
#include <mutex>

#include "platform/Threads.h"

namespace uitest {
namespace {

struct TestWindowData {
  Handler handler;
  std::vector<Received> received;
  std::vector<Notification> notifications;  // read while the notification was valid
};

// Guards the map and its records. It is not recursive, so it must not be held while a handler or a
// window function runs.
std::mutex g_lock;
std::map<HWND, TestWindowData>& Windows() {
  // Never deleted, so a window procedure that runs late during program exit still finds the map.
  static auto* windows = new std::map<HWND, TestWindowData>();
  return *windows;
}
thread_local Handler t_pendingHandler;

LRESULT TestProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Handler handler;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = Windows().find(window);
    if (it == Windows().end()) {
      // The first message of a new window takes over the pending handler. Clearing the slot keeps
      // a window made by that handler during creation from inheriting it.
      it = Windows().emplace(window, TestWindowData{t_pendingHandler, {}, {}}).first;
      t_pendingHandler = nullptr;
    }
    it->second.received.push_back(Received{message, wParam, lParam});
    // lParam holds the control's handle. It is 0 for menu commands, which are not notifications
    // from a control.
    if (message == WM_COMMAND && lParam != 0) {
      it->second.notifications.push_back(Notification{LOWORD(wParam), HIWORD(wParam)});
    }
    if (message == WM_NOTIFY && lParam != 0) {
      it->second.notifications.push_back(
          Notification{static_cast<int>(wParam), reinterpret_cast<const NMHDR*>(lParam)->code});
    }
    // Copied so that the handler runs after the lock is released. It may send messages or make
    // windows, which comes back into this procedure and would otherwise deadlock.
    handler = it->second.handler;
  }
  if (handler) {
    LRESULT answer = handler(window, message, wParam, lParam);
    if (answer != kDefault) return answer;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

ATOM TestClass() {
  // Registered on the first call only; later calls return the same atom.
  static ATOM atom = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = TestProcedure;
    windowClass.hInstance = TestModule();
    // A system colour is given as its index plus one, so that index 0 is not taken for a missing
    // brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = u"UiTestWindow";
    return RegisterClassExW(&windowClass);
  }();
  return atom;
}

}  // namespace

HINSTANCE TestModule() {
  static int marker = 0;
  // The address only serves as a unique non-null value; nothing is loaded behind it.
  return reinterpret_cast<HINSTANCE>(&marker);
}

HWND MakeTestWindow(Handler handler, HWND parent, DWORD style, int id) {
  TestClass();
  t_pendingHandler = std::move(handler);
  HWND window = CreateWindowExW(0, u"UiTestWindow", u"Test", style, 10, 10, 400, 300, parent,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), TestModule(), nullptr);
  // Clears the slot in case creation failed before any message arrived; otherwise the next window
  // would take this handler.
  t_pendingHandler = nullptr;
  return window;
}

LVCOLUMNW TextColumn(const char16_t* text, int width) {
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.cx = width;
  // The structure points at the caller's text, which must stay valid until the column has been
  // inserted.
  column.pszText = const_cast<LPWSTR>(text);
  return column;
}

TCITEMW TextTab(const char16_t* text) {
  TCITEMW tab{};
  tab.mask = TCIF_TEXT;
  tab.pszText = const_cast<LPWSTR>(text);
  return tab;
}

std::vector<Received> ReceivedBy(HWND window) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = Windows().find(window);
  return it == Windows().end() ? std::vector<Received>{} : it->second.received;
}

std::vector<UINT> MessagesReceivedBy(HWND window) {
  std::vector<UINT> messages;
  for (const Received& received : ReceivedBy(window)) messages.push_back(received.message);
  return messages;
}

void ForgetReceived(HWND window) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = Windows().find(window);
  if (it != Windows().end()) {
    it->second.received.clear();
    it->second.notifications.clear();
  }
}

std::vector<Notification> NotificationsSeenBy(HWND parent) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = Windows().find(parent);
  return it == Windows().end() ? std::vector<Notification>{} : it->second.notifications;
}

UiTest::UiTest() : script([](const std::string& failure) { ADD_FAILURE() << failure; }) {
  // Taking the records empties them, so a test sees only the events it caused.
  platform::ui::test::TakeBeeps();
  platform::ui::test::TakeWinEvents();
  platform::ui::test::TakeThemeDraws();
  platform::ui::test::SetThemesActive(false);
}

UiTest::~UiTest() {
  // Windows the test left behind go now, so tests do not see each other.
  std::vector<HWND> leftOver;
  // Message-only windows are not among the top-level ones and need a search of their own.
  for (HWND parent : {static_cast<HWND>(nullptr), HWND_MESSAGE}) {
    for (HWND window = FindWindowExW(parent, nullptr, nullptr, nullptr); window != nullptr;
         window = FindWindowExW(parent, window, nullptr, nullptr)) {
      // Only the thread that made a window can destroy it. Handles are collected first because
      // destroying during the walk would lose the window the next search starts from.
      if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) leftOver.push_back(window);
    }
  }
  for (HWND window : leftOver) {
    // Destroying an earlier window may already have taken this one along.
    if (IsWindow(window)) DestroyWindow(window);
  }
  platform::ui::test::PumpUntilIdle();
  MSG message{};
  // Throws away whatever is still queued, which would otherwise reach the next test on this
  // thread.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
  platform::ui::test::SetThemesActive(false);
}

}  // namespace uitest
