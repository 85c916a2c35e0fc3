// Rectangle and point helpers.
#pragma once

#include "platform/WinTypes.h"

// Declares helpers that set, move, compare and combine rectangles through pointers; the ones that
// write answer FALSE on null, and right and bottom edges lie outside the rectangle.
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT target, const RECT* source);
BOOL InflateRect(LPRECT rect, int dx, int dy);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* rect, POINT point);
BOOL IntersectRect(LPRECT target, const RECT* a, const RECT* b);
BOOL UnionRect(LPRECT target, const RECT* a, const RECT* b);
