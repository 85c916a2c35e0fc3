#include "platform/Modules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/MachineDirectory.h"
#include "platform/Resources.h"
#include "platform/TextConversion.h"
#include "tests/platform/support/ModuleFileBytes.h"
#include "tests/platform/support/TestModuleFiles.h"
#include "tests/support/BuiltModules.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ResourceBytes.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TestFiles.h"

namespace {

std::filesystem::path ModulePath(const char* file) { return testsupport::BuildBinDirectory() / file; }
std::u16string WindowsForm(const std::filesystem::path& path) { return platform::WindowsPath(path); }

using AnswerFunction = int (*)();
using HandleFunction = HMODULE (*)();

using platformtest::LanguageModule;
using platformtest::LoadAsData;
using platformtest::TestSourceFile;
using testsupport::ResourceBytes;

TEST(Modules, LoadsOnlyByAbsolutePath) {
  testsupport::TempMachineDirectory folder;
  const std::filesystem::path notALibrary = folder.Path("not-a-library.dll");
  testsupport::WriteWholeFile(notALibrary, "text");
  // A file the loader would trust, whatever the umask: only its format is wrong.
  testsupport::SetFileMode(notALibrary, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  struct Case {
    std::u16string name;
    DWORD error;
  };
  const Case cases[] = {
      {u"PlatformTestModule.dll", ERROR_MOD_NOT_FOUND},           // bare name: never searched for
      {u"bin\\PlatformTestModule.dll", ERROR_MOD_NOT_FOUND},      // relative
      {u".\\PlatformTestModule.dll", ERROR_MOD_NOT_FOUND},
      {WindowsForm(ModulePath("Missing.dll")), ERROR_MOD_NOT_FOUND},
      {WindowsForm(notALibrary), ERROR_BAD_EXE_FORMAT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadLibraryExW(c.name.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH), nullptr)
        << platform::NativePath(c.name);
    EXPECT_EQ(GetLastError(), c.error) << platform::NativePath(c.name);
    EXPECT_FALSE(platform::LastModuleLoadError().empty());
  }

  HMODULE module = LoadLibraryExW(WindowsForm(ModulePath("PlatformTestModule.dll")).c_str(), nullptr, 0);
  ASSERT_NE(module, nullptr) << platform::LastModuleLoadError();
  auto answer = reinterpret_cast<AnswerFunction>(GetProcAddress(module, "TestModuleAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(GetProcAddress(module, "NoSuchFunction"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_TRUE(FreeLibrary(module));
}

TEST(Modules, HandlesAreCountedAndStaleOnesRefused) {
  const std::u16string path = WindowsForm(ModulePath("PlatformTestModule.dll"));
  HMODULE first = LoadLibraryW(path.c_str());
  HMODULE second = LoadLibraryW(platform::Utf8ToUtf16(ModulePath("PlatformTestModule.dll").string()).c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);  // one module, one handle, whichever path form
  EXPECT_EQ(GetModuleHandleW(u"platformtestmodule.DLL"), first);
  EXPECT_EQ(GetModuleHandleW(u"PlatformTestModule"), first);  // ".dll" is implied
  EXPECT_EQ(GetModuleHandleW(path.c_str()), first);

  auto ownHandle = reinterpret_cast<HandleFunction>(GetProcAddress(first, "TestModuleOwnHandle"));
  ASSERT_NE(ownHandle, nullptr);
  EXPECT_EQ(ownHandle(), first);  // the module's code finds its own handle
  auto handleAtLoad = reinterpret_cast<HandleFunction>(GetProcAddress(first, "TestModuleHandleAtLoad"));
  ASSERT_NE(handleAtLoad, nullptr);
  EXPECT_EQ(handleAtLoad(), first);  // also while it was being loaded

  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_NE(GetProcAddress(first, "TestModuleAnswer"), nullptr);  // still loaded once
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(GetProcAddress(first, "TestModuleAnswer"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(FreeLibrary(first));
}

TEST(Modules, LookupsStayInsideTheModuleAsked) {
  HMODULE plain = LoadLibraryW(WindowsForm(ModulePath("PlatformTestPlainModule.dll")).c_str());
  ASSERT_NE(plain, nullptr) << platform::LastModuleLoadError();
  auto plainAnswer = reinterpret_cast<AnswerFunction>(GetProcAddress(plain, "PlainModuleAnswer"));
  ASSERT_NE(plainAnswer, nullptr);
  EXPECT_EQ(plainAnswer(), 43);
  // The module it uses is in the process, but the plain module does not export its function.
  EXPECT_EQ(GetProcAddress(plain, "TestModuleAnswer"), nullptr);
  HMODULE used = GetModuleHandleW(u"PlatformTestModule.dll");
  ASSERT_NE(used, nullptr);
  EXPECT_NE(GetProcAddress(used, "TestModuleAnswer"), nullptr);
  EXPECT_TRUE(FreeLibrary(plain));
  EXPECT_EQ(GetModuleHandleW(u"NotLoadedAtAll.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

// PlatformTestPlainModule brings PlatformTestModule in as a library it uses:
// nobody loads that one through LoadLibraryExW, yet its start-up code and the
// lookups below find it. Such a module is still counted and freed as usual.
TEST(Modules, AModuleFoundWithoutBeingLoadedUnloadsWithItsLastFree) {
  HMODULE plain = LoadLibraryW(WindowsForm(ModulePath("PlatformTestPlainModule.dll")).c_str());
  ASSERT_NE(plain, nullptr) << platform::LastModuleLoadError();
  HMODULE found = GetModuleHandleW(u"PlatformTestModule.dll");
  ASSERT_NE(found, nullptr);
  auto handleAtLoad = reinterpret_cast<HandleFunction>(GetProcAddress(found, "TestModuleHandleAtLoad"));
  ASSERT_NE(handleAtLoad, nullptr);
  EXPECT_EQ(handleAtLoad(), found);

  HMODULE counted = nullptr;
  ASSERT_TRUE(GetModuleHandleExW(0, u"PlatformTestModule.dll", &counted));
  EXPECT_EQ(counted, found);
  EXPECT_TRUE(FreeLibrary(plain));
  EXPECT_EQ(GetModuleHandleW(u"PlatformTestModule.dll"), found);  // the counted handle holds it

  HMODULE loaded = LoadLibraryW(WindowsForm(ModulePath("PlatformTestModule.dll")).c_str());
  EXPECT_EQ(loaded, found);
  EXPECT_TRUE(FreeLibrary(loaded));
  EXPECT_TRUE(FreeLibrary(counted));
  EXPECT_EQ(GetModuleHandleW(u"PlatformTestModule.dll"), nullptr);  // unloaded
  EXPECT_EQ(GetProcAddress(found, "TestModuleAnswer"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Modules, FileNamesInWindowsForm) {
  const std::filesystem::path path = ModulePath("PlatformTestModule.dll");
  HMODULE module = LoadLibraryW(WindowsForm(path).c_str());
  ASSERT_NE(module, nullptr);
  WCHAR buffer[MAX_PATH];
  const DWORD length = GetModuleFileNameW(module, buffer, MAX_PATH);
  EXPECT_EQ(std::u16string(buffer, length), WindowsForm(path));

  WCHAR small[8];
  EXPECT_EQ(GetModuleFileNameW(module, small, 8), 8u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(small), WindowsForm(path).substr(0, 7));
  FreeLibrary(module);

  ASSERT_GT(GetModuleFileNameW(nullptr, buffer, MAX_PATH), 0u);
  EXPECT_EQ(std::u16string(buffer), WindowsForm(std::filesystem::read_symlink("/proc/self/exe")));
  HMODULE program = nullptr;
  ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCWSTR>(&ModulePath), &program));
  EXPECT_EQ(program, GetModuleHandleW(nullptr));
}

// A data module is read, not loaded: its resources are there, its file is
// not mapped by the loader, and it answers as a module with no code would.
TEST(ModulesAsData, ReadsTheResourcesOfADataModule) {
  const std::filesystem::path path = LanguageModule("English");
  HMODULE module = LoadAsData(path);
  ASSERT_NE(module, nullptr) << platform::LastModuleLoadError();
  const std::string language = TestSourceFile("datamodules/English/language.txt");
  EXPECT_EQ(ResourceBytes(module, MAKEINTRESOURCEW(7), RT_RCDATA), language);
  EXPECT_EQ(ResourceBytes(module, u"Language", RT_RCDATA), language);
  EXPECT_EQ(ResourceBytes(module, MAKEINTRESOURCEW(8), RT_RCDATA), "<not found>");
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_FALSE(testsupport::IsLoadedFromFile(path));

  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetProcAddress(module, "TestModuleAnswer"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_EQ(GetModuleHandleW(u"Lessom.dll"), nullptr);  // as on Windows, lookups do not find data modules
  WCHAR name[MAX_PATH];
  const DWORD length = GetModuleFileNameW(module, name, MAX_PATH);
  EXPECT_EQ(std::u16string(name, length), WindowsForm(path));

  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(7), RT_RCDATA), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(FreeLibrary(module));
}

// Loads of one file share a record, counted; another file, or the same path
// once its file was replaced, is a module of its own.
TEST(ModulesAsData, LoadsOfOneFileAreCountedAndFreedWithTheLast) {
  testsupport::TempMachineDirectory folder;
  const std::filesystem::path path = folder.Path("Lessom.dll");
  platformtest::ModuleFileBytes::FromFile(LanguageModule("English")).WriteTo(path);
  const std::string language = TestSourceFile("datamodules/English/language.txt");

  HMODULE first = LoadAsData(path);
  HMODULE second = LoadAsData(path);
  ASSERT_NE(first, nullptr) << platform::LastModuleLoadError();
  EXPECT_EQ(second, first);
  HMODULE german = LoadAsData(LanguageModule("German"));
  ASSERT_NE(german, nullptr) << platform::LastModuleLoadError();
  EXPECT_NE(german, first);
  EXPECT_EQ(ResourceBytes(german, MAKEINTRESOURCEW(7), RT_RCDATA), "<not found>");

  // An installer puts another build in place: a new load reads the new file,
  // the loaded one keeps what it read.
  platformtest::ModuleFileBytes::FromFile(LanguageModule("German")).WriteTo(folder.Path("Lessom.dll.new"));
  std::filesystem::rename(folder.Path("Lessom.dll.new"), path);
  HMODULE replaced = LoadAsData(path);
  ASSERT_NE(replaced, nullptr) << platform::LastModuleLoadError();
  EXPECT_NE(replaced, first);
  EXPECT_EQ(ResourceBytes(replaced, MAKEINTRESOURCEW(7), RT_RCDATA), "<not found>");
  EXPECT_EQ(ResourceBytes(first, MAKEINTRESOURCEW(7), RT_RCDATA), language);

  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(ResourceBytes(second, MAKEINTRESOURCEW(7), RT_RCDATA), language);  // one load still holds it
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(FindResourceW(second, MAKEINTRESOURCEW(7), RT_RCDATA), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(FreeLibrary(replaced));
  EXPECT_TRUE(FreeLibrary(german));
}

// A module with code, loaded as data: its resources are read from the file,
// and none of its code runs (the loader never maps it). Loading it as a
// module beside that is a load of its own.
TEST(ModulesAsData, RunsNothingOfAModuleWithCode) {
  testsupport::TempMachineDirectory folder;
  testsupport::InstallBuiltModule("PlatformTestModule.dll", folder.Root());
  const std::filesystem::path path = folder.Path("PlatformTestModule.dll");

  HMODULE data = LoadAsData(path);
  ASSERT_NE(data, nullptr) << platform::LastModuleLoadError();
  EXPECT_EQ(ResourceBytes(data, MAKEINTRESOURCEW(101), u"PSPROC"), TestSourceFile("modules/module-procset.ps"));
  EXPECT_FALSE(testsupport::IsLoadedFromFile(path));
  EXPECT_EQ(GetProcAddress(data, "TestModuleAnswer"), nullptr);

  HMODULE loaded = LoadLibraryW(WindowsForm(path).c_str());
  ASSERT_NE(loaded, nullptr) << platform::LastModuleLoadError();
  EXPECT_NE(loaded, data);
  EXPECT_TRUE(testsupport::IsLoadedFromFile(path));
  auto answer = reinterpret_cast<AnswerFunction>(GetProcAddress(loaded, "TestModuleAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_TRUE(FreeLibrary(loaded));
  EXPECT_FALSE(testsupport::IsLoadedFromFile(path));
  EXPECT_EQ(ResourceBytes(data, MAKEINTRESOURCEW(101), u"PSPROC"), TestSourceFile("modules/module-procset.ps"));
  EXPECT_TRUE(FreeLibrary(data));
}

// What add_data_module builds holds nothing to run: no executable segment,
// no interpreter, no start-up or exit code and no library it needs.
TEST(ModulesAsData, DataModulesHoldNoCode) {
  for (const char* language : {"English", "German"}) {
    const auto file = platformtest::ModuleFileBytes::FromFile(LanguageModule(language));
    for (const ElfW(Phdr)& segment : file.ProgramHeaders()) {
      EXPECT_NE(segment.p_type, static_cast<ElfW(Word)>(PT_INTERP)) << language;
      EXPECT_FALSE(segment.p_type == PT_LOAD && (segment.p_flags & PF_X)) << language << ": an executable segment";
    }
    for (const ElfW(Dyn)& entry : file.DynamicEntries()) {
      const ElfW(Sxword) forbidden[] = {DT_NEEDED, DT_INIT, DT_FINI, DT_INIT_ARRAY, DT_FINI_ARRAY, DT_PREINIT_ARRAY};
      EXPECT_EQ(std::count(std::begin(forbidden), std::end(forbidden), entry.d_tag), 0)
          << language << ": dynamic entry " << entry.d_tag;
    }
  }
}

// Loading as data passes the rule every module file passes.
TEST(ModulesAsData, RefusesAFileOthersMayWrite) {
  testsupport::TempMachineDirectory folder;
  const std::filesystem::path path = folder.Path("Lessom.dll");
  platformtest::ModuleFileBytes::FromFile(LanguageModule("English")).WriteTo(path);
  testsupport::SetFileMode(path, std::filesystem::perms::owner_all | std::filesystem::perms::others_read |
                                     std::filesystem::perms::others_write);
  EXPECT_EQ(LoadAsData(path), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_NE(platform::LastModuleLoadError().find(path.string()), std::string::npos) << platform::LastModuleLoadError();
}

}  // namespace
