// Bytes written as text of two hexadecimal digits a byte ("0aFF" is 0x0A
// 0xFF), narrow or wide: the one decoder of the client job data's byte
// blocks and of the settings that give them.
#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/AsciiText.h"

namespace platform::ascii {

// False, with bytes cleared, for an odd number of characters or any other
// character (one outside ASCII included, whatever its low byte).
template <typename Char>
bool DecodeHexBytes(std::basic_string_view<Char> text, std::vector<unsigned char>& bytes) {
  bytes.clear();
  const auto digit = [](Char c) {
    const auto code = static_cast<std::make_unsigned_t<Char>>(c);
    return code < 0x80 ? HexDigitValue(static_cast<char>(code)) : -1;
  };
  if (text.size() % 2 != 0) return false;
  bytes.reserve(text.size() / 2);
  for (std::size_t at = 0; at < text.size(); at += 2) {
    const int high = digit(text[at]);
    const int low = digit(text[at + 1]);
    if (high < 0 || low < 0) {
      bytes.clear();
      return false;
    }
    bytes.push_back(static_cast<unsigned char>(high * 16 + low));
  }
  return true;
}

}  // namespace platform::ascii
