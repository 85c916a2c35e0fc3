/*
 * Marks the whole top-level window around the given one as needing paint, has it painted at once,
 * and saves the resulting surface; without a top-level window or a surface it returns false.
 */
#include "platform/ui/WindowPicture.h"

#include "platform/ui/Paint.h"
#include "platform/ui/Window.h"
#include "platform/ui/gdi/PngWriter.h"
#include "platform/ui/internal/Painting.h"
#include "platform/ui/internal/WindowObject.h"

bool WriteWindowPng(HWND window, const std::string& path) {
  HWND top = window != nullptr ? platform::ui::TopLevelOf(window) : nullptr;
  if (top == nullptr) return false;
  platform::ui::InvalidateWhole(top, true, true);
  RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  auto surface = platform::ui::SurfaceOfTopLevel(top);
  return surface && platform::ui::WritePng(path, *surface);
}
