/*
 * Builds driver and printer descriptions in memory, writes them to the machine directory and opens
 * the resulting printers through the spooler call. A test normally makes a definition, passes it
 * to AddPrinter and then opens the printer by the same name. InstallBuiltModules is a separate
 * step, since AddPrinter writes descriptions but copies no module files.
 */
#include "tests/support/PrinterFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/MachineDirectory.h"
#include "platform/Registry.h"
#include "platform/Spooler.h"
#include "platform/TextConversion.h"
#include "tests/support/BuiltModules.h"
#include "tests/support/ByteBuilders.h"

namespace testsupport {

platform::PrinterDriverDescription TestDriverDescription() {
  platform::PrinterDriverDescription driver;
  driver.name = u"Qelvo Universal PS";
  driver.driverPath = u"PSCORE.DLL";
  driver.dataFile = u"QUPS.PPD";
  driver.configFile = u"PSCOREUI.DLL";
  driver.dependentFiles = {u"Pormel.dll", u"Tesmar.dll", u"Vorlek.dll", u"Dormek.dll",
                           u"Coldra.dll", u"Rusdel.dll", u"Mivrel.dll", u"Ostrel.dll"};
  driver.manufacturer = u"Qelvo";
  driver.provider = u"Qelvo";
  driver.driverVersion = 0x0003000000000000ull;
  driver.capabilities = platform::kDriverPdlPostScript | 0x2;
  driver.installationState = platform::kDriverInstallationComplete;
  return driver;
}

platform::PrinterDefinition TestPrinterDefinition(const std::u16string& name, const std::u16string& port) {
  platform::PrinterDefinition printer;
  printer.name = name;
  printer.port = port;
  // This must stay equal to the driver name in TestDriverDescription, which AddPrinter writes by
  // default.
  printer.driver = u"Qelvo Universal PS";
  printer.printerData.AddSubkey(u"PrinterDriverData")
      .SetValue(u"qUPDCurrentModel", REG_SZ, WideTextBytes(u"Qelvo Colour Office 4500"));
  return printer;
}

void AddPrinter(const platform::PrinterDefinition& printer, const platform::PrinterDriverDescription& driver) {
  // The driver goes first, so a printer is not written when its driver could not be. If the second
  // write fails, the driver description stays behind.
  if (platform::WritePrinterDriverDescription(driver) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot write the driver description");
  }
  if (platform::WritePrinterDefinition(printer) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot write the printer definition");
  }
}

HANDLE OpenPrinterWithAllAccess(const std::u16string& name) {
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  // EXPECT_TRUE does not stop the test, so the caller carries on with the returned handle and has
  // to cope with null.
  EXPECT_TRUE(OpenPrinterW(name.c_str(), &printer, &defaults)) << "error " << GetLastError();
  return printer;
}

void InstallBuiltModules(const std::vector<std::string>& fileNames) {
  for (const auto& name : fileNames) InstallBuiltModule(name, platform::PrinterDriverFilesFolder());
}

}  // namespace testsupport
