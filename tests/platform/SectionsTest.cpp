/*
 * Makes sections without a file behind them, maps views of them and checks sharing, lifetime and
 * refusals.
 */
#include "platform/Sections.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

namespace {

TEST(Sections, ViewsShareTheBytesAndOutliveTheHandle) {
  HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0x10000, nullptr);
  ASSERT_NE(section, nullptr);
  auto* first = static_cast<char*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  // Zero bytes means up to the end of the section, so both views cover the same 0x10000 bytes.
  auto* second = static_cast<char*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 0x10000));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first[0xFFFF], 0);  // zero-filled
  CloseHandle(section);
  std::strcpy(first, "shared");
  EXPECT_STREQ(second, "shared");
  EXPECT_TRUE(UnmapViewOfFile(first));
  EXPECT_STREQ(second, "shared");
  EXPECT_TRUE(UnmapViewOfFile(second));
  // The address no longer belongs to a view, so a second unmapping must fail.
  EXPECT_FALSE(UnmapViewOfFile(second));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);
}

TEST(Sections, BadRequestsAreRefused) {
  EXPECT_EQ(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  // Offsets are built from the system's page size, so the aligned cases stay aligned whatever it
  // is.
  const DWORD page = static_cast<DWORD>(::sysconf(_SC_PAGESIZE));
  HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 4 * page, nullptr);
  ASSERT_NE(section, nullptr);
  struct Case {
    DWORD access;
    DWORD offset;
    SIZE_T bytes;
    DWORD error;  // 0: the view is made
  };
  // The section is four pages long. Offset 3 with one page ends exactly at its end; offset 2 with
  // three pages would need five. A section made read-only refuses a writable view but allows a
  // copy view, whose writes stay private.
  const Case cases[] = {
      {FILE_MAP_READ, page, 0, 0},
      {FILE_MAP_READ, 3 * page, page, 0},
      {FILE_MAP_READ, 100, 0, ERROR_MAPPED_ALIGNMENT},
      {FILE_MAP_READ, 4 * page, 0, ERROR_INVALID_PARAMETER},
      {FILE_MAP_READ, 2 * page, 3 * page, ERROR_INVALID_PARAMETER},
      {FILE_MAP_WRITE, 0, 0, ERROR_ACCESS_DENIED},
      {FILE_MAP_COPY, 0, 0, 0},
  };
  for (const Case& c : cases) {
    void* view = MapViewOfFile(section, c.access, 0, c.offset, c.bytes);
    if (c.error == 0) {
      EXPECT_NE(view, nullptr) << c.offset;
      UnmapViewOfFile(view);
    } else {
      EXPECT_EQ(view, nullptr) << c.offset;
      EXPECT_EQ(GetLastError(), c.error) << c.offset;
    }
  }
  CloseHandle(section);
}

}  // namespace
