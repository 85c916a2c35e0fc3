#include "jobtracker/startup/TrackerSettings.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace jobtracker {

namespace {

constexpr long long kLongestWait = 86400000;  // one day

void ReadWait(const char* variable, std::chrono::milliseconds& wait) {
  const char* text = std::getenv(variable);
  if (!text || !*text) return;
  long long value = 0;
  const char* end = text + std::strlen(text);
  auto [stop, error] = std::from_chars(text, end, value);
  if (error != std::errc() || stop != end || value < 0 || value > kLongestWait) return;
  wait = std::chrono::milliseconds(value);
}

}  // namespace

TrackerSettings TrackerSettings::FromEnvironment() {
  TrackerSettings settings;
  ReadWait("WENDAK_JOB_WAIT_MS", settings.jobWait);
  ReadWait("WENDAK_WINDOW_LOOKUP_MS", settings.windowLookup);
  ReadWait("WENDAK_HANDOFF_TIMEOUT_MS", settings.handOffTimeout);
  return settings;
}

const TrackerSettings& GetTrackerSettings() {
  static const TrackerSettings settings = TrackerSettings::FromEnvironment();
  return settings;
}

}  // namespace jobtracker
