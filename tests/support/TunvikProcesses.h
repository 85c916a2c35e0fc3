// Tunvik, the telemetry helper, run as real processes by the tests and the
// benchmarks, with its waits given through its environment.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace testsupport {

// The waits Tunvik reads from TUNVIK_HANDOFF_WAIT_MS, TUNVIK_IDLE_WAIT_MS,
// TUNVIK_QUEUE_WAIT_MS and TUNVIK_THREAD_JOIN_MS; short ones by default.
struct TunvikWaits {
  int handoffMs = 20000;
  int idleMs = 1000;
  int queueMs = 100;
  int joinMs = 30000;
};

// The built program.
std::filesystem::path TunvikPath();

// The arguments of a print event whose "id" property is id; extraStrings
// ("key|value;" items) follow it.
std::vector<std::string> PrintEventArguments(const std::string& id, const std::string& extraStrings = "");

// Starts Tunvik with the arguments, writing to the sink, with the waits.
std::unique_ptr<ChildProcess> StartTunvik(const std::vector<std::string>& arguments,
                                          const std::filesystem::path& sink, const TunvikWaits& waits = TunvikWaits());

}  // namespace testsupport
