// The current time on the process's clock, the move of a chosen time into
// the day after the current time, the conversion into the time zone, and
// the written form in the user's locale.
#include "outside/Brannel/UtcTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "platform/Clock.h"
#include "platform/Time.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedLocale.h"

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

// "%X %x" (time, then date) follows the time category of the environment's
// locale, whatever the process's C locale is, and falls back to "C" for a
// locale that is not installed.
TEST(UtcTime, FormatsInTheUsersLocaleAndNotTheProcessLocale) {
  const FILETIME time = platform::MakeFileTime(AtEpochPlus(hours(24 * 59 + 9)));  // 2026-03-01 09:00 UTC
  struct tm fields {};
  ASSERT_TRUE(UtcTime::GetTimeInUtc(time, fields));
  EXPECT_EQ(fields.tm_year, 126);
  EXPECT_EQ(fields.tm_mon, 2);
  EXPECT_EQ(fields.tm_mday, 1);
  EXPECT_EQ(fields.tm_hour, 9);

  const struct {
    const char* lcAll;
    const char* lcTime;
    const char* lang;
    const char16_t* expected;
  } cases[] = {
      {"C", nullptr, nullptr, u"09:00:00 03/01/26"},
      {nullptr, nullptr, nullptr, u"09:00:00 03/01/26"},
      {nullptr, "de_DE.UTF-8", "en_US.UTF-8", u"09:00:00 01.03.2026"},
      {nullptr, nullptr, "de_DE.UTF-8", u"09:00:00 01.03.2026"},
      {"xx_NOWHERE.UTF-8", nullptr, nullptr, u"09:00:00 03/01/26"},
  };
  // The process's own locale is another one: it must not count.
  testsupport::ScopedCLocale processLocale("en_US.UTF-8");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcTime ? c.lcTime : "-") + " " + (c.lang ? c.lang : "-"));
    testsupport::ScopedEnvironment environment({{"LC_ALL", c.lcAll}, {"LC_TIME", c.lcTime}, {"LANG", c.lang}});
    const CQString written = UtcTime::FormatTmStruct(fields, CQString(u"%X %x"));
    if (std::u16string_view(c.expected).find(u'.') != std::u16string_view::npos && written == CQString(u"09:00:00 03/01/26")) {
      GTEST_SKIP() << "the German locale is not installed";
    }
    EXPECT_EQ(written, CQString(c.expected));
  }
}

TEST(UtcTime, FormatsInTheCurrentTimeZone) {
  const FILETIME time = platform::MakeFileTime(AtEpochPlus(hours(23)));  // 2026-01-01 23:00 UTC
  CQString local;
  CQString utc;
  struct tm fields {};
  {
    testsupport::ScopedEnvironment environment({{"LC_ALL", "C"}, {"TZ", "UTC-2"}});
    tzset();
    local = UtcTime::FormatTimeInCurrentTimeZone(time, CQString(u"%X %x"));
    UtcTime::GetTimeInUtc(time, fields);
    utc = UtcTime::FormatTmStruct(fields, CQString(u"%X %x"));
  }
  tzset();  // back to the zone the process had
  EXPECT_EQ(local, CQString(u"01:00:00 01/02/26")) << "two hours east, into the next day";
  EXPECT_EQ(utc, CQString(u"23:00:00 01/01/26"));
  // The default time (FILETIME 0) is written, not refused.
  UtcTime::GetTimeInUtc(UtcTime::DefaultValue(), fields);
  EXPECT_EQ(UtcTime::FormatTmStruct(fields, CQString(u"%Y-%m-%d")), CQString(u"1601-01-01"));
}

}  // namespace
