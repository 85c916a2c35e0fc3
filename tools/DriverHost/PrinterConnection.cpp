#include "tools/DriverHost/PrinterConnection.h"

#include "platform/MachineDirectory.h"
#include "platform/PrinterDriver.h"
#include "platform/Spooler.h"
#include "platform/TextConversion.h"
#include "platform/WinError.h"
#include "tools/DriverHost/HostError.h"

namespace driverhost {

namespace {

// A spooler record of some level in a buffer of the size the spooler asks.
template <typename Call>
std::vector<BYTE> ReadRecord(Call call) {
  DWORD needed = 0;
  call(nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  if (needed == 0 || !call(buffer.data(), needed, &needed)) buffer.clear();
  return buffer;
}

std::u16string Text(const WCHAR* text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

}  // namespace

PrinterConnection::PrinterConnection(const std::u16string& printerName) : m_name(printerName) {
  if (platform::MachineRoot().empty()) {
    throw HostError(std::string("no machine directory: set ") + platform::kMachineDirectoryVariable +
                    " to the folder that stands for the machine");
  }
  if (!OpenPrinterW(printerName.c_str(), &m_hPrinter, nullptr)) {
    const DWORD error = GetLastError();
    m_hPrinter = nullptr;
    if (error == ERROR_INVALID_PRINTER_NAME) {
      throw HostError("unknown printer \"" + platform::Utf16ToUtf8(printerName) + "\": the machine directory " +
                      platform::MachineRoot().string() + " has no printer of that name");
    }
    throw HostError("cannot open the printer \"" + platform::Utf16ToUtf8(printerName) + "\" (error " +
                    std::to_string(error) + ")");
  }

  const std::vector<BYTE> printer =
      ReadRecord([&](LPBYTE buffer, DWORD size, LPDWORD needed) { return GetPrinterW(m_hPrinter, 2, buffer, size, needed); });
  if (printer.empty()) throw HostError("cannot read the printer \"" + platform::Utf16ToUtf8(printerName) + "\"");
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(printer.data());
  m_name = Text(info->pPrinterName);
  m_port = Text(info->pPortName);
  m_driverName = Text(info->pDriverName);

  const std::vector<BYTE> driver = ReadRecord(
      [&](LPBYTE buffer, DWORD size, LPDWORD needed) { return GetPrinterDriverW(m_hPrinter, nullptr, 3, buffer, size, needed); });
  if (driver.empty()) {
    throw HostError("the driver \"" + platform::Utf16ToUtf8(m_driverName) + "\" of the printer \"" +
                    platform::Utf16ToUtf8(m_name) + "\" is not installed");
  }
  const auto* driverInfo = reinterpret_cast<const DRIVER_INFO_3W*>(driver.data());
  for (const WCHAR* file = driverInfo->pDependentFiles; file != nullptr && *file != 0;) {
    const std::u16string path(file);
    m_dependentFiles.push_back(path.substr(path.find_last_of(u"\\/") + 1));
    file += path.size() + 1;
  }
  m_driverFilesFolder = platform::NativePath(Text(driverInfo->pDriverPath)).parent_path();
}

PrinterConnection::~PrinterConnection() {
  if (m_hPrinter != nullptr) ClosePrinter(m_hPrinter);
}

}  // namespace driverhost
