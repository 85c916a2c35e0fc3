// Installing the driver's modules: never through a link planted in the
// driver files folder, into a folder that the platform's loader accepts,
// and with the first failure reported.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempMachineDirectory.h"
#include "tools/DriverHost/HostError.h"
#include "tools/DriverHost/ModuleInstallation.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact for comparing modules. A file that cannot be opened reads as
// an empty string.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// lstat describes a link itself rather than its target. The mask keeps the set-id and sticky bits
// along with the permissions, so a match with 0755 also means those bits are clear.
unsigned ModeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// The names in a folder.
std::vector<std::string> Names(const fs::path& folder) {
  // Directory iteration has no specified order, so the names are sorted before they are compared.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Each test gets a temporary machine of its own. The driver files folder is not created here, so a
// test that needs something in it beforehand makes it itself.
class ModuleInstallationTest : public ::testing::Test {
 protected:
  ModuleInstallationTest() {
    fs::create_directories(m_outside);
  }

  // A file outside the driver files folder that a planted link points at.
  fs::path OutsideFile(const std::string& name) {
    const fs::path file = m_outside / name;
    // The unnamed stream closes at the end of this statement, so the text is written out before
    // the mode is set.
    std::ofstream(file) << "not to be touched";
    // Set explicitly, so that the mode compared later does not depend on the umask of the test
    // run.
    fs::permissions(file, fs::perms(0644));
    return file;
  }

  // Writing through a link would change the text, and setting the mode through it would change the
  // mode, so both are compared.
  void ExpectUntouched(const fs::path& file) {
    EXPECT_EQ(ReadText(file), "not to be touched") << file;
    EXPECT_EQ(ModeOf(file), 0644u) << file;
  }

  // Declared first because the paths below are initialised from it, in declaration order.
  testsupport::TempMachineDirectory m_machine;
  fs::path m_outside = m_machine.Path("outside");
  fs::path m_folder = m_machine.Path("spool/drivers/x64/3");
  fs::path m_bin = testsupport::BuildBinDirectory();
};

TEST_F(ModuleInstallationTest, LinksPlantedInTheFolderAreNeverFollowed) {
  fs::create_directories(m_folder);
  // A link at the name a temporary copy once had, and links at the targets.
  const fs::path atTemporary = OutsideFile("temporary-target");
  const fs::path atTarget = OutsideFile("target-target");
  fs::create_symlink(atTemporary, m_folder / "Pormel.dll.installing");
  fs::create_symlink(atTarget, m_folder / "Coldra.dll");
  // This link dangles: opening it for writing would create the file "absent" outside the folder,
  // which is checked for below.
  fs::create_symlink(m_outside / "absent", m_folder / "Mivrel.dll");

  const auto installed = driverhost::InstallDriverModules(m_bin, m_folder);
  EXPECT_EQ(installed.size(), std::size(driverhost::BUILT_DRIVER_MODULES));

  ExpectUntouched(atTemporary);
  ExpectUntouched(atTarget);
  EXPECT_FALSE(fs::exists(m_outside / "absent"));
  for (const char* name : driverhost::BUILT_DRIVER_MODULES) {
    SCOPED_TRACE(name);
    const fs::path module = m_folder / name;
    // symlink_status looks at the entry itself; following a link would report its target as a
    // regular file and hide that the link is still there.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(module))) << "the link is replaced by the module";
    EXPECT_EQ(ModeOf(module), 0755u);
    EXPECT_EQ(ReadText(module), ReadText(m_bin / name));
  }
  // Nothing but the modules and the planted name is left behind.
  std::vector<std::string> expected(std::begin(driverhost::BUILT_DRIVER_MODULES),
                                    std::end(driverhost::BUILT_DRIVER_MODULES));
  // The planted link keeps its place, since the installation neither uses nor removes that name.
  expected.push_back("Pormel.dll.installing");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(m_folder), expected);
}

TEST_F(ModuleInstallationTest, TheFolderIsMadeWritableByItsOwnerOnlyWhateverTheUmask) {
  // With a umask of 0 nothing trims the modes asked for, so a folder created with default
  // permissions would end up writable by everyone.
  const mode_t previous = ::umask(0);
  // A throw is turned into a test failure here, so the umask, which the whole process shares, is
  // restored on the next line either way.
  EXPECT_NO_THROW(driverhost::InstallDriverModules(m_bin, m_folder));
  ::umask(previous);
  EXPECT_EQ(ModeOf(m_folder), 0755u);
  // The parent did not exist either, so the folders made on the way must have the same mode.
  EXPECT_EQ(ModeOf(m_folder.parent_path()), 0755u);
  EXPECT_EQ(ModeOf(m_folder / "Pormel.dll"), 0755u);
}

TEST_F(ModuleInstallationTest, AFailedInstallReportsItsFirstCauseAndLeavesNoTemporaryFile) {
  // A folder in the way of the plug-in: its module cannot be put there.
  fs::create_directories(m_folder / "Pormel.dll" / "inside");
  // The folder in the way is not empty, so it can be neither replaced by a rename nor removed as
  // an empty folder.
  try {
    driverhost::InstallDriverModules(m_bin, m_folder);
    ADD_FAILURE() << "installed over a folder";
  } catch (const driverhost::HostError& error) {
    EXPECT_NE(std::string(error.what()).find("Pormel.dll"), std::string::npos) << error.what();
  }
  // The obstacle alone remains: no temporary copy, and none of the other modules.
  EXPECT_EQ(Names(m_folder), std::vector<std::string>{"Pormel.dll"});

  // A module missing from the build names that module.
  const fs::path partial = m_machine.Path("partial");
  // This build folder holds one module and lacks Coldra.dll. The target is a fresh folder, so the
  // obstacle above plays no part in the error.
  fs::create_directories(partial);
  fs::copy_file(m_bin / "Pormel.dll", partial / "Pormel.dll");
  try {
    driverhost::InstallDriverModules(partial, m_machine.Path("elsewhere"));
    ADD_FAILURE() << "installed without Coldra.dll";
  } catch (const driverhost::HostError& error) {
    EXPECT_NE(std::string(error.what()).find("Coldra.dll"), std::string::npos) << error.what();
  }
}

TEST_F(ModuleInstallationTest, EachBuiltLanguageGetsItsTextLibraryInAFolderOfItsOwn) {
  const mode_t previous = ::umask(0);
  const auto installed = driverhost::InstallTextLibraries(m_bin, m_folder);
  ::umask(previous);
  const fs::path built = m_bin / driverhost::TEXT_LIBRARIES_FOLDER;
  const fs::path languages = m_folder / driverhost::TEXT_LIBRARIES_FOLDER;
  // The text libraries folder holds one folder per language, so equal name lists mean that no
  // language was dropped or added.
  EXPECT_EQ(Names(languages), Names(built));
  EXPECT_EQ(installed.size(), Names(built).size());
  for (const std::string& language : Names(built)) {
    SCOPED_TRACE(language);
    const fs::path library = languages / language / driverhost::TEXT_LIBRARY_FILE;
    EXPECT_EQ(ReadText(library), ReadText(built / language / driverhost::TEXT_LIBRARY_FILE));
    EXPECT_EQ(ModeOf(library), 0755u);
    EXPECT_EQ(ModeOf(library.parent_path()), 0755u);
  }
  // Climbs from the libraries folder to just below the driver files folder, so each level is
  // checked even if the constant names a nested path.
  for (fs::path folder = languages; folder != m_folder; folder = folder.parent_path()) {
    EXPECT_EQ(ModeOf(folder), 0755u) << folder;
  }
}

TEST_F(ModuleInstallationTest, ABuildWithoutTextLibrariesIsNamed) {
  // The folder exists but is empty, so the refusal concerns the libraries and not a missing build
  // folder.
  const fs::path bare = m_machine.Path("bare");
  fs::create_directories(bare);
  try {
    driverhost::InstallTextLibraries(bare, m_folder);
    ADD_FAILURE() << "installed no text library without saying so";
  } catch (const driverhost::HostError& error) {
    EXPECT_NE(std::string(error.what()).find("text libraries"), std::string::npos) << error.what();
  }
}

}  // namespace
