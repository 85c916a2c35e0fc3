/*
 * Paints filled, framed, inverted and edged rectangles on a device context and serves the system
 * colours and their brushes from one fixed table. The drawing calls resolve their handles through
 * the GDI object table first and return 0 or FALSE when that fails or the rectangle is null.
 * Rectangles are half-open, so the last column is right - 1 and the last row bottom - 1. Edges
 * take their colours from GetSysColor, so they always agree with the brushes of the same index.
 */
#include "platform/ui/Drawing.h"

#include <array>
#include <mutex>

#include "platform/ui/gdi/Raster.h"

using namespace platform::ui;

namespace {

// The classic scheme, so drawings come out the same on every machine.
constexpr std::array<COLORREF, 31> kSystemColours = {
    RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
    RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
    RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(67, 78, 84),
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(181, 181, 181), RGB(0, 102, 204),   RGB(185, 209, 234), RGB(215, 228, 242), RGB(51, 153, 255),
    RGB(240, 240, 240)};

// Uses a temporary pen that never enters the handle table, so the pen selected in the context is
// left alone. Style and width keep the PenObject defaults, solid and one pixel.
void Line(DeviceContext& dc, int x1, int y1, int x2, int y2, COLORREF colour) {
  PenObject pen;
  pen.colour = colour;
  DrawLine(dc, POINT{x1, y1}, POINT{x2, y2}, pen);
}

// One ring of an edge: top and left in one colour, bottom and right in another.
void Ring(DeviceContext& dc, const RECT& r, UINT flags, COLORREF topLeft, COLORREF bottomRight) {
  // Bottom and right come after top and left, so with all four flags the shared top-right and
  // bottom-left corners end up in bottomRight.
  if ((flags & BF_TOP) != 0) Line(dc, r.left, r.top, r.right, r.top, topLeft);
  if ((flags & BF_LEFT) != 0) Line(dc, r.left, r.top, r.left, r.bottom, topLeft);
  if ((flags & BF_BOTTOM) != 0) Line(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, bottomRight);
  if ((flags & BF_RIGHT) != 0) Line(dc, r.right - 1, r.top, r.right - 1, r.bottom, bottomRight);
}

}  // namespace

DWORD GetSysColor(int index) {
  // An index outside the table gives 0, which is also the value of a genuine black entry, so
  // callers cannot tell the two apart.
  if (index < 0 || index >= static_cast<int>(kSystemColours.size())) return 0;
  return kSystemColours[static_cast<std::size_t>(index)];
}

HBRUSH GetSysColorBrush(int index) {
  static std::mutex lock;
  static std::array<HBRUSH, 31> brushes{};
  if (index < 0 || index >= static_cast<int>(brushes.size())) return nullptr;
  // Held across both the check and the creation, so two threads asking for the same index get one
  // brush.
  std::lock_guard<std::mutex> guard(lock);
  HBRUSH& brush = brushes[static_cast<std::size_t>(index)];
  if (brush == nullptr) {
    auto object = std::make_shared<BrushObject>();
    object->colour = kSystemColours[static_cast<std::size_t>(index)];
    // Marked stock because every caller receives the same handle: DeleteObject must leave it alone
    // and CountGdiObjects must not count it.
    object->stock = true;
    brush = static_cast<HBRUSH>(InsertGdiObject(object));
  }
  return brush;
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
  auto dc = FindDC(handle);
  auto fill = ResolveBrush(brush);
  if (!dc || rect == nullptr || !fill) return 0;
  // A hollow brush paints nothing but still counts as success, unlike in FrameRect, which returns
  // 0 for it.
  if (!fill->hollow) FillLogicalRect(*dc, *rect, fill->colour);
  return 1;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
  auto dc = FindDC(handle);
  auto fill = ResolveBrush(brush);
  if (!dc || rect == nullptr || !fill || fill->hollow) return 0;
  const RECT& r = *rect;
  // Four strips one pixel thick. For 10, 10, 20, 15 the bottom strip is row 14 and the right strip
  // column 19.
  FillLogicalRect(*dc, RECT{r.left, r.top, r.right, r.top + 1}, fill->colour);
  FillLogicalRect(*dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, fill->colour);
  FillLogicalRect(*dc, RECT{r.left, r.top, r.left + 1, r.bottom}, fill->colour);
  FillLogicalRect(*dc, RECT{r.right - 1, r.top, r.right, r.bottom}, fill->colour);
  return 1;
}

BOOL InvertRect(HDC handle, const RECT* rect) {
  auto dc = FindDC(handle);
  if (!dc || rect == nullptr) return FALSE;
  for (int y = rect->top; y < rect->bottom; ++y) {
    // Exclusive-or with white flips the pixel, so a second call with the same rectangle restores
    // the picture.
    for (int x = rect->left; x < rect->right; ++x) XorLogicalPixel(*dc, x, y, kWhite);
  }
  return TRUE;
}

BOOL DrawEdge(HDC handle, LPRECT rect, UINT edge, UINT flags) {
  auto dc = FindDC(handle);
  if (!dc || rect == nullptr) return FALSE;
  // Works on a copy, so the caller's rectangle keeps its values while this one shrinks ring by
  // ring.
  RECT r = *rect;
  UINT outer = edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
  UINT inner = edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
  if (outer == BDR_RAISEDOUTER) Ring(*dc, r, flags, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
  if (outer == BDR_SUNKENOUTER) Ring(*dc, r, flags, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  if (outer != 0) {
    r.left += 1;
    r.top += 1;
    r.right -= 1;
    r.bottom -= 1;
  }
  if (inner == BDR_RAISEDINNER) Ring(*dc, r, flags, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
  if (inner == BDR_SUNKENINNER) Ring(*dc, r, flags, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
  if (inner != 0) {
    r.left += 1;
    r.top += 1;
    r.right -= 1;
    r.bottom -= 1;
  }
  // Fills only what the rings left over: with both rings, 0, 0, 10, 10 has shrunk to 2, 2, 8, 8.
  if ((flags & BF_MIDDLE) != 0) FillLogicalRect(*dc, r, GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

BOOL DrawFocusRect(HDC handle, const RECT* rect) {
  auto dc = FindDC(handle);
  if (!dc || rect == nullptr) return FALSE;
  const RECT& r = *rect;
  // A dotted frame drawn by inverting every other pixel, so drawing it twice
  // removes it again.
  for (int x = r.left; x < r.right; x += 2) {
    XorLogicalPixel(*dc, x, r.top, kWhite);
    XorLogicalPixel(*dc, x, r.bottom - 1, kWhite);
  }
  // Starts two below the top and stops before the bottom row because the loop above has already
  // inverted those rows; inverting a corner twice would cancel it.
  for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
    XorLogicalPixel(*dc, r.left, y, kWhite);
    XorLogicalPixel(*dc, r.right - 1, y, kWhite);
  }
  return TRUE;
}
