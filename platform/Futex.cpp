/*
 * Blocks threads on a 32-bit word through the Linux futex call, until a wake or a deadline.
 */
#include "platform/Futex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <climits>

namespace platform {

// The kernel reads the word as a plain 32-bit integer, so the atomic must add no lock or padding.
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));

// True means only that the deadline has not passed; the caller must check the word again.
bool FutexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected, const WaitDeadline& deadline) {
  struct timespec relative {};
  struct timespec* timeout = nullptr;
  if (deadline) {
    auto left = *deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return false;
    auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    // Splits the time left: 1.5 s becomes 1 and 500000000.
    relative.tv_sec = static_cast<time_t>(nanoseconds / 1000000000);
    relative.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
    timeout = &relative;
  }
  // Not FUTEX_PRIVATE_FLAG: the word may be shared with other processes.
  ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT, expected, timeout, nullptr, 0);
  return !deadline || std::chrono::steady_clock::now() < *deadline;
}

void FutexWakeAll(std::atomic<std::uint32_t>& word) {
  ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

}  // namespace platform
