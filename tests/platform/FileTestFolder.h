// A fixture for the file tests: a temporary machine directory whose files
// the test names by relative path, handed to the calls in Windows form.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/MachineDirectory.h"
#include "tests/support/TempMachineDirectory.h"

class FileTestFolder : public ::testing::Test {
 protected:
  std::u16string PathOf(const std::string& name) const { return platform::WindowsPath(m_machine.Path(name)); }
  std::string Content(const std::string& name) const {
    std::ifstream in(m_machine.Path(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(m_machine.Path(name)); }

  testsupport::TempMachineDirectory m_machine;
};
