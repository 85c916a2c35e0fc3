// The process entry on this platform: the arguments become the one Windows
// command line again, exactly as the launcher wrote it, and wWinMain runs
// with it.
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "TelemetryHelper/CommandLineBuilder.h"
#include "TelemetryHelper/Main.h"
#include "TelemetryHelper/TelemetryMaster.h"
#include "TelemetryHelper/TelemetryTrace.h"
#include "platform/TextConversion.h"

int main(int argc, char** argv) {
  std::vector<std::u16string> arguments;
  for (int n = 1; n < argc; ++n) arguments.push_back(platform::Utf8ToUtf16(argv[n]));
  std::optional<std::u16string> line = telemetry::BuildWindowsCommandLine(arguments);
  if (!line) {
    TELEMETRY_TRACE("TelemetryHelper::main",
                    u"The first argument cannot be written as the first argument of a command line; nothing is sent");
    return 0;
  }
  const int result = wWinMain(nullptr, nullptr, line->data(), 0);
  // As on Windows, the end of the program ends a sending thread that is
  // still busy, without waiting for it.
  if (Master::IsSendingThreadStillRunning()) ::_exit(result);
  return result;
}
