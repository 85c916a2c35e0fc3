// A block of pixels: the memory of a bitmap or of a top-level window.
// Colours are kept as COLORREF values (0x00BBGGRR); a one-bit surface holds
// only black and white.
#pragma once

#include <vector>

#include "platform/WinTypes.h"

namespace platform::ui {

struct Surface {
  Surface(int width, int height, bool monochrome, COLORREF fill);

  int width = 0;
  int height = 0;
  bool monochrome = false;
  std::vector<COLORREF> pixels;

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  COLORREF Get(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // Stores a colour; a one-bit surface keeps white for light colours and
  // black for dark ones.
  void Set(int x, int y, COLORREF colour);
};

constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kBlack = 0x00000000;

}  // namespace platform::ui
