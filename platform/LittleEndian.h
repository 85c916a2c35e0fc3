// Numbers stored least significant byte first, as resource, resource-section
// and bitmap bytes hold them: read from bytes of any alignment, and appended
// to a byte vector.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

inline std::uint16_t ReadLittle16(const unsigned char* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline std::uint32_t ReadLittle32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(ReadLittle16(bytes)) | (static_cast<std::uint32_t>(ReadLittle16(bytes + 2)) << 16);
}

inline void AppendLittle16(std::vector<unsigned char>& bytes, std::uint16_t value) {
  bytes.push_back(static_cast<unsigned char>(value & 0xFF));
  bytes.push_back(static_cast<unsigned char>(value >> 8));
}

inline void AppendLittle32(std::vector<unsigned char>& bytes, std::uint32_t value) {
  AppendLittle16(bytes, static_cast<std::uint16_t>(value & 0xFFFF));
  AppendLittle16(bytes, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace platform
