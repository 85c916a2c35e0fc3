// The device-connection idle check of the tracker window. While the
// connection option (feature 421) is in a state other than connected (8201)
// or connecting (8202), a timer of the system's minimum period keeps
// checking; the program ends when the state is idle (8200) or lost (8203)
// at a check more than 599,999 ms (unsigned tick difference) after the
// state change that started the timer.
#pragma once

#include "platform/WinTypes.h"

namespace jobtracker {

inline constexpr int kConnectionIdle = 8200;
inline constexpr int kConnectionConnected = 8201;
inline constexpr int kConnectionConnecting = 8202;
inline constexpr int kConnectionLost = 8203;
inline constexpr DWORD kIdleLimitMilliseconds = 599999;

// Whether a state change starts (or restarts) the idle timer.
constexpr bool StartsIdleCheck(int connectionState) {
  return connectionState == kConnectionLost || connectionState == kConnectionIdle;
}

// Whether the idle timer stops at this check.
constexpr bool StopsIdleTimer(int connectionState) {
  return connectionState == kConnectionConnected || connectionState == kConnectionConnecting;
}

// Whether the check ends the program.
constexpr bool IdleCheckEndsProgram(int connectionState, DWORD startTick, DWORD nowTick) {
  return StartsIdleCheck(connectionState) && static_cast<DWORD>(nowTick - startTick) > kIdleLimitMilliseconds;
}

}  // namespace jobtracker
