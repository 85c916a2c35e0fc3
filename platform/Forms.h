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

// Level 2 adds the form's keyword (8-bit text, empty when the form has
// none) and how its display name is given; this spooler keeps no display
// names of their own, so StringType is STRING_NONE and the MUI fields are
// empty.
constexpr DWORD STRING_NONE = 0x00000001;

struct FORM_INFO_2W {
  DWORD Flags;
  LPCWSTR pName;
  SIZEL Size;
  RECTL ImageableArea;
  LPCSTR pKeyword;
  DWORD StringType;
  LPCWSTR pMuiDll;
  DWORD dwResourceId;
  LPCWSTR pDisplayName;
  WORD wLangId;
};

// Levels 1 and 2.
BOOL EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned);
// Names compare without case; ERROR_INVALID_FORM_NAME for an unknown form.
BOOL GetFormW(HANDLE hPrinter, LPCWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded);
// Adds a FORM_USER or FORM_PRINTER form at the end (level 1, or level 2
// with its keyword: printable ASCII, at most 63 characters, else
// ERROR_INVALID_PARAMETER). A form of that name
// already there: ERROR_FILE_EXISTS. An empty name or one with control
// characters: ERROR_INVALID_FORM_NAME. A size that is not positive or an
// imageable area outside it: ERROR_INVALID_FORM_SIZE.
BOOL AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm);
// Built-in forms cannot be deleted (ERROR_INVALID_PARAMETER).
BOOL DeleteFormW(HANDLE hPrinter, LPCWSTR pFormName);
