#include "outside/Brannel/UtcTime.h"

#include <chrono>

#include "platform/Clock.h"
#include "platform/Time.h"

FILETIME UtcTime::GetCurrentTime() {
  platform::Clock& clock = platform::CurrentClock();
  if (!clock.IsReal()) {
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
    const ULONGLONG days = (now - value + ONE_DAY - 1) / ONE_DAY;
    value += days * ONE_DAY;
  } else if (value - now >= ONE_DAY) {
    value -= (value - now) / ONE_DAY * ONE_DAY;
  }
  return platform::MakeFileTime(value);
}

bool UtcTime::GetTimeInCurrentTimeZone(const FILETIME& time, SYSTEMTIME& local) {
  local = SYSTEMTIME{};
  FILETIME shifted{};
  if (!FileTimeToLocalFileTime(&time, &shifted) || !FileTimeToSystemTime(&shifted, &local)) {
    local = SYSTEMTIME{};
    return false;
  }
  return true;
}
