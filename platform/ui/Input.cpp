/*
 * Keeps focus, active window, capture and key state in the calling thread's queue, and the
 * foreground window, cursor position and cursor shape in globals under one mutex. SetFocus first
 * activates the top-level window when needed, and SetActiveWindow clears the focus when activation
 * is cleared, so the two call each other. Changes are announced with sent messages whose handlers
 * may call back in here, so the order of state updates and sends matters.
 */
#include "platform/ui/Input.h"

#include <atomic>
#include <map>
#include <mutex>

#include "platform/WinError.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/internal/ThreadQueue.h"
#include "platform/ui/internal/WindowObject.h"

using namespace platform::ui;

namespace {

// Guards the three globals below. It is not recursive, so no message may be sent while it is held:
// a handler calling GetForegroundWindow or GetCursorPos would block.
std::mutex g_inputLock;
HWND g_foreground = nullptr;
POINT g_cursor{400, 300};
HCURSOR g_cursorShape = nullptr;

}  // namespace

// Answers the window that had the focus, or null if the request is refused: an unknown window, one
// of another thread, or one whose top-level window is disabled. A null argument clears the focus.
HWND SetFocus(HWND window) {
  auto queue = CurrentQueue();
  HWND previous = queue->focus;
  if (window != nullptr) {
    auto object = FindWindowObject(window);
    if (!object) return nullptr;
    if (object->threadId != queue->threadId) return nullptr;
    HWND top = TopLevelOf(window);
    if (!IsWindowEnabled(top)) return nullptr;
    if (window == previous) return previous;
    if (GetActiveWindow() != top) {
      SetActiveWindow(top);
      previous = queue->focus;  // activation may have moved the focus
      if (previous == window) return previous;
    }
  } else if (previous == nullptr) {
    return nullptr;
  }
  if (previous != nullptr && IsWindow(previous)) SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  // The WM_KILLFOCUS handler may have destroyed the window that was to get the focus.
  if (window != nullptr && !IsWindow(window)) return previous;
  queue->focus = window;
  if (window != nullptr) SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  return previous;
}

HWND GetFocus() { return CurrentQueue()->focus; }

HWND SetActiveWindow(HWND window) {
  auto queue = CurrentQueue();
  HWND previous = queue->active;
  if (window != nullptr) {
    window = TopLevelOf(window);
    auto object = FindWindowObject(window);
    if (!object || object->threadId != queue->threadId || object->messageOnly) return nullptr;
  }
  if (window == previous) return previous;
  if (previous != nullptr && IsWindow(previous)) {
    SendMessageW(previous, WM_NCACTIVATE, FALSE, 0);
    SendMessageW(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(window));
  }
  // Stored before WM_ACTIVATE is sent, so a handler that calls SetFocus finds the window already
  // active and does not activate it again.
  queue->active = window;
  if (window == nullptr) {
    if (queue->focus != nullptr) SetFocus(nullptr);
    return previous;
  }
  {
    std::lock_guard<std::mutex> guard(g_inputLock);
    g_foreground = window;
  }
  SendMessageW(window, WM_NCACTIVATE, TRUE, 0);
  SendMessageW(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(previous));
  return previous;
}

HWND GetActiveWindow() { return CurrentQueue()->active; }

BOOL SetForegroundWindow(HWND window) {
  auto object = FindWindowObject(window);
  if (!object) return FALSE;
  if (object->threadId == CurrentThreadId()) {
    SetActiveWindow(window);
  } else {
    // For a window of another thread only the foreground record changes; no activation messages
    // are sent.
    std::lock_guard<std::mutex> guard(g_inputLock);
    g_foreground = TopLevelOf(window);
  }
  return TRUE;
}

HWND GetForegroundWindow() {
  std::lock_guard<std::mutex> guard(g_inputLock);
  // A window that no longer exists is dropped here, so callers get null and not a dead handle.
  if (g_foreground != nullptr && !IsWindow(g_foreground)) g_foreground = nullptr;
  return g_foreground;
}

HWND SetCapture(HWND window) {
  auto queue = CurrentQueue();
  HWND previous = queue->capture;
  if (window != nullptr && !FindWindowObject(window)) return previous;
  // Set before the message, so a WM_CAPTURECHANGED handler that asks GetCapture sees the new
  // owner.
  queue->capture = window;
  if (previous != nullptr && previous != window && IsWindow(previous)) {
    SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  }
  return previous;
}

BOOL ReleaseCapture() {
  auto queue = CurrentQueue();
  HWND previous = queue->capture;
  queue->capture = nullptr;
  if (previous != nullptr && IsWindow(previous)) SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return CurrentQueue()->capture; }

// Bit 7 of the stored byte means down and bit 0 toggled. Down is spread over bits 7 to 15 to make
// the result negative: 0x81 gives 0xFF81, while 0x01 stays 1.
SHORT GetKeyState(int virtualKey) {
  BYTE state = CurrentQueue()->keyState[static_cast<std::size_t>(virtualKey) & 0xFF];
  SHORT result = static_cast<SHORT>(state & 0x01);
  if ((state & 0x80) != 0) result = static_cast<SHORT>(result | static_cast<SHORT>(0xFF80));
  return result;
}

// Only leave tracking is kept, as a flag on the window. TME_QUERY overwrites the request with a
// tracked window of this thread, or zeros if there is none; otherwise TME_LEAVE sets the flag, or
// clears it when joined with TME_CANCEL.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* request) {
  if (request == nullptr) return FALSE;
  if ((request->dwFlags & TME_QUERY) != 0) {
    request->dwFlags = 0;
    request->hwndTrack = nullptr;
    for (const auto& window : AllWindowObjects()) {
      if (window->trackLeave && window->threadId == CurrentThreadId()) {
        request->dwFlags = TME_LEAVE;
        request->hwndTrack = window->handle;
      }
    }
    return TRUE;
  }
  auto window = FindWindowObject(request->hwndTrack);
  if (!window) return FALSE;
  if ((request->dwFlags & TME_LEAVE) != 0) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    window->trackLeave = (request->dwFlags & TME_CANCEL) == 0;
  }
  return TRUE;
}

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  std::lock_guard<std::mutex> guard(g_inputLock);
  *point = g_cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  std::lock_guard<std::mutex> guard(g_inputLock);
  g_cursor = POINT{x, y};
  return TRUE;
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  // Only system cursors, named by number without a module, are known. The handle is computed from
  // the number: IDC_ARROW, 32512 or 0x7F00, gives 0x7F007F00.
  if (instance != nullptr || !IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // System cursors are shared handles that never need freeing.
  return reinterpret_cast<HCURSOR>(0x7F000000u + reinterpret_cast<ULONG_PTR>(name));
}

HCURSOR SetCursor(HCURSOR cursor) {
  std::lock_guard<std::mutex> guard(g_inputLock);
  HCURSOR previous = g_cursorShape;
  g_cursorShape = cursor;
  return previous;
}

HCURSOR GetCursor() {
  std::lock_guard<std::mutex> guard(g_inputLock);
  return g_cursorShape;
}
