// A device whose jobs and alerts change at every poll while the tracker
// follows a job, handles what the listener posts, and closes: fifty
// times over, with the data model checking that no notification reaches
// an observer that is gone (in that mode such a notification ends the
// process) and the sanitizer configuration watching every access.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "jobtracker/tracker/TrackerDlg.h"
#include "outside/Coldra/DataModelManager.h"
#include "platform/ui/MessageQueue.h"
#include "tests/jobtracker/RunningInstance.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/SampleMachine.h"

namespace {

using testsupport::ScriptedDevice;

// The device's lists at change n: n % 5 jobs, one of them the tracked one
// at every third change, and an alert at every other change.
std::string Jobs(int n) {
  std::string jobs = "[";
  for (int job = 0; job < n % 5; ++job) {
    if (job > 0) jobs += ", ";
    jobs += "{\"id\": " + std::to_string(job + 1) + ", \"name\": \"Doc" + std::to_string(job) +
            "\", \"owner\": \"someone\", \"state\": 8356" + (job == 0 && n % 3 == 0 ? ", \"tag\": \"T1\"" : "") + "}";
  }
  return jobs + "]";
}

std::string State(int n) {
  std::string state = "\"connection\": 8202, \"tracksJobs\": true";
  if (n % 2 == 0) state += ", \"alerts\": [{\"title\": \"Jam " + std::to_string(n) + "\", \"severity\": 9940, \"kind\": 9950}]";
  return state;
}

class TrackerStormTest : public jobtrackertest::RunningInstanceTest {
 protected:
  TrackerStormTest() { testsupport::SetSamplePrinterPort(m_machine, "Qelvo Mono Compact", m_device.Address()); }

  // Handles what reached the window's thread so far.
  static void Pump() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
};

TEST_F(TrackerStormTest, ADeviceChangingAtEveryPollWhileTheTrackerCloses) {
  constexpr int kRuns = 50;
  constexpr int kChangesPerRun = 12;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    m_device.SetState(State(0));
    m_device.SetJobs(Jobs(0));
    StartInstance(u"\"Qelvo Mono Compact\" \"T1\" \"Doc0\"");
    m_master->m_pTrackerDlg->m_pDataModel->SetStrictObserverChecks(true);
    m_master->m_pTrackerDlg->m_pDataModel->DeliverNotificationsOnOwnThread();
    // What the storm and the closing report (the start-up's own reports of
    // a printer seen for the first time are not the storm's).
    testsupport::ReportRecorder reports;

    // The device changes at every poll (5000 ms while a job is tracked);
    // the clock moves on with each change.
    std::atomic<bool> stop{false};
    std::thread device([&] {
      for (int change = 1; change <= kChangesPerRun && !stop; ++change) {
        m_device.SetJobs(Jobs(change));
        m_device.SetState(State(change));
        const int asked = m_device.RequestCount(ScriptedDevice::kStatePath);
        m_clock.Advance(std::chrono::milliseconds(5000));
        // Until the poll came, or the tracker is gone.
        while (!stop && !m_device.WaitForRequests(ScriptedDevice::kStatePath, asked + 1, std::chrono::milliseconds(20))) {
        }
      }
    });
    // The window's thread handles the listener's messages meanwhile, and the
    // tracker closes while the device may still be changing.
    for (int round = 0; round < run % 4 + 1; ++round) {
      m_device.WaitForRequests(ScriptedDevice::kStatePath, m_device.RequestCount(ScriptedDevice::kStatePath) + 1,
                               std::chrono::seconds(10));
      Pump();
    }
    EndInstance();
    stop = true;
    device.join();
    for (const ReportRecord& assertion : reports.Assertions()) {
      ADD_FAILURE() << assertion.method << " (" << assertion.file << ":" << assertion.line
                    << "): " << assertion.message.ToUtf8();
    }
  }
}

}  // namespace
