// TextResourceLoader: the texts shown to the user, loaded by number from the
// maker's localized text library "Lessom.dll", and the language they are in.
//
// One library is loaded at a time for the whole process. Where it is found:
//   - for a printer: in the printer driver's folder,
//     "<driver folder>\Qelvo\Language Data\V5.0\<language>\Lessom.dll", the
//     language being the printer's setting "QUILanguage" (printer data) when
//     it names a shipped language, else the user's;
//   - for a program started without a printer: below the folder the program
//     gives, "<folder>\<user's language>\Lessom.dll";
//   - or at a path the program built itself.
// The user's language comes from the locale (LC_ALL, LC_MESSAGES, LANG).
// Only the shipped languages (UILanguages.h) name a folder. When the
// library of the language is missing, is not a file that may be loaded (see
// LoadLibraryExW) or is not a text library, the English one of the same
// folder is loaded instead, with a trace. A text the library does not have
// is empty, with a trace naming its number. Texts are returned, never
// formatted here: a caller that uses one as a format checks it first.
//
// Texts can also be given directly (SetText), for tests and for texts a
// program sets itself; they win over the library's.
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

class TextResourceLoader {
 public:
  // The file name of the text library in each language folder.
  static constexpr const WCHAR* TEXT_LIBRARY_FILE = u"Lessom.dll";
  // The printer data value that chooses a printer's language.
  static constexpr const WCHAR* PRINTER_LANGUAGE_VALUE = u"QUILanguage";

  // Loads the text library of the printer. With fReload false a library
  // already loaded from the same file is kept as it is; true reads it again.
  // False (texts as before) when the handle names no printer or no library
  // could be loaded.
  static bool Initialize(HANDLE hPrinter, bool fReload);
  // Loads the text library at the path, falling back to the English one
  // beside its language folder.
  static bool Initialize(const CQString& textDllPath, bool fReload);
  // Loads "<folder>\<user's language>\<file name>", falling back to
  // "<folder>\English\<file name>". The file name must be a plain name.
  static bool InitializeFromDesignatedStartingPath(const CQString& folder, const CQString& fileName, bool fReload);

  // The path of the printer's text library (which need not exist); empty
  // when the handle names no printer or its driver has no folder.
  static CQString GenerateTextDllFilePath(HANDLE hPrinter);
  // The folder name of the user's shipped language ("German"); English when
  // the locale names none of them.
  static CQString GetCurrentUserUILanguage();
  // The language of the loaded library ("Hebrew"); empty when none is loaded.
  static CQString GetCurrentLanguage();
  // The language tag telemetry reports for a language named by a data-model
  // value, a folder name, a locale code or a tag ("German" -> "de-DE");
  // empty for a language that is not shipped.
  static CQString GetTelemetryStringForLanguage(const CQString& language);

  // The text with this number; empty when there is none.
  static CQString LoadStringW(UINT id);
  // Whether the loaded language is written right to left.
  static bool IsRightToLeftLanguage();

  static void SetText(UINT id, const CQString& text);
  static void SetRightToLeftLanguage(bool rightToLeft);
  // Forgets the texts given, the direction set and the loaded library.
  static void Reset();
};
