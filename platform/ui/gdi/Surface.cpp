/*
 * Holds a pixel grid whose writes go through Set, the constructor's fill included, so a monochrome
 * surface contains only black and white. Set does not check bounds; callers test the coordinates
 * first.
 */
#include "platform/ui/internal/Surface.h"

#include <algorithm>

namespace platform::ui {

Surface::Surface(int w, int h, bool mono, COLORREF fill)
    : width(std::max(0, w)), height(std::max(0, h)), monochrome(mono) {
  pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kBlack);
  if (width > 0 && height > 0) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) Set(x, y, fill);
    }
  }
}

void Surface::Set(int x, int y, COLORREF colour) {
  colour &= 0x00FFFFFF;
  if (monochrome) {
    // Weighted brightness from 0 to 255: pure red gives 76 and turns black, pure green gives 150
    // and turns white.
    int luminance = (GetRValue(colour) * 30 + GetGValue(colour) * 59 + GetBValue(colour) * 11) / 100;
    colour = luminance >= 128 ? kWhite : kBlack;
  }
  pixels[static_cast<std::size_t>(y) * width + x] = colour;
}

}  // namespace platform::ui
