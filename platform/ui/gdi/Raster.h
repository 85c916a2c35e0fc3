// Pixel work shared by the drawing functions: clipping, filling, lines and
// the ternary raster operations.
#pragma once

#include "platform/ui/gdi/GdiObjects.h"

namespace platform::ui {

// Applies a ternary raster operation to pattern, source and destination
// colours, bit by bit.
COLORREF ApplyRop3(DWORD rop, COLORREF pattern, COLORREF source, COLORREF destination);
bool RopUsesSource(DWORD rop);
bool RopUsesPattern(DWORD rop);

// The overlap of two rectangles; where they do not meet, an empty rectangle
// (right = left, bottom = top) that keeps its place.
RECT Intersect(const RECT& a, const RECT& b);

// Logical coordinates of the context; clipped to its clip rectangle.
void PutPixel(DeviceContext& dc, int x, int y, COLORREF colour);
void FillLogicalRect(DeviceContext& dc, RECT rect, COLORREF colour);
void XorLogicalPixel(DeviceContext& dc, int x, int y, COLORREF mask);
// A line in the pen's colour and width, leaving out the end point.
void DrawLine(DeviceContext& dc, POINT from, POINT to, const PenObject& pen);

}  // namespace platform::ui
