/*
 * Filters UTF-16 text down to what XML 1.0 accepts and converts it to UTF-8, and tests whether a
 * text can serve as a keyword or element name. The filter runs before the conversion, so
 * Utf16ToUtf8 receives only whole surrogate pairs and allowed single units.
 */
#include "outside/Coldra/detail/XmlCharacters.h"

#include <algorithm>

#include "platform/TextConversion.h"

namespace coldra::detail {

namespace {

constexpr bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
constexpr bool IsKeywordCharacter(char16_t c) {
  return IsAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' || c == u'.';
}

}  // namespace

std::string XmlTextFromUtf16(std::u16string_view text) {
  std::u16string kept;
  kept.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (IsHighSurrogate(unit)) {
      // A pair is one character above U+FFFF, which XML allows.
      if (i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        kept.push_back(unit);
        // The increment consumes the low half as well, or the next round would drop it as a lone
        // one. D83D DE00 is kept whole; D83D before "a" loses only D83D.
        kept.push_back(text[++i]);
      }
      continue;
    }
    if (IsLowSurrogate(unit) || !IsXmlCharacter(unit)) continue;
    kept.push_back(unit);
  }
  return platform::Utf16ToUtf8(kept);
}

bool IsXmlKeyword(std::u16string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsKeywordCharacter);
}

bool IsXmlElementName(std::u16string_view text) {
  // IsXmlKeyword rejects empty text first, which makes front() valid. "4up" is a keyword but no
  // element name.
  return IsXmlKeyword(text) && (IsAsciiLetter(text.front()) || text.front() == u'_');
}

}  // namespace coldra::detail
