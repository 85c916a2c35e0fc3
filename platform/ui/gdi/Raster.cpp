/*
 * Turns lines and rectangles into single pixel writes on a device context's surface. PutPixel and
 * XorLogicalPixel add the context's origin to logical coordinates, then drop pixels outside the
 * clip rectangle, which is in surface coordinates, or outside the surface. FillLogicalRect and
 * DrawLine write through PutPixel and so need no clipping of their own. The raster operation
 * helpers work on plain values and touch no context.
 */
#include "platform/ui/gdi/Raster.h"

#include <algorithm>
#include <cstdlib>

namespace platform::ui {

COLORREF ApplyRop3(DWORD rop, COLORREF pattern, COLORREF source, COLORREF destination) {
  // Bit i of the operation's truth table gives the result for the pattern,
  // source and destination bits that spell i (pattern is the high bit).
  DWORD table = (rop >> 16) & 0xFF;
  DWORD result = 0;
  // SRCCOPY has table 0xCC, which is bits 2, 3, 6 and 7: exactly the entries with the source bit
  // set, so the terms add up to the source colour.
  for (int i = 0; i < 8; ++i) {
    if ((table & (1u << i)) == 0) continue;
    DWORD p = (i & 4) ? pattern : ~pattern;
    DWORD s = (i & 2) ? source : ~source;
    DWORD d = (i & 1) ? destination : ~destination;
    result |= p & s & d;
  }
  return result & 0x00FFFFFF;
}

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// An operand matters when flipping its bit in the index changes the table. Entries 0, 1, 4 and 5
// are compared with those 2 higher; in PATCOPY's 0xF0 the pairs are equal, so it needs no source.
bool RopUsesSource(DWORD rop) { return (((rop >> 2) ^ rop) & 0x00330000) != 0; }
bool RopUsesPattern(DWORD rop) { return (((rop >> 4) ^ rop) & 0x000F0000) != 0; }

void PutPixel(DeviceContext& dc, int x, int y, COLORREF colour) {
  int sx = dc.origin.x + x;
  int sy = dc.origin.y + y;
  if (sx < dc.clip.left || sy < dc.clip.top || sx >= dc.clip.right || sy >= dc.clip.bottom) return;
  if (!dc.surface->Contains(sx, sy)) return;
  dc.surface->Set(sx, sy, colour);
}

void XorLogicalPixel(DeviceContext& dc, int x, int y, COLORREF mask) {
  int sx = dc.origin.x + x;
  int sy = dc.origin.y + y;
  if (sx < dc.clip.left || sy < dc.clip.top || sx >= dc.clip.right || sy >= dc.clip.bottom) return;
  if (!dc.surface->Contains(sx, sy)) return;
  dc.surface->Set(sx, sy, dc.surface->Get(sx, sy) ^ mask);
}

void FillLogicalRect(DeviceContext& dc, RECT rect, COLORREF colour) {
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) PutPixel(dc, x, y, colour);
  }
}

void DrawLine(DeviceContext& dc, POINT from, POINT to, const PenObject& pen) {
  if (pen.style == PS_NULL) return;
  int dx = std::abs(to.x - from.x);
  int dy = -std::abs(to.y - from.y);
  int stepX = from.x < to.x ? 1 : -1;
  int stepY = from.y < to.y ? 1 : -1;
  // Bresenham's error term. dy is held negative, so the same two tests below serve lines of any
  // slope and direction.
  int error = dx + dy;
  int x = from.x;
  int y = from.y;
  // Width 3 covers offsets -1 to 1 around the line; width 2 covers 0 and 1, so an even width
  // extends to the right and down.
  int half = (pen.width - 1) / 2;
  int index = 0;
  while (x != to.x || y != to.y) {
    // index counts steps along the line: a dash is six steps drawn and two left out, a dot every
    // other step.
    bool on = pen.style == PS_SOLID || pen.style == PS_INSIDEFRAME || (pen.style == PS_DOT && index % 2 == 0) ||
              (pen.style == PS_DASH && index % 8 < 6);
    if (on) {
      for (int oy = -half; oy < pen.width - half; ++oy) {
        for (int ox = -half; ox < pen.width - half; ++ox) PutPixel(dc, x + ox, y + oy, pen.colour);
      }
    }
    ++index;
    int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y += stepY;
    }
  }
}

}  // namespace platform::ui
