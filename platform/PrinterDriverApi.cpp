// The Win32 driver calls over the driver directory and driver descriptions.
#include <cstring>

#include "platform/MachineDirectory.h"
#include "platform/PrinterBufferPacker.h"
#include "platform/PrinterDriver.h"
#include "platform/PrinterDriverDescription.h"
#include "platform/PrinterHandle.h"
#include "platform/RegistryFileStore.h"
#include "platform/RegistryNames.h"
#include "platform/TextConversion.h"
#include "platform/Time.h"

using platform::PrinterBufferPacker;
using platform::PrinterDriverDescription;

namespace {

// Only the two driver directory calls compare against this name; GetPrinterDriverW compares with
// the environment in the driver's own description.
constexpr const char16_t* kEnvironment = u"Windows x64";

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// A driver file's full path in Windows form; an unnamed file stays empty.
std::u16string FilePath(const std::u16string& fileName) {
  // Joining an empty name to the "3" folder would report the folder itself as a driver file, so an
  // unnamed file leaves here first.
  if (fileName.empty()) return {};
  try {
    return platform::WindowsPath(platform::PrinterDriverFilePath(fileName));
  } catch (const std::runtime_error&) {
    return {};  // no machine directory any more
  }
}

// The fields that levels 2, 3 and 6 share, in their common order.
template <typename T>
void FillLevel2(PrinterBufferPacker& packer, T& info, const PrinterDriverDescription& driver) {
  info.cVersion = driver.version;
  info.pName = packer.String(driver.name);
  info.pEnvironment = packer.String(driver.environment);
  info.pDriverPath = packer.String(FilePath(driver.driverPath));
  info.pDataFile = packer.String(FilePath(driver.dataFile));
  info.pConfigFile = packer.String(FilePath(driver.configFile));
}

// Builds on FillLevel2 and adds what levels 3 and 6 share. The structs have no common base, so T
// only has to offer members with these names.
template <typename T>
void FillLevel3(PrinterBufferPacker& packer, T& info, const PrinterDriverDescription& driver) {
  FillLevel2(packer, info, driver);
  info.pHelpFile = packer.String(FilePath(driver.helpFile));
  std::vector<std::u16string> dependent;
  // Each dependent file is stored as a plain name and becomes a full path here, before the list is
  // packed as one multi-string.
  for (const auto& file : driver.dependentFiles) dependent.push_back(FilePath(file));
  info.pDependentFiles = packer.MultiString(dependent);
  info.pMonitorName = packer.String(driver.monitor);
  info.pDefaultDataType = packer.String(driver.defaultDataType);
}

DWORD DriverDirectory(std::u16string& path) {
  try {
    // Callers append "\3\<file>" and load from there, so the folder exists.
    platform::EnsureStoreFolder(platform::PrinterDriverFilesFolder(), false);
    // The folder made above is "3", but the path handed out is its parent, since callers add the
    // "3" themselves.
    path = platform::WindowsPath(platform::PrinterDriverDirectory());
    return ERROR_SUCCESS;
  } catch (const std::runtime_error&) {
    // Exceptions from the path functions become an error code here, so the Win32 calls can report
    // them through SetLastError.
    return ERROR_PATH_NOT_FOUND;
  }
}

// Sizes are in bytes and include the ending zero. The needed size is stored before the buffer is
// checked, so a caller can ask with a null buffer, get ERROR_INSUFFICIENT_BUFFER and call again
// with enough room. A 4-character path in the W form needs (4 + 1) * 2 = 10 bytes: a buffer of 8
// fails, with 10 reported and nothing copied.
BOOL CopyOut(const void* data, std::size_t size, LPBYTE buffer, DWORD cbBuf, LPDWORD pcbNeeded) {
  if (pcbNeeded) *pcbNeeded = static_cast<DWORD>(size);
  if (!buffer || cbBuf < size) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(buffer, data, size);
  return TRUE;
}

}  // namespace

namespace platform {

// Goes from the handle to the printer's driver name, and from that name to the description file.
// When the lookup finds no printer this returns false without setting an error of its own.
bool GetPrinterDriverDescription(HANDLE hPrinter, PrinterDriverDescription& description) {
  auto printer = LookupPrinterOnlyHandle(hPrinter);
  if (!printer) return false;
  DWORD error = ReadPrinterDriverDescription(printer->Printer().driver, description);
  if (error != ERROR_SUCCESS) {
    // A malformed description keeps its own error; every other failure, a missing file included,
    // is reported as an unknown driver.
    SetLastError(error == ERROR_INVALID_DATA ? ERROR_INVALID_DATA : ERROR_UNKNOWN_PRINTER_DRIVER);
    return false;
  }
  return true;
}

}  // namespace platform

// The handle and the description are settled before the environment and the level, so a bad handle
// is reported even when the level is wrong too.
BOOL GetPrinterDriverW(HANDLE hPrinter, LPCWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                       LPDWORD pcbNeeded) {
  PrinterDriverDescription driver;
  if (!platform::GetPrinterDriverDescription(hPrinter, driver)) return FALSE;
  if (pEnvironment && *pEnvironment && !platform::NamesEqual(pEnvironment, driver.environment)) {
    return Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
  }
  switch (Level) {
    case 2:
      // Each level packs exactly one record, hence the count of 1 and the unused index in the
      // lambda.
      return platform::PackPrinterRecords<DRIVER_INFO_2W>(
          pDriverInfo, cbBuf, pcbNeeded, 1,
          [&](PrinterBufferPacker& packer, DRIVER_INFO_2W& info, std::size_t) { FillLevel2(packer, info, driver); });
    case 3:
      return platform::PackPrinterRecords<DRIVER_INFO_3W>(
          pDriverInfo, cbBuf, pcbNeeded, 1,
          [&](PrinterBufferPacker& packer, DRIVER_INFO_3W& info, std::size_t) { FillLevel3(packer, info, driver); });
    case 6:
      return platform::PackPrinterRecords<DRIVER_INFO_6W>(
          pDriverInfo, cbBuf, pcbNeeded, 1, [&](PrinterBufferPacker& packer, DRIVER_INFO_6W& info, std::size_t) {
            // Level 6 begins with the level 3 fields under the same names, so only the additional
            // ones are filled below.
            FillLevel3(packer, info, driver);
            info.pszzPreviousNames = packer.MultiString(driver.previousNames);
            info.ftDriverDate = platform::MakeFileTime(driver.driverDate);
            info.dwlDriverVersion = driver.driverVersion;
            info.pszMfgName = packer.String(driver.manufacturer);
            info.pszOEMUrl = packer.String(driver.oemUrl);
            info.pszHardwareID = packer.String(driver.hardwareId);
            info.pszProvider = packer.String(driver.provider);
          });
    default:
      return Fail(ERROR_INVALID_LEVEL);
  }
}

BOOL GetPrinterDriverDirectoryW(LPCWSTR pName, LPCWSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory,
                                DWORD cbBuf, LPDWORD pcbNeeded) {
  if (pName && *pName) return Fail(ERROR_INVALID_PARAMETER);
  if (pEnvironment && *pEnvironment && !platform::NamesEqual(pEnvironment, kEnvironment)) {
    return Fail(ERROR_INVALID_ENVIRONMENT);
  }
  // The level is checked before DriverDirectory runs, so a call with wrong arguments creates no
  // folder.
  if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
  std::u16string path;
  if (DWORD error = DriverDirectory(path); error != ERROR_SUCCESS) return Fail(error);
  return CopyOut(path.c_str(), (path.size() + 1) * sizeof(WCHAR), pDriverDirectory, cbBuf, pcbNeeded);
}

BOOL GetPrinterDriverDirectoryA(LPCSTR pName, LPCSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory,
                                DWORD cbBuf, LPDWORD pcbNeeded) {
  if (pName && *pName) return Fail(ERROR_INVALID_PARAMETER);
  // The environment is widened first so that both forms compare names through the same NamesEqual.
  if (pEnvironment && *pEnvironment && !platform::NamesEqual(platform::Utf8ToUtf16(pEnvironment), kEnvironment)) {
    return Fail(ERROR_INVALID_ENVIRONMENT);
  }
  if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
  std::u16string path;
  if (DWORD error = DriverDirectory(path); error != ERROR_SUCCESS) return Fail(error);
  // The size must be taken after the conversion, because UTF-8 and UTF-16 lengths differ: "é" is
  // one UTF-16 unit but two bytes here.
  std::string narrow = platform::Utf16ToUtf8(path);
  return CopyOut(narrow.c_str(), narrow.size() + 1, pDriverDirectory, cbBuf, pcbNeeded);
}
