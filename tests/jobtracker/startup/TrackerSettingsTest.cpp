// The program's settings from the environment: the clock speed that tests
// raise takes whole numbers from 1 to 1000 and ignores anything else.
#include "jobtracker/startup/TrackerSettings.h"

#include <gtest/gtest.h>

#include "tests/support/ScopedEnvironment.h"

namespace {

TEST(TrackerSettings, ClockSpeedTakesWholeNumbersFrom1To1000) {
  const struct {
    const char* value;  // null: unset
    unsigned speed;
  } cases[] = {
      {nullptr, 1}, {"", 1},    {"20", 20}, {"1", 1},     {"1000", 1000}, {"0", 1},
      {"1001", 1},  {"-3", 1},  {"2x", 1},  {" 20", 1},   {"4294967297", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
    testsupport::ScopedEnvironment environment("WENDAK_CLOCK_SPEED", c.value);
    EXPECT_EQ(jobtracker::TrackerSettings::FromEnvironment().clockSpeed, c.speed);
  }
}

}  // namespace
