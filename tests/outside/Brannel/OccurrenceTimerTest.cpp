// The occurrence timer on the injected clock: a key never seen has expired,
// a key just set has not until its interval has passed, keys are apart.
#include <gtest/gtest.h>

#include <chrono>

#include "outside/Brannel/QelvoUtilities.h"
#include "platform/Clock.h"

namespace {

TEST(OccurrenceTimer, AnIntervalExpiresWhenItsSecondsHavePassedSinceTheLastOccurrence) {
  platform::ManualClock clock;
  platform::ScopedClockOverride useClock(clock);
  QelvoUtilities::ResetOccurrences();
  const CQString key(u"Printer\\IP_1\\QPaperCaps");
  EXPECT_TRUE(QelvoUtilities::OccurrenceIntervalInSecondsHasExpired(key, 3)) << "never happened";
  QelvoUtilities::SetLastOccurrenceTimeToNow(key);
  EXPECT_FALSE(QelvoUtilities::OccurrenceIntervalInSecondsHasExpired(key, 3));
  EXPECT_TRUE(QelvoUtilities::OccurrenceIntervalInSecondsHasExpired(CQString(u"Printer\\IP_1\\QBinCaps"), 3));
  clock.Advance(std::chrono::milliseconds(2999));
  EXPECT_FALSE(QelvoUtilities::OccurrenceIntervalInSecondsHasExpired(key, 3));
  clock.Advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(QelvoUtilities::OccurrenceIntervalInSecondsHasExpired(key, 3));
  EXPECT_TRUE(QelvoUtilities::OccurrenceIntervalInSecondsHasExpired(key, 0));
  QelvoUtilities::ResetOccurrences();
}

}  // namespace
