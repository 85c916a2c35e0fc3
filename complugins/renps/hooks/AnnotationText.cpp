#include "complugins/renps/hooks/AnnotationText.h"

#include "complugins/streamtext/StreamTextGuards.h"
#include "outside/Brannel/CodePageConversion.h"

namespace annotation {

std::string AnnotationTextBytes(std::u16string_view text, UINT codePage) {
  // Cut on whole characters (a surrogate pair stays together) first, then
  // converted: no lead byte is left without its trail byte.
  const CQString kept = streamtext::CutToCodePageBytes(CQString(text), TEXT_MAX_BYTES, codePage);
  return brannel::WideToMultiByte(kept.View(), codePage);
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
