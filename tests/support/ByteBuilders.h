// Bytes that tests store or compare: copies of memory, REG_DWORD and REG_SZ
// data, little-endian numbers appended to a byte vector, and text in a
// ByteBuffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "outside/Brannel/ByteBuffer.h"
#include "platform/WinTypes.h"

namespace testsupport {

// A copy of size bytes at data.
std::vector<BYTE> BytesOf(const void* data, std::size_t size);

// The four bytes of a REG_DWORD holding the value.
std::vector<BYTE> DwordBytes(DWORD value);

// The UTF-16 bytes of the text with its terminator, as REG_SZ data.
std::vector<BYTE> WideTextBytes(std::u16string_view text);

// Appends the size low bytes of the value, lowest first.
void AppendLittleEndian(std::vector<BYTE>& bytes, std::uint64_t value, int size);

// The text's bytes, without a terminator, in a ByteBuffer.
ByteBuffer TextBuffer(std::string_view text);

}  // namespace testsupport
