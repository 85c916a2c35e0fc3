#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/platform/FileTestFolder.h"

namespace {

class FileSystemTest : public FileTestFolder {
 protected:
  std::size_t EntriesIn(const std::string& folder) const {
    std::size_t count = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(m_machine.Path(folder))) ++count;
    return count;
  }
};

TEST_F(FileSystemTest, CopyKeepsBytesModeAndTimeAndHonoursFailIfExists) {
  m_machine.WriteFile("a/source", std::string("binary\0bytes", 12));
  ::chmod(m_machine.Path("a/source").c_str(), 0640);
  std::filesystem::last_write_time(m_machine.Path("a/source"),
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
  m_machine.WriteFile("b/target", "old");

  EXPECT_FALSE(CopyFileW(PathOf("a/source").c_str(), PathOf("b/target").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(Content("b/target"), "old");

  ASSERT_TRUE(CopyFileW(PathOf("a/source").c_str(), PathOf("b/target").c_str(), FALSE));
  EXPECT_EQ(Content("b/target"), std::string("binary\0bytes", 12));
  EXPECT_EQ(std::filesystem::status(m_machine.Path("b/target")).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
  EXPECT_EQ(std::filesystem::last_write_time(m_machine.Path("b/target")),
            std::filesystem::last_write_time(m_machine.Path("a/source")));
  EXPECT_EQ(EntriesIn("b"), 1u);  // no temporary copy left beside it

  ASSERT_TRUE(CopyFileW(PathOf("a/source").c_str(), PathOf("b/new").c_str(), TRUE));
  EXPECT_FALSE(CopyFileW(PathOf("a/missing").c_str(), PathOf("b/other").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(CopyFileW(PathOf("a/source").c_str(), PathOf("nowhere/x").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FileSystemTest, MoveRefusesToReplaceUnlessAsked) {
  m_machine.WriteFile("one", "1");
  m_machine.WriteFile("two", "2");
  EXPECT_FALSE(MoveFileW(PathOf("one").c_str(), PathOf("two").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(Content("two"), "2");

  ASSERT_TRUE(MoveFileExW(PathOf("one").c_str(), PathOf("two").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Content("two"), "1");
  EXPECT_FALSE(Exists("one"));

  ASSERT_TRUE(MoveFileW(PathOf("two").c_str(), PathOf("three").c_str()));
  EXPECT_EQ(Content("three"), "1");
  EXPECT_FALSE(MoveFileW(PathOf("two").c_str(), PathOf("four").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(MoveFileExW(PathOf("three").c_str(), PathOf("four").c_str(), MOVEFILE_DELAY_UNTIL_REBOOT));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}

TEST_F(FileSystemTest, FoldersAndDeletionReportWindowsErrors) {
  ASSERT_TRUE(CreateDirectoryW(PathOf("dir").c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryW(PathOf("dir").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDirectoryW(PathOf("missing/dir").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(GetFileAttributesW(PathOf("dir").c_str()), FILE_ATTRIBUTE_DIRECTORY);

  m_machine.WriteFile("dir/file", "x");
  EXPECT_EQ(GetFileAttributesW(PathOf("dir/file").c_str()), FILE_ATTRIBUTE_NORMAL);
  EXPECT_FALSE(RemoveDirectoryW(PathOf("dir").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_FALSE(RemoveDirectoryW(PathOf("dir/file").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  EXPECT_FALSE(DeleteFileW(PathOf("dir").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

  ASSERT_TRUE(SetFileAttributesW(PathOf("dir/file").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesW(PathOf("dir/file").c_str()), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(DeleteFileW(PathOf("dir/file").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ASSERT_TRUE(SetFileAttributesW(PathOf("dir/file").c_str(), FILE_ATTRIBUTE_NORMAL));
  ASSERT_TRUE(DeleteFileW(PathOf("dir/file").c_str()));
  EXPECT_FALSE(DeleteFileW(PathOf("dir/file").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetFileAttributesW(PathOf("dir/file").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  ASSERT_TRUE(RemoveDirectoryW(PathOf("dir").c_str()));
  EXPECT_FALSE(Exists("dir"));
}

}  // namespace
