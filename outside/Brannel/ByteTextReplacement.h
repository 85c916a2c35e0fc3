// Replacing every occurrence of an ASCII text inside bytes that hold text in
// a known encoding: single bytes (ANSI, UTF-8) or UTF-16 little-endian code
// units. In UTF-16 a match starts only on a code-unit boundary (an even
// offset), so no match straddles two characters. Bytes outside the matches
// are copied unchanged.
#pragma once

#include <string_view>

#include "outside/Brannel/ByteBuffer.h"

namespace QelvoUtilities {

enum class TextUnitWidth { Byte = 1, Utf16 = 2 };

// Appends the source to the output with every occurrence of found replaced
// by replacement, both ASCII texts written in the source's encoding;
// answers how many were replaced. An empty found text replaces nothing.
size_t ReplaceAllOccurrencesOfAnsiStringAndAppendToByteBuffer(const ByteBuffer& source, std::string_view found,
                                                              std::string_view replacement, ByteBuffer& output,
                                                              TextUnitWidth width = TextUnitWidth::Byte);

}  // namespace QelvoUtilities
