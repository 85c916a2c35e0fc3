/*
 * Draws pixels, lines and boxes on a device context through the Raster helpers. Each entry point
 * resolves the handle first and reports failure if there is no such context. MoveToEx and LineTo
 * share the context's current position, while Rectangle and RoundRect both go through Box, which
 * fills with the context's brush and outlines with its pen.
 */
#include "platform/ui/gdi/Raster.h"

using namespace platform::ui;

namespace {

std::shared_ptr<PenObject> PenOf(const DeviceContext& dc) {
  auto pen = FindGdiObjectAs<PenObject>(dc.pen);
  // Falls back to the stock black pen when the context's pen cannot be found, so callers can use
  // the result without a check.
  if (!pen) pen = FindGdiObjectAs<PenObject>(GetStockObject(BLACK_PEN));
  return pen;
}

// The outline and fill shared by Rectangle and RoundRect; a rounded corner
// leaves the corner pixels of the outline out.
BOOL Box(HDC handle, int left, int top, int right, int bottom, bool rounded) {
  auto dc = FindDC(handle);
  if (!dc) return FALSE;
  auto pen = PenOf(*dc);
  auto brush = ResolveBrush(static_cast<HBRUSH>(dc->brush));
  bool outline = pen->style != PS_NULL;
  // Without an outline the box is one pixel smaller at the right and bottom: 0 to 10 fills pixels
  // 0 to 8.
  if (!outline) {
    --right;
    --bottom;
  }
  if (brush && !brush->hollow) {
    // With an outline the fill stays inside it: a box from 0 to 10 fills 1 to 8 and leaves 0 and 9
    // to the pen.
    int inset = outline ? 1 : 0;
    FillLogicalRect(*dc, RECT{left + inset, top + inset, right - inset, bottom - inset}, brush->colour);
  }
  if (outline && right > left && bottom > top) {
    int cut = rounded ? 1 : 0;
    // DrawLine leaves out its end point, so ending at right - cut paints up to right - cut - 1.
    // For 0 to 10 that is pixels 0 to 9, or 1 to 8 when rounded.
    DrawLine(*dc, POINT{left + cut, top}, POINT{right - cut, top}, *pen);
    DrawLine(*dc, POINT{left + cut, bottom - 1}, POINT{right - cut, bottom - 1}, *pen);
    DrawLine(*dc, POINT{left, top + cut}, POINT{left, bottom - cut}, *pen);
    DrawLine(*dc, POINT{right - 1, top + cut}, POINT{right - 1, bottom - cut}, *pen);
  }
  return TRUE;
}

}  // namespace

COLORREF SetPixel(HDC handle, int x, int y, COLORREF colour) {
  auto dc = FindDC(handle);
  if (!dc) return CLR_INVALID;
  PutPixel(*dc, x, y, colour);
  return colour & 0x00FFFFFF;
}

COLORREF GetPixel(HDC handle, int x, int y) {
  auto dc = FindDC(handle);
  if (!dc) return CLR_INVALID;
  int sx = dc->origin.x + x;
  int sy = dc->origin.y + y;
  if (!dc->surface->Contains(sx, sy)) return CLR_INVALID;
  return dc->surface->Get(sx, sy);
}

BOOL MoveToEx(HDC handle, int x, int y, POINT* previous) {
  auto dc = FindDC(handle);
  if (!dc) return FALSE;
  if (previous != nullptr) *previous = dc->position;
  dc->position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
  auto dc = FindDC(handle);
  if (!dc) return FALSE;
  DrawLine(*dc, dc->position, POINT{x, y}, *PenOf(*dc));
  // The end pixel was not drawn but becomes the start of the next line, so in a chain of LineTo
  // calls each joint is painted by the line that leaves it.
  dc->position = POINT{x, y};
  return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) { return Box(dc, left, top, right, bottom, false); }

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
  // The corner sizes only decide whether the corners are cut; both must exceed 1.
  return Box(dc, left, top, right, bottom, cornerWidth > 1 && cornerHeight > 1);
}
