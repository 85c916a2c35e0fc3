#include "jobtracker/startup/TrackerSettings.h"

#include "platform/WaitSetting.h"

namespace jobtracker {

TrackerSettings TrackerSettings::FromEnvironment() {
  TrackerSettings settings;
  platform::ReadWaitSetting("WENDAK_JOB_WAIT_MS", 0, settings.jobWait);
  platform::ReadWaitSetting("WENDAK_WINDOW_LOOKUP_MS", 0, settings.windowLookup);
  platform::ReadWaitSetting("WENDAK_HANDOFF_TIMEOUT_MS", 0, settings.handOffTimeout);
  return settings;
}

const TrackerSettings& GetTrackerSettings() {
  static const TrackerSettings settings = TrackerSettings::FromEnvironment();
  return settings;
}

}  // namespace jobtracker
