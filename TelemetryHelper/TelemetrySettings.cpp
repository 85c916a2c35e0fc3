#include "TelemetryHelper/TelemetrySettings.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace telemetry {

namespace {

constexpr long long kLongestWait = 86400000;  // one day

void ReadWait(const char* variable, std::chrono::milliseconds& wait) {
  const char* text = std::getenv(variable);
  if (!text || !*text) return;
  long long value = 0;
  const char* end = text + std::strlen(text);
  auto [stop, error] = std::from_chars(text, end, value);
  if (error != std::errc() || stop != end || value < 1 || value > kLongestWait) return;
  wait = std::chrono::milliseconds(value);
}

}  // namespace

TelemetrySettings TelemetrySettings::FromEnvironment() {
  TelemetrySettings settings;
  ReadWait("TUNVIK_HANDOFF_WAIT_MS", settings.handoffWait);
  ReadWait("TUNVIK_IDLE_WAIT_MS", settings.idleWait);
  ReadWait("TUNVIK_QUEUE_WAIT_MS", settings.queueWait);
  ReadWait("TUNVIK_THREAD_JOIN_MS", settings.threadJoinWait);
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
