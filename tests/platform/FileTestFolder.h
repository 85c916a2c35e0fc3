// A fixture for the file tests: a temporary machine directory whose files
// the test names by relative path, handed to the calls in Windows form.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/MachineDirectory.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TestFiles.h"

class FileTestFolder : public ::testing::Test {
 protected:
  std::u16string PathOf(const std::string& name) const { return platform::WindowsPath(m_machine.Path(name)); }
  std::string Content(const std::string& name) const { return testsupport::ReadWholeFile(m_machine.Path(name)); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(m_machine.Path(name)); }

  testsupport::TempMachineDirectory m_machine;
};
