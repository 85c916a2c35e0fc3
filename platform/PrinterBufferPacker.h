// Filling a caller's buffer the way the spooler's Get/Enum calls do: the
// fixed records first, then the texts and data they point to. Each call is
// made twice over the same fill function: once to measure, once to write.
#pragma once

#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WinError.h"
#include "platform/WinTypes.h"

namespace platform {

class PrinterBufferPacker {
 public:
  // A null buffer measures only.
  PrinterBufferPacker(BYTE* buffer, std::size_t fixedBytes) : m_buffer(buffer), m_offset(fixedBytes) {}

  // A zero-terminated copy of the text; null while measuring.
  LPWSTR String(std::u16string_view text);
  // The items, each ended by a zero, the list by one more.
  LPWSTR MultiString(const std::vector<std::u16string>& items);
  LPBYTE Bytes(std::span<const BYTE> data);

  std::size_t Needed() const { return m_offset; }

 private:
  BYTE* Place(std::size_t size, std::size_t alignment, const void* source);
  BYTE* m_buffer;
  std::size_t m_offset;
};

// Packs `count` records of type T: fill(packer, record, index) sets the
// fields of one record. Answers TRUE with everything written, or FALSE with
// ERROR_INSUFFICIENT_BUFFER when the buffer is smaller than *needed.
template <typename T, typename Fill>
BOOL PackPrinterRecords(LPBYTE buffer, DWORD size, LPDWORD needed, std::size_t count, Fill&& fill) {
  std::vector<T> scratch(count);
  PrinterBufferPacker measure(nullptr, sizeof(T) * count);
  for (std::size_t i = 0; i < count; ++i) fill(measure, scratch[i], i);
  if (needed) *needed = static_cast<DWORD>(measure.Needed());
  if (!buffer || size < measure.Needed()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memset(buffer, 0, sizeof(T) * count);
  PrinterBufferPacker write(buffer, sizeof(T) * count);
  T* records = reinterpret_cast<T*>(buffer);
  for (std::size_t i = 0; i < count; ++i) fill(write, records[i], i);
  return TRUE;
}

}  // namespace platform
