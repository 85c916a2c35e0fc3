// A wait read from the environment: only a whole number in range replaces
// the caller's default; the kernel wait made of it always ends.
#include "platform/WaitSetting.h"

#include <gtest/gtest.h>

#include "tests/support/ScopedEnvironment.h"

namespace {

TEST(WaitSettingTest, OnlyAWholeNumberInRangeReplacesTheDefault) {
  const struct {
    const char* text;  // nullptr: not set
    long long least;
    long long expected;
  } cases[] = {
      {nullptr, 0, 5000},     {"", 0, 5000},          {"250", 0, 250},     {"0", 0, 0},
      {"0", 1, 5000},         {"1", 1, 1},            {"-1", 0, 5000},     {"12ms", 0, 5000},
      {" 12", 0, 5000},       {"86400000", 0, 86400000}, {"86400001", 0, 5000},
      {"99999999999999999999", 0, 5000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(unset)");
    testsupport::ScopedEnvironment variable("PLATFORM_TEST_WAIT_MS", c.text);
    std::chrono::milliseconds wait{5000};
    platform::ReadWaitSetting("PLATFORM_TEST_WAIT_MS", c.least, wait);
    EXPECT_EQ(wait.count(), c.expected);
  }
}

TEST(WaitSettingTest, KernelWaitIsNeverNegativeNorInfinite) {
  const struct {
    long long milliseconds;
    DWORD expected;
  } cases[] = {{-1, 0}, {0, 0}, {5000, 5000}, {0xFFFFFFFELL, 0xFFFFFFFEu}, {0xFFFFFFFFLL, 0xFFFFFFFEu}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.milliseconds);
    EXPECT_EQ(platform::WaitSettingMilliseconds(std::chrono::milliseconds(c.milliseconds)), c.expected);
  }
}

}  // namespace
