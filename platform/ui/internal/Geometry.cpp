/*
 * Works out, from a window's styles and stored rectangle, how thick its frame is, where its client
 * area lies and where both sit on the screen. NonClientInsets feeds ClientAreaInWindow, and the
 * two origin functions call each other up the parent chain until a top-level window ends the
 * climb. They nest while holding the window lock, so that lock has to be recursive.
 */
#include "platform/ui/internal/Geometry.h"

#include "platform/ui/WindowStyles.h"

namespace platform::ui {

RECT NonClientInsets(DWORD style, DWORD exStyle, bool hasMenu) {
  int frame = 0;
  if ((style & WS_THICKFRAME) != 0) {
    frame = kThickFrame;
  } else if ((style & WS_DLGFRAME) != 0 || (exStyle & WS_EX_DLGMODALFRAME) != 0) {
    frame = kDialogFrame;
  } else if ((style & WS_BORDER) != 0) {
    frame = kBorder;
  }
  if ((exStyle & WS_EX_CLIENTEDGE) != 0) frame += kEdge;
  if ((exStyle & WS_EX_STATICEDGE) != 0) frame += kBorder;
  RECT insets{frame, frame, frame, frame};
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be present; a nonzero test
  // would give a plain bordered window a caption. With WS_THICKFRAME and a normal caption the top
  // inset is 4 + 23 = 27.
  if ((style & WS_CAPTION) == WS_CAPTION) {
    insets.top += (exStyle & WS_EX_TOOLWINDOW) != 0 ? kToolCaptionHeight : kCaptionHeight;
  }
  if (hasMenu && (style & WS_CHILD) == 0) insets.top += kMenuBarHeight;
  return insets;
}

RECT ClientAreaInWindow(const Window& window) {
  RECT insets = NonClientInsets(window.style, window.exStyle, window.menu != nullptr);
  LONG width = window.rect.right - window.rect.left;
  LONG height = window.rect.bottom - window.rect.top;
  RECT client{insets.left, insets.top, width - insets.right, height - insets.bottom};
  // A window smaller than its frame gets an empty client area, not a negative one: width 5 with a
  // frame of 4 gives left 4 and right 1, raised to 4.
  if (client.right < client.left) client.right = client.left;
  if (client.bottom < client.top) client.bottom = client.top;
  return client;
}

POINT WindowScreenOrigin(HWND handle) {
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  auto window = PeekWindowObject(handle);
  if (!window) return {0, 0};
  POINT origin{window->rect.left, window->rect.top};
  // A child's rectangle is relative to its parent's client area, so the parent's client origin is
  // added.
  if (!IsTopLevel(*window)) {
    POINT parent = ClientScreenOrigin(window->parent);
    origin.x += parent.x;
    origin.y += parent.y;
  }
  return origin;
}

POINT ClientScreenOrigin(HWND handle) {
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  auto window = PeekWindowObject(handle);
  if (!window) return {0, 0};
  POINT origin = WindowScreenOrigin(handle);
  RECT client = ClientAreaInWindow(*window);
  return {origin.x + client.left, origin.y + client.top};
}

bool IsShownOnScreen(HWND handle) {
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  auto window = PeekWindowObject(handle);
  while (window) {
    if ((window->style & WS_VISIBLE) == 0) return false;
    if (IsTopLevel(*window)) return true;
    window = PeekWindowObject(window->parent);
  }
  return false;
}

}  // namespace platform::ui
