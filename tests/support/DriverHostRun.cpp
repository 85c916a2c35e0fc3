/*
 * Runs the driver host as a child process on one document and loads the job it spooled. The
 * settings go to the host in a file in the test's machine folder, and the job's path comes back in
 * the host's printed report. PostScriptBody then cuts the PostScript part out of such a job.
 */
#include "tests/support/DriverHostRun.h"

#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/TestFiles.h"

namespace testsupport {

namespace {

constexpr const char* UEL = "\x1b%-12345X";

}  // namespace

DriverHostRun PrintWithDriverHost(const TempMachineDirectory& machine, const std::string& printer,
                                  const std::filesystem::path& document, const std::string& settings) {
  const std::filesystem::path settingsFile = machine.Path("job.settings");
  WriteWholeFile(settingsFile, settings);
  const std::filesystem::path bin = BuildBinDirectory();
  ChildProcess host(bin / "DriverHost", {"--printer", printer, "--install", bin.string(), "--document",
                                         document.string(), "--job", settingsFile.string()});
  const int code = host.Wait();
  DriverHostRun run;
  run.report = host.Output() + host.Errors();
  if (code != 0) {
    // Records a test failure without throwing, so the caller goes on with the report and an empty
    // job.
    ADD_FAILURE() << "the host failed:\n" << run.report;
    return run;
  }
  const std::string marker = " spooled to ";
  // The last mention counts; the path runs from behind the marker to the end of that line.
  const size_t at = run.report.rfind(marker);
  const size_t end = run.report.find('\n', at);
  run.job = ReadWholeFile(run.report.substr(at + marker.size(), end - at - marker.size()));
  return run;
}

std::string PostScriptBody(const std::string& job) {
  // The header counts only at the start of the job or of a line, so printer commands may come
  // before it.
  size_t start = job.rfind("%!PS", 0) == 0 ? 0 : job.find("\n%!PS");
  if (start == std::string::npos) return {};
  if (start != 0) ++start;
  const size_t end = job.find(UEL, start);
  // Stops before the escape sequence that follows the PostScript, or takes the rest when there is
  // none.
  return job.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace testsupport
