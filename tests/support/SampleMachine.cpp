#include "tests/support/SampleMachine.h"

#include <stdexcept>

namespace testsupport {

std::filesystem::path SourceDirectory() {
  // This file is tests/support/SampleMachine.cpp below the root; the build
  // names sources by their absolute paths.
  std::filesystem::path root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
  if (!std::filesystem::is_directory(root / "samples" / "machine")) {
    throw std::runtime_error("cannot find the source tree from " + std::string(__FILE__));
  }
  return root;
}

void CopySampleMachine(const TempMachineDirectory& machine) {
  std::filesystem::copy(SourceDirectory() / "samples" / "machine", machine.Root(),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

}  // namespace testsupport
