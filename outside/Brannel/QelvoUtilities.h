// QelvoUtilities: free helpers of the utility library.
#pragma once

#include "outside/Brannel/CQString.h"

namespace QelvoUtilities {

// The fixed explanation that replaces a report message that formatted to
// nothing.
extern const WCHAR* const EMPTY_FORMATTED_MESSAGE_TEXT;
// The fixed explanation that replaces a report message whose arguments could
// not be gathered (building them raised an exception).
extern const WCHAR* const FAILED_MESSAGE_ARGUMENTS_TEXT;

// Formats a report message. When the result is empty (the format and the
// arguments did not fit together, or they produced no text) it is
// EMPTY_FORMATTED_MESSAGE_TEXT; when formatting raises an exception it is
// FAILED_MESSAGE_ARGUMENTS_TEXT. Never throws.
template <typename... Args>
CQString SafeFormatString(brannel::FormatText format, const Args&... args) noexcept {
  try {
    CQString text;
    text.Format(format, args...);
    if (text.IsEmpty()) text = EMPTY_FORMATTED_MESSAGE_TEXT;
    return text;
  } catch (...) {
    try {
      return CQString(FAILED_MESSAGE_ARGUMENTS_TEXT);
    } catch (...) {
      return CQString();
    }
  }
}

// The name of a machine-wide mutex that belongs to one printer and one use
// ("PDLEncryption_HandleWritePrinter"): "Global\" followed by the use and an
// encoding of the printer name. Every process that names the same printer
// (whatever the letter case of the name) and use gets the same name, and
// the printer name cannot reach outside the name: it is reduced to letters,
// digits and "_" and followed by a 64-bit hash of the whole name.
CQString GetUniqueMutexName(const CQString& printerName, const CQString& use);

// A file name reduced to its bare name: the part after the last path
// separator ("\" or "/"), without its extension (from the last "." on) and
// without blanks (spaces and tabs) - "C:\Apps\My Editor.EXE" gives
// "MyEditor", "  .exe" an empty text. The letter case is kept.
CQString GetNameWithoutExtensionOrSpaces(const CQString& fileName);

// The full path of a loaded module's file (GetModuleFileNameW), in Windows
// form; empty when the handle names no loaded module. A null handle names
// the program.
CQString getModulePath(HMODULE hModule);
// The folder part of a file path up to and with its last path separator
// ("\" or "/"); empty when the path has none.
CQString getPathFromFileName(const CQString& path);

// The system's text for a Win32 error number ("The specified module could
// not be found."); with fIncludeErrorNumber followed by " (error N)".
CQString FormatLastErrorDisplayString(DWORD dwError, bool fIncludeErrorNumber);

// The occurrence timer: when something keyed by a text last happened, on
// the injectable clock (platform/Clock.h). Keys are kept in memory for the
// life of the process and never reach a file or the registry.
// OccurrenceIntervalInSecondsHasExpired answers true when nothing happened
// under the key yet, or when at least the given number of seconds has passed
// since SetLastOccurrenceTimeToNow was last called with it. Both are safe on
// any thread; keys compare exactly.
bool OccurrenceIntervalInSecondsHasExpired(const CQString& key, DWORD seconds);
void SetLastOccurrenceTimeToNow(const CQString& key);
// Forgets every occurrence (tests).
void ResetOccurrences();

// The horizontal and vertical dots per inch of a data-model resolution value
// (5020 200 x 200 to 5029 400 x 200); false, leaving both alone, for any
// other value.
bool ConvertResolutionToDPI(int valueEnum, int& horizontalDpi, int& verticalDpi);

}  // namespace QelvoUtilities
