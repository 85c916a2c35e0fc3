/*
 * Implements region handles and the set arithmetic behind them. A region is a list of disjoint,
 * non-empty rectangles whose right and bottom edges lie outside; union, difference and exclusive
 * or all rest on AppendDifference, which cuts one rectangle around another. The helpers build new
 * lists by value, and CombineRgn stores the outcome in an existing target region. A window holds
 * its shape as a region handle, which is read and swapped under WindowLock.
 */
#include <algorithm>
#include <memory>

#include "platform/WinError.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Regions.h"
#include "platform/ui/gdi/RegionObject.h"
#include "platform/ui/internal/WindowObject.h"

using namespace platform::ui;

namespace {

using Rects = std::vector<RECT>;

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The parts of a that lie outside b: up to four rectangles.
void AppendDifference(const RECT& a, const RECT& b, Rects& out) {
  if (!Overlap(a, b)) {
    out.push_back(a);
    return;
  }
  // The strips above and below take a's full width and the side pieces only the shared rows, so
  // the pieces do not overlap. Cutting {3,3,6,6} out of {0,0,10,10} gives {0,0,10,3}, {0,6,10,10},
  // {0,3,3,6} and {6,3,10,6}, with areas 30 + 40 + 9 + 12 = 91.
  if (a.top < b.top) out.push_back(RECT{a.left, a.top, a.right, b.top});
  if (b.bottom < a.bottom) out.push_back(RECT{a.left, b.bottom, a.right, a.bottom});
  const LONG top = std::max(a.top, b.top);
  const LONG bottom = std::min(a.bottom, b.bottom);
  if (a.left < b.left) out.push_back(RECT{a.left, top, b.left, bottom});
  if (b.right < a.right) out.push_back(RECT{b.right, top, a.right, bottom});
}

// Each cut works on what the earlier cuts left over, so a piece survives only where it lies
// outside all of taken. Disjoint input gives disjoint output.
Rects Subtract(const Rects& from, const Rects& taken) {
  Rects current = from;
  for (const RECT& cut : taken) {
    Rects next;
    for (const RECT& piece : current) AppendDifference(piece, cut, next);
    current = std::move(next);
  }
  return current;
}

Rects Union(const Rects& first, const Rects& second) {
  Rects result = first;
  for (const RECT& added : second) {
    // Only the part of the new rectangle that the result does not cover yet is added, which keeps
    // the list disjoint. Subtract returns a separate list, so result can grow during the loop.
    for (const RECT& piece : Subtract(Rects{added}, result)) result.push_back(piece);
  }
  return result;
}

Rects Intersect(const Rects& first, const Rects& second) {
  Rects result;
  for (const RECT& a : first) {
    for (const RECT& b : second) {
      if (Overlap(a, b)) {
        // Rectangles within each input do not overlap, so the overlaps of different pairs cannot
        // overlap either and need no further cutting.
        result.push_back(RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                              std::min(a.bottom, b.bottom)});
      }
    }
  }
  return result;
}

std::shared_ptr<RegionObject> FindRegion(HRGN region) { return FindGdiObjectAs<RegionObject>(region); }

HRGN InsertRegion(Rects rects) {
  auto object = std::make_shared<RegionObject>();
  object->rects = std::move(rects);
  return static_cast<HRGN>(InsertGdiObject(object));
}

}  // namespace

namespace platform::ui {

bool RegionObject::Contains(int x, int y) const {
  return std::any_of(rects.begin(), rects.end(),
                     [&](const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; });
}

HRGN ShapeOfWindow(const Window& window) {
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  return window.region;
}

int RegionObject::Complexity() const {
  if (rects.empty()) return NULLREGION;
  return rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace platform::ui

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  // Corners may come in any order: (10, 10, 0, 0) becomes {0, 0, 10, 10}. A rectangle without area
  // makes a valid region with an empty list, since the list must hold no empty rectangles.
  RECT rect{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  return InsertRegion(Empty(rect) ? Rects{} : Rects{rect});
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (rect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

int CombineRgn(HRGN target, HRGN first, HRGN second, int mode) {
  auto into = FindRegion(target);
  auto a = FindRegion(first);
  if (!into || !a) return ERROR;
  // A copy does not look at the second handle, so it may be null, as in GetWindowRgn.
  if (mode == RGN_COPY) {
    into->rects = a->rects;
    return into->Complexity();
  }
  auto b = FindRegion(second);
  if (!b) return ERROR;
  // The result is built apart from the operands and stored at the end, so the target may be the
  // same region as first or second. An unknown mode leaves the target unchanged.
  Rects result;
  switch (mode) {
    case RGN_OR:
      result = Union(a->rects, b->rects);
      break;
    case RGN_AND:
      result = Intersect(a->rects, b->rects);
      break;
    case RGN_DIFF:
      result = Subtract(a->rects, b->rects);
      break;
    case RGN_XOR:
      result = Union(Subtract(a->rects, b->rects), Subtract(b->rects, a->rects));
      break;
    default:
      return ERROR;
  }
  into->rects = std::move(result);
  return into->Complexity();
}

BOOL PtInRegion(HRGN region, int x, int y) {
  auto object = FindRegion(region);
  return object && object->Contains(x, y) ? TRUE : FALSE;
}

int GetRgnBox(HRGN region, LPRECT box) {
  auto object = FindRegion(region);
  if (!object || box == nullptr) return ERROR;
  *box = RECT{};
  // The first rectangle is taken as it is, because growing the box from {0,0,0,0} would wrongly
  // pull in the origin. An empty region leaves the zero box and returns NULLREGION.
  bool first = true;
  for (const RECT& r : object->rects) {
    if (first) {
      *box = r;
      first = false;
      continue;
    }
    box->left = std::min(box->left, r.left);
    box->top = std::min(box->top, r.top);
    box->right = std::max(box->right, r.right);
    box->bottom = std::max(box->bottom, r.bottom);
  }
  return object->Complexity();
}

BOOL EqualRgn(HRGN first, HRGN second) {
  auto a = FindRegion(first);
  auto b = FindRegion(second);
  if (!a || !b) return FALSE;
  // Compares the pixels covered, not the lists: the same area cut into different rectangles is
  // equal when neither region has anything outside the other.
  return Subtract(a->rects, b->rects).empty() && Subtract(b->rects, a->rects).empty() ? TRUE : FALSE;
}

int SetWindowRgn(HWND window, HRGN region, BOOL redraw) {
  auto object = FindWindowObject(window);
  if (!object) return 0;
  // A null region is let through and removes the shape; any other handle must name a region before
  // the window's state is touched.
  if (region != nullptr && !FindRegion(region)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  HRGN previous = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    previous = object->region;
    object->region = region;
  }
  // The window owns the region it was given, so the caller must not delete it afterwards. The old
  // one is deleted only after the swap, and not when the same handle is set again, which would
  // leave the window with a deleted region.
  if (previous != nullptr && previous != region) DeleteObject(previous);
  if (redraw) RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return 1;
}

int GetWindowRgn(HWND window, HRGN region) {
  auto object = FindWindowObject(window);
  if (!object) return ERROR;
  HRGN shape = ShapeOfWindow(*object);
  if (shape == nullptr) return ERROR;
  // The caller's region receives a copy of the rectangles, so changing it does not alter the
  // window's shape.
  return CombineRgn(region, shape, nullptr, RGN_COPY);
}
