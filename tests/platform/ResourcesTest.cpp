/*
 * Looks up resources through the Win32 calls in two loaded modules and in the running program. The
 * fixture loads both modules before each test and frees them afterwards. The tests compare the
 * bytes found with the source files, check that the pointers lie in the section the loader mapped,
 * and check which error code a failed lookup leaves.
 */
#include "platform/Resources.h"

#include <gtest/gtest.h>
#include <link.h>

#include <string>

#include "platform/MachineDirectory.h"
#include "platform/ModuleRegistry.h"
#include "platform/Modules.h"
#include "platform/ResourceSectionFormat.h"
#include "tests/platform/support/ModuleFileBytes.h"
#include "tests/platform/support/TestModuleFiles.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ResourceBytes.h"

namespace {

using platformtest::TestSourceFile;
using testsupport::ResourceBytes;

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

  HMODULE m_module = nullptr;
  // Has no resources itself but uses a module that has some, so a lookup that strays beyond the
  // given handle is noticed.
  HMODULE m_plain = nullptr;
};

TEST_F(ResourcesTest, EachModuleFindsItsOwnResources) {
  const std::string moduleProcset = TestSourceFile("modules/module-procset.ps");
  const std::string programProcset = TestSourceFile("resources/program-procset.ps");
  // The two files must differ and not be empty, or the comparisons below could not tell which
  // module answered.
  ASSERT_FALSE(moduleProcset.empty());
  ASSERT_NE(moduleProcset, programProcset);

  EXPECT_EQ(ResourceBytes(m_module, MAKEINTRESOURCEW(101), u"PSPROC"), moduleProcset);
  EXPECT_EQ(ResourceBytes(nullptr, MAKEINTRESOURCEW(101), u"PSPROC"), programProcset);
  // A string of # and digits stands for the number, so "#101" finds the same resource as
  // MAKEINTRESOURCEW(101). Names match without regard to case.
  EXPECT_EQ(ResourceBytes(GetModuleHandleW(nullptr), u"#101", u"psproc"), programProcset);
  EXPECT_EQ(ResourceBytes(m_module, u"#101", u"PsProc"), moduleProcset);
  EXPECT_EQ(ResourceBytes(m_module, u"config", RT_RCDATA), TestSourceFile("modules/config.txt"));
  // RT_RCDATA is type number 10, so "#10" names the same type.
  EXPECT_EQ(ResourceBytes(m_module, u"CONFIG", u"#10"), TestSourceFile("modules/config.txt"));
  EXPECT_EQ(ResourceBytes(m_module, MAKEINTRESOURCEW(7), RT_RCDATA), "");
}

// A loaded module's resources are read where the loader mapped its resource
// section: the registered table points into it and copies nothing.
TEST_F(ResourcesTest, ALoadedModuleReadsItsResourcesInPlace) {
  const auto file =
      platformtest::ModuleFileBytes::FromFile(testsupport::BuildBinDirectory() / "PlatformTestModule.dll");
  const ElfW(Shdr) section = file.Section(file.SectionIndex(platform::resource_section::kSectionName));
  const auto* map = static_cast<const struct link_map*>(platform::ModuleLinkMap(m_module));
  ASSERT_NE(map, nullptr);
  // The section header holds an address relative to the load base, and l_addr is that base. With a
  // base of 0x7f0000000000 and sh_addr 0x3000 the section starts at 0x7f0000003000.
  const auto* start = reinterpret_cast<const unsigned char*>(map->l_addr + section.sh_addr);
  // Each pair is name, then type, in the order FindResourceW takes them. Named and numbered forms
  // are mixed.
  const LPCWSTR resources[][2] = {
      {MAKEINTRESOURCEW(101), u"PSPROC"}, {u"config", RT_RCDATA}, {MAKEINTRESOURCEW(1), RT_STRING}};
  for (const auto& [name, type] : resources) {
    HRSRC found = FindResourceW(m_module, name, type);
    ASSERT_NE(found, nullptr);
    const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(m_module, found)));
    // A copy on the heap would lie outside the mapped section and fail one of these two bounds.
    EXPECT_GE(data, start);
    EXPECT_LE(data + SizeofResource(m_module, found), start + section.sh_size);
  }
}

TEST_F(ResourcesTest, MissingResourcesTellWhatIsMissing) {
  struct Case {
    HMODULE module;
    LPCWSTR name;
    LPCWSTR type;
    DWORD error;
  };
  // The error tells how far the lookup got: the module has no resources, it lacks the type, or it
  // has the type but not the name under it. "config" exists, but as RT_RCDATA, so under PSPROC its
  // name is not found.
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
