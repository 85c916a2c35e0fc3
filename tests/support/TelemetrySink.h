// A telemetry sink of the test's own: a file in a fresh machine directory
// that QELVO_TELEMETRY_SINK names for the life of the object (processes the
// test starts inherit it), and the records written to it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempMachineDirectory.h"

namespace testsupport {

class TelemetrySink {
 public:
  // A sink file of that name in a fresh machine directory.
  explicit TelemetrySink(const std::string& fileName = "sink.jsonl");
  TelemetrySink(const TelemetrySink&) = delete;
  TelemetrySink& operator=(const TelemetrySink&) = delete;

  // The sink file.
  const std::filesystem::path& Path() const { return m_path; }
  // The machine directory that holds the sink.
  const TempMachineDirectory& Machine() const { return m_machine; }
  // Every record, one a line (a line that is not JSON throws); none when the
  // file is missing.
  std::vector<nlohmann::json> Records() const;

 private:
  TempMachineDirectory m_machine;
  std::filesystem::path m_path;
  ScopedEnvironment m_variable;
};

}  // namespace testsupport
