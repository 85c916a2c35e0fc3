// MediaUtilities: how a page sits on the sheet once the layout has placed
// it.
//
// GetEffectiveOrientation answers the orientation (5010 portrait, 5011
// landscape) in which a page of the given orientation reaches the device
// when nNup pages are laid out on one sheet of the given paper:
//   - two or six pages per sheet (N-up values 7241 and 7243) turn each page
//     by 90 degrees, so portrait becomes landscape and landscape portrait;
//   - a paper wider than long turns the page back: the sheet itself lies
//     across, so the page keeps the orientation it was given;
//   - every other N-up value (one, four, nine or sixteen pages per sheet)
//     leaves the orientation as it is.
// An orientation other than 5010 and 5011 is answered unchanged. The
// placement kind (the plug-in passes 5110, pages placed in reading order)
// does not change the orientation. Width and length are in any one unit.
#pragma once

#include "platform/WinTypes.h"

#define FENLOW_API __attribute__((visibility("default")))

class FENLOW_API MediaUtilities {
 public:
  static constexpr int ORIENTATION_PORTRAIT = 5010;
  static constexpr int ORIENTATION_LANDSCAPE = 5011;
  static constexpr int NUP_TWO_PAGES = 7241;
  static constexpr int NUP_SIX_PAGES = 7243;

  static int GetEffectiveOrientation(int orientation, int nNup, int placement, LONG paperWidth, LONG paperLength);
};
