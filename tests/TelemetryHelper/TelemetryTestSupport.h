// What the process tests of the telemetry helper share: a sink of their own
// in a machine directory of their own, Tunvik started with short waits, and
// the sink's records.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/ChildProcess.h"
#include "tests/support/TelemetrySink.h"
#include "tests/support/TunvikProcesses.h"

namespace telemetrytest {

using Waits = testsupport::TunvikWaits;
using testsupport::PrintEventArguments;
using testsupport::TunvikPath;

// One event the sink recorded.
struct SinkRecord {
  std::string event;
  long long process = 0;
  std::map<std::string, std::string> strings;
  nlohmann::json numbers;
  std::string Id() const;
};

class TelemetryProcessTest : public ::testing::Test {
 protected:
  // Tunvik writing to this test's sink.
  std::unique_ptr<testsupport::ChildProcess> StartHelper(const std::vector<std::string>& arguments,
                                                         const Waits& waits = Waits()) const;
  // Starts one helper per id, all at once; answers them with their ids.
  std::vector<std::pair<std::unique_ptr<testsupport::ChildProcess>, std::string>> StartBurst(
      const std::string& prefix, int count, const Waits& waits = Waits()) const;

  std::vector<SinkRecord> ReadSink() const;
  // Waits until the sink holds the id; the timeout only ends a wait for an
  // event that does not come.
  bool WaitForId(const std::string& id, std::chrono::milliseconds timeout = std::chrono::seconds(60)) const;

  // Turns tracing on, every category, for this test's processes (through
  // the machine's registry); answers the trace file.
  std::filesystem::path EnableTraceFile() const;

  // Each id exactly once, and nothing else.
  static void ExpectEachIdOnce(const std::vector<SinkRecord>& records, const std::vector<std::string>& ids);
  // Every process that sent events sent its own line first; answers the
  // number of such senders.
  static int ExpectSendersSendOwnLineFirst(const std::vector<SinkRecord>& records,
                                           const std::map<long long, std::string>& idOfProcess);

  std::filesystem::path ObjectsFolder() const;

  testsupport::TelemetrySink m_sink;
};

}  // namespace telemetrytest
