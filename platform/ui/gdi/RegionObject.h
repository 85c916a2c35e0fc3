// The object behind a region handle: the pixels it holds, as a set of
// disjoint rectangles kept in rows (one band per pixel row it touches is
// never needed: rectangles stay as given when they do not overlap).
#pragma once

#include <vector>

#include "platform/ui/Regions.h"
#include "platform/ui/gdi/GdiObjects.h"

namespace platform::ui {

struct RegionObject : GdiObject {
  DWORD Kind() const override { return OBJ_REGION; }
  // Disjoint, non-empty rectangles.
  std::vector<RECT> rects;

  bool Contains(int x, int y) const;
  int Complexity() const;
};

struct Window;
// The window's shape (SetWindowRgn), read under the window lock; null when
// it has none.
HRGN ShapeOfWindow(const Window& window);

}  // namespace platform::ui
