/*
 * Checks where temporary files go and how their names are formed. Each test first sets up a
 * temporary machine directory, which must exist before the calls so that they don't work in the
 * real one. Number 0 asks for a fresh name and creates the file; any other number just shapes the
 * name.
 */
#include "platform/TempFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/MachineDirectory.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

TEST(TempFiles, TempPathIsTheUsersPrivateFolderInWindowsForm) {
  testsupport::TempMachineDirectory machine;
  WCHAR buffer[MAX_PATH];
  const DWORD length = GetTempPathW(MAX_PATH, buffer);
  ASSERT_GT(length, 0u);
  const std::u16string path(buffer, length);
  EXPECT_EQ(path, platform::WindowsPath(platform::CurrentUserTempFolder()) + u"\\");
  EXPECT_EQ(path.find(u'/'), std::u16string::npos);

  WCHAR small[4] = {u'x', 0, 0, 0};
  // Counts the ending zero, while a successful call returns the length without it.
  EXPECT_EQ(GetTempPathW(4, small), length + 1);  // the room needed, nothing written
  EXPECT_EQ(small[0], u'x');
}

TEST(TempFiles, FreshNamesAreDistinctFilesCreatedPrivately) {
  testsupport::TempMachineDirectory machine;
  WCHAR folder[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);

  // Enough names from several threads that chosen numbers collide and the
  // calls must move on to free ones.
  std::mutex lock;
  std::set<std::u16string> names;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        WCHAR name[MAX_PATH];
        // Four letters are given but just three enter the name, as the check for "qlv" below
        // shows.
        const UINT number = GetTempFileNameW(folder, u"qlvx", 0, name);
        // A failed assertion here leaves only this thread's function; the total of 4 times 500
        // names below then shows the loss.
        ASSERT_NE(number, 0u);
        std::lock_guard<std::mutex> guard(lock);
        EXPECT_TRUE(names.insert(name).second);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  ASSERT_EQ(names.size(), 2000u);
  for (const auto& name : names) {
    const std::u16string file = name.substr(std::u16string(folder).size());
    EXPECT_EQ(file.substr(0, 3), u"qlv");
    EXPECT_EQ(file.substr(file.size() - 4), u".TMP");
    struct stat info {};
    ASSERT_EQ(::stat(platform::NativePath(name).c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
}

TEST(TempFiles, GivenNumberOnlyFormsTheNameAndBadFoldersFail) {
  testsupport::TempMachineDirectory machine;
  const std::u16string folder = platform::WindowsPath(machine.Root());
  WCHAR name[MAX_PATH];
  // The number appears in the name as upper-case hex and is also the return value. No file is
  // made, so the folder is not put to use.
  EXPECT_EQ(GetTempFileNameW(folder.c_str(), u"ab", 0x1A2B, name), 0x1A2Bu);
  EXPECT_EQ(std::u16string(name), folder + u"\\ab1A2B.TMP");
  EXPECT_FALSE(std::filesystem::exists(platform::NativePath(name)));

  EXPECT_EQ(GetTempFileNameW((folder + u"\\missing").c_str(), u"ab", 0, name), 0u);
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  EXPECT_EQ(GetTempFileNameW(u"/..", u"../", 0, name), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
  // The folder alone is 251 characters. A separator, "ab", four hex digits and ".TMP" would bring
  // it to 262, beyond MAX_PATH.
  EXPECT_EQ(GetTempFileNameW((u"/" + std::u16string(250, u'x')).c_str(), u"ab", 0, name), 0u);
  EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
}

}  // namespace
