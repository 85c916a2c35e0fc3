// Invalidation and the pixels of top-level windows.
#pragma once

#include <memory>

#include "platform/ui/internal/Surface.h"
#include "platform/ui/internal/WindowObject.h"

namespace platform::ui {

// A window of the thread that waits for WM_PAINT (parents before children).
HWND FindWindowNeedingPaint(DWORD threadId, HWND filter);
// After WM_PAINT was dispatched: a procedure that did not validate its
// window is not asked again and again.
void ValidateAfterPaint(const std::shared_ptr<Window>& window);
// Marks a window's whole client area (and, when asked, its children's) for
// repainting.
void InvalidateWhole(HWND window, bool erase, bool children);
// The pixels of a top-level window, made or resized to the window's size.
std::shared_ptr<Surface> SurfaceOfTopLevel(HWND topLevel);

}  // namespace platform::ui
