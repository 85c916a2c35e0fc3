// Time as Windows code reads it: sleeping, the millisecond tick count, the
// performance counter, wall-clock time as SYSTEMTIME and FILETIME (100 ns
// units since 1601-01-01 UTC) and the conversions between them.
//
// Sleep, the tick count and the performance counter go through the current
// platform::Clock (Clock.h), so tests can run them on a manual clock; the
// wall-clock calls always read the real time.
#pragma once

#include "platform/WinError.h"
#include "platform/WinTypes.h"

void Sleep(DWORD milliseconds);

// Milliseconds of the steady clock; the 32-bit form wraps after 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();

// The performance counter ticks at 10 MHz (100 ns), like Windows on most
// machines; both calls always succeed.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

void GetSystemTime(SYSTEMTIME* time);  // UTC
void GetLocalTime(SYSTEMTIME* time);   // in the process's time zone (TZ)
void GetSystemTimeAsFileTime(FILETIME* time);

// Conversions; FALSE with ERROR_INVALID_PARAMETER for a field out of range
// or a time outside what SYSTEMTIME holds (years 1601 to 30827).
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime);

// -1, 0 or 1 as the first time is earlier, equal or later.
LONG CompareFileTime(const FILETIME* first, const FILETIME* second);

namespace platform {

// 100-ns intervals between 1601-01-01 and 1970-01-01.
inline constexpr ULONGLONG kFileTimeUnixEpoch = 116444736000000000ULL;

inline ULONGLONG FileTimeValue(const FILETIME& time) {
  return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}
inline FILETIME MakeFileTime(ULONGLONG value) {
  return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

// A FILETIME from seconds and nanoseconds since the Unix epoch (file times
// from stat), and back.
FILETIME FileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds);

}  // namespace platform
