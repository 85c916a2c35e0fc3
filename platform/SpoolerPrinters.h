// The spooler's printers: opening them, describing them, and their printer
// data. Printers are defined by files in the machine directory (see
// PrinterDefinition.h); printer data is kept per printer as a hive
// (printers/<name>/data.hive) and first filled from the definition.
//
// Access: OpenPrinterW grants PRINTER_ACCESS_USE unless more is asked for in
// PRINTER_DEFAULTS; PRINTER_ACCESS_ADMINISTER (and PRINTER_ALL_ACCESS) is
// granted only to a Linux user who may write the printer's folder (and
// never while the printer's failures say the caller is a plain user), and is
// needed to change printer data, as on Windows. Unknown printers answer
// ERROR_INVALID_PRINTER_NAME; a null name opens the print server itself,
// which serves the forms database. Printer handles are kernel handles
// (ClosePrinter or CloseHandle close them).
//
// Input strings are taken as const pointers; Windows declares some of them
// without const.
#pragma once

#include "platform/WinError.h"
#include "platform/WinTypes.h"

// The device mode structure is declared by the graphics layer; the spooler
// only hands out pointers to it (always null: no devmode is stored).
struct DEVMODEW;
using LPDEVMODEW = DEVMODEW*;

constexpr DWORD PRINTER_ACCESS_ADMINISTER = 0x00000004;
constexpr DWORD PRINTER_ACCESS_USE = 0x00000008;
constexpr DWORD PRINTER_ACCESS_MANAGE_LIMITED = 0x00000040;
constexpr DWORD PRINTER_ALL_ACCESS = 0x000F000C;
constexpr DWORD PRINTER_READ = 0x00020008;
constexpr DWORD PRINTER_WRITE = 0x00020008;
constexpr DWORD PRINTER_EXECUTE = 0x00020008;
constexpr DWORD SERVER_ACCESS_ADMINISTER = 0x00000001;
constexpr DWORD SERVER_ACCESS_ENUMERATE = 0x00000002;
constexpr DWORD SERVER_ALL_ACCESS = 0x000F0003;

constexpr DWORD PRINTER_ATTRIBUTE_QUEUED = 0x00000001;
constexpr DWORD PRINTER_ATTRIBUTE_DIRECT = 0x00000002;
constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x00000004;
constexpr DWORD PRINTER_ATTRIBUTE_SHARED = 0x00000008;
constexpr DWORD PRINTER_ATTRIBUTE_NETWORK = 0x00000010;
constexpr DWORD PRINTER_ATTRIBUTE_HIDDEN = 0x00000020;
constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x00000040;
constexpr DWORD PRINTER_ATTRIBUTE_ENABLE_DEVQ = 0x00000080;
constexpr DWORD PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS = 0x00000100;
constexpr DWORD PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST = 0x00000200;
constexpr DWORD PRINTER_ATTRIBUTE_WORK_OFFLINE = 0x00000400;
constexpr DWORD PRINTER_ATTRIBUTE_ENABLE_BIDI = 0x00000800;
constexpr DWORD PRINTER_ATTRIBUTE_RAW_ONLY = 0x00001000;
constexpr DWORD PRINTER_ATTRIBUTE_PUBLISHED = 0x00002000;

constexpr DWORD PRINTER_ENUM_ICON8 = 0x00040000;

struct PRINTER_DEFAULTSW {
  LPWSTR pDatatype;
  LPDEVMODEW pDevMode;
  DWORD DesiredAccess;
};
using LPPRINTER_DEFAULTSW = PRINTER_DEFAULTSW*;

struct PRINTER_INFO_1W {
  DWORD Flags;
  LPWSTR pDescription;
  LPWSTR pName;
  LPWSTR pComment;
};

struct PRINTER_INFO_2W {
  LPWSTR pServerName;  // null: a printer of this machine
  LPWSTR pPrinterName;
  LPWSTR pShareName;
  LPWSTR pPortName;
  LPWSTR pDriverName;
  LPWSTR pComment;
  LPWSTR pLocation;
  LPDEVMODEW pDevMode;  // null: no devmode is stored
  LPWSTR pSepFile;
  LPWSTR pPrintProcessor;
  LPWSTR pDatatype;
  LPWSTR pParameters;
  LPVOID pSecurityDescriptor;  // null
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
};

struct PRINTER_INFO_4W {
  LPWSTR pPrinterName;
  LPWSTR pServerName;
  DWORD Attributes;
};

struct PRINTER_ENUM_VALUESW {
  LPWSTR pValueName;
  DWORD cbValueName;  // bytes, with the terminator
  DWORD dwType;
  LPBYTE pData;
  DWORD cbData;
};

BOOL OpenPrinterW(LPCWSTR pPrinterName, HANDLE* phPrinter, const PRINTER_DEFAULTSW* pDefault);
BOOL ClosePrinter(HANDLE hPrinter);

// Levels 1, 2 and 4; others fail with ERROR_INVALID_LEVEL. A buffer too
// small fails with ERROR_INSUFFICIENT_BUFFER and the size in *pcbNeeded.
BOOL GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded);

// The printer whose definition carries PRINTER_ATTRIBUTE_DEFAULT (the first
// by name when several do); ERROR_FILE_NOT_FOUND when none.
BOOL GetDefaultPrinterW(LPWSTR pszBuffer, LPDWORD pcchBuffer);

// Printer data. GetPrinterDataW and SetPrinterDataW work on the key
// "PrinterDriverData"; the Ex forms take any key path ("PrinterDriverData",
// "PrinterDriverData\Sub"). The reads answer ERROR_SUCCESS,
// ERROR_FILE_NOT_FOUND, or ERROR_MORE_DATA with the size in *pcbNeeded (a
// null pData asks for the size).
DWORD GetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                      LPDWORD pcbNeeded);
DWORD GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData,
                        DWORD nSize, LPDWORD pcbNeeded);
DWORD SetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, DWORD Type, const BYTE* pData, DWORD cbData);
DWORD SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type, const BYTE* pData,
                        DWORD cbData);
DWORD DeletePrinterDataW(HANDLE hPrinter, LPCWSTR pValueName);
DWORD DeletePrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName);
// All values of one key, as PRINTER_ENUM_VALUESW records followed by their
// names and data; ERROR_MORE_DATA with the size in *pcbEnumValues when the
// buffer is too small.
DWORD EnumPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPBYTE pEnumValues, DWORD cbEnumValues,
                         LPDWORD pcbEnumValues, LPDWORD pnEnumValues);
