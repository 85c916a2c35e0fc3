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

// Letter case folded the way Windows compares names of files, modules and
// resources here: "a" to "z" become upper case, everything else stays.
inline char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }
inline bool EqualsAsciiNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

}  // namespace platform
