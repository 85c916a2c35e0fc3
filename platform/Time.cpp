/*
 * Gives Windows-style time calls over two sources: the current platform clock for sleeping, ticks
 * and the performance counter, and CLOCK_REALTIME for dates. Calendar conversions go through a day
 * count: a date becomes days since 1970, is shifted to days since 1601 and scaled to 100-ns ticks,
 * and the way back undoes these steps in reverse. The conversions check their input before they
 * write to the result.
 */
#include "platform/Time.h"

#include <time.h>

#include <chrono>

#include "platform/Clock.h"
#include "platform/WinError.h"

namespace {

constexpr std::int64_t kTicksPerSecond = 10000000;  // 100-ns units
constexpr std::int64_t kTicksPerDay = kTicksPerSecond * 86400;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the very end of a year.
  year -= month <= 2;
  // Rounds down for negative years too, which keeps yearOfEra within 0 to 399. An era is 400
  // years, or 146097 days, after which the calendar repeats.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  // From March on, each five months have 153 days, and this formula yields the days before a
  // month. For 1970-01-01 the year is 1969 and the month index 10, so dayOfYear is (1530 + 2) / 5
  // = 306; with era 4 and dayOfEra 135080 the sum is 719468, and the function answers 0.
  const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

// The inverse of DaysFromCivil. Adding 719468 moves the origin from 1970-01-01 to 0000-03-01, the
// start of an era.
void CivilFromDays(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
  // Takes out the leap days passed so far, so that dividing by 365 gives the right year even on
  // the last day of a leap year.
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // The month counted from March as 0. Day 306 gives 1532 / 153 = 10, which is January, and then
  // day 306 - 306 + 1 = 1; the year is raised by one for January and February.
  const unsigned mp = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2);
}

bool IsLeap(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, since it indexes the table.
unsigned DaysInMonth(std::int64_t year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Days between 1601-01-01 and 1970-01-01.
const std::int64_t kEpochDays1601 = -DaysFromCivil(1601, 1, 1);

struct timespec RealTimeNow() {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

// The tm fields count years from 1900 and months from 0. A leap second can appear as 60, which is
// held at 59 so that SystemTimeToFileTime accepts the result. Milliseconds are cut, not rounded.
void FillSystemTime(const struct tm& parts, long nanoseconds, SYSTEMTIME* time) {
  time->wYear = static_cast<WORD>(parts.tm_year + 1900);
  time->wMonth = static_cast<WORD>(parts.tm_mon + 1);
  time->wDayOfWeek = static_cast<WORD>(parts.tm_wday);
  time->wDay = static_cast<WORD>(parts.tm_mday);
  time->wHour = static_cast<WORD>(parts.tm_hour);
  time->wMinute = static_cast<WORD>(parts.tm_min);
  time->wSecond = static_cast<WORD>(parts.tm_sec > 59 ? 59 : parts.tm_sec);
  time->wMilliseconds = static_cast<WORD>(nanoseconds / 1000000);
}

}  // namespace

void Sleep(DWORD milliseconds) {
  platform::Clock& clock = platform::CurrentClock();
  // INFINITE is the largest DWORD; taken as a plain number it would end after about 49.7 days.
  if (milliseconds == INFINITE) {
    // Sleeping for ever: wake only to sleep again (on a manual clock too).
    for (;;) platform::RealClock().Sleep(std::chrono::hours(24));
  }
  clock.Sleep(std::chrono::milliseconds(milliseconds));
}

// Keeps the low 32 bits. The unsigned difference of two readings stays right across one wrap: 5 -
// 0xFFFFFFFB is 10.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

ULONGLONG GetTickCount64() { return platform::CurrentClock().SteadyMilliseconds(); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  // The divisor has to agree with QueryPerformanceFrequency: nanoseconds over 100 make 10,000,000
  // ticks a second, so 1,500,000 ns read as 15,000.
  count->QuadPart = platform::CurrentClock().SteadyNow().count() / 100;
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  frequency->QuadPart = kTicksPerSecond;
  return TRUE;
}

void GetSystemTime(SYSTEMTIME* time) {
  if (!time) return;
  struct timespec now = RealTimeNow();
  struct tm parts {};
  ::gmtime_r(&now.tv_sec, &parts);
  FillSystemTime(parts, now.tv_nsec, time);
}

void GetLocalTime(SYSTEMTIME* time) {
  if (!time) return;
  struct timespec now = RealTimeNow();
  struct tm parts {};
  ::localtime_r(&now.tv_sec, &parts);
  FillSystemTime(parts, now.tv_nsec, time);
}

void GetSystemTimeAsFileTime(FILETIME* time) {
  if (!time) return;
  struct timespec now = RealTimeNow();
  *time = platform::FileTimeFromUnix(now.tv_sec, now.tv_nsec);
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime) {
  if (!fileTime || !systemTime) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ULONGLONG value = platform::FileTimeValue(*fileTime);
  // From here up the value would turn negative as a signed number, and the division into days and
  // rest below relies on it being zero or more.
  if (value >= 0x8000000000000000ULL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::int64_t ticks = static_cast<std::int64_t>(value);
  const std::int64_t days = ticks / kTicksPerDay;
  std::int64_t rest = ticks % kTicksPerDay;
  std::int64_t year = 0;
  unsigned month = 0;
  unsigned day = 0;
  // There are 134774 days from 1601 to 1970, so day 0 of a FILETIME goes in as -134774 and comes
  // out as 1601-01-01.
  CivilFromDays(days - kEpochDays1601, year, month, day);
  // Tested before the first field is written, so a refused time leaves the caller's structure as
  // it was.
  if (year > 30827) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  systemTime->wYear = static_cast<WORD>(year);
  systemTime->wMonth = static_cast<WORD>(month);
  systemTime->wDay = static_cast<WORD>(day);
  // 1601-01-01 was a Monday.
  systemTime->wDayOfWeek = static_cast<WORD>((days + 1) % 7);
  // Each step takes the largest unit left and keeps the remainder for the next; what is below a
  // millisecond is dropped.
  systemTime->wHour = static_cast<WORD>(rest / (kTicksPerSecond * 3600));
  rest %= kTicksPerSecond * 3600;
  systemTime->wMinute = static_cast<WORD>(rest / (kTicksPerSecond * 60));
  rest %= kTicksPerSecond * 60;
  systemTime->wSecond = static_cast<WORD>(rest / kTicksPerSecond);
  rest %= kTicksPerSecond;
  systemTime->wMilliseconds = static_cast<WORD>(rest / 10000);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime) {
  if (!systemTime || !fileTime) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const SYSTEMTIME& t = *systemTime;
  // The order matters: the month is checked before DaysInMonth uses it as an index. The day of the
  // week is not read, so a wrong one does no harm.
  if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
      t.wDay > DaysInMonth(t.wYear, t.wMonth) || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 ||
      t.wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // For 1970-01-01 this is 0 + 134774 days, and times kTicksPerDay that gives 116444736000000000,
  // the same as kFileTimeUnixEpoch.
  const std::int64_t days = DaysFromCivil(t.wYear, t.wMonth, t.wDay) + kEpochDays1601;
  const std::int64_t ticks = days * kTicksPerDay +
                             (static_cast<std::int64_t>(t.wHour) * 3600 + t.wMinute * 60 + t.wSecond) * kTicksPerSecond +
                             static_cast<std::int64_t>(t.wMilliseconds) * 10000;
  *fileTime = platform::MakeFileTime(static_cast<ULONGLONG>(ticks));
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime) {
  if (!fileTime || !localFileTime) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const ULONGLONG value = platform::FileTimeValue(*fileTime);
  // localtime_r needs Unix seconds. It is asked about the given time itself, so the offset,
  // daylight saving included, is the one in force then and not now.
  const std::int64_t unixSeconds =
      (static_cast<std::int64_t>(value) - static_cast<std::int64_t>(platform::kFileTimeUnixEpoch)) / kTicksPerSecond;
  time_t at = static_cast<time_t>(unixSeconds);
  struct tm parts {};
  ::localtime_r(&at, &parts);
  // One hour east of UTC adds 36,000,000,000 ticks. West of UTC, a time in the first hours of 1601
  // would fall below zero and is held at 0.
  const std::int64_t shifted = static_cast<std::int64_t>(value) + parts.tm_gmtoff * kTicksPerSecond;
  *localFileTime = platform::MakeFileTime(static_cast<ULONGLONG>(shifted < 0 ? 0 : shifted));
  return TRUE;
}

// Compares the joined 64-bit values, since neither half alone gives the order. Both pointers must
// be valid.
LONG CompareFileTime(const FILETIME* first, const FILETIME* second) {
  const ULONGLONG a = platform::FileTimeValue(*first);
  const ULONGLONG b = platform::FileTimeValue(*second);
  return a < b ? -1 : (a > b ? 1 : 0);
}

namespace platform {

// Seconds before 1970 are negative; the cast and the unsigned addition wrap to the right result,
// so -1 gives the epoch less 10,000,000 ticks. Nanoseconds below 100 are dropped.
FILETIME FileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds) {
  const std::int64_t ticks = seconds * kTicksPerSecond + nanoseconds / 100;
  return MakeFileTime(kFileTimeUnixEpoch + static_cast<ULONGLONG>(ticks));
}

}  // namespace platform
