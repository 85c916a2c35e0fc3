// The driver host run as a program on a machine directory, for tests that
// print a document through the plug-in and look at the job file: the host's
// job with a settings file, the job file's bytes, and the PostScript body
// of a job file.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/TempMachineDirectory.h"

namespace testsupport {

struct DriverHostRun {
  // The job file's bytes; empty when the host failed (the test has failed
  // then, with the host's report).
  std::string job;
  // What the host wrote, output and errors.
  std::string report;
};

// Prints the document on the printer of the machine with the settings
// (written to a file "job.settings" of the machine directory).
DriverHostRun PrintWithDriverHost(const TempMachineDirectory& machine, const std::string& printer,
                                  const std::filesystem::path& document, const std::string& settings);

// The PostScript body of a job file: from its first "%!PS" line to the UEL
// after it, or to the end; empty when it has no "%!PS" line.
std::string PostScriptBody(const std::string& job);

}  // namespace testsupport
