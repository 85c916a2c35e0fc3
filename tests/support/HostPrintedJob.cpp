/*
 * Runs the driver host as a child process and gets the printed job by way of its report, which
 * names the spool file. The other two functions cut the bytes of such a job: one measures the
 * ticket at its start, the other takes out the PostScript.
 */
#include "tests/support/HostPrintedJob.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TestFiles.h"

namespace testsupport {

namespace {

constexpr const char* UEL = "\x1b%-12345X";

}  // namespace

HostPrintedJob PrintWithDriverHost(const TempMachineDirectory& machine, const std::string& printer,
                                   const std::filesystem::path& document, const std::string& settings,
                                   const std::vector<std::string>& extraEnvironment) {
  const std::filesystem::path settingsFile = machine.Path("job.settings");
  WriteWholeFile(settingsFile, settings);
  const std::filesystem::path bin = BuildBinDirectory();
  ChildProcess host(bin / "DriverHost",
                    {"--printer", printer, "--install", bin.string(), "--document", document.string(), "--job",
                     settingsFile.string()},
                    extraEnvironment);
  HostPrintedJob result;
  result.exitCode = host.Wait();
  result.report = host.Output() + host.Errors();
  if (result.exitCode != 0) return result;
  // The path runs from after the last such marker to the line end: " spooled to /a/b" gives
  // "/a/b". Without the marker the job stays empty although the exit code is 0.
  const std::string marker = " spooled to ";
  const size_t at = result.report.rfind(marker);
  if (at == std::string::npos) return result;
  const size_t end = result.report.find('\n', at);
  result.job = ReadWholeFile(result.report.substr(at + marker.size(), end - at - marker.size()));
  return result;
}

size_t JobTicketLength(const std::string& job) {
  const std::string end = "</job-ticket>\n";
  // rfind with position 0 tests only the start of the text.
  if (job.rfind("<?xml", 0) != 0) return 0;
  const size_t at = job.find(end);
  return at == std::string::npos ? 0 : at + end.size();
}

std::string PostScriptBody(const std::string& job) {
  size_t start = job.rfind("%!PS", 0) == 0 ? 0 : job.find("\n%!PS");
  if (start == std::string::npos) return {};
  // The match begins at the line break before "%!PS", so step over it: in "ab\n%!PS" find gives 2
  // and the body starts at 3.
  if (start != 0) ++start;
  const size_t end = job.find(UEL, start);
  return job.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace testsupport
