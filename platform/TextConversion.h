// UTF-8 <-> UTF-16 conversion for the boundary between the Windows layer
// (UTF-16 everywhere) and Linux (UTF-8 file names, environment, argv).
#pragma once

#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace platform {

// Ill-formed input (unpaired surrogates, bad UTF-8) becomes U+FFFD; nothing
// is dropped silently.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

// Length of a zero-terminated UTF-16 text.
std::size_t WideLength(const WCHAR* text);

}  // namespace platform
