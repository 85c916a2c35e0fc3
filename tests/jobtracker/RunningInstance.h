// A running job tracker instance in the test's own process: a machine
// directory with the sample printers and their texts, the sample colour
// printer's port on a scripted device, the program's resources, and a
// Master set up from a command line. The clock is manual, so a job start's
// wait passes at once.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "jobtracker/startup/Master.h"
#include "platform/Clock.h"
#include "tests/support/ScriptedDevice.h"
#include "tests/support/TempMachineDirectory.h"

namespace jobtrackertest {

class RunningInstanceTest : public ::testing::Test {
 protected:
  RunningInstanceTest();
  ~RunningInstanceTest() override;

  // Sets up a Master from the command line; fails the test when it does
  // not become the running instance.
  void StartInstance(const char16_t* commandLine = u"\"Qelvo Office Colour\" \"/s\"");
  // Ends the instance as the teardown of wWinMain does, and forgets it.
  void EndInstance();
  // Asks the device now and waits until the tracker window is told that
  // the job list changed. The listener posts that once the model's whole
  // bundle of changes is in, so the model then holds the device's lists
  // complete (reading them while the refresh thread writes could see a job
  // without its fields). Such messages already queued are taken off first;
  // the device must give another job list than the model has.
  void RefreshChangedJobList();

  testsupport::TempMachineDirectory m_machine;
  testsupport::ScriptedDevice m_device;
  platform::ManualClock m_clock;
  platform::ScopedClockOverride m_clockOverride{m_clock};
  std::unique_ptr<Master> m_master;
};

}  // namespace jobtrackertest
