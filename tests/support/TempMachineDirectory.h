// A machine directory of the test's own in a fresh temporary folder. It sets
// PLATFORM_MACHINE_DIR for the life of the object (child processes started
// by the test inherit it) and removes the folder afterwards.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/ScopedEnvironment.h"

namespace testsupport {

class TempMachineDirectory {
 public:
  TempMachineDirectory();
  ~TempMachineDirectory();
  TempMachineDirectory(const TempMachineDirectory&) = delete;
  TempMachineDirectory& operator=(const TempMachineDirectory&) = delete;

  const std::filesystem::path& Root() const { return m_root; }
  std::filesystem::path Path(const std::string& relative) const { return m_root / relative; }

  // Writes a text file below the root, creating its folders.
  void WriteFile(const std::string& relative, const std::string& content) const;

 private:
  std::filesystem::path m_root;
  ScopedEnvironment m_variable;  // PLATFORM_MACHINE_DIR, put back after the folder is removed
};

}  // namespace testsupport
