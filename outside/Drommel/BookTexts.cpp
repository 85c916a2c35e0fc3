/*
 * Moves text between fixed-width caller fields, the bytes stored in a book and the UTF-16 used in
 * between. Whatever is too long is cut and not refused, and CutUnits and EncodeCut make those cuts
 * without leaving half a character. FoldText and FoldedKey give the case-folded forms for
 * comparing.
 */
#include "outside/Drommel/BookTexts.h"

#include <algorithm>
#include <cstring>

#include "outside/Brannel/CaseFolding.h"
#include "outside/Brannel/CodePageConversion.h"

namespace drommel {
namespace {

// Cuts the text to at most limit units without splitting a surrogate pair.
std::u16string_view CutUnits(std::u16string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t size = limit;
  // With a limit of 3, two letters followed by a surrogate pair are cut to the two letters.
  if (size > 0 && text[size - 1] >= 0xD800 && text[size - 1] <= 0xDBFF) --size;
  return text.substr(0, size);
}

// The text in a code page, cut at a character boundary to at most limit
// bytes.
std::string EncodeCut(std::u16string_view text, UINT codePage, std::size_t limit) {
  text = CutUnits(text, limit);  // a character is at least one byte
  std::string bytes = brannel::WideToMultiByte(text, codePage);
  // Bytes per character vary, so the text is shortened and encoded again until it fits: three
  // two-byte characters with a limit of 5 give 6 bytes, then 4.
  while (bytes.size() > limit && !text.empty()) {
    text = CutUnits(text, text.size() - 1);
    bytes = brannel::WideToMultiByte(text, codePage);
  }
  return bytes;
}

}  // namespace

std::u16string ReadWideField(const WCHAR* field, int width) {
  if (field == nullptr) return {};
  std::size_t length = 0;
  while (length < FieldLimit(width) && field[length] != 0) ++length;
  return std::u16string(field, length);
}

void WriteWideField(std::u16string_view text, WCHAR* field, int width) {
  if (field == nullptr) return;
  text = CutUnits(text, FieldLimit(width));
  // Clearing the whole width leaves nothing of an earlier, longer text behind the new one.
  std::fill(field, field + width, u'\0');
  std::copy(text.begin(), text.end(), field);
}

std::u16string ReadAnsiField(const char* field, int width) {
  if (field == nullptr) return {};
  const std::size_t length = strnlen(field, FieldLimit(width));
  return brannel::MultiByteToWide(std::string_view(field, length), brannel::CurrentAnsiCodePage());
}

void WriteAnsiField(std::u16string_view text, char* field, int width) {
  if (field == nullptr) return;
  const std::string bytes = EncodeCut(text, brannel::CurrentAnsiCodePage(), FieldLimit(width));
  std::memset(field, 0, static_cast<std::size_t>(width));
  std::memcpy(field, bytes.data(), bytes.size());
}

// The limit counts UTF-16 units in a new book but bytes in an old one: 10 allows 20 stored bytes
// in the first and 10 in the second.
std::string EncodeBookText(const BookMetadata& metadata, std::u16string_view text, std::size_t limit) {
  if (metadata.IsNewFormat()) return brannel::Utf16LeBytes(CutUnits(text, limit));
  return EncodeCut(text, metadata.codePage, limit);
}

std::u16string DecodeBookText(const BookMetadata& metadata, const void* bytes, int size, std::size_t limit) {
  if (bytes == nullptr || size <= 0) return {};
  const auto* data = static_cast<const unsigned char*>(bytes);
  if (metadata.IsNewFormat()) {
    // Rounding down drops an odd last byte, so 5 bytes give 2 units.
    const std::size_t units = std::min(static_cast<std::size_t>(size) / 2, limit);
    std::u16string text(units, u'\0');
    for (std::size_t i = 0; i < units; ++i) text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    return std::u16string(CutUnits(text, limit));
  }
  // No character of a code page takes more than four bytes.
  const std::size_t take = std::min(static_cast<std::size_t>(size), limit * 4);
  std::u16string text = brannel::MultiByteToWide(
      std::string_view(reinterpret_cast<const char*>(data), take), metadata.codePage);
  return std::u16string(CutUnits(text, limit));
}

std::u16string FoldText(std::u16string_view text) {
  std::u16string folded(text);
  // Folding unit by unit keeps the length unchanged.
  for (char16_t& unit : folded) unit = brannel::ToLowerUnit(unit);
  return folded;
}

// The key is UTF-16LE in both formats, so it does not depend on the book's code page.
std::string FoldedKey(std::u16string_view text) { return brannel::Utf16LeBytes(FoldText(text)); }

}  // namespace drommel
