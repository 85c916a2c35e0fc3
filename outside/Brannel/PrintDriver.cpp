#include "outside/Brannel/PrintDriver.h"

#include <stdexcept>
#include <string>

#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/QelvoTrace.h"
#include "platform/MachineDirectory.h"
#include "platform/PrinterDriverDescription.h"
#include "platform/WinError.h"

namespace {

// The installed description of the printer's driver; false (traced, with
// the last error set) when the handle names no printer or the driver has
// no readable description.
bool ReadDescription(HANDLE hPrinter, platform::PrinterDriverDescription& description, const char* method) {
  if (platform::GetPrinterDriverDescription(hPrinter, description)) return true;
  const DWORD error = GetLastError();
  Q_TRACE_IN(method, DebugMessageCategory::INFO,
             u"The printer's driver description could not be read (error %lu); answering nothing.", error);
  SetLastError(error);
  return false;
}

// Appends the full path of a driver file and ";"; an unnamed file adds
// nothing.
void AppendFile(CQString& files, const std::u16string& fileName) {
  if (fileName.empty()) return;
  files += platform::WindowsPath(platform::PrinterDriverFilePath(fileName));
  files += u';';
}

}  // namespace

ULONGLONG PrintDriver::GetDriverCapability(HANDLE hPrinter, ULONGLONG mask) {
  platform::PrinterDriverDescription description;
  if (!ReadDescription(hPrinter, description, "PrintDriver::GetDriverCapability")) return 0;
  return description.capabilities & mask;
}

CQString PrintDriver::GetDriverFiles(HANDLE hPrinter, DWORD fileTypes, const CQString& /*reserved*/) {
  platform::PrinterDriverDescription description;
  if (!ReadDescription(hPrinter, description, "PrintDriver::GetDriverFiles")) return CQString();
  CQString files;
  try {
    if (fileTypes & DRIVER_FILE_DRIVER) AppendFile(files, description.driverPath);
    if (fileTypes & DRIVER_FILE_DATA) AppendFile(files, description.dataFile);
    if (fileTypes & DRIVER_FILE_CONFIG) AppendFile(files, description.configFile);
    if (fileTypes & DRIVER_FILE_HELP) AppendFile(files, description.helpFile);
    if (fileTypes & DRIVER_FILE_DEPENDENT) {
      for (const std::u16string& file : description.dependentFiles) AppendFile(files, file);
    }
  } catch (const std::runtime_error&) {
    return CQString();  // the machine directory went away since the description was read
  }
  return files;
}
