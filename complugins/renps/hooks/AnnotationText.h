// The job annotation's text as the contents of one PostScript string.
//
// The text is converted to the bytes of a code page first (the annotation
// uses the system's ANSI code page, 0) and escaped after, so that a byte of
// a multibyte character can never end the string or reach the stream raw:
// "\", "(" and ")" are preceded by a backslash (also where one is the
// trail byte 0x5C of a double-byte character), and every byte below 0x20
// and 0x7F is written as "\ooo" (three octal digits). Bytes 0x80 and above
// stay as they are. Before escaping, the bytes are cut to at most 1,000 at
// a character boundary: a character whose bytes would pass the limit is
// left out whole, so no lead byte is ever left without its trail byte. A
// character the code page lacks becomes "?".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace annotation {

constexpr std::size_t TEXT_MAX_BYTES = 1000;

// The code page's bytes of the text's leading characters, at most
// TEXT_MAX_BYTES of them, unescaped.
std::string AnnotationTextBytes(std::u16string_view text, UINT codePage);

// The bytes escaped for the inside of a PostScript string "(...)".
std::string EscapePostScriptString(std::string_view bytes);

}  // namespace annotation
