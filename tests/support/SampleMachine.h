// The sample machine directory of the source tree (samples/machine), for
// tests that check it or start from it.
#pragma once

#include <filesystem>

#include "tests/support/TempMachineDirectory.h"

namespace testsupport {

// The source tree's root.
std::filesystem::path SourceDirectory();

// Copies samples/machine into the test's machine directory.
void CopySampleMachine(const TempMachineDirectory& machine);

}  // namespace testsupport
