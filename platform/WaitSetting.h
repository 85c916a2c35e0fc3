// A wait in milliseconds kept as a setting in the environment, for the
// programs whose waits tests shorten.
#pragma once

#include <chrono>

#include "platform/WinTypes.h"

namespace platform {

// The longest wait a setting may give: one day.
inline constexpr long long kLongestWaitSettingMs = 86400000;

// Reads `variable` as a whole number of milliseconds from `least` to one
// day into `wait`. Anything else (unset, empty, not a whole number, out of
// range) leaves `wait` as it was, so the caller's default holds.
void ReadWaitSetting(const char* variable, long long least, std::chrono::milliseconds& wait);

// The wait in the DWORD milliseconds that kernel and message waits take:
// 0 for a negative wait, and never INFINITE (0xFFFFFFFF), so every wait ends.
DWORD WaitSettingMilliseconds(std::chrono::milliseconds wait);

}  // namespace platform
