// Texts by number laid out as the RT_STRING blocks that LoadStringW reads
// (platform/StringTables.h): text n in block n / 16 + 1 at place n % 16,
// each place a 16-bit little-endian length and that many UTF-16 units.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace platform::resourcewriter {

struct StringTableBlock {
  WORD id;  // 1..4096
  std::vector<unsigned char> bytes;
};

// One block for each 16 numbers that hold a text, in order of id; every
// block has its 16 places (a missing text has length 0). Texts are at most
// 65535 units long (the source's reader refuses longer ones).
std::vector<StringTableBlock> MakeStringTableBlocks(const std::map<WORD, std::u16string>& texts);

}  // namespace platform::resourcewriter
