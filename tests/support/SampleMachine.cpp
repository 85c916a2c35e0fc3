#include "tests/support/SampleMachine.h"

#include <stdexcept>

namespace testsupport {

std::filesystem::path SourceDirectory() {
  std::filesystem::path root(TEST_SOURCE_DIR);
  if (!std::filesystem::is_directory(root / "samples" / "machine")) {
    throw std::runtime_error("the source tree has no samples/machine: " + root.string());
  }
  return root;
}

std::filesystem::path SampleDriverFile(const std::string& fileName) {
  return SourceDirectory() / "samples" / "machine" / "spool" / "drivers" / "x64" / "3" / fileName;
}

void CopySampleMachine(const TempMachineDirectory& machine) {
  std::filesystem::copy(SourceDirectory() / "samples" / "machine", machine.Root(),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

}  // namespace testsupport
