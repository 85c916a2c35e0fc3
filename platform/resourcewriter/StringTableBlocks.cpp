/*
 * Walks the texts in ascending number and groups neighbours that share a block, so blocks come out
 * sorted and a range without texts yields none.
 */
#include "platform/resourcewriter/StringTableBlocks.h"

#include <array>
#include <cstdint>

#include "platform/LittleEndian.h"
#include "platform/StringTables.h"

namespace platform::resourcewriter {

std::vector<StringTableBlock> MakeStringTableBlocks(const std::map<WORD, std::u16string>& texts) {
  std::vector<StringTableBlock> blocks;
  auto next = texts.begin();
  while (next != texts.end()) {
    // Text 35 has index 35 / 16 = 2 and place 35 % 16 = 3, so it lands in the block with id 3.
    const unsigned blockIndex = next->first / kTextsPerStringBlock;
    std::array<const std::u16string*, kTextsPerStringBlock> places{};
    for (; next != texts.end() && next->first / kTextsPerStringBlock == blockIndex; ++next) {
      places[next->first % kTextsPerStringBlock] = &next->second;
    }
    StringTableBlock block{static_cast<WORD>(blockIndex + 1), {}};
    for (const std::u16string* text : places) {
      // An empty text writes the same zero length as a missing one.
      AppendLittle16(block.bytes, text ? static_cast<std::uint16_t>(text->size()) : 0);
      if (text) {
        for (char16_t unit : *text) AppendLittle16(block.bytes, unit);
      }
    }
    blocks.push_back(std::move(block));
  }
  return blocks;
}

}  // namespace platform::resourcewriter
