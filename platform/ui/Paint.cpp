/*
 * Keeps each window's pending repaint as two flags and one bounding rectangle on the window
 * object, and hands out device contexts for drawing. Invalidation only records what is due;
 * FindWindowNeedingPaint later names a window of a thread that is due, while PaintNow sends
 * WM_PAINT at once. BeginPaint takes the record and clears it, and ValidateAfterPaint clears it
 * without drawing. The record is changed under WindowLock, and the messages sent here go out after
 * that lock is released.
 */
#include "platform/ui/Paint.h"

#include <algorithm>

#include "platform/WinError.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/gdi/GdiObjects.h"
#include "platform/ui/internal/Geometry.h"
#include "platform/ui/internal/MessageDispatch.h"
#include "platform/ui/internal/Painting.h"

using namespace platform::ui;

namespace platform::ui {
namespace {

// Moves the client area to start at 0, 0, keeping only its size: an area from (4, 24) to (204,
// 124) gives {0, 0, 200, 100}.
RECT WholeClient(const Window& window) {
  RECT client = ClientAreaInWindow(window);
  return RECT{0, 0, client.right - client.left, client.bottom - client.top};
}

void MarkInvalid(const std::shared_ptr<Window>& window, const RECT* rect, bool erase) {
  RECT area = rect != nullptr ? *rect : WholeClient(*window);
  // A further invalidation grows the pending rectangle to the box around both: {0, 0, 10, 10} and
  // then {50, 50, 60, 60} give {0, 0, 60, 60}, so the pixels between them become due as well.
  if (window->needsPaint) {
    window->updateRect = RECT{std::min(window->updateRect.left, area.left), std::min(window->updateRect.top, area.top),
                              std::max(window->updateRect.right, area.right),
                              std::max(window->updateRect.bottom, area.bottom)};
  } else {
    window->updateRect = area;
  }
  window->needsPaint = true;
  // An erase request stays until the window is painted or validated, even if a later call asks for
  // no erasing.
  window->needsErase = window->needsErase || erase;
}

// Children share their top-level window's pixels, so whatever repaints a
// parent must repaint the children drawn over it.
void MarkTree(const std::shared_ptr<Window>& window, const RECT* rect, bool erase) {
  MarkInvalid(window, rect, erase);
  for (HWND child : window->children) {
    // The rectangle applies to the parent only; each child is marked whole.
    if (auto object = PeekWindowObject(child)) MarkTree(object, nullptr, erase);
  }
}

void PaintNow(HWND handle, bool children) {
  auto window = PeekWindowObject(handle);
  if (!window) return;
  // A window that is hidden, has redrawing off or belongs to another thread is passed over and
  // keeps its pending record.
  if (window->needsPaint && window->redrawEnabled && IsShownOnScreen(handle) &&
      window->threadId == CurrentThreadId()) {
    SendMessageW(handle, WM_PAINT, 0, 0);
    // The handler may have destroyed the window, so it is looked up again. Clearing the record
    // here keeps a handler that skipped BeginPaint from leaving the window due.
    if (auto still = PeekWindowObject(handle)) ValidateAfterPaint(still);
  }
  if (!children) return;
  std::vector<HWND> list;
  {
    // The children are copied under the lock and painted after it is released, because their
    // handlers can create or destroy windows and so change the list.
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    if (auto still = PeekWindowObject(handle)) list.assign(still->children.rbegin(), still->children.rend());
  }
  for (HWND child : list) PaintNow(child, true);
}

}  // namespace

HWND FindWindowNeedingPaint(DWORD threadId, HWND filter) {
  for (const auto& window : AllWindowObjects()) {
    if (window->threadId != threadId || !window->needsPaint || !window->redrawEnabled || window->destroyed) continue;
    // With a filter, only that window and the windows IsChild finds below it qualify.
    if (filter != nullptr && window->handle != filter && !IsChild(filter, window->handle)) continue;
    if (!IsShownOnScreen(window->handle)) continue;
    return window->handle;
  }
  return nullptr;
}

void ValidateAfterPaint(const std::shared_ptr<Window>& window) {
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  window->needsPaint = false;
  window->needsErase = false;
}

void InvalidateWhole(HWND handle, bool erase, bool children) {
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  auto window = PeekWindowObject(handle);
  if (!window) return;
  if (children) {
    MarkTree(window, nullptr, erase);
  } else {
    MarkInvalid(window, nullptr, erase);
  }
}

std::shared_ptr<Surface> SurfaceOfTopLevel(HWND topLevel) {
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  auto window = PeekWindowObject(topLevel);
  if (!window) return nullptr;
  int width = std::max(1, static_cast<int>(window->rect.right - window->rect.left));
  int height = std::max(1, static_cast<int>(window->rect.bottom - window->rect.top));
  // The surface is made on first use and replaced by a new white one when the window's size
  // changes, so earlier pixels are not carried over. Sizes below 1 were raised to 1 above.
  if (!window->surface || window->surface->width != width || window->surface->height != height) {
    window->surface = std::make_shared<Surface>(width, height, false, kWhite);
  }
  return window->surface;
}

}  // namespace platform::ui

HDC BeginPaint(HWND handle, PAINTSTRUCT* paint) {
  auto window = FindWindowObject(handle);
  if (!window || paint == nullptr) return nullptr;
  RECT insets = NonClientInsets(window->style, window->exStyle, window->menu != nullptr);
  if (insets.left != 0 || insets.top != 0 || insets.right != 0 || insets.bottom != 0) {
    SendMessageW(handle, WM_NCPAINT, 1, 0);
  }
  HDC dc = MakeWindowDC(handle, false);
  bool erase = false;
  RECT update{};
  {
    // The record is taken and cleared before WM_ERASEBKGND goes out, so an invalidation made by
    // the erase handler starts a new record instead of being wiped here.
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    erase = window->needsErase;
    update = window->needsPaint ? window->updateRect : RECT{0, 0, 0, 0};
    window->needsPaint = false;
    window->needsErase = false;
  }
  *paint = PAINTSTRUCT{};
  paint->hdc = dc;
  paint->rcPaint = update;
  paint->fErase = TRUE;
  // A nonzero answer means the handler erased the background, so fErase becomes FALSE; zero leaves
  // the erasing to the painting code.
  if (erase) paint->fErase = SendMessageW(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0 ? TRUE : FALSE;
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
  if (paint == nullptr) return FALSE;
  DeleteDC(paint->hdc);
  return TRUE;
}

HDC GetDC(HWND window) { return MakeWindowDC(window, false); }

HDC GetWindowDC(HWND window) { return MakeWindowDC(window, true); }

int ReleaseDC(HWND, HDC dc) { return DeleteDC(dc) ? 1 : 0; }

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase) {
  if (handle == nullptr) {
    // The rectangle plays no part here: each listed window is marked whole, on its own.
    for (const auto& window : AllWindowObjects()) InvalidateWhole(window->handle, erase != FALSE, false);
    return TRUE;
  }
  auto window = FindWindowObject(handle);
  if (!window) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  MarkTree(window, rect, erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND handle, const RECT*) {
  auto window = FindWindowObject(handle);
  if (!window) return FALSE;
  ValidateAfterPaint(window);
  return TRUE;
}

BOOL GetUpdateRect(HWND handle, LPRECT rect, BOOL) {
  auto window = FindWindowObject(handle);
  if (!window) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  if (rect != nullptr) *rect = window->needsPaint ? window->updateRect : RECT{0, 0, 0, 0};
  return window->needsPaint ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND handle) {
  if (!FindWindowObject(handle)) return FALSE;
  PaintNow(handle, false);
  return TRUE;
}

BOOL RedrawWindow(HWND handle, const RECT* rect, HRGN, UINT flags) {
  if (handle == nullptr) handle = GetDesktopWindow();
  auto window = FindWindowObject(handle);
  if (!window) return FALSE;
  if ((flags & RDW_INVALIDATE) != 0) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    MarkTree(window, rect, (flags & RDW_ERASE) != 0);
  }
  // The order matters when flags are combined: validating after invalidating leaves the window
  // itself with nothing due, and painting comes last so that it acts on the outcome of both.
  if ((flags & RDW_VALIDATE) != 0) ValidateAfterPaint(window);
  if ((flags & (RDW_UPDATENOW | RDW_ERASENOW)) != 0) PaintNow(handle, (flags & RDW_NOCHILDREN) == 0);
  return TRUE;
}
