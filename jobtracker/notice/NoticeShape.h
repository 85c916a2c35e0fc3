// The notice's shape and place: the region of a background picture's pixels
// that are not the outside colour, and where the notice goes on the screen.
#pragma once

#include "platform/WinTypes.h"
#include "platform/ui/UiTypes.h"

namespace jobtracker {

// The colour of a background's pixels that lie outside the notice.
constexpr COLORREF kNoticeOutsideColour = RGB(0, 128, 0);

// A new region (the caller owns it) of the pixels of the context's picture,
// width x height from 0, 0, whose colour is not the outside colour: each
// row's runs of other colours as rectangles of height 1. Null when adding
// a run fails.
HRGN RegionOutsideColour(HDC picture, int width, int height, COLORREF outside);

// The notice's top left corner for its size. Without a stored position
// (x and y both -5000): the bottom right corner of the work area, or the
// screen's centre when the work area cannot be read. Otherwise each stored
// coordinate below 0 or beyond the screen's size is replaced by the
// centre on that axis (screen / 2 - size / 2).
POINT NoticePosition(int storedX, int storedY, int width, int height);

}  // namespace jobtracker
