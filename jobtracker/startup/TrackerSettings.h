// The job tracker's waits, each a setting in the environment with the
// program's normal value as its default (milliseconds):
//
//   WENDAK_JOB_WAIT_MS          5000  how long a process started for a job
//                                     sleeps before it looks for a running
//                                     instance
//   WENDAK_WINDOW_LOOKUP_MS    10000  how long a process that finds the
//                                     instance mutex taken but no window
//                                     keeps looking for the window before
//                                     it gives up (the running instance is
//                                     still setting itself up)
//   WENDAK_HANDOFF_TIMEOUT_MS  30000  how long a hand-off message waits for
//                                     the running instance's answer
//
// A value that is not a whole number from 0 to 86400000 is ignored (the
// default holds). Shorter waits let tests run in seconds.
//
// One more setting serves tests only:
//
//   WENDAK_CLOCK_SPEED  1  how many times as fast as real time the process
//                          clock runs (ticks, sleeps, timers, waits' time-outs,
//                          the device's polling), a whole number from 1 to
//                          1000; anything else is ignored. Above 1 the program
//                          runs on a fast clock (platform/Clock.h), so that a
//                          test lives through its notices and polling periods
//                          in a fraction of the time.
#pragma once

#include <chrono>

namespace jobtracker {

struct TrackerSettings {
  std::chrono::milliseconds jobWait{5000};
  std::chrono::milliseconds windowLookup{10000};
  std::chrono::milliseconds handOffTimeout{30000};
  unsigned clockSpeed = 1;

  // Reads the environment.
  static TrackerSettings FromEnvironment();
};

// The process's settings, read from the environment on first use.
const TrackerSettings& GetTrackerSettings();

}  // namespace jobtracker
