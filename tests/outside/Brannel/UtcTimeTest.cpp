// The current time on the process's clock, the move of a chosen time into
// the day after the current time, and the conversion into the time zone.
#include "outside/Brannel/UtcTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "platform/Clock.h"
#include "platform/Time.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

using std::chrono::hours;
using std::chrono::minutes;

constexpr ULONGLONG kHour = UtcTime::ONE_DAY / 24;

ULONGLONG Value(const FILETIME& time) { return platform::FileTimeValue(time); }

// 2026-01-01 plus the given offset, as a FILETIME count.
ULONGLONG AtEpochPlus(hours offset) { return UtcTime::MANUAL_CLOCK_EPOCH + offset.count() * kHour; }

TEST(UtcTime, TheCurrentTimeFollowsAManualClock) {
  platform::ManualClock clock(hours(10));
  platform::ScopedClockOverride override(clock);
  EXPECT_EQ(Value(UtcTime::GetCurrentTime()), AtEpochPlus(hours(10)));
  clock.Advance(minutes(90));
  EXPECT_EQ(Value(UtcTime::GetCurrentTime()), AtEpochPlus(hours(10)) + 15 * kHour / 10);
  SYSTEMTIME parts{};
  const FILETIME now = UtcTime::GetCurrentTime();
  ASSERT_TRUE(FileTimeToSystemTime(&now, &parts));
  EXPECT_EQ(parts.wYear, 2026);
  EXPECT_EQ(parts.wMonth, 1);
  EXPECT_EQ(parts.wDay, 1);
  EXPECT_EQ(parts.wHour, 11);
  EXPECT_EQ(parts.wMinute, 30);
}

TEST(UtcTime, TheRealClockGivesTheSystemTime) {
  FILETIME before{};
  GetSystemTimeAsFileTime(&before);
  const FILETIME now = UtcTime::GetCurrentTime();
  FILETIME after{};
  GetSystemTimeAsFileTime(&after);
  EXPECT_LE(Value(before), Value(now));
  EXPECT_LE(Value(now), Value(after));
}

TEST(UtcTime, AChosenTimeMovesIntoTheDayAfterNow) {
  platform::ManualClock clock(hours(24 * 40 + 12));  // 2026-02-10 12:00 UTC
  platform::ScopedClockOverride override(clock);
  const ULONGLONG now = AtEpochPlus(hours(24 * 40 + 12));
  struct Case {
    const char* name;
    long long offsetHours;  // from now
    long long expectedHours;
  } cases[] = {
      {"now stays", 0, 0},
      {"later today stays", 3, 3},
      {"earlier today moves to tomorrow", -2, 22},
      {"a week ago keeps its time of day", -24 * 7 - 5, 19},
      {"just under a day ahead stays", 23, 23},
      {"exactly a day ahead comes back to now", 24, 0},
      {"a month ahead comes back", 24 * 30 + 6, 6},
  };
  for (const Case& c : cases) {
    const FILETIME chosen = platform::MakeFileTime(now + c.offsetHours * static_cast<long long>(kHour));
    EXPECT_EQ(Value(UtcTime::EnsureTimeIsWithinOneDayAfterCurrentTime(chosen)),
              now + c.expectedHours * static_cast<long long>(kHour))
        << c.name;
  }
  const FILETIME secondBefore = platform::MakeFileTime(now - 10000000);
  EXPECT_EQ(Value(UtcTime::EnsureTimeIsWithinOneDayAfterCurrentTime(secondBefore)), now + UtcTime::ONE_DAY - 10000000);
}

TEST(UtcTime, ConvertsIntoTheProcessTimeZone) {
  SYSTEMTIME local{};
  bool converted = false;
  {
    testsupport::ScopedEnvironment zone("TZ", "UTC-2");  // two hours east of UTC
    tzset();
    converted = UtcTime::GetTimeInCurrentTimeZone(platform::MakeFileTime(AtEpochPlus(hours(12))), local);
  }
  tzset();  // back to the zone the process had
  ASSERT_TRUE(converted);
  EXPECT_EQ(local.wYear, 2026);
  EXPECT_EQ(local.wDay, 1);
  EXPECT_EQ(local.wHour, 14);
}

}  // namespace
