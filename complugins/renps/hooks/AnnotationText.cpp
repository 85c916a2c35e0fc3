#include "complugins/renps/hooks/AnnotationText.h"

#include "outside/Brannel/CodePageConversion.h"

namespace annotation {

namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string AnnotationTextBytes(std::u16string_view text, UINT codePage) {
  std::string bytes;
  std::size_t at = 0;
  while (at < text.size()) {
    // One character: a surrogate pair stays together.
    const std::size_t units =
        IsHighSurrogate(text[at]) && at + 1 < text.size() && IsLowSurrogate(text[at + 1]) ? 2 : 1;
    const std::string character = brannel::WideToMultiByte(text.substr(at, units), codePage);
    if (bytes.size() + character.size() > TEXT_MAX_BYTES) break;
    bytes += character;
    at += units;
  }
  return bytes;
}

std::string EscapePostScriptString(std::string_view bytes) {
  std::string escaped;
  escaped.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '(' || c == ')') {
      escaped += '\\';
      escaped += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      escaped += '\\';
      escaped += static_cast<char>('0' + (byte >> 6));
      escaped += static_cast<char>('0' + ((byte >> 3) & 7));
      escaped += static_cast<char>('0' + (byte & 7));
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace annotation
