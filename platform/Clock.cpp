/*
 * Keeps one process-wide current clock, the real one at first, which ScopedClockOverride swaps and
 * puts back; FastClock scales the real clock's time.
 */
#include "platform/Clock.h"

#include <thread>

namespace platform {
namespace {

class SteadyClock final : public Clock {
 public:
  std::chrono::nanoseconds SteadyNow() override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
  }
  void Sleep(std::chrono::milliseconds duration) override {
    if (duration.count() <= 0) {
      std::this_thread::yield();
    } else {
      std::this_thread::sleep_for(duration);
    }
  }
  bool IsReal() const override { return true; }
};

std::atomic<Clock*>& CurrentSlot() {
  static std::atomic<Clock*> slot{&RealClock()};
  return slot;
}

}  // namespace

Clock& RealClock() {
  static SteadyClock* clock = new SteadyClock();  // never destroyed: used during exit
  return *clock;
}

Clock& CurrentClock() { return *CurrentSlot().load(); }

FastClock::FastClock(unsigned speed) : m_speed(speed == 0 ? 1 : speed), m_realStart(RealClock().SteadyNow()) {}

// With speed 10, two real seconds after construction read as the start plus 20 seconds.
std::chrono::nanoseconds FastClock::SteadyNow() { return m_realStart + (RealClock().SteadyNow() - m_realStart) * m_speed; }

void FastClock::Sleep(std::chrono::milliseconds duration) {
  // Going to nanoseconds before the division keeps short sleeps: 1 ms at speed 1000 is 1000 ns,
  // not 0.
  const auto real = std::chrono::duration_cast<std::chrono::nanoseconds>(duration) / m_speed;
  if (real.count() <= 0) {
    std::this_thread::yield();
  } else {
    std::this_thread::sleep_for(real);
  }
}

ScopedClockOverride::ScopedClockOverride(Clock& clock) : m_previous(CurrentSlot().exchange(&clock)) {}

// Nested overrides have to end in reverse order, or the last to end puts back a clock whose own
// override is over.
ScopedClockOverride::~ScopedClockOverride() { CurrentSlot().store(m_previous); }

}  // namespace platform
