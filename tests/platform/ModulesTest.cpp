#include "platform/Modules.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/MachineDirectory.h"
#include "platform/TextConversion.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TestFiles.h"

namespace {

std::filesystem::path ModulePath(const char* file) { return testsupport::BuildBinDirectory() / file; }
std::u16string WindowsForm(const std::filesystem::path& path) { return platform::WindowsPath(path); }

using AnswerFunction = int (*)();
using HandleFunction = HMODULE (*)();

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

}  // namespace
