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
  // Opens the printer; throws HostError naming the cause when the machine
  // directory is not set, missing, not a folder or unreadable, when there is
  // no printer of that name, when its printer file or its driver's
  // description cannot be read or parsed (with the file and line), and when
  // its driver is not installed or names no driver file.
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
