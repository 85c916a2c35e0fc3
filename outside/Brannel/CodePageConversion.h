// Conversion between UTF-16 and the multibyte code pages of Windows, through
// iconv.
//
// Code page 0 (CP_ACP) is the machine's ANSI code page. It is a setting: the
// environment variable BRANNEL_ANSI_CODE_PAGE holds its number (for example
// 1250, 1252 or 932); without it, or when it names a code page that iconv
// does not know, the ANSI code page is 1252 (Windows-1252). 65001 (CP_UTF8)
// is UTF-8; 20127 is US-ASCII, 28591-28599 are ISO-8859-1 to -9; any other
// number n is iconv's "CPn".
#pragma once

#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace brannel {

constexpr UINT CP_ACP_VALUE = 0;
constexpr UINT CP_UTF8_VALUE = 65001;
constexpr UINT DEFAULT_ANSI_CODE_PAGE = 1252;
inline constexpr const char* ANSI_CODE_PAGE_VARIABLE = "BRANNEL_ANSI_CODE_PAGE";

// The ANSI code page in force now (read on every call, so a changed setting
// is seen at once).
UINT CurrentAnsiCodePage();

// Whether iconv can convert to and from this code page.
bool IsCodePageSupported(UINT codePage);

// UTF-16 to the code page, without a terminating zero. A character that the
// code page lacks, and an unpaired surrogate, become "?". A code page that
// cannot be converted at all gives ASCII with "?" for everything else.
std::string WideToMultiByte(std::u16string_view text, UINT codePage);

// The code page's bytes to UTF-16. Bytes that do not form a character of the
// code page become U+FFFD.
std::u16string MultiByteToWide(std::string_view bytes, UINT codePage);

// Little-endian bytes of UTF-16 text, whatever the host's byte order.
std::string Utf16LeBytes(std::u16string_view text);

}  // namespace brannel
