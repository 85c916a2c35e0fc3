/*
 * Copies, moves, creates and deletes real files in a temporary folder and checks both the result
 * on disk and the Windows error code left behind. The calls get Windows paths, while the checks
 * look at the same files through the standard library or the fixture. Steps within a test build on
 * each other: a file moved or deleted by one is missing for the next. Each last error is read
 * straight after the call it belongs to, since a further call could replace it.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/TempMachineDirectory.h"

namespace {

// Counts the direct entries of a folder, whatever their names, so a leftover file shows without
// the test knowing what it would be called.
std::size_t EntriesIn(const testsupport::TempMachineDirectory& machine, const std::string& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(machine.Path(folder))) ++count;
  return count;
}

TEST(FileSystemTest, CopyKeepsBytesModeAndTimeAndHonoursFailIfExists) {
  testsupport::TempMachineDirectory machine;
  // The length is given because the content has a null inside: 6 bytes, the null and 5 more make
  // 12. Without it the string would end at "binary", and a copy that stops at a null would pass.
  machine.WriteFile("a/source", std::string("binary\0bytes", 12));
  ::chmod(machine.Path("a/source").c_str(), 0640);
  // Two days back, so that a copy stamped with the present time cannot match by chance.
  std::filesystem::last_write_time(machine.Path("a/source"),
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
  machine.WriteFile("b/target", "old");

  // TRUE asks the copy to fail if the target exists. The old content must survive the refusal.
  EXPECT_FALSE(CopyFileW(machine.WindowsPath("a/source").c_str(), machine.WindowsPath("b/target").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(machine.ReadFile("b/target"), "old");

  ASSERT_TRUE(CopyFileW(machine.WindowsPath("a/source").c_str(), machine.WindowsPath("b/target").c_str(), FALSE));
  EXPECT_EQ(machine.ReadFile("b/target"), std::string("binary\0bytes", 12));
  // Mode 0640 is read and write for the owner and read for the group, so the target takes the mode
  // of the source instead of keeping its own.
  EXPECT_EQ(std::filesystem::status(machine.Path("b/target")).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
  EXPECT_EQ(std::filesystem::last_write_time(machine.Path("b/target")),
            std::filesystem::last_write_time(machine.Path("a/source")));
  EXPECT_EQ(EntriesIn(machine, "b"), 1u);  // no temporary copy left beside it

  ASSERT_TRUE(CopyFileW(machine.WindowsPath("a/source").c_str(), machine.WindowsPath("b/new").c_str(), TRUE));
  // A missing source and a missing target folder give different errors: file not found here, path
  // not found below.
  EXPECT_FALSE(CopyFileW(machine.WindowsPath("a/missing").c_str(), machine.WindowsPath("b/other").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(CopyFileW(machine.WindowsPath("a/source").c_str(), machine.WindowsPath("nowhere/x").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(FileSystemTest, MoveRefusesToReplaceUnlessAsked) {
  testsupport::TempMachineDirectory machine;
  machine.WriteFile("one", "1");
  machine.WriteFile("two", "2");
  // An existing target is reported as ERROR_ALREADY_EXISTS here, whereas the copy above reports
  // ERROR_FILE_EXISTS.
  EXPECT_FALSE(MoveFileW(machine.WindowsPath("one").c_str(), machine.WindowsPath("two").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(machine.ReadFile("two"), "2");

  ASSERT_TRUE(
      MoveFileExW(machine.WindowsPath("one").c_str(), machine.WindowsPath("two").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(machine.ReadFile("two"), "1");
  EXPECT_FALSE(machine.Exists("one"));

  ASSERT_TRUE(MoveFileW(machine.WindowsPath("two").c_str(), machine.WindowsPath("three").c_str()));
  EXPECT_EQ(machine.ReadFile("three"), "1");
  // The move before this took "two" away, so the source is now missing.
  EXPECT_FALSE(MoveFileW(machine.WindowsPath("two").c_str(), machine.WindowsPath("four").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // The source exists and the target is free, so the refusal comes from the delay flag alone.
  EXPECT_FALSE(MoveFileExW(machine.WindowsPath("three").c_str(), machine.WindowsPath("four").c_str(),
                           MOVEFILE_DELAY_UNTIL_REBOOT));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}

TEST(FileSystemTest, FoldersAndDeletionReportWindowsErrors) {
  testsupport::TempMachineDirectory machine;
  ASSERT_TRUE(CreateDirectoryW(machine.WindowsPath("dir").c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryW(machine.WindowsPath("dir").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // Missing parents are not created on the way; the call fails with path not found.
  EXPECT_FALSE(CreateDirectoryW(machine.WindowsPath("missing/dir").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(GetFileAttributesW(machine.WindowsPath("dir").c_str()), FILE_ATTRIBUTE_DIRECTORY);

  machine.WriteFile("dir/file", "x");
  EXPECT_EQ(GetFileAttributesW(machine.WindowsPath("dir/file").c_str()), FILE_ATTRIBUTE_NORMAL);
  // The order matters: the folder must still hold the file here. Removing a folder that is not
  // empty, removing a file as a folder and deleting a folder as a file each have their own error.
  EXPECT_FALSE(RemoveDirectoryW(machine.WindowsPath("dir").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_FALSE(RemoveDirectoryW(machine.WindowsPath("dir/file").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  EXPECT_FALSE(DeleteFileW(machine.WindowsPath("dir").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

  // Setting read-only replaces the normal attribute, which stands for no other attribute and so
  // does not appear beside it. While it is set, deletion is refused; the test has to set the file
  // back to normal before it can delete it.
  ASSERT_TRUE(SetFileAttributesW(machine.WindowsPath("dir/file").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesW(machine.WindowsPath("dir/file").c_str()), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(DeleteFileW(machine.WindowsPath("dir/file").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ASSERT_TRUE(SetFileAttributesW(machine.WindowsPath("dir/file").c_str(), FILE_ATTRIBUTE_NORMAL));
  ASSERT_TRUE(DeleteFileW(machine.WindowsPath("dir/file").c_str()));
  EXPECT_FALSE(DeleteFileW(machine.WindowsPath("dir/file").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // This value means failure and is no set of attributes, so the last error gives the reason.
  EXPECT_EQ(GetFileAttributesW(machine.WindowsPath("dir/file").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  ASSERT_TRUE(RemoveDirectoryW(machine.WindowsPath("dir").c_str()));
  EXPECT_FALSE(machine.Exists("dir"));
}

TEST(FileSystemTest, ASymbolicLinkIsReportedBesideWhatItLeadsTo) {
  testsupport::TempMachineDirectory machine;
  machine.WriteFile("file", "x");
  ASSERT_TRUE(CreateDirectoryW(machine.WindowsPath("dir").c_str(), nullptr));
  std::filesystem::create_symlink(machine.Path("file"), machine.Path("file-link"));
  std::filesystem::create_symlink(machine.Path("dir"), machine.Path("dir-link"));
  // Creating a link does not need its target, so this one leads nowhere.
  std::filesystem::create_symlink(machine.Path("missing"), machine.Path("dangling"));
  EXPECT_EQ(GetFileAttributesW(machine.WindowsPath("file").c_str()), FILE_ATTRIBUTE_NORMAL);
  // The attributes are those of the target with the reparse point flag added, so a linked folder
  // still counts as a folder.
  EXPECT_EQ(GetFileAttributesW(machine.WindowsPath("file-link").c_str()),
            FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_REPARSE_POINT);
  EXPECT_EQ(GetFileAttributesW(machine.WindowsPath("dir-link").c_str()),
            FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
  // As the answer depends on the target, a link without one fails although the link itself is
  // there.
  EXPECT_EQ(GetFileAttributesW(machine.WindowsPath("dangling").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
