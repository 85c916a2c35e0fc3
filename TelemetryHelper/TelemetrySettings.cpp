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
  static const TelemetrySettings settings = TelemetrySettings::FromEnvironment();
  return settings;
}

DWORD WaitMilliseconds(std::chrono::milliseconds wait) {
  const long long count = wait.count();
  if (count <= 0) return 0;
  // Never INFINITE (0xFFFFFFFF): every wait of the helper ends.
  return count >= 0xFFFFFFFELL ? 0xFFFFFFFEu : static_cast<DWORD>(count);
}

}  // namespace telemetry
