// The injectable clock behind Sleep, GetTickCount, QueryPerformanceCounter
// and the time-outs of kernel waits.
//
// By default the process runs on the real steady clock. A test replaces it
// for a scope with ScopedClockOverride; a ManualClock stands still until it
// is advanced, and its Sleep advances it at once, so code with long time-outs
// runs in no time. While a clock that is not real is current, a wait for a
// kernel object with a finite time-out looks at the object, advances the
// clock by the whole time-out when the object is not signalled, looks once
// more and then times out; it never blocks in real time (INFINITE waits
// still block).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Time since an arbitrary fixed start; never goes back.
  virtual std::chrono::nanoseconds SteadyNow() = 0;
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
  // True for the real clock: waits may then block for their time-out.
  virtual bool IsReal() const = 0;

  std::uint64_t SteadyMilliseconds() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(SteadyNow()).count());
  }
};

// The real steady clock (CLOCK_MONOTONIC) and real sleeping.
Clock& RealClock();

// The clock in force for the whole process.
Clock& CurrentClock();

// A clock that moves only when told to, or when something sleeps on it.
// Safe to use from several threads.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::chrono::milliseconds start = std::chrono::hours(1)) : m_now(start.count() * 1000000) {}

  std::chrono::nanoseconds SteadyNow() override { return std::chrono::nanoseconds(m_now.load()); }
  void Sleep(std::chrono::milliseconds duration) override { Advance(duration); }
  bool IsReal() const override { return false; }

  void Advance(std::chrono::nanoseconds step) { m_now.fetch_add(step.count()); }

 private:
  std::atomic<std::int64_t> m_now;
};

// The real clock run `speed` times as fast from the moment it is made, so
// that a program lives through minutes of its own time in seconds. Like a
// manual clock it does not count as real: a kernel wait with a finite
// time-out looks at its object, sleeps the time-out (sped up) and looks
// once more, and a message loop looks at its timers now and then.
class FastClock final : public Clock {
 public:
  explicit FastClock(unsigned speed);

  std::chrono::nanoseconds SteadyNow() override;
  void Sleep(std::chrono::milliseconds duration) override;
  bool IsReal() const override { return false; }

 private:
  const std::int64_t m_speed;
  const std::chrono::nanoseconds m_realStart;
};

// Makes a clock current for the life of the object and then restores the
// one that was current before. The clock must outlive the override.
class ScopedClockOverride {
 public:
  explicit ScopedClockOverride(Clock& clock);
  ~ScopedClockOverride();
  ScopedClockOverride(const ScopedClockOverride&) = delete;
  ScopedClockOverride& operator=(const ScopedClockOverride&) = delete;

 private:
  Clock* m_previous;
};

}  // namespace platform
