/*
 * Stores the attributes of layered windows and finds the window at a screen point. The setter and
 * getter work on the window object under the window lock, and the getter succeeds only after a
 * set. The search first picks one top-level window, then descends through its children, testing
 * visibility, rectangle and shape at each level.
 */
#include "platform/ui/LayeredWindows.h"

#include <mutex>

#include "platform/WinError.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Regions.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/gdi/RegionObject.h"
#include "platform/ui/internal/Geometry.h"
#include "platform/ui/internal/WindowObject.h"

using namespace platform::ui;

namespace {

// Right and bottom edges are outside: a rectangle from 0 to 10 holds x = 9 but not 10, so two
// adjoining windows do not both hold a point on their border.
bool Inside(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// The window's rectangle and shape hold the screen point.
bool Holds(HWND window, POINT point) {
  RECT rect{};
  if (!GetWindowRect(window, &rect) || !Inside(rect, point)) return false;
  auto object = PeekWindowObject(window);
  if (!object) return false;
  HRGN shape = ShapeOfWindow(*object);
  if (shape == nullptr) return true;
  auto region = FindGdiObjectAs<RegionObject>(shape);
  // The shape is in window coordinates, so the screen point is shifted by the window's corner.
  return region && region->Contains(point.x - rect.left, point.y - rect.top);
}

bool PassesMouseThrough(HWND window) {
  return SendMessageW(window, WM_NCHITTEST, 0, 0) == HTTRANSPARENT;
}

// Takes the first matching child in sibling order and descends into it without coming back to its
// siblings. Answers parent itself when no child matches.
HWND DeepestChildAt(HWND parent, POINT point) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child) || !Holds(child, point) || PassesMouseThrough(child)) continue;
    return DeepestChildAt(child, point);
  }
  return parent;
}

}  // namespace

BOOL SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags) {
  auto object = FindWindowObject(window);
  if (!object) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  if ((object->exStyle & WS_EX_LAYERED) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  object->layeredSet = true;
  object->layeredKey = key;
  object->layeredAlpha = alpha;
  object->layeredFlags = flags;
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags) {
  auto object = FindWindowObject(window);
  if (!object) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  if ((object->exStyle & WS_EX_LAYERED) == 0 || !object->layeredSet) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (key != nullptr) *key = object->layeredKey;
  if (alpha != nullptr) *alpha = object->layeredAlpha;
  if (flags != nullptr) *flags = object->layeredFlags;
  return TRUE;
}

HWND WindowFromPoint(POINT point) {
  HWND found = nullptr;
  bool foundTopmost = false;
  for (const auto& window : AllWindowObjects()) {
    if (!IsTopLevel(*window) || window->messageOnly || !IsWindowVisible(window->handle)) continue;
    if (!Holds(window->handle, point)) continue;
    const bool topmost = (GetWindowLongW(window->handle, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    // A later window in the list replaces an earlier one, except that a normal window never
    // replaces a topmost one: in the order normal A, topmost B, normal C the answer is B.
    if (found == nullptr || topmost || !foundTopmost) {
      found = window->handle;
      foundTopmost = topmost;
    }
  }
  return found != nullptr ? DeepestChildAt(found, point) : nullptr;
}
