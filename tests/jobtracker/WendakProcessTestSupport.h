// What the process tests of the job tracker share: a machine directory of
// their own with the sample printers and tracing on, the sample colour
// printer's port on a scripted device, Wendak started with short waits, and
// what can be seen of a running instance from outside (its tray icon record,
// its main window, the jobs its trace names).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/UiTypes.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScriptedDevice.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TraceSettings.h"

namespace jobtrackertest {

inline const std::string kPrinter = "Qelvo Office Colour";

// The running instance's main window for the printer (and device), found
// as a later instance finds it; null when none runs.
HWND FindInstance(const std::string& printer, const std::string& device = "");

class WendakProcessTest : public ::testing::Test {
 protected:
  WendakProcessTest();

  // Wendak with the arguments and the job wait of 0 ms (unless the extra
  // environment sets it).
  std::unique_ptr<testsupport::ChildProcess> Start(const std::vector<std::string>& arguments,
                                                   const std::vector<std::string>& environment = {}) const;

  // Waits until the process shows its tray icon with the tip of a set-up
  // instance (the tracker title); false when it ended first.
  bool WaitUntilRunning(testsupport::ChildProcess& process) const;
  // The tip of the process's tray icon, or nothing when it has none.
  std::optional<std::string> TrayTip(pid_t process) const;

  // Waits until the trace names the job's tag (tests give each job a tag
  // of its own, which only the running instance's trace of a kept job
  // holds).
  bool WaitForJob(const std::string& tag) const;
  // How many times the trace names the tag.
  int JobsTraced(const std::string& tag) const;


  std::string Trace() const;

  testsupport::TempMachineDirectory m_machine;
  testsupport::ScriptedDevice m_device;
  testsupport::ScopedTraceConfiguration m_trace;
  std::filesystem::path m_traceFile;
};

}  // namespace jobtrackertest
