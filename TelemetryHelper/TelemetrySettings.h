// The waits of the telemetry helper, each a setting in the environment with
// the program's normal value as its default (in milliseconds):
//
//   TUNVIK_HANDOFF_WAIT_MS  30000  how long a later process tries to hand
//                                  its line to the running master before it
//                                  sends the line itself
//   TUNVIK_IDLE_WAIT_MS     30000  how long the master waits for a line
//                                  before it ends (when nothing is queued)
//   TUNVIK_QUEUE_WAIT_MS     6000  how long the sending thread sleeps
//                                  between looks at the queue and at the
//                                  master's end
//   TUNVIK_THREAD_JOIN_MS   30000  how long the ending master waits for the
//                                  sending thread
//
// A value that is not a whole number from 1 to 86400000 is ignored (the
// default holds). Shorter waits let tests run in seconds.
#pragma once

#include <chrono>

#include "platform/WinTypes.h"

namespace telemetry {

struct TelemetrySettings {
  std::chrono::milliseconds handoffWait{30000};
  std::chrono::milliseconds idleWait{30000};
  std::chrono::milliseconds queueWait{6000};
  std::chrono::milliseconds threadJoinWait{30000};

  // Reads the environment.
  static TelemetrySettings FromEnvironment();
};

// The process's settings, read from the environment on first use.
const TelemetrySettings& GetTelemetrySettings();

// A wait in the DWORD milliseconds that kernel waits take.
DWORD WaitMilliseconds(std::chrono::milliseconds wait);

}  // namespace telemetry
