// Numbers stored least significant byte first, as resource and bitmap bytes
// hold them.
#pragma once

#include <cstdint>

namespace platform {

inline std::uint16_t ReadLittle16(const unsigned char* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline std::uint32_t ReadLittle32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(ReadLittle16(bytes)) | (static_cast<std::uint32_t>(ReadLittle16(bytes + 2)) << 16);
}

}  // namespace platform
