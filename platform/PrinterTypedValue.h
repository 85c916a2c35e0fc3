// Typed values of the spooler's text files (printer data): a registry type
// and its data, written as
//
//   REG_DWORD 42            REG_QWORD 0x1122334455667788
//   REG_SZ "text"           REG_EXPAND_SZ "%HOME%\\x"
//   REG_MULTI_SZ "a", "b"   REG_BINARY 00 01 ff (hex bytes)
//   REG_NONE                TYPE 17 hex: 00 01   (any type number)
//
// and any type may give its bytes exactly as "hex: ..." after the type.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

namespace platform {

// Reads a typed value; false when it does not parse.
bool ParseTypedValue(std::string_view value, DWORD& type, std::vector<BYTE>& data);
std::string FormatTypedValue(DWORD type, std::span<const BYTE> data);

}  // namespace platform
