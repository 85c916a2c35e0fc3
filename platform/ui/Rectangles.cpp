/*
 * Does arithmetic on half-open rectangles, where left and top lie inside and right and bottom lie
 * outside. Functions that write a rectangle answer FALSE for a null pointer and change nothing.
 */
#include "platform/ui/Rectangles.h"

#include <algorithm>

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT target, const RECT* source) {
  if (target == nullptr || source == nullptr) return FALSE;
  *target = *source;
  return TRUE;
}

// Both sides move, so the width changes by twice dx: {10, 10, 20, 20} with dx 2 and dy 3 becomes
// {8, 7, 22, 23}. Negative amounts shrink it.
BOOL InflateRect(LPRECT rect, int dx, int dy) {
  if (rect == nullptr) return FALSE;
  rect->left -= dx;
  rect->top -= dy;
  rect->right += dx;
  rect->bottom += dy;
  return TRUE;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
  if (rect == nullptr) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL IsRectEmpty(const RECT* rect) {
  // A negative width or height counts as empty just like zero.
  return (rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top) ? TRUE : FALSE;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
  if (a == nullptr || b == nullptr) return FALSE;
  return (a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom) ? TRUE : FALSE;
}

BOOL PtInRect(const RECT* rect, POINT point) {
  if (rect == nullptr) return FALSE;
  return (point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom) ? TRUE
                                                                                                            : FALSE;
}

BOOL IntersectRect(LPRECT target, const RECT* a, const RECT* b) {
  if (target == nullptr || a == nullptr || b == nullptr) return FALSE;
  // Built in a local so that target may be one of the sources. {0, 0, 10, 10} and {5, 5, 20, 20}
  // give {5, 5, 10, 10}; rectangles that merely share an edge give the empty result.
  RECT result{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
              std::min(a->bottom, b->bottom)};
  if (result.left >= result.right || result.top >= result.bottom) {
    *target = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *target = result;
  return TRUE;
}

BOOL UnionRect(LPRECT target, const RECT* a, const RECT* b) {
  if (target == nullptr || a == nullptr || b == nullptr) return FALSE;
  // An empty source is left out, as its corners would otherwise stretch the box.
  if (IsRectEmpty(a)) {
    *target = *b;
  } else if (IsRectEmpty(b)) {
    *target = *a;
  } else {
    *target = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                   std::max(a->bottom, b->bottom)};
  }
  return IsRectEmpty(target) ? FALSE : TRUE;
}
