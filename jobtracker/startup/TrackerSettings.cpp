#include "jobtracker/startup/TrackerSettings.h"

#include "platform/WaitSetting.h"

namespace jobtracker {
namespace {

constexpr long long kFastestClockSpeed = 1000;

// The speed is read as a whole number with the waits' rules (a count, not
// milliseconds), then held to its own range.
void ReadClockSpeed(unsigned& speed) {
  std::chrono::milliseconds value{speed};
  platform::ReadWaitSetting("WENDAK_CLOCK_SPEED", 1, value);
  if (value.count() <= kFastestClockSpeed) speed = static_cast<unsigned>(value.count());
}

}  // namespace

TrackerSettings TrackerSettings::FromEnvironment() {
  TrackerSettings settings;
  platform::ReadWaitSetting("WENDAK_JOB_WAIT_MS", 0, settings.jobWait);
  platform::ReadWaitSetting("WENDAK_WINDOW_LOOKUP_MS", 0, settings.windowLookup);
  platform::ReadWaitSetting("WENDAK_HANDOFF_TIMEOUT_MS", 0, settings.handOffTimeout);
  ReadClockSpeed(settings.clockSpeed);
  return settings;
}

const TrackerSettings& GetTrackerSettings() {
  static const TrackerSettings settings = TrackerSettings::FromEnvironment();
  return settings;
}

}  // namespace jobtracker
