/*
 * Opens files through CreateFileW and checks what reading, writing, seeking, truncating and
 * closing do to the handle, the last error and the bytes on disk. A table covers the ways to
 * create or open a file; the other tests follow one or two handles through a sequence of calls in
 * which each step relies on the position or size left by the one before. Content is compared after
 * the handle is closed, through the temporary folder and not through the handle under test.
 */
#include "platform/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/TempMachineDirectory.h"

namespace {

// One row of the table: how the file is opened, whether it is there beforehand, and what must
// follow.
struct DispositionCase {
  DWORD disposition;
  bool fileExists;
  bool succeeds;
  DWORD lastError;          // after the call
  const char* contentAfter; // of the file once the handle is closed (null: no file)
};

TEST(FilesTest, CreationDispositionsBehaveAsOnWindows) {
  testsupport::TempMachineDirectory machine;
  // A last error is expected on success too: CREATE_ALWAYS and OPEN_ALWAYS both report
  // ERROR_ALREADY_EXISTS for an existing file while giving a valid handle. They differ in the
  // content, which the first empties and the second keeps as "old".
  const DispositionCase cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
  };
  int index = 0;
  for (const DispositionCase& c : cases) {
    // A file name of its own for each row keeps the result of one row from being the starting
    // state of the next.
    const std::string name = "case" + std::to_string(index++);
    if (c.fileExists) machine.WriteFile(name, "old");
    HANDLE file = CreateFileW(machine.WindowsPath(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              c.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Read before the handle is closed or the file looked at, as those calls could change the last
    // error.
    EXPECT_EQ(GetLastError(), c.lastError) << name;
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.succeeds) << name;
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (c.contentAfter) {
      EXPECT_EQ(machine.ReadFile(name), c.contentAfter) << name;
    } else {
      EXPECT_FALSE(machine.Exists(name)) << name;
    }
  }
}

TEST(FilesTest, MissingFolderIsPathNotFoundAndFoldersNeedBackupSemantics) {
  testsupport::TempMachineDirectory machine;
  EXPECT_EQ(
      CreateFileW(machine.WindowsPath("nowhere/file").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
      INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  std::filesystem::create_directory(machine.Path("folder"));
  EXPECT_EQ(CreateFileW(machine.WindowsPath("folder").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // The same open as above but for the backup flag, which is what makes a folder acceptable.
  HANDLE folder = CreateFileW(machine.WindowsPath("folder").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  EXPECT_NE(folder, INVALID_HANDLE_VALUE);
  CloseHandle(folder);
}

TEST(FilesTest, ReadWriteSeekSizeAndTruncate) {
  testsupport::TempMachineDirectory machine;
  HANDLE file = CreateFileW(machine.WindowsPath("data").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, "hello world", 11, &written, nullptr));
  EXPECT_EQ(written, 11u);
  EXPECT_EQ(GetFileSize(file, nullptr), 11u);

  // Five back from the end of 11 bytes is position 6, where "world" starts.
  EXPECT_EQ(SetFilePointer(file, -5, nullptr, FILE_END), 6u);
  char buffer[16] = {};
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(std::string(buffer, read), "world");
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));  // at the end: success, nothing read
  EXPECT_EQ(read, 0u);

  // The position is 11 after the reads, so 20 back would be -9.
  EXPECT_EQ(SetFilePointer(file, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);

  // A 64-bit position: the high part comes back, and the low part is told
  // apart from failure by the last error.
  LONG high = 1;
  EXPECT_EQ(SetFilePointer(file, -1, &high, FILE_BEGIN), 0xFFFFFFFFu);  // 8 GiB - 1
  EXPECT_EQ(GetLastError(), NO_ERROR);
  EXPECT_EQ(high, 1);
  // High part 1 with low part 0 is position 4 GiB. One byte written there makes the size 4 GiB +
  // 1, which comes back as 1 in both halves.
  high = 1;
  SetFilePointer(file, 0, &high, FILE_BEGIN);
  ASSERT_TRUE(WriteFile(file, "x", 1, &written, nullptr));
  DWORD sizeHigh = 0;
  EXPECT_EQ(GetFileSize(file, &sizeHigh), 1u);
  EXPECT_EQ(sizeHigh, 1u);
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);  // does not fit 32 bits
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  LARGE_INTEGER position{};
  // The end of the file is set at the current position, so the seek to 3 must come first. It cuts
  // the file from over 4 GiB to the "hel" of "hello world".
  position.QuadPart = 3;
  ASSERT_TRUE(SetFilePointerEx(file, position, nullptr, FILE_BEGIN));
  ASSERT_TRUE(SetEndOfFile(file));
  ASSERT_TRUE(FlushFileBuffers(file));
  LARGE_INTEGER size{};
  ASSERT_TRUE(GetFileSizeEx(file, &size));
  EXPECT_EQ(size.QuadPart, 3);
  CloseHandle(file);
  EXPECT_EQ(machine.ReadFile("data"), "hel");
}

TEST(FilesTest, PositionedTransfersAndAccessRights) {
  testsupport::TempMachineDirectory machine;
  machine.WriteFile("data", "0123456789");
  HANDLE reader = CreateFileW(machine.WindowsPath("data").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  // The offset in this structure says where to read: 3 bytes from position 6 of the ten digits are
  // "678".
  OVERLAPPED at{};
  at.Offset = 6;
  char buffer[8] = {};
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(reader, buffer, 3, &read, &at));
  EXPECT_EQ(std::string(buffer, read), "678");

  DWORD written = 0;
  // The handle was opened for reading, so the write is refused for its access rights, not for the
  // state of the file.
  EXPECT_FALSE(WriteFile(reader, "x", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(reader);

  // The variable still holds the old value after closing; using it must fail as an invalid handle.
  EXPECT_FALSE(ReadFile(reader, buffer, 1, &read, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(FilesTest, DeleteOnCloseRemovesTheFileWhenClosed) {
  testsupport::TempMachineDirectory machine;
  HANDLE file = CreateFileW(machine.WindowsPath("scratch").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // The name stays visible while the handle is open and goes away with the close.
  EXPECT_TRUE(machine.Exists("scratch"));
  CloseHandle(file);
  EXPECT_FALSE(machine.Exists("scratch"));
}

}  // namespace
