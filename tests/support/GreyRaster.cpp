/*
 * Cuts a byte string into consecutive binary grey images. One offset moves through the bytes:
 * ReadHeaderNumber advances it over each header field, and the loop then advances it over the
 * pixels to the next "P5". The first malformed or truncated image ends the loop, and the images
 * before it are kept.
 */
#include "tests/support/GreyRaster.h"

#include <charconv>
#include <cstddef>
#include <system_error>
#include <utility>

#include "platform/AsciiText.h"

namespace testsupport {

namespace {

// Skips white space and comment lines, then reads a decimal number; false
// when there is none or it does not fit.
bool ReadHeaderNumber(std::string_view bytes, std::size_t& at, int& number) {
  // Loops because white space and comments can alternate. The search stops on the line break,
  // which the next round skips as white space.
  for (;;) {
    while (at < bytes.size() && platform::ascii::IsSpace(bytes[at])) ++at;
    if (at == bytes.size() || bytes[at] != '#') break;
    at = bytes.find('\n', at);
    if (at == std::string_view::npos) return false;
  }
  const char* first = bytes.data() + at;
  const auto [end, error] = std::from_chars(first, bytes.data() + bytes.size(), number);
  // from_chars reports a missing or overflowing number as an error but accepts a minus sign, hence
  // the second test.
  if (error != std::errc() || number < 0) return false;
  at += static_cast<std::size_t>(end - first);
  return true;
}

}  // namespace

std::vector<GreyRaster> ReadGreyRasters(std::string_view bytes) {
  std::vector<GreyRaster> rasters;
  std::size_t at = 0;
  while (bytes.substr(at, 2) == "P5" && at + 2 < bytes.size() && platform::ascii::IsSpace(bytes[at + 2])) {
    at += 2;
    GreyRaster raster;
    int maximum = 0;
    if (!ReadHeaderNumber(bytes, at, raster.width) || !ReadHeaderNumber(bytes, at, raster.height) ||
        !ReadHeaderNumber(bytes, at, maximum) || maximum != 255) {
      break;
    }
    // The one white-space byte before the pixels.
    if (at == bytes.size() || !platform::ascii::IsSpace(bytes[at])) break;
    ++at;
    const std::size_t size = static_cast<std::size_t>(raster.width) * static_cast<std::size_t>(raster.height);
    // Compares with the bytes left, so a cut image is dropped whole: 2 by 3 pixels need 6 bytes.
    if (bytes.size() - at < size) break;
    raster.pixels = std::string(bytes.substr(at, size));
    at += size;
    rasters.push_back(std::move(raster));
  }
  return rasters;
}

}  // namespace testsupport
