// UtcTime: the current time in UTC, the move of a chosen time into the day
// that follows the current time, and the conversion into the process's
// time zone.
//
// The current time follows the process's clock (platform/Clock.h): on the
// real clock it is the system's wall-clock time; while a test runs a clock
// that is not real, it is MANUAL_CLOCK_EPOCH plus that clock's count, so a
// test chooses the current time by where it starts its ManualClock and moves
// it by advancing the clock.
#pragma once

#include <ctime>

#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

class UtcTime {
 public:
  // 2026-01-01 00:00:00 UTC as a FILETIME count: where a clock that is not
  // real counts from.
  static constexpr ULONGLONG MANUAL_CLOCK_EPOCH = 134116992000000000ULL;
  // One day in FILETIME units (100 ns).
  static constexpr ULONGLONG ONE_DAY = 864000000000ULL;

  // The current time, UTC.
  static FILETIME GetCurrentTime();

  // The time moved by whole days so that it lies at or after the current
  // time and less than one day after it, keeping its time of day: a time of
  // day that has passed today moves to tomorrow, and a time a day or more
  // ahead comes back to the next such time of day.
  static FILETIME EnsureTimeIsWithinOneDayAfterCurrentTime(const FILETIME& time);

  // The UTC time as a date and time of the process's time zone; false
  // (the fields zeroed) when it cannot be converted.
  static bool GetTimeInCurrentTimeZone(const FILETIME& time, SYSTEMTIME& local);

  // The default value of a time: FILETIME 0, 1601-01-01 00:00:00 UTC.
  static FILETIME DefaultValue() { return FILETIME{0, 0}; }

  // The calendar fields of the UTC time itself (no time zone applied);
  // false (the fields zeroed) when it cannot be converted.
  static bool GetTimeInUtc(const FILETIME& time, struct tm& fields);
  // The fields written with a strftime format ("%X %x": time, then date)
  // in the user's locale: the time category of the environment's locale
  // (LC_ALL, then LC_TIME, then LANG), "C" when none is set or installed.
  // Never depends on the process's C locale. Empty for a result longer
  // than 255 characters.
  static CQString FormatTmStruct(const struct tm& fields, const CQString& format);
  // The UTC time moved into the process's time zone and written as
  // FormatTmStruct writes; empty when it cannot be converted.
  static CQString FormatTimeInCurrentTimeZone(const FILETIME& time, const CQString& format);
};
