// Reading a device-independent bitmap: the bytes of a .bmp file, or the same
// without its 14-byte file header (as bitmap resources hold them).
#pragma once

#include <cstddef>
#include <memory>

#include "platform/ui/internal/Surface.h"

namespace platform::ui {

// The picture, or null when the bytes are not a whole uncompressed bitmap of
// 1, 4, 8, 24 or 32 bits per pixel.
std::shared_ptr<Surface> ReadBitmapBytes(const unsigned char* bytes, std::size_t size);

}  // namespace platform::ui
