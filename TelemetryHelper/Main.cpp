/*
 * Carries one command line to the sending code and traces how long that took. With no process
 * state already running, this process handles the line itself; otherwise it offers the line to the
 * existing instance first. Both paths then meet at the release of the instance mutex.
 */
#include "TelemetryHelper/Main.h"

#include <chrono>
#include <string>

#include "TelemetryHelper/TelemetryMaster.h"
#include "TelemetryHelper/TelemetryTrace.h"

namespace {

long MicrosecondsSince(std::chrono::steady_clock::time_point start) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace

int wWinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
  const std::u16string line = commandLine ? std::u16string(commandLine) : std::u16string();
  // A null or empty command line ends here, before a Master is constructed.
  if (line.empty()) return 0;

  TELEMETRY_TRACE("wWinMain", u"START : TelemetryHelper::WinMain");
  {
    Master master;
    if (!master.IsProcessStateRunning()) {
      const auto start = std::chrono::steady_clock::now();
      master.ProcessMessageFromNewInstance(line);
      TELEMETRY_TRACE("wWinMain",
                      u"TimeTaken to TelemetryHelper::WinMain::ProcessMessageFromNewInstance : %ld",
                      MicrosecondsSince(start));
    } else {
      const auto start = std::chrono::steady_clock::now();
      // When the hand-over answers false, this process handles the line itself, so the time traced
      // below can cover both attempts.
      if (!master.SendMessageToExistingInstance(line)) master.ProcessMessageFromNewInstance(line);
      TELEMETRY_TRACE("wWinMain",
                      u"TimeTaken to TelemetryHelper::WinMain::SendMessageToExistingInstance : %ld",
                      MicrosecondsSince(start));
    }
    master.ReleaseInstanceMutex();
    TELEMETRY_TRACE("wWinMain", u"END : TelemetryHelper::WinMain");
  }
  return 0;
}
