/*
 * Tells whether a loaded module is a text library, and of which language, from the first two lines
 * of its resource: the heading must match exactly, and the name after the key must be a shipped
 * language.
 */
#include "outside/Brannel/TextLibraryIdentity.h"

#include <string>
#include <string_view>

#include "outside/Brannel/ByteBuffer.h"
#include "platform/Resources.h"

namespace brannel {

const UILanguage* IdentifyTextLibrary(const ResourceLoader& library) {
  ByteBuffer bytes;
  if (!library.LoadCustomResource(u"LESSOM", RT_RCDATA, bytes, false)) return nullptr;
  const std::string_view text(reinterpret_cast<const char*>(bytes.getLpbyte()), bytes.size());
  const std::size_t headingEnd = text.find('\n');
  if (headingEnd == std::string_view::npos || text.substr(0, headingEnd) != TEXT_LIBRARY_HEADING) return nullptr;
  constexpr std::string_view kLanguageKey = "language=";
  std::string_view rest = text.substr(headingEnd + 1);
  if (rest.substr(0, kLanguageKey.size()) != kLanguageKey) return nullptr;
  rest.remove_prefix(kLanguageKey.size());
  // Without a further line feed find answers npos and the name runs to the end. "language=X"
  // followed by more lines gives "X".
  rest = rest.substr(0, rest.find('\n'));
  // Language names are ASCII; anything else names no shipped language.
  std::u16string name;
  for (char c : rest) {
    if (static_cast<unsigned char>(c) >= 0x80) return nullptr;
    name.push_back(static_cast<char16_t>(c));
  }
  return FindShippedUILanguage(name);
}

}  // namespace brannel
