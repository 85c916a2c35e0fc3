/*
 * Reads a wait from the environment and fits waits into the DWORD that wait calls take.
 */
#include "platform/WaitSetting.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace platform {

void ReadWaitSetting(const char* variable, long long least, std::chrono::milliseconds& wait) {
  const char* text = std::getenv(variable);
  if (!text || !*text) return;
  long long value = 0;
  const char* end = text + std::strlen(text);
  auto [stop, error] = std::from_chars(text, end, value);
  // Requiring stop to reach end refuses trailing text: "50ms" parses as 50 but stops at the "m",
  // so the default holds.
  if (error != std::errc() || stop != end || value < least || value > kLongestWaitSettingMs) return;
  wait = std::chrono::milliseconds(value);
}

DWORD WaitSettingMilliseconds(std::chrono::milliseconds wait) {
  const long long count = wait.count();
  if (count <= 0) return 0;
  return count >= 0xFFFFFFFELL ? 0xFFFFFFFEu : static_cast<DWORD>(count);
}

}  // namespace platform
