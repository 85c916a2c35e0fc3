// Descriptions of installed printer drivers:
// spool/drivers/x64/descriptions/<encoded driver name>.driver, in the format
// of PrinterTextFile.h:
//
//   [Driver]
//   Format = 1
//   Name = Qelvo Universal PS              the driver name (required)
//   Environment = Windows x64
//   Version = 3
//   DriverPath = PSCORE.DLL                file names in the driver
//   DataFile = QUPS.PPD                    directory's "3" folder; none may
//   ConfigFile = PSCOREUI.DLL              hold a path separator or be "."
//   HelpFile =                             or ".."
//   DependentFiles = "Pormel.dll", "Coldra.dll"
//   Monitor =
//   DefaultDataType = RAW
//   PreviousNames =                        a list like DependentFiles
//   Manufacturer = Qelvo
//   OEMUrl =, HardwareID =, Provider =
//   DriverDate = 2024-03-15                (UTC midnight)
//   DriverVersion = 3.0.0.0                four 16-bit parts
//   Capabilities = 0x202                   the 64-bit capability bits
//   InstallationState = 4                  see below
//
// The capability bits say what the driver speaks and what kind it is: page
// description languages 0x40 PCL 6, 0x80 PCL 5, 0x200 PostScript, 0x400
// XPS, 0x80000 PDF; class bits 0x800 and 0x1000; kind bits 0x2, 0x4, 0x8.
// The installation state counts the steps of installing the driver that
// are done: 0 none, 1 files copied, 2 driver registered, 3 printer created,
// 4 and above complete.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace platform {

inline constexpr ULONGLONG kDriverPdlPcl6 = 0x40;
inline constexpr ULONGLONG kDriverPdlPcl5 = 0x80;
inline constexpr ULONGLONG kDriverPdlPostScript = 0x200;
inline constexpr ULONGLONG kDriverPdlXps = 0x400;
inline constexpr ULONGLONG kDriverPdlPdf = 0x80000;
inline constexpr DWORD kDriverInstallationComplete = 4;

struct PrinterDriverDescription {
  std::u16string name;
  std::u16string environment = u"Windows x64";
  DWORD version = 3;
  std::u16string driverPath;
  std::u16string dataFile;
  std::u16string configFile;
  std::u16string helpFile;
  std::vector<std::u16string> dependentFiles;
  std::u16string monitor;
  std::u16string defaultDataType = u"RAW";
  std::vector<std::u16string> previousNames;
  std::u16string manufacturer;
  std::u16string oemUrl;
  std::u16string hardwareId;
  std::u16string provider;
  ULONGLONG driverDate = 0;     // FILETIME count
  ULONGLONG driverVersion = 0;  // four 16-bit parts, most significant first
  ULONGLONG capabilities = 0;
  DWORD installationState = 0;
};

// spool/drivers/x64/3: where a driver's files are installed.
std::filesystem::path PrinterDriverFilesFolder();
// The full path of one of the driver's files (a plain file name).
std::filesystem::path PrinterDriverFilePath(std::u16string_view fileName);
std::filesystem::path PrinterDriverDescriptionFile(std::u16string_view driverName);

// Reads the description of a driver by name (without case).
// ERROR_UNKNOWN_PRINTER_DRIVER when there is none, ERROR_INVALID_DATA (with
// a message) when it does not follow the format.
DWORD ReadPrinterDriverDescription(std::u16string_view driverName, PrinterDriverDescription& description,
                                   std::string* message = nullptr);

// The description of the driver of an open printer; sets the last error
// and answers false on failure.
bool GetPrinterDriverDescription(HANDLE hPrinter, PrinterDriverDescription& description);

// Writes a description (creating its folder); for set-up tools and tests.
DWORD WritePrinterDriverDescription(const PrinterDriverDescription& description);

}  // namespace platform
