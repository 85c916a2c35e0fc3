// The user-interface languages the text library ships in, and how a
// language is named by the user's locale, by a printer's setting and by the
// telemetry. Only these names ever become a folder of the text library: a
// name that is not one of them (unknown, empty, or with path characters)
// selects nothing, and the caller falls back to English.
#pragma once

#include <string_view>

#include "platform/WinTypes.h"

namespace brannel {

struct UILanguage {
  const WCHAR* folderName;  // the language's folder under "Language Data\V5.0"
  const char* localeCode;   // the language part of a locale name ("de" of "de_DE.UTF-8")
  const WCHAR* tag;         // the language tag the telemetry reports ("de-DE")
  bool rightToLeft;
};

// English, the language every other one falls back to.
const UILanguage& FallbackUILanguage();

// A shipped language named by its folder name, its locale code or its tag,
// without letter case ("German", "de", "de-DE"); null for any other name.
const UILanguage* FindShippedUILanguage(std::u16string_view name);

// The shipped language of a locale name as the environment gives it
// ("he_IL.UTF-8", "de", "de_AT@euro"); null for "C", "POSIX", an empty name
// or a language that is not shipped.
const UILanguage* UILanguageOfLocale(std::string_view localeName);

// The locale name that decides the user-interface language: LC_ALL, then
// LC_MESSAGES, then LANG, the first that is set and not empty.
std::string_view UserInterfaceLocaleName();

}  // namespace brannel
