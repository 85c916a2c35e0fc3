#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/MachineDirectory.h"
#include "platform/Modules.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TestFiles.h"

namespace {

std::string SourceFile(const char* relative) {
  return testsupport::ReadWholeFile(testsupport::SourceDirectory() / "tests" / "platform" / relative);
}

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_module = LoadLibraryW(platform::WindowsPath(testsupport::BuildBinDirectory() / "PlatformTestModule.dll").c_str());
    m_plain = LoadLibraryW(platform::WindowsPath(testsupport::BuildBinDirectory() / "PlatformTestPlainModule.dll").c_str());
    ASSERT_NE(m_module, nullptr);
    ASSERT_NE(m_plain, nullptr);
  }
  void TearDown() override {
    FreeLibrary(m_plain);
    FreeLibrary(m_module);
  }

  static std::string Bytes(HMODULE module, LPCWSTR name, LPCWSTR type) {
    HRSRC found = FindResourceW(module, name, type);
    if (!found) return "<not found>";
    const void* data = LockResource(LoadResource(module, found));
    return std::string(static_cast<const char*>(data), SizeofResource(module, found));
  }

  HMODULE m_module = nullptr;
  HMODULE m_plain = nullptr;
};

TEST_F(ResourcesTest, EachModuleFindsItsOwnResources) {
  const std::string moduleProcset = SourceFile("modules/module-procset.ps");
  const std::string programProcset = SourceFile("resources/program-procset.ps");
  ASSERT_FALSE(moduleProcset.empty());
  ASSERT_NE(moduleProcset, programProcset);

  EXPECT_EQ(Bytes(m_module, MAKEINTRESOURCEW(101), u"PSPROC"), moduleProcset);
  EXPECT_EQ(Bytes(nullptr, MAKEINTRESOURCEW(101), u"PSPROC"), programProcset);
  EXPECT_EQ(Bytes(GetModuleHandleW(nullptr), u"#101", u"psproc"), programProcset);
  EXPECT_EQ(Bytes(m_module, u"#101", u"PsProc"), moduleProcset);
  EXPECT_EQ(Bytes(m_module, u"config", RT_RCDATA), SourceFile("modules/config.txt"));
  EXPECT_EQ(Bytes(m_module, u"CONFIG", u"#10"), SourceFile("modules/config.txt"));
  EXPECT_EQ(Bytes(m_module, MAKEINTRESOURCEW(7), RT_RCDATA), "");
}

TEST_F(ResourcesTest, MissingResourcesTellWhatIsMissing) {
  struct Case {
    HMODULE module;
    LPCWSTR name;
    LPCWSTR type;
    DWORD error;
  };
  const Case cases[] = {
      {m_module, MAKEINTRESOURCEW(102), u"PSPROC", ERROR_RESOURCE_NAME_NOT_FOUND},
      {m_module, MAKEINTRESOURCEW(101), RT_DIALOG, ERROR_RESOURCE_TYPE_NOT_FOUND},
      {m_module, u"config", u"PSPROC", ERROR_RESOURCE_NAME_NOT_FOUND},
      // The plain module has none of its own, though the module it uses has.
      {m_plain, MAKEINTRESOURCEW(101), u"PSPROC", ERROR_RESOURCE_DATA_NOT_FOUND},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindResourceW(c.module, c.name, c.type), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

}  // namespace
