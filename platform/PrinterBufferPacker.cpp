/*
 * Lays out variable-length data behind the fixed records, advancing one offset that ends as the
 * size needed.
 */
#include "platform/PrinterBufferPacker.h"

namespace platform {

BYTE* PrinterBufferPacker::Place(std::size_t size, std::size_t alignment, const void* source) {
  // Rounds up to the next multiple: offset 13 with alignment 4 becomes 16. The offset advances
  // without a buffer too, so measuring and writing must place the same items in the same order to
  // agree.
  m_offset = (m_offset + alignment - 1) / alignment * alignment;
  BYTE* place = m_buffer ? m_buffer + m_offset : nullptr;
  if (place && size) std::memcpy(place, source, size);
  m_offset += size;
  return place;
}

LPWSTR PrinterBufferPacker::String(std::u16string_view text) {
  std::u16string terminated(text);
  terminated.push_back(u'\0');
  return reinterpret_cast<LPWSTR>(Place(terminated.size() * sizeof(WCHAR), alignof(WCHAR), terminated.data()));
}

LPWSTR PrinterBufferPacker::MultiString(const std::vector<std::u16string>& items) {
  std::u16string joined;
  for (const auto& item : items) {
    joined += item;
    joined.push_back(u'\0');
  }
  if (items.empty()) joined.push_back(u'\0');  // an empty list is still two zeros
  joined.push_back(u'\0');
  return reinterpret_cast<LPWSTR>(Place(joined.size() * sizeof(WCHAR), alignof(WCHAR), joined.data()));
}

// The data's type is unknown here, so it gets the strictest fundamental alignment.
LPBYTE PrinterBufferPacker::Bytes(std::span<const BYTE> data) {
  return Place(data.size(), alignof(std::max_align_t), data.data());
}

}  // namespace platform
