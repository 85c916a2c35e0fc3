// Text made fit for an XML 1.0 document: the characters XML 1.0 does not
// allow - controls other than tab, LF and CR, lone surrogates, U+FFFE and
// U+FFFF - are dropped, so that no setting's text breaks the job ticket or
// carries an ESC into the print stream. Everything else is kept; escaping
// "<", "&" and quotes is the XML writer's work.
#pragma once

#include <string>
#include <string_view>

namespace coldra::detail {

// Whether XML 1.0 allows the code point in a document.
constexpr bool IsXmlCharacter(char32_t c) {
  return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// The UTF-16 text as UTF-8 without the characters XML 1.0 does not allow.
std::string XmlTextFromUtf16(std::u16string_view text);

// Whether a value name may be read by the device as a keyword: one or more
// ASCII letters, digits, "-", "_" and ".".
bool IsXmlKeyword(std::u16string_view text);

// Whether the text may be an element name of the ticket: a keyword that
// starts with a letter or "_".
bool IsXmlElementName(std::u16string_view text);

}  // namespace coldra::detail
