// The sample machine directory of the source tree (samples/machine), for
// tests that check it or start from it.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/TempMachineDirectory.h"

namespace testsupport {

// The source tree's root.
std::filesystem::path SourceDirectory();

// Copies samples/machine into the test's machine directory.
void CopySampleMachine(const TempMachineDirectory& machine);

// Gives a printer of the copied sample machine the port "IP_<address>"
// (a scripted device's address, for example); throws when the printer's
// definition has no port line.
void SetSamplePrinterPort(const TempMachineDirectory& machine, const std::string& printer,
                          const std::string& address);

// A file of the sample machine's driver folder, where the models' files are
// (samples/machine/spool/drivers/x64/3 of the source tree).
std::filesystem::path SampleDriverFile(const std::string& fileName);

}  // namespace testsupport
