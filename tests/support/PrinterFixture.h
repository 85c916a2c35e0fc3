// Printers and drivers made programmatically in the current machine
// directory (a TempMachineDirectory), for tests that need a spooler.
#pragma once

#include <string>
#include <vector>

#include "platform/PrinterDefinition.h"
#include "platform/PrinterDriverDescription.h"
#include "platform/WinTypes.h"

namespace testsupport {

// "Qelvo Universal PS": the PostScript driver with its seven dependent
// modules, capability bits PostScript | kind 0x2, installation complete.
platform::PrinterDriverDescription TestDriverDescription();

// A printer on the test driver with the given name and port, and its model
// as printer data ("PrinterDriverData" / "qUPDCurrentModel").
platform::PrinterDefinition TestPrinterDefinition(const std::u16string& name,
                                                  const std::u16string& port = u"IP_10.0.0.20");

// Writes the driver description and the printer definition; throws
// std::runtime_error when either cannot be written.
void AddPrinter(const platform::PrinterDefinition& printer,
                const platform::PrinterDriverDescription& driver = TestDriverDescription());

// Opens the printer with all access, as a program that changes its data
// does; a printer that does not open fails the test (and null is answered).
// The caller closes the handle.
HANDLE OpenPrinterWithAllAccess(const std::u16string& name);

// Copies built modules (file names such as "Pormel.dll") from the build's
// bin folder into the driver directory's "3" folder: installing a driver's
// modules is no more than that.
void InstallBuiltModules(const std::vector<std::string>& fileNames);

}  // namespace testsupport
