/*
 * Builds Tunvik's command line and environment and starts it as a child process. Each wait is
 * passed as decimal text, so the default idleMs becomes "TUNVIK_IDLE_WAIT_MS=1000".
 */
#include "tests/support/TunvikProcesses.h"

namespace testsupport {

std::filesystem::path TunvikPath() { return BuildBinDirectory() / "Tunvik"; }

std::vector<std::string> PrintEventArguments(const std::string& id, const std::string& extraStrings) {
  // extraStrings is appended as it stands and must bring its own semicolons: id "a" with "k|v;"
  // gives "id|a;k|v;".
  return {"Print|PrintEventType:Default", "1", "id|" + id + ";" + extraStrings, "NumberPages|2;"};
}

std::unique_ptr<ChildProcess> StartTunvik(const std::vector<std::string>& arguments,
                                          const std::filesystem::path& sink, const TunvikWaits& waits) {
  const std::vector<std::string> environment = {
      "QELVO_TELEMETRY_SINK=" + sink.string(),
      "TUNVIK_HANDOFF_WAIT_MS=" + std::to_string(waits.handoffMs),
      "TUNVIK_IDLE_WAIT_MS=" + std::to_string(waits.idleMs),
      "TUNVIK_QUEUE_WAIT_MS=" + std::to_string(waits.queueMs),
      "TUNVIK_THREAD_JOIN_MS=" + std::to_string(waits.joinMs),
  };
  return std::make_unique<ChildProcess>(TunvikPath(), arguments, environment);
}

}  // namespace testsupport
