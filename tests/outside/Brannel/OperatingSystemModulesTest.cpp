// OperatingSystem as the holder of one loaded module, and its file test.
#include <gtest/gtest.h>

#include "outside/Brannel/OperatingSystem.h"
#include "platform/MachineDirectory.h"
#include "tests/support/BuiltModules.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TestFiles.h"

namespace {

TEST(OperatingSystemModules, FileExistsOnlyForRegularFiles) {
  testsupport::TempMachineDirectory machine;
  machine.WriteFile("file.txt", "x");
  std::filesystem::create_directory(machine.Path("folder"));
  // WindowsPath returns a temporary string, which lives until the end of the full expression, so
  // the c_str() pointer is valid for the call. A folder, a missing file and an empty path all give
  // false.
  EXPECT_TRUE(OperatingSystem::FileExists(machine.WindowsPath("file.txt").c_str()));
  EXPECT_FALSE(OperatingSystem::FileExists(machine.WindowsPath("folder").c_str()));
  EXPECT_FALSE(OperatingSystem::FileExists(machine.WindowsPath("missing.txt").c_str()));
  EXPECT_FALSE(OperatingSystem::FileExists(u""));
}

TEST(OperatingSystemModules, TheHolderLoadsBindsAndUnloadsItsModule) {
  testsupport::TempMachineDirectory machine;
  testsupport::InstallBuiltModule("Drommel.dll", machine.Path("bin"));
  const std::filesystem::path file = machine.Path("bin") / "Drommel.dll";
  {
    OperatingSystem holder;
    // Looking up an export before a load gives null instead of failing harder, the same answer as
    // for an export the module lacks.
    EXPECT_EQ(holder.GetProcAddress("WPbOpenPhonebook"), nullptr) << "nothing loaded yet";
    ASSERT_TRUE(holder.LoadModule(platform::WindowsPath(file).c_str(), false));
    EXPECT_TRUE(holder.IsModuleLoaded());
    EXPECT_NE(holder.GetProcAddress("WPbOpenPhonebook"), nullptr);
    EXPECT_EQ(holder.GetProcAddress("NoSuchExport"), nullptr);
    // Asks about the file itself, apart from what the holder reports, so a holder that merely
    // forgot its module without unloading it would be caught below.
    EXPECT_TRUE(testsupport::IsLoadedFromFile(file));
    holder.UnloadModule();
    EXPECT_FALSE(holder.IsModuleLoaded());
    EXPECT_FALSE(testsupport::IsLoadedFromFile(file));
    // Loaded a second time and deliberately left loaded, so that the end of the block puts the
    // destructor to the test.
    ASSERT_TRUE(holder.LoadModule(platform::WindowsPath(file).c_str(), true));
  }
  EXPECT_FALSE(testsupport::IsLoadedFromFile(file)) << "the holder's destructor unloads";
  OperatingSystem holder;
  // The module sits in the bin folder and loaded by full path above, yet its name alone is
  // refused.
  EXPECT_FALSE(holder.LoadModule(u"Drommel.dll", false)) << "a bare name is never searched for";
}

}  // namespace
