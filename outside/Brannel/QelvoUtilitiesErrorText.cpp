/*
 * Translates error numbers through a fixed English table instead of asking the operating system,
 * so the wording does not vary with the system's language.
 */
#include <utility>

#include "outside/Brannel/QelvoUtilities.h"
#include "platform/WinError.h"

namespace QelvoUtilities {

namespace {

// The system's texts of the errors that the library's callers report.
constexpr std::pair<DWORD, const WCHAR*> kErrorTexts[] = {
    {ERROR_SUCCESS, u"The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, u"Incorrect function."},
    {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified."},
    {ERROR_ACCESS_DENIED, u"Access is denied."},
    {ERROR_INVALID_HANDLE, u"The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, u"Not enough memory resources are available to process this command."},
    {ERROR_BAD_FORMAT, u"An attempt was made to load a program with an incorrect format."},
    {ERROR_INVALID_DATA, u"The data is invalid."},
    {ERROR_OUTOFMEMORY, u"Not enough memory resources are available to complete this operation."},
    {ERROR_NOT_SUPPORTED, u"The request is not supported."},
    {ERROR_INVALID_PARAMETER, u"The parameter is incorrect."},
    {ERROR_INSUFFICIENT_BUFFER, u"The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, u"The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_MOD_NOT_FOUND, u"The specified module could not be found."},
    {ERROR_PROC_NOT_FOUND, u"The specified procedure could not be found."},
    {ERROR_BAD_EXE_FORMAT, u"The file is not a valid application."},
    {ERROR_MORE_DATA, u"More data is available."},
    {ERROR_INVALID_PRINTER_NAME, u"The printer name is invalid."},
    {ERROR_UNKNOWN_PRINTER_DRIVER, u"The printer driver is unknown."},
};

}  // namespace

// ERROR_ACCESS_DENIED with the number included gives "Access is denied. (error 5)". ERROR_SUCCESS
// has a table entry as well, so zero yields the success text and not the fallback.
CQString FormatLastErrorDisplayString(DWORD dwError, bool fIncludeErrorNumber) {
  // Stays in place when the table has no match: 9999 gives "Unknown error.", which tells the
  // reader little unless the number is included.
  CQString text(u"Unknown error.");
  // The first match wins, so a second entry for the same number would have no effect.
  for (const auto& [number, message] : kErrorTexts) {
    if (number == dwError) {
      text = message;
      break;
    }
  }
  if (fIncludeErrorNumber) {
    CQString number;
    // Printed as unsigned decimal. An HRESULT such as 0x80070005 matches no entry and ends in
    // "(error 2147942405)".
    number.Format(u" (error %lu)", dwError);
    text += number;
  }
  return text;
}

}  // namespace QelvoUtilities
