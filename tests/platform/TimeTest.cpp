/*
 * Checks conversion between calendar time and file time, which counts steps of 100 nanoseconds
 * from the start of 1601, and compares the current time with the C library's clock.
 */
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

struct TimeCase {
  SYSTEMTIME time;  // year, month, day of week, day, hour, minute, second, milliseconds
  ULONGLONG fileTime;
};

TEST(Time, SystemTimeAndFileTimeConvertBothWays) {
  // From 1601 to 1970 are 11644473600 seconds; times 10000000 steps this gives the second value.
  // The third is a leap day in a century year, one millisecond before midnight. Weekdays count
  // from Sunday as 0 and are checked on the way back.
  const TimeCase cases[] = {
      {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
      {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ULL},
      {{2000, 2, 2, 29, 23, 59, 59, 999}, 125963423999990000ULL},
      {{2024, 12, 2, 31, 12, 30, 15, 500}, 133801218155000000ULL},
  };
  for (const TimeCase& c : cases) {
    FILETIME fileTime{};
    ASSERT_TRUE(SystemTimeToFileTime(&c.time, &fileTime)) << c.time.wYear;
    EXPECT_EQ(platform::FileTimeValue(fileTime), c.fileTime) << c.time.wYear;
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&fileTime, &back));
    EXPECT_EQ(back.wYear, c.time.wYear);
    EXPECT_EQ(back.wMonth, c.time.wMonth);
    EXPECT_EQ(back.wDayOfWeek, c.time.wDayOfWeek) << c.time.wYear;
    EXPECT_EQ(back.wDay, c.time.wDay);
    EXPECT_EQ(back.wHour, c.time.wHour);
    EXPECT_EQ(back.wMinute, c.time.wMinute);
    EXPECT_EQ(back.wSecond, c.time.wSecond);
    EXPECT_EQ(back.wMilliseconds, c.time.wMilliseconds);
  }
}

TEST(Time, ImpossibleDatesAreRefused) {
  // One field is out of range in each: a year before 1601, 29 February in a common year, month 13,
  // 31 April, hour 24 and millisecond 1000.
  const SYSTEMTIME bad[] = {
      {1600, 12, 0, 31, 0, 0, 0, 0}, {2023, 2, 0, 29, 0, 0, 0, 0}, {2024, 13, 0, 1, 0, 0, 0, 0},
      {2024, 4, 0, 31, 0, 0, 0, 0},  {2024, 1, 0, 1, 24, 0, 0, 0}, {2024, 1, 0, 1, 0, 0, 0, 1000},
  };
  for (const SYSTEMTIME& time : bad) {
    FILETIME fileTime{};
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToFileTime(&time, &fileTime)) << time.wYear << "-" << time.wMonth << "-" << time.wDay;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

TEST(Time, SystemTimeIsTodayInUtc) {
  SYSTEMTIME now{};
  GetSystemTime(&now);
  const std::time_t seconds = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  EXPECT_EQ(now.wYear, utc.tm_year + 1900);
  EXPECT_EQ(now.wMonth, utc.tm_mon + 1);

  FILETIME fileTime{};
  GetSystemTimeAsFileTime(&fileTime);
  const ULONGLONG unixSeconds = (platform::FileTimeValue(fileTime) - platform::kFileTimeUnixEpoch) / 10000000;
  // The subtraction is unsigned. Adding 1 lets the file time be one second ahead, which gives 0,
  // or up to two behind, which gives 3; a larger lead wraps to a huge number and fails.
  EXPECT_LE(static_cast<ULONGLONG>(seconds) - unixSeconds + 1, 3u);
}

}  // namespace
