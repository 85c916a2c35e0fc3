/*
 * Maps names from outside onto a fixed table of shipped languages. Lookups answer pointers into
 * that table, which lives as long as the process, so callers free nothing. A locale name first
 * loses its territory, codeset and modifier, and only its language code is compared.
 */
#include "outside/Brannel/UILanguages.h"

#include <cstdlib>
#include <string>

#include "platform/AsciiText.h"

namespace brannel {

namespace {

// English must stay first, because FallbackUILanguage returns entry 0.
const UILanguage kShippedLanguages[] = {
    {u"English", "en", u"en-US", false},
    {u"German", "de", u"de-DE", false},
    {u"Hebrew", "he", u"he-IL", true},
};

bool SameNoCase(std::u16string_view a, std::u16string_view b) { return platform::ascii::EqualNoCase(a, b); }

}  // namespace

const UILanguage& FallbackUILanguage() { return kShippedLanguages[0]; }

const UILanguage* FindShippedUILanguage(std::u16string_view name) {
  if (name.empty()) return nullptr;
  for (const UILanguage& language : kShippedLanguages) {
    const std::string_view code(language.localeCode);
    const std::u16string wideCode(code.begin(), code.end());
    if (SameNoCase(name, language.folderName) || SameNoCase(name, wideCode) || SameNoCase(name, language.tag)) {
      return &language;
    }
  }
  return nullptr;
}

const UILanguage* UILanguageOfLocale(std::string_view localeName) {
  // language[_territory][.codeset][@modifier]
  const std::string_view code = localeName.substr(0, localeName.find_first_of("_.@"));
  // "de_AT@euro" was cut at "_" to "de"; ".UTF-8" leaves nothing.
  if (code.empty()) return nullptr;
  for (const UILanguage& language : kShippedLanguages) {
    if (platform::ascii::EqualNoCase(code, std::string_view(language.localeCode))) return &language;
  }
  return nullptr;
}

std::string_view UserInterfaceLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // The view points into the environment, so use it before the variable changes.
    if (value && *value) return value;
  }
  return {};
}

}  // namespace brannel
