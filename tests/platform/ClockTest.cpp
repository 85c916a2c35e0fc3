#include "platform/Clock.h"

#include <gtest/gtest.h>

#include "platform/Events.h"
#include "platform/Time.h"
#include "platform/Waits.h"

namespace {

TEST(Clock, ManualClockDrivesTicksSleepAndCounterUntilTheOverrideEnds) {
  platform::ManualClock manual(std::chrono::milliseconds(5000));
  {
    platform::ScopedClockOverride use(manual);
    EXPECT_EQ(GetTickCount64(), 5000u);
    Sleep(30000);  // returns at once, half a minute later
    EXPECT_EQ(GetTickCount64(), 35000u);
    manual.Advance(std::chrono::milliseconds(250));
    EXPECT_EQ(GetTickCount(), 35250u);

    LARGE_INTEGER counter{};
    LARGE_INTEGER frequency{};
    ASSERT_TRUE(QueryPerformanceCounter(&counter));
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(counter.QuadPart / frequency.QuadPart, 35);
  }
  EXPECT_TRUE(platform::CurrentClock().IsReal());
  EXPECT_NE(GetTickCount64(), 35250u);
}

TEST(Clock, WaitsOnAManualClockTimeOutWithoutBlocking) {
  platform::ManualClock manual(std::chrono::milliseconds(0));
  platform::ScopedClockOverride use(manual);
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);

  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSingleObject(event, 30000), WAIT_TIMEOUT);
  HANDLE both[] = {event, event};
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 10000), WAIT_TIMEOUT);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  EXPECT_EQ(GetTickCount64(), 40000u);

  SetEvent(event);
  EXPECT_EQ(WaitForSingleObject(event, 30000), WAIT_OBJECT_0);
  EXPECT_EQ(GetTickCount64(), 40000u);  // a signalled object costs no time
  CloseHandle(event);
}

// A fast clock runs by itself, a thousand times as fast as real time here:
// a minute of its sleep or of a wait's time-out passes in a fraction of the
// real minute, and its ticks never go back.
TEST(Clock, AFastClockRunsItsSpeedTimesAsFastAsRealTime) {
  platform::FastClock fast(1000);
  platform::ScopedClockOverride use(fast);
  EXPECT_FALSE(platform::CurrentClock().IsReal());
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);

  const auto started = std::chrono::steady_clock::now();
  const ULONGLONG before = GetTickCount64();
  Sleep(60000);
  const ULONGLONG slept = GetTickCount64();
  EXPECT_GE(slept - before, 60000u);
  EXPECT_EQ(WaitForSingleObject(event, 60000), WAIT_TIMEOUT);
  EXPECT_GE(GetTickCount64() - slept, 60000u);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60)) << "two clock minutes";

  SetEvent(event);
  EXPECT_EQ(WaitForSingleObject(event, 60000), WAIT_OBJECT_0);
  CloseHandle(event);
}

TEST(Clock, RealTicksMoveWithRealTime) {
  const ULONGLONG before = GetTickCount64();
  Sleep(20);
  const ULONGLONG after = GetTickCount64();
  EXPECT_GE(after - before, 20u);
  EXPECT_LT(after - before, 2000u);
}

}  // namespace
