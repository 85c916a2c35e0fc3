/*
 * Reads the helper's waits from the environment once per process and converts them for kernel
 * waits.
 */
#include "TelemetryHelper/TelemetrySettings.h"

#include "platform/WaitSetting.h"

namespace telemetry {

TelemetrySettings TelemetrySettings::FromEnvironment() {
  TelemetrySettings settings;
  platform::ReadWaitSetting("TUNVIK_HANDOFF_WAIT_MS", 1, settings.handoffWait);
  platform::ReadWaitSetting("TUNVIK_IDLE_WAIT_MS", 1, settings.idleWait);
  platform::ReadWaitSetting("TUNVIK_QUEUE_WAIT_MS", 1, settings.queueWait);
  platform::ReadWaitSetting("TUNVIK_THREAD_JOIN_MS", 1, settings.threadJoinWait);
  return settings;
}

const TelemetrySettings& GetTelemetrySettings() {
  // Initialized once even when several threads arrive together; a change to the environment after
  // the first call has no effect.
  static const TelemetrySettings settings = TelemetrySettings::FromEnvironment();
  return settings;
}

DWORD WaitMilliseconds(std::chrono::milliseconds wait) { return platform::WaitSettingMilliseconds(wait); }

}  // namespace telemetry
