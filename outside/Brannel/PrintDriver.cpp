/*
 * Answers questions about a printer's driver from nothing but a printer handle. Most methods take
 * the same path: ReadDescription fills a local description for the handle, and the method then
 * picks, masks or formats one part of it, or returns 0 or an empty value when that read fails.
 * GetDriverInfo goes to the spooler through GetPrinterDriverW instead, and the model file's path
 * comes from ModelFiles. No state is kept between calls, so no method depends on another having
 * run first, and two calls may see different descriptions if the driver changes in between.
 */
#include "outside/Brannel/PrintDriver.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/ModelFiles.h"
#include "outside/Brannel/QelvoTrace.h"
#include "platform/MachineDirectory.h"
#include "platform/AsciiText.h"
#include "platform/PrinterDriver.h"
#include "platform/PrinterDriverDescription.h"
#include "platform/TextConversion.h"
#include "platform/WinError.h"

namespace {

// The installed description of the printer's driver; false (traced, with
// the last error set) when the handle names no printer or the driver has
// no readable description.
bool ReadDescription(HANDLE hPrinter, platform::PrinterDriverDescription& description, const char* method) {
  if (platform::GetPrinterDriverDescription(hPrinter, description)) return true;
  // The error is saved before tracing, because the trace may itself change the thread's last
  // error; it is put back before returning so that the caller sees why the read failed.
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
  // The path lookup can throw when the machine directory is gone. GetDriverFiles calls this inside
  // its try block for that reason.
  files += platform::WindowsPath(platform::PrinterDriverFilePath(fileName));
  files += u';';
}

}  // namespace

ULONGLONG PrintDriver::GetDriverCapability(HANDLE hPrinter, ULONGLONG mask) {
  platform::PrinterDriverDescription description;
  if (!ReadDescription(hPrinter, description, "PrintDriver::GetDriverCapability")) return 0;
  // For example, capabilities 0x47 with CAPABILITY_KIND_MASK (0xF) gives 0x7, and with
  // CAPABILITY_PDL_MASK (0x807C0) gives 0x40. A result of 0 can mean either that no masked bit is
  // set or that the description was not read.
  return description.capabilities & mask;
}

CQString PrintDriver::GetDriverName(HANDLE hPrinter) {
  platform::PrinterDriverDescription description;
  if (!ReadDescription(hPrinter, description, "PrintDriver::GetDriverName")) return CQString();
  return CQString(description.name);
}

CQString PrintDriver::GetDriverLanguageString(HANDLE hPrinter) {
  platform::PrinterDriverDescription description;
  if (!ReadDescription(hPrinter, description, "PrintDriver::GetDriverLanguageString")) return CQString();
  // The order of the rows is the order of preference: a driver with both the PCL6 and PCL5 bits
  // answers "PCL6". Moving a row changes the answer for drivers that speak several languages.
  static constexpr struct {
    ULONGLONG bit;
    const WCHAR* name;
  } kLanguages[] = {
      {platform::kDriverPdlPostScript, u"PostScript"}, {platform::kDriverPdlPcl6, u"PCL6"},
      {platform::kDriverPdlPcl5, u"PCL5"},             {platform::kDriverPdlXps, u"XPS"},
      {platform::kDriverPdlPdf, u"PDF"},
  };
  for (const auto& language : kLanguages) {
    if ((description.capabilities & language.bit) != 0) return CQString(language.name);
  }
  return CQString();
}

CQString PrintDriver::GetDisplayableDriverVersion(HANDLE hPrinter) {
  platform::PrinterDriverDescription description;
  if (!ReadDescription(hPrinter, description, "PrintDriver::GetDisplayableDriverVersion")) return CQString();
  const ULONGLONG version = description.driverVersion;
  CQString text;
  text.Format(u"%u.%u.%u.%u", static_cast<unsigned>((version >> 48) & 0xFFFF),
              static_cast<unsigned>((version >> 32) & 0xFFFF), static_cast<unsigned>((version >> 16) & 0xFFFF),
              static_cast<unsigned>(version & 0xFFFF));
  return text;
}

DWORD PrintDriver::GetInstallationStateFromHandle(HANDLE hPrinter) {
  platform::PrinterDriverDescription description;
  if (!ReadDescription(hPrinter, description, "PrintDriver::GetInstallationStateFromHandle")) return 0;
  // 0 is also a real state, so the result alone does not tell an installation that has not begun
  // from a description that could not be read.
  return description.installationState;
}

ByteBuffer PrintDriver::GetDriverInfo(HANDLE hPrinter, DWORD level) {
  DWORD needed = 0;
  // This call asks for the size and is expected to fail for want of a buffer, so its result is
  // ignored. A needed size still at 0 means that it failed for another reason, such as a bad
  // handle or level.
  GetPrinterDriverW(hPrinter, nullptr, level, nullptr, 0, &needed);
  ByteBuffer info;
  if (needed == 0) {
    Q_TRACE(DebugMessageCategory::INFO, u"The printer's driver record (level %lu) cannot be read (error %lu).", level,
            GetLastError());
    return info;
  }
  info.resize(needed);
  if (!GetPrinterDriverW(hPrinter, nullptr, level, info.getLpbyte(), needed, &needed)) {
    Q_TRACE(DebugMessageCategory::INFO, u"The printer's driver record (level %lu) cannot be read (error %lu).", level,
            GetLastError());
    // Emptying the buffer keeps a failed second call from handing out bytes that hold no record.
    info.clear();
  }
  return info;
}

CQString PrintDriver::GetDeviceFeatureValueString(HANDLE hPrinter, const CQString& keyword) {
  platform::PrinterDriverDescription description;
  if (!ReadDescription(hPrinter, description, "PrintDriver::GetDeviceFeatureValueString")) return CQString();
  // Settings files are small; a larger file is not one.
  constexpr std::uintmax_t kLargestSettingsFile = 64 * 1024;
  try {
    for (const std::u16string& file : description.dependentFiles) {
      // The length test must come first: for a shorter name, size() - 4 would wrap around and
      // substr would throw. For "Model.INI" the last four characters are ".INI", which match
      // without regard to case.
      if (file.size() < 4 || !platform::ascii::EqualNoCase(std::u16string_view(file).substr(file.size() - 4), u".ini")) {
        continue;
      }
      const std::filesystem::path path = platform::PrinterDriverFilePath(file);
      std::error_code error;
      // Both calls use the error_code forms, which do not throw. If file_size fails it returns the
      // largest uintmax_t, which exceeds the limit, so that case ends here too. The first ".ini"
      // file decides: when it is unusable, later ones are not tried.
      if (!std::filesystem::is_regular_file(path, error) || std::filesystem::file_size(path, error) > kLargestSettingsFile) {
        return CQString();
      }
      std::ifstream stream(path);
      const std::u16string& wanted = keyword.Str();
      for (std::string line; std::getline(stream, line);) {
        // The line is split at its first equals sign, so "A = b=c" has the keyword "A" and the
        // value "b=c". The ";" and "[" tests look at the very first character, before any
        // trimming.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || line.starts_with(";") || line.starts_with("[")) continue;
        const std::string_view text(line);
        if (platform::ascii::EqualNoCase(platform::Utf8ToUtf16(platform::ascii::Trim(text.substr(0, equals))), wanted)) {
          // The first matching line wins; a later line with the same keyword is not reached.
          return CQString(platform::Utf8ToUtf16(platform::ascii::Trim(text.substr(equals + 1))));
        }
      }
      return CQString();
    }
  } catch (const std::exception&) {
    // The machine directory went away, or the file is not text: no value.
  }
  return CQString();
}

CQString PrintDriver::GetDriverFiles(HANDLE hPrinter, DWORD fileTypes, const CQString& /*reserved*/) {
  platform::PrinterDriverDescription description;
  if (!ReadDescription(hPrinter, description, "PrintDriver::GetDriverFiles")) return CQString();
  CQString files;
  try {
    // The order of the paths is fixed by these tests and not by the mask: 0x9 gives the driver
    // file, then the dependent files. If a lookup throws partway, the paths gathered so far are
    // dropped and the answer is empty.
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

std::vector<CQString> PrintDriver::GetDriverDependentFiles(HANDLE hPrinter) {
  platform::PrinterDriverDescription description;
  std::vector<CQString> files;
  if (!ReadDescription(hPrinter, description, "PrintDriver::GetDriverDependentFiles")) return files;
  files.reserve(description.dependentFiles.size());
  // The names go out as listed, without the folder and the ";" that AppendFile adds for
  // GetDriverFiles.
  for (const std::u16string& file : description.dependentFiles) files.emplace_back(file);
  return files;
}

CQString PrintDriver::GetQelvoDriverDataFilePathFromHandle(HANDLE hPrinter) {
  return ModelFiles::FindModelFileForPrinter(hPrinter);
}
