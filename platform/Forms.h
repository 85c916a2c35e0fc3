// The spooler's forms database: paper forms by name, size and imageable
// area in thousandths of a millimetre, in a fixed order. Until the first
// form is added, the database holds the standard forms, numbered as the
// Windows paper numbers (DMPAPER_*) count them: form 1 is Letter, 9 is A4,
// 20 Envelope #10 and so on to 118; forms added later follow in the order
// they were added. Kept in forms/forms.def (see FormsDatabase.h).
//
// Every call takes a printer handle or the print server's handle (a null
// printer name to OpenPrinterW): the database is the machine's.
#pragma once

#include "platform/WinError.h"
#include "platform/WinTypes.h"

constexpr DWORD FORM_USER = 0x00000000;
constexpr DWORD FORM_BUILTIN = 0x00000001;
constexpr DWORD FORM_PRINTER = 0x00000002;

struct FORM_INFO_1W {
  DWORD Flags;
  LPWSTR pName;
  SIZEL Size;           // thousandths of a millimetre
  RECTL ImageableArea;  // thousandths of a millimetre, within Size
};

// Level 1 only.
BOOL EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned);
// Names compare without case; ERROR_INVALID_FORM_NAME for an unknown form.
BOOL GetFormW(HANDLE hPrinter, LPCWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded);
// Adds a FORM_USER or FORM_PRINTER form at the end. A form of that name
// already there: ERROR_FILE_EXISTS. An empty name or one with control
// characters: ERROR_INVALID_FORM_NAME. A size that is not positive or an
// imageable area outside it: ERROR_INVALID_FORM_SIZE.
BOOL AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm);
// Built-in forms cannot be deleted (ERROR_INVALID_PARAMETER).
BOOL DeleteFormW(HANDLE hPrinter, LPCWSTR pFormName);
