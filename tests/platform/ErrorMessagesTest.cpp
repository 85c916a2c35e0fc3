// FormatMessageW with the system's texts: a known error, one without a text
// of its own, a buffer too small, a source other than the system, and the
// allocated form.
#include "platform/ErrorMessages.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/LocalMemory.h"
#include "platform/WinError.h"

namespace {

// With inserts ignored, a placeholder such as %1 in a system text stays as it is, so the calls can
// pass a null argument list.
constexpr DWORD kFromSystem = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;

// The returned length leaves out the terminating null, so it must equal the size of the string
// read back. A failed call gives 0 and an empty text, which agree, so it shows in the caller's
// comparison.
std::u16string Text(DWORD error) {
  WCHAR buffer[256] = {};
  const DWORD length = FormatMessageW(kFromSystem, nullptr, error, 0, buffer, 256, nullptr);
  EXPECT_EQ(length, std::u16string(buffer).size());
  return buffer;
}

TEST(ErrorMessagesTest, TheSystemsTextOfAnErrorEndsWithALineBreak) {
  EXPECT_EQ(Text(ERROR_ACCESS_DENIED), u"Access is denied.\r\n");
  EXPECT_EQ(Text(ERROR_PATH_NOT_FOUND), u"The system cannot find the path specified.\r\n");
  EXPECT_EQ(Text(12345), u"Error 12345.\r\n");
}

TEST(ErrorMessagesTest, RefusesWhatItCannotDoAndBuffersTooSmall) {
  WCHAR small[8] = {u'x'};
  // The text has 17 characters, 19 with its line break and 20 with the null, so 8 cannot hold it.
  // The x shows that nothing was written.
  EXPECT_EQ(FormatMessageW(kFromSystem, nullptr, ERROR_ACCESS_DENIED, 0, small, 8, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(small[0], u'x');
  WCHAR buffer[64] = {};
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, u"text", 0, 0, buffer, 64, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(FormatMessageW(kFromSystem, reinterpret_cast<LPCVOID>(buffer), 5, 0, buffer, 64, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(ErrorMessagesTest, AllocatesTheBufferWhenAsked) {
  LPWSTR allocated = nullptr;
  // Here the buffer argument is the address of a pointer, hence the cast.
  const DWORD length = FormatMessageW(kFromSystem | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, ERROR_FILE_EXISTS, 0,
                                      reinterpret_cast<LPWSTR>(&allocated), 0, nullptr);
  ASSERT_NE(allocated, nullptr);
  EXPECT_EQ(std::u16string(allocated, length), u"The file exists.\r\n");
  LocalFree(allocated);
}

}  // namespace
