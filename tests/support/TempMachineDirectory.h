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
  // Makes the folder and names it in PLATFORM_MACHINE_DIR.
  TempMachineDirectory();
  // Removes the folder with all in it.
  ~TempMachineDirectory();
  TempMachineDirectory(const TempMachineDirectory&) = delete;
  TempMachineDirectory& operator=(const TempMachineDirectory&) = delete;

  // The folder, and a path below it.
  const std::filesystem::path& Root() const { return m_root; }
  std::filesystem::path Path(const std::string& relative) const { return m_root / relative; }
  // The same path in Windows form, as the calls under test take it.
  std::u16string WindowsPath(const std::string& relative) const;

  // Writes a text file below the root, creating its folders.
  void WriteFile(const std::string& relative, const std::string& content) const;
  // The bytes of a file below the root; empty when it cannot be read.
  std::string ReadFile(const std::string& relative) const;
  // Whether something of that name is below the root.
  bool Exists(const std::string& relative) const { return std::filesystem::exists(Path(relative)); }

 private:
  std::filesystem::path m_root;
  ScopedEnvironment m_variable;  // PLATFORM_MACHINE_DIR, put back after the folder is removed
};

}  // namespace testsupport
