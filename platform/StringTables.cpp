#include "platform/StringTables.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#include "platform/LittleEndian.h"
#include "platform/Resources.h"

namespace {

using platform::kTextsPerStringBlock;

// Texts are handed out as they lie in the resource (the pointer form, and
// copies of their bytes).
static_assert(std::endian::native == std::endian::little, "string-table units are little-endian");

// Where a text lies in a block.
struct TextPlace {
  std::size_t offset;  // of its first unit, from the block's start
  std::size_t length;  // in units; 0 for a missing text
};

// The place of text `index` of a block, or nothing when the block's lengths
// do not all fit in its bytes.
std::optional<TextPlace> FindText(const unsigned char* block, std::size_t size, unsigned index) {
  std::optional<TextPlace> wanted;
  std::size_t at = 0;
  for (unsigned i = 0; i < kTextsPerStringBlock; ++i) {
    if (size - at < 2) return std::nullopt;
    const std::size_t length = platform::ReadLittle16(block + at);
    at += 2;
    if ((size - at) / 2 < length) return std::nullopt;
    if (i == index) wanted = TextPlace{at, length};
    at += 2 * length;
  }
  return wanted;
}

}  // namespace

int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size) {
  if (!buffer || size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const WORD textId = static_cast<WORD>(id);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(textId / kTextsPerStringBlock + 1), RT_STRING);
  if (!found) return 0;
  const auto* block = static_cast<const unsigned char*>(LockResource(LoadResource(module, found)));
  const std::optional<TextPlace> text = FindText(block, SizeofResource(module, found), textId % kTextsPerStringBlock);
  if (!text || text->length == 0) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  if (size == 0) {
    // Resource bytes start at a multiple of 8 and texts at even places in
    // them, so the pointer is aligned for WCHAR.
    *reinterpret_cast<const WCHAR**>(buffer) = reinterpret_cast<const WCHAR*>(block + text->offset);
    return static_cast<int>(text->length);
  }
  const std::size_t copied = std::min(text->length, static_cast<std::size_t>(size) - 1);
  std::memcpy(buffer, block + text->offset, copied * sizeof(WCHAR));
  buffer[copied] = 0;
  return static_cast<int>(copied);
}
