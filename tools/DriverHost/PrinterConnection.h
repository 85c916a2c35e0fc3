// The printer the host prints on, as the spooler of the machine directory
// knows it: its handle, its port and driver, and the folder of the driver's
// files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace driverhost {

class PrinterConnection {
 public:
  // Opens the printer; throws HostError when there is no machine directory
  // or no printer of that name.
  explicit PrinterConnection(const std::u16string& printerName);
  ~PrinterConnection();
  PrinterConnection(const PrinterConnection&) = delete;
  PrinterConnection& operator=(const PrinterConnection&) = delete;

  HANDLE Handle() const { return m_hPrinter; }
  const std::u16string& Name() const { return m_name; }
  const std::u16string& Port() const { return m_port; }
  const std::u16string& DriverName() const { return m_driverName; }
  // The driver's files folder (spool/drivers/x64/3), in native form.
  const std::filesystem::path& DriverFilesFolder() const { return m_driverFilesFolder; }
  // The driver's dependent files, by file name.
  const std::vector<std::u16string>& DependentFiles() const { return m_dependentFiles; }

 private:
  HANDLE m_hPrinter = nullptr;
  std::u16string m_name;
  std::u16string m_port;
  std::u16string m_driverName;
  std::filesystem::path m_driverFilesFolder;
  std::vector<std::u16string> m_dependentFiles;
};

}  // namespace driverhost
