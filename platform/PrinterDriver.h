// The printer-driver directory and the descriptions of installed drivers.
//
// The driver directory is spool/drivers/x64 of the machine directory; a
// driver's files live in its "3" folder, so installing a driver's modules is
// copying the built .dll files there. Each driver is described by a file
// (see PrinterDriverDescription.h) that GetPrinterDriverW reports from, with
// full Windows-form paths into the "3" folder.
#pragma once

#include "platform/SpoolerPrinters.h"

struct DRIVER_INFO_2W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
};

struct DRIVER_INFO_3W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
  LPWSTR pHelpFile;
  LPWSTR pDependentFiles;  // full paths, each ended by a zero, the list by another
  LPWSTR pMonitorName;
  LPWSTR pDefaultDataType;
};

struct DRIVER_INFO_6W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
  LPWSTR pHelpFile;
  LPWSTR pDependentFiles;
  LPWSTR pMonitorName;
  LPWSTR pDefaultDataType;
  LPWSTR pszzPreviousNames;
  FILETIME ftDriverDate;
  ULONGLONG dwlDriverVersion;
  LPWSTR pszMfgName;
  LPWSTR pszOEMUrl;
  LPWSTR pszHardwareID;
  LPWSTR pszProvider;
};

// Levels 2, 3 and 6 of the printer's driver. pEnvironment null or the
// driver's own ("Windows x64"); another gives ERROR_UNKNOWN_PRINTER_DRIVER,
// as does a printer whose driver has no description.
BOOL GetPrinterDriverW(HANDLE hPrinter, LPCWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                       LPDWORD pcbNeeded);

// The driver directory in Windows form. pName must be null or empty (this
// machine), pEnvironment null or "Windows x64" (ERROR_INVALID_ENVIRONMENT
// otherwise), Level 1. The A form gives the path in UTF-8.
BOOL GetPrinterDriverDirectoryW(LPCWSTR pName, LPCWSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory,
                                DWORD cbBuf, LPDWORD pcbNeeded);
BOOL GetPrinterDriverDirectoryA(LPCSTR pName, LPCSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory,
                                DWORD cbBuf, LPDWORD pcbNeeded);
