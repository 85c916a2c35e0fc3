// The sheet facts that the finishing positions of the job ticket depend on:
// lengths in tenths of a millimetre, of which only the shorter and the
// longer side count.
#pragma once

#include <algorithm>

namespace ticket {

// Effective orientations (5011 is landscape; anything else counts as portrait).
inline constexpr int ORIENTATION_PORTRAIT = 5010;
inline constexpr int ORIENTATION_LANDSCAPE = 5011;

// A sheet is small when its longer side is not above 297.0 mm (A4 and
// smaller).
inline bool IsSmallSheet(int width, int length) { return std::max(width, length) <= 2970; }
// A sheet is narrow when its shorter side is below 210.0 mm (narrower than
// A4).
inline bool IsNarrowSheet(int width, int length) { return std::min(width, length) < 2100; }

}  // namespace ticket
