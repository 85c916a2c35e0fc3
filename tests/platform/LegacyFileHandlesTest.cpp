/*
 * Covers the int-sized HFILE form of a HANDLE: converting there and back, closing through _lclose,
 * and refusing values that name no open handle. A file that is deleted on close makes the effect
 * of a close visible on disk.
 */
#include "platform/LegacyFileHandles.h"

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

// CREATE_NEW fails if the name already exists, so the file seen by the test is the one opened
// here.
HANDLE OpenDeletedOnClose(const testsupport::TempMachineDirectory& machine, const char* name) {
  return CreateFileW(machine.WindowsPath(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                     FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

TEST(LegacyFileHandlesTest, LcloseClosesTheHandleThroughTheTableAndRunsItsCloseHook) {
  testsupport::TempMachineDirectory machine;
  HANDLE file = OpenDeletedOnClose(machine, "book");
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Counted while the file is open, so a proper close must leave exactly one handle fewer.
  const std::size_t openBefore = platform::OpenHandleCount();

  const HFILE legacy = HandleToHFile(file);
  ASSERT_NE(legacy, HFILE_ERROR);
  EXPECT_EQ(HFileToHandle(legacy), file);
  EXPECT_EQ(_lclose(legacy), 0);

  EXPECT_EQ(platform::OpenHandleCount(), openBefore - 1);
  EXPECT_FALSE(machine.Exists("book")) << "the file's close hook did not run";
  // Closed once, by either call: the other finds nothing to close.
  EXPECT_EQ(_lclose(legacy), HFILE_ERROR);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CloseHandle(file));
}

TEST(LegacyFileHandlesTest, ValuesThatAreNoOpenHandleAreRefused) {
  for (HFILE value : {HFILE_ERROR, 0, -8, 0x7FFFFFFC}) {
    // Reset in each round, or the error left by the previous value would pass for this one's.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(_lclose(value), HFILE_ERROR) << value;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << value;
  }
}

TEST(LegacyFileHandlesTest, HandlesThatDoNotFitAreNeverTruncated) {
  EXPECT_EQ(HandleToHFile(INVALID_HANDLE_VALUE), HFILE_ERROR);
  EXPECT_EQ(HandleToHFile(nullptr), HFILE_ERROR);
  // Cut to 32 bits this would become 4, which could name an unrelated open handle; the conversion
  // must fail instead.
  EXPECT_EQ(HandleToHFile(reinterpret_cast<HANDLE>(std::intptr_t{0x100000004})), HFILE_ERROR);
  EXPECT_EQ(HFileToHandle(HFILE_ERROR), INVALID_HANDLE_VALUE);
}

}  // namespace
