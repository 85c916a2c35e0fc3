/*
 * Opens a printer by name and gathers what the host needs to know about it. The constructor checks
 * the machine directory, opens the handle, then reads the printer's record and its driver's
 * record, copying their strings into members. When the spooler refuses, it reads the definition or
 * description file itself to find a more exact cause for the HostError. The destructor closes the
 * handle, so it is valid only as long as the object lives.
 */
#include "tools/DriverHost/PrinterConnection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/MachineDirectory.h"
#include "platform/PrinterDefinition.h"
#include "platform/PrinterDriver.h"
#include "platform/PrinterDriverDescription.h"
#include "platform/Spooler.h"
#include "platform/TextConversion.h"
#include "platform/WinError.h"
#include "tools/DriverHost/HostError.h"
#include "tools/DriverHost/StepReporter.h"

namespace driverhost {

namespace {

// A printer's definition file in its folder (platform/PrinterDefinition.h).
constexpr const char* PRINTER_DEFINITION_FILE = "printer.def";

// A spooler record of some level in a buffer of the size the spooler asks.
template <typename Call>
std::vector<BYTE> ReadRecord(Call call) {
  // The first call, without a buffer, only asks for the size; the second fills it. Failure gives
  // an empty vector. The record's string pointers may lead into this buffer, so the caller must
  // keep it while reading them.
  DWORD needed = 0;
  call(nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  if (needed == 0 || !call(buffer.data(), needed, &needed)) buffer.clear();
  return buffer;
}

std::u16string Text(const WCHAR* text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

std::string Utf8(const std::u16string& text) { return platform::Utf16ToUtf8(text); }

// The machine directory must be a folder the host can read.
void CheckMachineDirectory() {
  const std::filesystem::path root = platform::MachineRoot();
  const std::string named = " (" + std::string(platform::kMachineDirectoryVariable) + ")";
  if (root.empty()) {
    throw HostError(std::string("no machine directory: set ") + platform::kMachineDirectoryVariable +
                    " to the folder that stands for the machine");
  }
  struct stat info {};
  if (::stat(root.c_str(), &info) != 0) {
    // errno is saved before the message is built, since the calls made for that may change it.
    const int error = errno;
    if (error == ENOENT) throw HostError("the machine directory " + root.string() + named + " does not exist");
    throw HostError("cannot read the machine directory " + root.string() + named + ": " +
                    std::generic_category().message(error));
  }
  if (!S_ISDIR(info.st_mode)) throw HostError("the machine directory " + root.string() + named + " is not a folder");
  // Opening the folder tests that it can be listed; access also asks for the execute right,
  // without which the files inside cannot be reached. If open fails, access is not called and
  // errno is still that of open.
  const int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0 || ::access(root.c_str(), R_OK | X_OK) != 0) {
    const int error = errno;
    if (folder >= 0) ::close(folder);
    throw HostError("cannot read the machine directory " + root.string() + named + ": " +
                    std::generic_category().message(error));
  }
  ::close(folder);
}

// Why the printer's definition file cannot be used, naming the file (and
// the line, for a file that breaks the format); empty when it reads well or
// does not exist.
std::string PrinterFileProblem(const std::u16string& printerName) {
  std::filesystem::path file;
  try {
    file = platform::PrinterFolder(printerName) / PRINTER_DEFINITION_FILE;
  } catch (const std::exception&) {
    // A name that yields no folder has no file to blame, so the caller falls back on the spooler's
    // error.
    return {};
  }
  platform::PrinterDefinition definition;
  std::string message;
  const DWORD error = platform::ReadPrinterDefinition(file, definition, &message);
  if (error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
  if (error == ERROR_INVALID_DATA) return "its printer file does not follow the format: " + message;
  return "its printer file " + file.string() + " cannot be read: " + DescribeWin32Error(error);
}

}  // namespace

PrinterConnection::PrinterConnection(const std::u16string& printerName) : m_name(printerName) {
  // Checked first, so that an unset or missing directory is not reported as an unknown printer.
  CheckMachineDirectory();
  if (!OpenPrinterW(printerName.c_str(), &m_hPrinter, nullptr)) {
    // Taken at once, because reading the definition file below may set another last error.
    const DWORD error = GetLastError();
    m_hPrinter = nullptr;
    const std::string problem = PrinterFileProblem(printerName);
    if (!problem.empty()) throw HostError("cannot open the printer \"" + Utf8(printerName) + "\": " + problem);
    if (error == ERROR_INVALID_PRINTER_NAME) {
      throw HostError("unknown printer \"" + Utf8(printerName) + "\": the machine directory " +
                      platform::MachineRoot().string() + " has no printer of that name");
    }
    throw HostError("cannot open the printer \"" + Utf8(printerName) + "\": " + DescribeWin32Error(error));
  }

  const std::vector<BYTE> printer =
      ReadRecord([&](LPBYTE buffer, DWORD size, LPDWORD needed) { return GetPrinterW(m_hPrinter, 2, buffer, size, needed); });
  if (printer.empty()) throw HostError("cannot read the printer \"" + Utf8(printerName) + "\"");
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(printer.data());
  // The spooler's own form of the name replaces the one the caller gave.
  m_name = Text(info->pPrinterName);
  m_port = Text(info->pPortName);
  m_driverName = Text(info->pDriverName);

  const std::vector<BYTE> driver = ReadRecord(
      [&](LPBYTE buffer, DWORD size, LPDWORD needed) { return GetPrinterDriverW(m_hPrinter, nullptr, 3, buffer, size, needed); });
  // The spooler gave no driver record, so the description is read directly to learn why. If it
  // reads well, the driver still counts as not installed.
  if (driver.empty()) {
    platform::PrinterDriverDescription description;
    std::string message;
    const DWORD error = platform::ReadPrinterDriverDescription(m_driverName, description, &message);
    const std::string which = "the driver \"" + Utf8(m_driverName) + "\" of the printer \"" + Utf8(m_name) + "\"";
    if (error == ERROR_INVALID_DATA) {
      throw HostError(which + " has a description that does not follow the format: " + message);
    }
    if (error == ERROR_SUCCESS || error == ERROR_UNKNOWN_PRINTER_DRIVER) throw HostError(which + " is not installed");
    throw HostError(which + " cannot be read: " + DescribeWin32Error(error));
  }
  const auto* driverInfo = reinterpret_cast<const DRIVER_INFO_3W*>(driver.data());
  // The list is a run of null-terminated strings closed by an empty one. Each turn steps over a
  // string and its null, so "a.dll", "b.ppd", "" gives two names.
  for (const WCHAR* file = driverInfo->pDependentFiles; file != nullptr && *file != 0;) {
    const std::u16string path(file);
    // Without a separator find_last_of returns npos, and npos + 1 wraps to 0, which keeps the
    // whole string.
    m_dependentFiles.push_back(path.substr(path.find_last_of(u"\\/") + 1));
    file += path.size() + 1;
  }
  const std::u16string driverPath = Text(driverInfo->pDriverPath);
  if (driverPath.empty()) {
    // The driver's files folder is where its driver file lies; without one
    // the plug-in would be looked for relative to the current folder.
    throw HostError("the driver \"" + Utf8(m_driverName) + "\" of the printer \"" + Utf8(m_name) +
                    "\" names no driver file (its DriverPath is empty), so its files folder is unknown");
  }
  m_driverFilesFolder = platform::NativePath(driverPath).parent_path();
}

PrinterConnection::~PrinterConnection() {
  if (m_hPrinter != nullptr) ClosePrinter(m_hPrinter);
}

}  // namespace driverhost
