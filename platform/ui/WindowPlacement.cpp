/*
 * Works out window, client and screen coordinates and applies changes of place, size, stacking,
 * visibility and enabled state to the window objects. Those objects are written under WindowLock,
 * but messages are sent with the lock released, because a handler may call back into these
 * functions or destroy the window. MoveWindow goes through SetWindowPos, which passes showing and
 * hiding on to ShowWindow. Hiding and disabling both move the focus away first from the window and
 * what it contains.
 */
#include "platform/ui/WindowPlacement.h"

#include <algorithm>

#include "platform/WinError.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/internal/Geometry.h"
#include "platform/ui/internal/Painting.h"
#include "platform/ui/internal/ThreadQueue.h"

using namespace platform::ui;

namespace {

// Must run with WindowLock held, as in SetWindowPos. For a top-level window just the topmost bit
// changes; a child moves within its parent's list, whose front is the top of the stacking order.
void Restack(const std::shared_ptr<Window>& window, HWND insertAfter) {
  if (IsTopLevel(*window)) {
    if (insertAfter == HWND_TOPMOST) window->exStyle |= WS_EX_TOPMOST;
    if (insertAfter == HWND_NOTOPMOST) window->exStyle &= ~WS_EX_TOPMOST;
    return;
  }
  auto parent = PeekWindowObject(window->parent);
  if (!parent) return;
  auto& list = parent->children;
  // The handle is taken out first so that the insertion below cannot leave it in the list twice.
  list.erase(std::remove(list.begin(), list.end(), window->handle), list.end());
  if (insertAfter == HWND_BOTTOM) {
    list.push_back(window->handle);
  } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
    list.insert(list.begin(), window->handle);
  } else {
    // The window lands directly behind insertAfter: with children A, B, C, placing C after A gives
    // A, C, B. A handle that is not in the list puts the window at the end.
    auto it = std::find(list.begin(), list.end(), insertAfter);
    list.insert(it == list.end() ? list.end() : it + 1, window->handle);
  }
}

// Acts when the focus is on the window itself or on a descendant. The parent takes it over, unless
// that is the desktop, in which case the focus is cleared.
void MoveFocusOutOf(HWND window) {
  auto queue = CurrentQueue();
  if (queue->focus != nullptr && (queue->focus == window || IsChild(window, queue->focus))) {
    HWND parent = GetAncestor(window, GA_PARENT);
    SetFocus(parent == GetDesktopWindow() ? nullptr : parent);
  }
}

}  // namespace

BOOL GetWindowRect(HWND handle, LPRECT rect) {
  auto window = FindWindowObject(handle);
  if (!window || rect == nullptr) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  // The corner is computed in screen coordinates; the stored rectangle supplies just the width and
  // height.
  POINT origin = WindowScreenOrigin(handle);
  *rect = RECT{origin.x, origin.y, origin.x + (window->rect.right - window->rect.left),
               origin.y + (window->rect.bottom - window->rect.top)};
  return TRUE;
}

BOOL GetClientRect(HWND handle, LPRECT rect) {
  auto window = FindWindowObject(handle);
  if (!window || rect == nullptr) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  RECT client = ClientAreaInWindow(*window);
  *rect = RECT{0, 0, client.right - client.left, client.bottom - client.top};
  return TRUE;
}

BOOL ClientToScreen(HWND handle, POINT* point) {
  if (!FindWindowObject(handle) || point == nullptr) return FALSE;
  POINT origin = ClientScreenOrigin(handle);
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

BOOL ScreenToClient(HWND handle, POINT* point) {
  if (!FindWindowObject(handle) || point == nullptr) return FALSE;
  POINT origin = ClientScreenOrigin(handle);
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

// A null window stands for the screen, whose origin is (0, 0). With client origins (100, 50) and
// (30, 20) the offset is (70, 30), so the point (5, 5) becomes (75, 35).
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT fromOrigin = from != nullptr ? ClientScreenOrigin(from) : POINT{0, 0};
  POINT toOrigin = to != nullptr ? ClientScreenOrigin(to) : POINT{0, 0};
  LONG dx = fromOrigin.x - toOrigin.x;
  LONG dy = fromOrigin.y - toOrigin.y;
  for (UINT i = 0; i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // The offset is cut to 16 bits per axis; a dx of -5 is returned as 0xFFFB in the low word.
  return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

// Grows a wanted client area to the window rectangle around it. Insets of 3, 20, 3, 3 turn (0, 0,
// 100, 50) into (-3, -20, 103, 53).
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL hasMenu, DWORD exStyle) {
  if (rect == nullptr) return FALSE;
  RECT insets = NonClientInsets(style, exStyle, hasMenu != FALSE);
  rect->left -= insets.left;
  rect->top -= insets.top;
  rect->right += insets.right;
  rect->bottom += insets.bottom;
  return TRUE;
}

BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  auto window = FindWindowObject(handle);
  if (!window) return FALSE;
  RECT old{};
  {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    old = window->rect;
  }
  WINDOWPOS position{handle, insertAfter, x, y, width, height, flags};
  // Parts the caller leaves unchanged are filled from the old rectangle, so a WM_WINDOWPOSCHANGING
  // handler sees real numbers.
  if ((flags & SWP_NOMOVE) != 0) {
    position.x = old.left;
    position.y = old.top;
  }
  if ((flags & SWP_NOSIZE) != 0) {
    position.cx = old.right - old.left;
    position.cy = old.bottom - old.top;
  }
  if ((flags & SWP_NOSENDCHANGING) == 0) {
    SendMessageW(handle, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
    // The handler may edit the structure, including these two flags, so they are applied again to
    // what it left.
    if ((position.flags & SWP_NOMOVE) != 0) {
      position.x = old.left;
      position.y = old.top;
    }
    if ((position.flags & SWP_NOSIZE) != 0) {
      position.cx = old.right - old.left;
      position.cy = old.bottom - old.top;
    }
  }
  // The handler may have destroyed the window; the shared pointer keeps the object alive but does
  // not make the handle valid.
  if (!IsWindow(handle)) return FALSE;
  // A negative size counts as zero: x = 10 with cx = -5 gives a right edge of 10.
  RECT updated{position.x, position.y, position.x + std::max(0, position.cx), position.y + std::max(0, position.cy)};
  bool moved = updated.left != old.left || updated.top != old.top;
  bool sized = (updated.right - updated.left) != (old.right - old.left) ||
               (updated.bottom - updated.top) != (old.bottom - old.top);
  {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    window->rect = updated;
    if ((flags & SWP_NOZORDER) == 0) Restack(window, insertAfter);
  }
  bool shown = (flags & SWP_SHOWWINDOW) != 0 && (window->style & WS_VISIBLE) == 0;
  bool hidden = (flags & SWP_HIDEWINDOW) != 0 && (window->style & WS_VISIBLE) != 0;
  if (shown) ShowWindow(handle, (flags & SWP_NOACTIVATE) != 0 ? SW_SHOWNA : SW_SHOW);
  if (hidden) ShowWindow(handle, SW_HIDE);
  SendMessageW(handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
  if (moved) SendMessageW(handle, WM_MOVE, 0, MAKELPARAM(updated.left, updated.top));
  if (sized) {
    RECT client{};
    // WM_SIZE reports the client area, which is smaller than the window by its frame.
    GetClientRect(handle, &client);
    SendMessageW(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  }
  if ((moved || sized || (flags & SWP_FRAMECHANGED) != 0) && (flags & SWP_NOREDRAW) == 0 && IsWindow(handle)) {
    InvalidateWhole(handle, true, true);
    // The parent repaints too, since a moved or shrunk child uncovers part of it.
    if (!IsTopLevel(*window)) InvalidateWhole(window->parent, true, false);
  }
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(window, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

// Returns whether the window was visible before the call, not whether the call succeeded.
// WM_SHOWWINDOW goes out before the style bit changes, and not at all when visibility stays the
// same.
BOOL ShowWindow(HWND handle, int command) {
  auto window = FindWindowObject(handle);
  if (!window) return FALSE;
  bool wasVisible = (window->style & WS_VISIBLE) != 0;
  bool show = command != SW_HIDE;
  if (show != wasVisible) {
    SendMessageW(handle, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!IsWindow(handle)) return wasVisible ? TRUE : FALSE;
    {
      std::lock_guard<std::recursive_mutex> guard(WindowLock());
      if (show) {
        window->style |= WS_VISIBLE;
      } else {
        window->style &= ~WS_VISIBLE;
      }
    }
    if (show) {
      InvalidateWhole(handle, true, true);
    } else {
      MoveFocusOutOf(handle);
      if (!IsTopLevel(*window)) InvalidateWhole(window->parent, true, true);
    }
  }
  // This step runs even when visibility did not change, so SW_SHOW on a visible window still
  // activates it.
  if (IsTopLevel(*window) && !window->messageOnly && window->threadId == CurrentThreadId()) {
    bool activate = show && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
                    command != SW_SHOWMINNOACTIVE && (window->exStyle & WS_EX_NOACTIVATE) == 0;
    if (activate) {
      SetActiveWindow(handle);
    } else if (!show && GetActiveWindow() == handle) {
      // A hidden active window passes activation to its owner if that is visible, otherwise to no
      // window.
      SetActiveWindow(window->owner != nullptr && IsWindowVisible(window->owner) ? window->owner : nullptr);
    }
  }
  return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) { return IsShownOnScreen(window) ? TRUE : FALSE; }

BOOL EnableWindow(HWND handle, BOOL enable) {
  auto window = FindWindowObject(handle);
  if (!window) return FALSE;
  bool wasDisabled = (window->style & WS_DISABLED) != 0;
  // Nothing is sent or repainted when the state already matches: for an enabled window and enable
  // = TRUE both sides are false.
  if (wasDisabled == (enable == FALSE)) return wasDisabled ? TRUE : FALSE;
  {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    if (enable) {
      window->style &= ~WS_DISABLED;
    } else {
      window->style |= WS_DISABLED;
    }
  }
  if (!enable) MoveFocusOutOf(handle);
  SendMessageW(handle, WM_ENABLE, enable ? TRUE : FALSE, 0);
  InvalidateWhole(handle, true, true);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND handle) {
  auto window = FindWindowObject(handle);
  if (!window) return FALSE;
  return (window->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}
