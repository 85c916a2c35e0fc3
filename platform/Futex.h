// Waiting on a 32-bit word, within a process or across processes (the word
// may lie in a MAP_SHARED mapping): the building block of events and thread
// ends. Internal to the Windows layer.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

namespace platform {

using WaitDeadline = std::optional<std::chrono::steady_clock::time_point>;  // empty: for ever

// Sleeps while *word == expected, until woken or the deadline passes (also
// returns early, spuriously or on a signal: callers look again). Answers
// false only when the deadline has passed.
bool FutexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected, const WaitDeadline& deadline);

// Wakes every waiter on the word.
void FutexWakeAll(std::atomic<std::uint32_t>& word);

}  // namespace platform
