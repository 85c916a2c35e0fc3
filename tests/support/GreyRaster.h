// Rasters in Netpbm's binary grey form, as Ghostscript's pgmraw device
// writes them: "P5", white space and comment lines ("#" to the line end),
// the width, the height and the maximum grey value in decimal, one
// white-space byte, then one byte a pixel, rows from the top. A run of
// several pages writes one image after another.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct GreyRaster {
  int width = 0;
  int height = 0;
  std::string pixels;  // width * height grey bytes, rows from the top
};

// The images one after another at the start of the bytes, up to the first
// that is not a whole binary grey image of maximum value 255 (none when the
// bytes do not start with one).
std::vector<GreyRaster> ReadGreyRasters(std::string_view bytes);

}  // namespace testsupport
