/*
 * Creates a uniquely named folder, publishes it through the environment variable and resolves the
 * relative paths of the file helpers against it.
 */
#include "tests/support/TempMachineDirectory.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "platform/MachineDirectory.h"
#include "tests/support/TestFiles.h"

namespace testsupport {

TempMachineDirectory::TempMachineDirectory() {
  std::filesystem::path base = std::filesystem::temp_directory_path() / "machine-XXXXXX";
  std::string pattern = base.string();
  // mkdtemp writes the chosen name over the six X characters, so it needs a writable buffer that
  // ends in a null character.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!::mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
  m_root = buffer.data();
  m_variable.Set(platform::kMachineDirectoryVariable, m_root.c_str());
}

TempMachineDirectory::~TempMachineDirectory() {
  // With an error code remove_all reports a failure without throwing, which matters because an
  // exception leaving a destructor would end the process.
  std::error_code ignored;
  std::filesystem::remove_all(m_root, ignored);
}

std::u16string TempMachineDirectory::WindowsPath(const std::string& relative) const {
  return platform::WindowsPath(Path(relative));
}

void TempMachineDirectory::WriteFile(const std::string& relative, const std::string& content) const {
  std::filesystem::path path = m_root / relative;
  std::filesystem::create_directories(path.parent_path());
  WriteWholeFile(path, content);
}

std::string TempMachineDirectory::ReadFile(const std::string& relative) const { return ReadWholeFile(Path(relative)); }

}  // namespace testsupport
