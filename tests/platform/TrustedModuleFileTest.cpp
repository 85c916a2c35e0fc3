// The rule LoadLibraryExW holds every module file to: each refused file
// fails with its error and leaves nothing loaded; a cut file fails instead
// of crashing the process inside the loader.
#include "platform/TrustedModuleFile.h"

#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "platform/MachineDirectory.h"
#include "platform/ModuleRegistry.h"
#include "platform/Modules.h"
#include "tests/platform/support/ModuleFileBytes.h"
#include "tests/support/BuiltModules.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

using AnswerFunction = int (*)();

using platformtest::kModuleFileMode;

fs::path BuiltModule() { return testsupport::BuildBinDirectory() / "PlatformTestModule.dll"; }

using testsupport::SetFileMode;

// A module file of the given bytes that the loader's rule would trust.
void WriteBytes(const fs::path& path, const std::string& bytes) { platformtest::ModuleFileBytes(bytes).WriteTo(path); }

// Falls back to 65534 when the system has no user of that name, so the ownership cases still get
// an owner other than root.
uid_t NobodyUid() {
  const struct passwd* nobody = ::getpwnam("nobody");
  return nobody ? nobody->pw_uid : 65534;
}

// A private folder (mode 0700, ours) holding the module files of one case.
class ModuleFolder {
 public:
  // The folder cases change the mode or owner of this directory itself, not of a file in it.
  fs::path Folder() const { return m_machine.Root(); }
  fs::path File(const char* name) const { return m_machine.Path(name); }

  // A copy of the built test module, as the build made it.
  fs::path CopyOfModule(const fs::path& to) const {
    // Each case works on a copy, so changing its mode or owner leaves the built module untouched.
    fs::copy_file(BuiltModule(), to, fs::copy_options::overwrite_existing);
    return to;
  }
  fs::path GoodModule() const { return CopyOfModule(File("RuleTestModule.dll")); }
  std::string ModuleBytes() const { return testsupport::ReadWholeFile(BuiltModule()); }

 private:
  testsupport::TempMachineDirectory m_machine;
};

// One row of the table: prepare sets up the file in a fresh folder, and the test expects either a
// working load or a failure with exactly this error.
struct RuleCase {
  const char* name;
  std::function<fs::path(const ModuleFolder&)> prepare;  // answers the path to load
  DWORD error;                                           // ERROR_SUCCESS: the module loads
  bool onlyAsRoot = false;                               // needs files of another user
};

// A wrong file type, mode or owner, of the file or its folder, gives ERROR_ACCESS_DENIED; wrong
// content gives ERROR_BAD_EXE_FORMAT. The lambdas run inside the test body, not when the table is
// built, so each one gets that test's own folder.
const RuleCase kRuleCases[] = {
    {"GoodModule", [](const ModuleFolder& folder) { return folder.GoodModule(); }, ERROR_SUCCESS},
    {"WritableByGroup",
     [](const ModuleFolder& folder) {
       const fs::path file = folder.GoodModule();
       // Starts from kModuleFileMode and adds a single bit, so a refusal can be put down to group
       // write access.
       SetFileMode(file, kModuleFileMode | fs::perms::group_write);
       return file;
     },
     ERROR_ACCESS_DENIED},
    {"WritableByOthers",
     [](const ModuleFolder& folder) {
       const fs::path file = folder.GoodModule();
       SetFileMode(file, kModuleFileMode | fs::perms::others_write);
       return file;
     },
     ERROR_ACCESS_DENIED},
    {"SymbolicLink",
     [](const ModuleFolder& folder) {
       // The link's target is a good module of its own, in a good folder.
       const fs::path target = folder.GoodModule();
       // The target would load under its own name, so the refusal can only come from the link.
       fs::create_symlink(target, folder.File("Linked.dll"));
       return folder.File("Linked.dll");
     },
     ERROR_ACCESS_DENIED},
    {"FolderWritableByGroup",
     [](const ModuleFolder& folder) {
       // Mode 0770 on the folder while the file in it stays good: write access to a folder is
       // enough to replace the files in it, whatever their own modes are.
       SetFileMode(folder.Folder(), fs::perms::owner_all | fs::perms::group_all);
       return folder.GoodModule();
     },
     ERROR_ACCESS_DENIED},
    {"FolderWritableByOthers",
     [](const ModuleFolder& folder) {
       // Mode 0777 without the sticky bit; StickyFolderWritableByAll differs from this case only
       // in that bit, and loads.
       SetFileMode(folder.Folder(), fs::perms::all);
       return folder.GoodModule();
     },
     ERROR_ACCESS_DENIED},
    {"StickyFolderWritableByAll",
     [](const ModuleFolder& folder) {
       // Mode 01777, as /tmp has: the sticky bit lets only the owner of the file, the owner of the
       // folder or root rename or remove a file, so write access for all does not let others
       // replace the module.
       SetFileMode(folder.Folder(), fs::perms::all | fs::perms::sticky_bit);
       return folder.GoodModule();
     },
     ERROR_SUCCESS},
    {"CutInsideItsSegments",
     [](const ModuleFolder& folder) {
       const std::string bytes = folder.ModuleBytes();
       // The cut is measured from LoadedExtent and not from the file size, because a file that
       // lost only trailing bytes outside its segments would still have all that gets mapped.
       WriteBytes(folder.File("Cut.dll"), bytes.substr(0, platformtest::ModuleFileBytes(bytes).LoadedExtent() / 2));
       return folder.File("Cut.dll");
     },
     ERROR_BAD_EXE_FORMAT},
    {"CutAfterItsElfHeader",
     [](const ModuleFolder& folder) {
       // Just the ELF header is left, so its magic and machine still match, but the program
       // headers it points to are gone.
       WriteBytes(folder.File("Cut.dll"), folder.ModuleBytes().substr(0, sizeof(ElfW(Ehdr))));
       return folder.File("Cut.dll");
     },
     ERROR_BAD_EXE_FORMAT},
    {"NotAnElfFile",
     [](const ModuleFolder& folder) {
       // Starts with the MZ of a Windows DLL, while an ELF file must start with 0x7F and the
       // letters ELF: the content decides, not the .dll name.
       WriteBytes(folder.File("Text.dll"), "MZ this is not a library\n");
       return folder.File("Text.dll");
     },
     ERROR_BAD_EXE_FORMAT},
    {"BuiltForAnotherMachine",
     [](const ModuleFolder& folder) {
       std::string bytes = folder.ModuleBytes();
       ElfW(Half) machine = 0;
       // Copies the field through char pointers, because reading it through a header pointer cast
       // onto the string's buffer would break the aliasing rules.
       std::copy_n(bytes.data() + offsetof(ElfW(Ehdr), e_machine), sizeof(machine), reinterpret_cast<char*>(&machine));
       // Picks a machine other than the build's: an AArch64 module becomes x86-64, and anything
       // else becomes AArch64. All other bytes stay as built, so only e_machine can cause the
       // refusal.
       machine = machine == EM_AARCH64 ? EM_X86_64 : EM_AARCH64;
       std::copy_n(reinterpret_cast<const char*>(&machine), sizeof(machine),
                   bytes.data() + offsetof(ElfW(Ehdr), e_machine));
       WriteBytes(folder.File("Foreign.dll"), bytes);
       return folder.File("Foreign.dll");
     },
     ERROR_BAD_EXE_FORMAT},
    {"Folder",
     [](const ModuleFolder& folder) {
       // A directory can be opened for reading just like a file, so a successful open alone does
       // not make it a module file.
       fs::create_directory(folder.File("Folder.dll"));
       return folder.File("Folder.dll");
     },
     ERROR_ACCESS_DENIED},
    {"Fifo",  // refused at once, without waiting for a writer
     [](const ModuleFolder& folder) {
       // No process opens this FIFO for writing, so a plain blocking open would hang the test run
       // instead of failing the case.
       EXPECT_EQ(::mkfifo(folder.File("Fifo.dll").c_str(), 0755), 0);
       return folder.File("Fifo.dll");
     },
     ERROR_ACCESS_DENIED},
    {"OwnedByAnotherUser",
     [](const ModuleFolder& folder) {
       const fs::path file = folder.GoodModule();
       // A group of -1 leaves the group as it is, so only the owner changes. Giving a file away
       // needs root, hence the true in this row.
       EXPECT_EQ(::chown(file.c_str(), NobodyUid(), static_cast<gid_t>(-1)), 0);
       return file;
     },
     ERROR_ACCESS_DENIED, true},
    {"FolderOwnedByAnotherUser",
     [](const ModuleFolder& folder) {
       const fs::path file = folder.GoodModule();
       // The file keeps its owner; only the folder around it changes hands.
       EXPECT_EQ(::chown(folder.Folder().c_str(), NobodyUid(), static_cast<gid_t>(-1)), 0);
       return file;
     },
     ERROR_ACCESS_DENIED, true},
};

// GoogleTest finds this function by argument-dependent lookup and shows the case's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const RuleCase& rule, std::ostream* out) { *out << rule.name; }

class ModuleFileRule : public testing::TestWithParam<RuleCase> {};

// A good module must answer through its export; a refused one must give null, the row's error and
// a message that names the path.
TEST_P(ModuleFileRule, LoadsOnlyTrustedWholeModules) {
  const RuleCase& rule = GetParam();
  // Checked before prepare runs, because the chown calls there fail for an ordinary user.
  if (rule.onlyAsRoot && ::geteuid() != 0) {
    GTEST_SKIP() << "only root can make a file of another user; run the tests as root to cover this case";
  }
  ModuleFolder folder;
  const fs::path path = rule.prepare(folder);
  // Clears what an earlier call on this thread may have left, so the error read below comes from
  // this load.
  SetLastError(ERROR_SUCCESS);
  HMODULE module = LoadLibraryW(platform::WindowsPath(path).c_str());
  if (rule.error == ERROR_SUCCESS) {
    ASSERT_NE(module, nullptr) << platform::LastModuleLoadError();
    auto answer = reinterpret_cast<AnswerFunction>(GetProcAddress(module, "TestModuleAnswer"));
    ASSERT_NE(answer, nullptr);
    // Calling the export shows that the module's code is mapped and runs, not merely that a handle
    // came back.
    EXPECT_EQ(answer(), 42);
    EXPECT_TRUE(FreeLibrary(module));
  } else {
    EXPECT_EQ(module, nullptr);
    EXPECT_EQ(GetLastError(), rule.error) << platform::LastModuleLoadError();
    EXPECT_NE(platform::LastModuleLoadError().find(path.string()), std::string::npos)
        << platform::LastModuleLoadError();
  }
  // Holds for both outcomes: a refused file must never have been registered, and FreeLibrary gave
  // back the only reference to a loaded one.
  EXPECT_FALSE(testsupport::HasModuleHandle(path));
}

// The case names become test names, so a new row needs a unique name made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ModuleFileRule, testing::ValuesIn(kRuleCases),
                         [](const testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// A file put in place between the check and the load is caught: the checked
// file knows whether the loader mapped it or another one.
TEST(TrustedModuleFile, KnowsWhetherTheLoaderMappedTheCheckedFile) {
  ModuleFolder folder;
  const fs::path checkedPath = folder.CopyOfModule(folder.File("Checked.dll"));
  // Both copies hold the same bytes, so IsMappedAt can tell them apart only by which file was
  // mapped, not by content.
  const fs::path otherPath = folder.CopyOfModule(folder.File("Other.dll"));
  const platform::TrustedModuleFile checked(checkedPath);
  ASSERT_TRUE(checked.IsTrusted()) << checked.Reason();

  HMODULE checkedModule = LoadLibraryW(platform::WindowsPath(checkedPath).c_str());
  HMODULE otherModule = LoadLibraryW(platform::WindowsPath(otherPath).c_str());
  ASSERT_NE(checkedModule, nullptr) << platform::LastModuleLoadError();
  ASSERT_NE(otherModule, nullptr) << platform::LastModuleLoadError();
  const auto* checkedMap = static_cast<const struct link_map*>(platform::ModuleLinkMap(checkedModule));
  const auto* otherMap = static_cast<const struct link_map*>(platform::ModuleLinkMap(otherModule));
  // If the loader had shared one mapping for both files, the two checks below would contradict
  // each other.
  ASSERT_NE(checkedMap, otherMap);
  // l_addr is the load bias, the difference between the addresses in the file and those in memory.
  EXPECT_TRUE(checked.IsMappedAt(checkedMap->l_addr));
  EXPECT_FALSE(checked.IsMappedAt(otherMap->l_addr));
  EXPECT_TRUE(FreeLibrary(otherModule));
  EXPECT_TRUE(FreeLibrary(checkedModule));
}

// An installer replaces a module by rename while processes hold the old one:
// loading the path again answers the module already loaded.
TEST(TrustedModuleFile, AModuleReplacedOnDiskStaysTheLoadedOne) {
  ModuleFolder folder;
  const fs::path path = folder.GoodModule();
  HMODULE first = LoadLibraryW(platform::WindowsPath(path).c_str());
  ASSERT_NE(first, nullptr) << platform::LastModuleLoadError();
  // The copy lies in the same folder because rename works only within one filesystem.
  const fs::path replacement = folder.CopyOfModule(folder.File("RuleTestModule.dll.installing"));
  // The path now names a new inode while the loaded module keeps the old one mapped, so matching
  // by inode alone would load a second copy.
  fs::rename(replacement, path);
  HMODULE again = LoadLibraryW(platform::WindowsPath(path).c_str());
  EXPECT_EQ(again, first) << platform::LastModuleLoadError();
  // The second load took a reference of its own, which must be given back before the handle can
  // disappear.
  if (again) {
    EXPECT_TRUE(FreeLibrary(again));
  }
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_FALSE(testsupport::HasModuleHandle(path));
}

}  // namespace
