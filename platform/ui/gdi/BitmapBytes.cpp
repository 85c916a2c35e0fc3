#include "platform/ui/gdi/BitmapBytes.h"

#include <cstdint>
#include <vector>

#include "platform/LittleEndian.h"

namespace platform::ui {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint32_t kUncompressed = 0;  // BI_RGB

// The colour of pixel x of a row of the given depth.
COLORREF PixelOf(const unsigned char* row, int x, int bits, const std::vector<COLORREF>& palette) {
  std::size_t index = 0;
  switch (bits) {
    case 1:
      index = (row[x / 8] >> (7 - x % 8)) & 0x1;
      break;
    case 4:
      index = (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF;
      break;
    case 8:
      index = row[x];
      break;
    default: {
      const unsigned char* pixel = row + static_cast<std::size_t>(x) * (bits / 8);  // blue, green, red
      return RGB(pixel[2], pixel[1], pixel[0]);
    }
  }
  return index < palette.size() ? palette[index] : kBlack;
}

}  // namespace

std::shared_ptr<Surface> ReadBitmapBytes(const unsigned char* bytes, std::size_t size) {
  // A .bmp file starts with "BM" and names where its pixels start; the
  // bitmap itself starts with the size of its header (40 or more).
  std::size_t pixelsAt = 0;
  if (size >= kFileHeaderSize && bytes[0] == 'B' && bytes[1] == 'M') {
    pixelsAt = ReadLittle32(bytes + 10);
    if (pixelsAt < kFileHeaderSize) return nullptr;
    pixelsAt -= kFileHeaderSize;
    bytes += kFileHeaderSize;
    size -= kFileHeaderSize;
  }
  if (size < kInfoHeaderSize) return nullptr;
  const std::uint32_t headerSize = ReadLittle32(bytes);
  const std::int64_t width = static_cast<std::int32_t>(ReadLittle32(bytes + 4));
  const std::int64_t height = static_cast<std::int32_t>(ReadLittle32(bytes + 8));
  const int bits = ReadLittle16(bytes + 14);
  const std::uint32_t compression = ReadLittle32(bytes + 16);
  const std::uint32_t coloursUsed = ReadLittle32(bytes + 32);
  if (headerSize < kInfoHeaderSize || headerSize > size || compression != kUncompressed) return nullptr;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return nullptr;
  // A negative height marks rows stored top row first.
  const bool topDown = height < 0;
  const std::int64_t rows = topDown ? -height : height;
  if (width <= 0 || rows == 0) return nullptr;

  // The colour table follows the header: as many entries as the header
  // says, else all that the depth can index.
  const std::size_t colours = coloursUsed != 0 ? coloursUsed : (bits <= 8 ? std::size_t{1} << bits : 0);
  if (colours > (size - headerSize) / 4) return nullptr;
  const std::size_t tableEnd = headerSize + colours * 4;
  if (pixelsAt == 0) {
    pixelsAt = tableEnd;
  } else if (pixelsAt < tableEnd || pixelsAt > size) {
    return nullptr;
  }
  const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
  if ((size - pixelsAt) / stride < static_cast<std::uint64_t>(rows)) return nullptr;

  std::vector<COLORREF> palette;
  for (std::size_t i = 0; i < colours && bits <= 8; ++i) {
    const unsigned char* entry = bytes + headerSize + i * 4;  // blue, green, red, unused
    palette.push_back(RGB(entry[2], entry[1], entry[0]));
  }
  auto surface = std::make_shared<Surface>(static_cast<int>(width), static_cast<int>(rows), false, kBlack);
  for (std::int64_t stored = 0; stored < rows; ++stored) {
    const unsigned char* row = bytes + pixelsAt + stored * stride;
    const int y = static_cast<int>(topDown ? stored : rows - 1 - stored);
    for (int x = 0; x < surface->width; ++x) surface->Set(x, y, PixelOf(row, x, bits, palette));
  }
  return surface;
}

}  // namespace platform::ui
