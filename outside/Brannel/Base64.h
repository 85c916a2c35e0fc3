// Base64: the standard encoding of RFC 4648 (alphabet A-Z a-z 0-9 + /, a
// short last group completed with "="), used for protected values and the
// scrambled passcodes that devices read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

namespace Base64 {

std::string Encode(const BYTE* bytes, size_t size);
// False (and no bytes) for text that is not canonical Base64: a character
// outside the alphabet, a length that is not a multiple of four, or "="
// anywhere but at the end.
bool Decode(std::string_view text, std::vector<BYTE>& bytes);

}  // namespace Base64
