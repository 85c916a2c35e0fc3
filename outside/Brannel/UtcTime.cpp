/*
 * Works with times as 64-bit counts of 100 ns held in FILETIME and turns them into calendar fields
 * and text. Day shifting starts from GetCurrentTime, so it follows a manual clock too. Formatting
 * in local time runs through GetTimeInCurrentTimeZone, FieldsFromSystemTime and FormatTmStruct in
 * that order; GetTimeInUtc takes the same field conversion without the zone shift. No state is
 * kept between calls.
 */
#include "outside/Brannel/UtcTime.h"

#include <chrono>
#include <clocale>
#include <cwchar>
#include <locale.h>
#include <string>

#include "platform/Clock.h"
#include "platform/Time.h"

FILETIME UtcTime::GetCurrentTime() {
  platform::Clock& clock = platform::CurrentClock();
  if (!clock.IsReal()) {
    // The ratio makes one tick 100 ns, the FILETIME unit, so the count can be added to the epoch
    // directly: 1.5 s on the clock becomes 15000000.
    const auto ticks = std::chrono::duration_cast<std::chrono::duration<long long, std::ratio<1, 10000000>>>(
        clock.SteadyNow());
    return platform::MakeFileTime(MANUAL_CLOCK_EPOCH + static_cast<ULONGLONG>(ticks.count()));
  }
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return now;
}

FILETIME UtcTime::EnsureTimeIsWithinOneDayAfterCurrentTime(const FILETIME& time) {
  const ULONGLONG now = platform::FileTimeValue(GetCurrentTime());
  ULONGLONG value = platform::FileTimeValue(time);
  if (value < now) {
    // Rounds up to whole days, so the result never stays behind now: a time 2.25 days in the past
    // moves by 3 days and lands 0.75 day ahead.
    const ULONGLONG days = (now - value + ONE_DAY - 1) / ONE_DAY;
    value += days * ONE_DAY;
  } else if (value - now >= ONE_DAY) {
    // Drops the whole days of the lead and keeps the remainder: 2.25 days ahead becomes 0.25, and
    // exactly one day ahead becomes now itself.
    value -= (value - now) / ONE_DAY * ONE_DAY;
  }
  return platform::MakeFileTime(value);
}

bool UtcTime::GetTimeInCurrentTimeZone(const FILETIME& time, SYSTEMTIME& local) {
  local = SYSTEMTIME{};
  FILETIME shifted{};
  if (!FileTimeToLocalFileTime(&time, &shifted) || !FileTimeToSystemTime(&shifted, &local)) {
    // The second conversion may have failed after the first succeeded, so the output is zeroed
    // again for both cases.
    local = SYSTEMTIME{};
    return false;
  }
  return true;
}

namespace {

// Shifts to the bases struct tm uses, years from 1900 and months from 0: January 2026 gives
// tm_year 126 and tm_mon 0. The negative tm_isdst marks daylight saving as unknown.
void FieldsFromSystemTime(const SYSTEMTIME& time, struct tm& fields) {
  fields = tm{};
  fields.tm_year = time.wYear - 1900;
  fields.tm_mon = time.wMonth - 1;
  fields.tm_mday = time.wDay;
  fields.tm_hour = time.wHour;
  fields.tm_min = time.wMinute;
  fields.tm_sec = time.wSecond;
  fields.tm_wday = time.wDayOfWeek;
  fields.tm_isdst = -1;
}

// The time category of the user's locale, made once per call: the
// environment may change between calls (tests set it).
class UserTimeLocale {
 public:
  UserTimeLocale() {
    m_locale = newlocale(LC_ALL_MASK, "C", nullptr);
    if (m_locale == nullptr) return;
    // On success newlocale takes over the base passed to it, so only the new handle is left to
    // free; on failure the base stays valid and remains in use.
    if (locale_t user = newlocale(LC_TIME_MASK, "", m_locale)) m_locale = user;
  }
  ~UserTimeLocale() {
    if (m_locale != nullptr) freelocale(m_locale);
  }
  UserTimeLocale(const UserTimeLocale&) = delete;
  UserTimeLocale& operator=(const UserTimeLocale&) = delete;
  locale_t Get() const { return m_locale; }

 private:
  locale_t m_locale = nullptr;
};

}  // namespace

bool UtcTime::GetTimeInUtc(const FILETIME& time, struct tm& fields) {
  SYSTEMTIME utc{};
  if (!FileTimeToSystemTime(&time, &utc)) {
    fields = tm{};
    return false;
  }
  FieldsFromSystemTime(utc, fields);
  return true;
}

CQString UtcTime::FormatTmStruct(const struct tm& fields, const CQString& format) {
  UserTimeLocale locale;
  if (locale.Get() == nullptr) return CQString();
  std::wstring wideFormat;
  for (char16_t unit : format.View()) wideFormat.push_back(static_cast<wchar_t>(unit));
  wchar_t written[256] = {};
  // wcsftime_l returns 0 when the text and its terminator do not fit in 256 characters, and the
  // loop below then yields an empty string.
  const std::size_t length = wcsftime_l(written, 256, wideFormat.c_str(), &fields, locale.Get());
  std::u16string text;
  for (std::size_t index = 0; index < length; ++index) {
    const auto code = static_cast<char32_t>(written[index]);
    // Where wchar_t is 32 bits wide, one element can hold a code point that UTF-16 needs two units
    // for: 0x1F600 becomes 0xD83D 0xDE00.
    if (code >= 0x10000) {
      text.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      text.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      text.push_back(static_cast<char16_t>(code));
    }
  }
  return CQString(text);
}

CQString UtcTime::FormatTimeInCurrentTimeZone(const FILETIME& time, const CQString& format) {
  SYSTEMTIME local{};
  if (!GetTimeInCurrentTimeZone(time, local)) return CQString();
  struct tm fields{};
  FieldsFromSystemTime(local, fields);
  return FormatTmStruct(fields, format);
}
