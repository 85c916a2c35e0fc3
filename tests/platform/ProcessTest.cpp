/*
 * Checks the Windows process calls against the process they run in: environment variables, the
 * expansion of %NAME% texts, ids and the current folder. The variable and the folder belong to the
 * whole process, so the tests put them back at the end for the sake of those that follow.
 */
#include "platform/Process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/MachineDirectory.h"
#include "platform/Threads.h"

namespace {

TEST(Process, EnvironmentVariablesFollowTheBufferRules) {
  ASSERT_TRUE(SetEnvironmentVariableW(u"PLATFORM_TEST_VALUE", u"grün"));
  WCHAR buffer[16];
  EXPECT_EQ(GetEnvironmentVariableW(u"PLATFORM_TEST_VALUE", buffer, 16), 4u);
  EXPECT_EQ(std::u16string(buffer), u"grün");
  EXPECT_EQ(GetEnvironmentVariableW(u"platform_test_value", buffer, 16), 4u);  // names without case
  // Success counts without the closing zero and lack of room counts with it, so grün gives 4 above
  // and 5 here.
  EXPECT_EQ(GetEnvironmentVariableW(u"PLATFORM_TEST_VALUE", buffer, 4), 5u);   // room needed
  EXPECT_EQ(GetEnvironmentVariableW(u"PLATFORM_TEST_MISSING", buffer, 16), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);

  struct Case {
    const char16_t* source;
    const char16_t* expanded;
  };
  // Unknown names stay as written, percent signs included, and so does a % that begins no
  // variable, as after 100.
  const Case cases[] = {
      {u"%PLATFORM_TEST_VALUE%\\x", u"grün\\x"},
      {u"a%PLATFORM_TEST_MISSING%b", u"a%PLATFORM_TEST_MISSING%b"},
      {u"100% %PLATFORM_TEST_VALUE%", u"100% grün"},
      {u"%", u"%"},
      {u"plain", u"plain"},
  };
  for (const Case& c : cases) {
    WCHAR out[64];
    const DWORD needed = ExpandEnvironmentStringsW(c.source, out, 64);
    EXPECT_EQ(std::u16string(out), c.expanded);
    // Unlike a successful GetEnvironmentVariableW, this count includes the closing zero.
    EXPECT_EQ(needed, std::u16string(c.expanded).size() + 1);
  }
  // A null value removes the variable.
  ASSERT_TRUE(SetEnvironmentVariableW(u"PLATFORM_TEST_VALUE", nullptr));
  EXPECT_EQ(std::getenv("PLATFORM_TEST_VALUE"), nullptr);
}

TEST(Process, IdsAndCurrentFolder) {
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(::getpid()));
  EXPECT_EQ(GetCurrentThreadId(), static_cast<DWORD>(::gettid()));

  WCHAR before[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, before), 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(u"\\tmp"));
  WCHAR now[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, now);
  EXPECT_EQ(std::u16string(now), u"\\tmp");
  EXPECT_FALSE(SetCurrentDirectoryW(u"\\no\\such\\folder"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  ASSERT_TRUE(SetCurrentDirectoryW(before));
}

}  // namespace
