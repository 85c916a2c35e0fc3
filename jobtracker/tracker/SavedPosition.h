// The tracker window's saved position, the per-user values "PosTL" and
// "PosBR": left (upper 16 bits) and top (lower 16 bits) of the window
// rectangle, and right and bottom the same way, in screen pixels. A window
// closed at x 100, y 50 stores "PosTL" 100 * 65536 + 50 = 6553650.
#pragma once

#include <optional>

#include "platform/ui/UiTypes.h"

namespace jobtracker {

LONG PackCorner(LONG x, LONG y);

// The rectangle to restore, or nothing when either value is -1 (absent),
// a corner lies outside the primary screen (each half read unsigned), or
// right <= left or bottom <= top.
std::optional<RECT> ReadSavedPosition(LONG topLeft, LONG bottomRight, int screenWidth, int screenHeight);

// What closing the window does: true hides it, false ends the program. It
// hides when jobs are tracked, a notice is up or it was launched on request,
// but never when it was launched on request and no notice is up.
constexpr bool HidesOnClose(bool jobsTracked, bool noticeUp, bool launched) {
  return (jobsTracked || noticeUp || launched) && (!launched || noticeUp);
}

}  // namespace jobtracker
