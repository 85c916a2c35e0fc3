/*
 * Starts the tracker as a child process and judges it from outside, by its tray record, its window
 * and its trace. The constructor prepares the machine directory and tracing before any child
 * starts. The waits poll the file system, and the job checks read the whole trace again each time.
 */
#include "tests/jobtracker/WendakProcessTestSupport.h"

#include <unistd.h>

#include "jobtracker/startup/TrackerCommandLine.h"
#include "platform/MachineDirectory.h"
#include "platform/TextConversion.h"
#include "platform/ui/Window.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TextLibraries.h"
#include "tests/support/WaitUntil.h"

namespace jobtrackertest {

namespace {

// Counts matches that do not overlap, as each search resumes behind the last match: "aa" is found
// twice in "aaaa", at 0 and 2. The part must not be empty, or the search would never advance.
int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

}  // namespace

WendakProcessTest::WendakProcessTest() {
  testsupport::CopySampleMachine(m_machine);
  testsupport::SetSamplePrinterPort(m_machine, kPrinter, m_device.Address());
  testsupport::InstallTextLibraries(platform::PrinterDriverDirectory() / "3" / "Qelvo" / "Language Data" / "V5.0");
  m_traceFile = m_machine.Path("trace.log");
  m_trace.Apply(platform::Utf8ToUtf16(m_traceFile.string()).c_str(), u"all");
}

std::unique_ptr<testsupport::ChildProcess> WendakProcessTest::Start(const std::vector<std::string>& arguments,
                                                                    const std::vector<std::string>& environment) const {
  // The variables given come first, so that they win over the defaults.
  std::vector<std::string> variables = environment;
  variables.insert(variables.end(), {"WENDAK_JOB_WAIT_MS=0", "WENDAK_WINDOW_LOOKUP_MS=30000"});
  return std::make_unique<testsupport::ChildProcess>(testsupport::BuildBinDirectory() / "Wendak", arguments,
                                                     variables);
}

// The icon's record is a file named after the process, so process 1234 has "1234-501" below the
// current user's folder. A missing file means no icon.
std::optional<std::string> WendakProcessTest::TrayTip(pid_t process) const {
  const std::filesystem::path record =
      m_machine.Root() / "users" / std::to_string(::geteuid()) / "shell" / "tray" / (std::to_string(process) + "-501");
  if (!std::filesystem::exists(record)) return std::nullopt;
  return testsupport::ReadWholeFile(record);
}

// An ended process also stops the polling, so that a failed start does not use up the whole wait.
// The second Running() then turns that case into false. A tip without the printer's name does not
// count as set up yet.
bool WendakProcessTest::WaitUntilRunning(testsupport::ChildProcess& process) const {
  return testsupport::WaitUntil([&] {
    if (!process.Running()) return true;
    std::optional<std::string> tip = TrayTip(process.Pid());
    return tip.has_value() && tip->find(kPrinter) != std::string::npos;
  }) && process.Running();
}

std::string WendakProcessTest::Trace() const { return testsupport::ReadWholeFile(m_traceFile); }

bool WendakProcessTest::WaitForJob(const std::string& tag) const {
  return testsupport::WaitUntil([&] { return JobsTraced(tag) > 0; });
}

// Counts plain text matches, so a tag must not be part of another one: "tag-1" would also be
// counted inside "tag-12".
int WendakProcessTest::JobsTraced(const std::string& tag) const {
  return Count(Trace(), tag);
}

// The instance name serves as the window's class name, so it must be built from the same printer
// and device as the instance's own. An empty device looks for an instance started without an
// address.
HWND FindInstance(const std::string& printer, const std::string& device) {
  jobtracker::TrackerCommandLine fields;
  fields.printerName = platform::Utf8ToUtf16(printer);
  fields.deviceAddress = platform::Utf8ToUtf16(device);
  const std::u16string name = jobtracker::TrackerInstanceName(u"Qelvo Job Tracker", fields);
  return FindWindowW(name.c_str(), nullptr);
}

}  // namespace jobtrackertest
