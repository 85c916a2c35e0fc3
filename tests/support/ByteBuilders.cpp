/*
 * Builds byte vectors and buffers for tests, with the numbers and wide text going through one
 * little-endian appender, so the bytes don't depend on the machine's own order.
 */
#include "tests/support/ByteBuilders.h"

namespace testsupport {

std::vector<BYTE> BytesOf(const void* data, std::size_t size) {
  const BYTE* first = static_cast<const BYTE*>(data);
  return std::vector<BYTE>(first, first + size);
}

std::vector<BYTE> DwordBytes(DWORD value) {
  std::vector<BYTE> bytes;
  AppendLittleEndian(bytes, value, sizeof value);
  return bytes;
}

std::vector<BYTE> WideTextBytes(std::u16string_view text) {
  std::vector<BYTE> bytes;
  for (char16_t c : text) AppendLittleEndian(bytes, c, 2);
  AppendLittleEndian(bytes, 0, 2);
  return bytes;
}

void AppendLittleEndian(std::vector<BYTE>& bytes, std::uint64_t value, int size) {
  // The value 0x1234 with size 2 appends 0x34, then 0x12; size must not exceed 8, the width of the
  // value.
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
}

ByteBuffer TextBuffer(std::string_view text) {
  return ByteBuffer(reinterpret_cast<const BYTE*>(text.data()), static_cast<DWORD>(text.size()));
}

}  // namespace testsupport
