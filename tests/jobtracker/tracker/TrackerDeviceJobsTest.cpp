// Jobs followed on the sample mono printer through the device's job list
// and alerts as the scripted device serves them: lookup C (by name and
// owner), lookup B (by tag, on a device with "QBDS_SUPPORT"), the attention
// check for held jobs and alerts, and the device's polling periods on the
// instance's clock. The notice window is a recorder.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "jobtracker/tracker/TrackerDlg.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Brannel/User.h"
#include "outside/Coldra/DeviceInterface.h"
#include "tests/jobtracker/RecordingNotice.h"
#include "tests/jobtracker/RunningInstance.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TextEdits.h"

namespace {

using testsupport::ScriptedDevice;

constexpr const char* kMonoModelFile = "spool/drivers/x64/3/QelvoMonoCompact2100.qmodel.json";

std::string Me() { return User::GetCurrentUserName().ToUtf8(); }

class TrackerDeviceJobsTest : public jobtrackertest::RunningInstanceTest {
 protected:
  TrackerDeviceJobsTest() { testsupport::SetSamplePrinterPort(m_machine, "Qelvo Mono Compact", m_device.Address()); }

  TrackerDlg& Tracker() const { return *m_master->m_pTrackerDlg; }

  // An instance following the job; the device lists nothing yet.
  void StartForJob(const char16_t* tagAndName, bool searchesByTag) {
    if (searchesByTag && !m_searchesByTag) {
      m_machine.WriteFile(kMonoModelFile, testsupport::ReplacedOnce(m_machine.ReadFile(kMonoModelFile),
                                                                    "\"QBDS_SUPPORT\": \"\"", "\"QBDS_SUPPORT\": \"1\""));
      m_searchesByTag = true;
    }
    ASSERT_EQ(searchesByTag, m_searchesByTag) << "the cases by tag come last";
    m_device.SetState("\"connection\": 8202, \"tracksJobs\": true");
    m_device.SetJobs("");
    StartInstance((std::u16string(u"\"Qelvo Mono Compact\" ") + tagAndName).c_str());
    auto notice = std::make_unique<jobtrackertest::RecordingNotice>();
    m_notice = notice.get();
    Tracker().m_pNotice = std::move(notice);
    Tracker().m_bNotificationsEnabled = true;
  }

  // The device lists the jobs (and alerts); waits until the model has them
  // and runs the tracker's two passes as a change of the job list does.
  void DeviceGives(const std::string& jobs, const std::string& alerts = "") {
    m_device.SetJobs(jobs);
    m_device.SetState("\"connection\": 8202, \"tracksJobs\": true" +
                      (alerts.empty() ? std::string() : ", \"alerts\": " + alerts));
    ASSERT_NO_FATAL_FAILURE(RefreshChangedJobList());
    Tracker().CheckJobsNeedingAttention();
    Tracker().CheckJobsToTrack();
  }

  jobtrackertest::RecordingNotice* m_notice = nullptr;
  bool m_searchesByTag = false;
};

TEST_F(TrackerDeviceJobsTest, JobsAreFoundInTheDevicesListAndRaiseTheirNotices) {
  const struct {
    const char* name;
    const char16_t* tagAndName;
    bool searchesByTag;
    std::string jobs;
    std::string alerts;
    int kind;        // 0: no notice
    UINT message;    // 0: the alert's title
    UINT fifthText;  // 0: none
    bool stillTracked;
  } cases[] = {
      {"C: the user's job of that name completed", u"\"\" \"Report.pdf\"", false,
       R"([{"name": "Report.pdf", "owner": ")" + Me() + R"(", "state": 8359, "reasons": [10197]}])", "", 1, 1698, 0,
       false},
      {"C: another user's job of that name is not it", u"\"\" \"Report.pdf\"", false,
       R"([{"name": "Report.pdf", "owner": "someone-else", "state": 8359, "reasons": [10197]}])", "", 0, 0, 0, true},
      {"C: still under way", u"\"\" \"Report.pdf\"", false,
       R"([{"name": "Report.pdf", "owner": ")" + Me() + R"(", "state": 8355}])", "", 0, 0, 0, true},
      {"B: the tag without case, completed with warnings", u"\"T1\" \"Report.pdf\"", true,
       R"([{"tag": "t1", "name": "Other", "owner": "x", "state": 8359, "reasons": [10205]}])", "", 2, 4748, 0, false},
      {"B: held for a passcode", u"\"T1\" \"Report.pdf\"", true,
       R"([{"tag": "T1", "state": 8354, "reasons": [11214]}])", "", 4, 4747, 747, true},
      {"B: printing under a device alert", u"\"T1\" \"Report.pdf\"", true, R"([{"tag": "T1", "state": 8355}])",
       R"([{"title": "Supplies", "severity": 9940, "kind": 9951}, {"title": "Paper jam", "severity": 9940, "kind": 9950}])",
       4, 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartForJob(c.tagAndName, c.searchesByTag);
    DeviceGives(c.jobs, c.alerts);
    if (c.kind == 0) {
      EXPECT_TRUE(m_notice->opened.empty());
    } else {
      ASSERT_EQ(m_notice->opened.size(), 1u);
      const jobtracker::NoticeRecord& record = m_notice->opened[0];
      EXPECT_EQ(record.kind, c.kind);
      EXPECT_EQ(record.message, c.message != 0 ? TextResourceLoader::LoadStringW(c.message) : CQString(u"Paper jam"));
      EXPECT_EQ(record.fifthText,
                c.fifthText != 0 ? TextResourceLoader::LoadStringW(c.fifthText) : CQString());
    }
    EXPECT_EQ(Tracker().TrackedJobs().size(), c.stillTracked ? 1u : 0u);
    EndInstance();
  }
}

// While a job is followed the device is asked every 5000 ms; once the last
// job went, every 30000 ms: the times in the device's log.
TEST_F(TrackerDeviceJobsTest, TheDeviceIsPolledEvery5000MsWhileAJobIsFollowedThenEvery30000) {
  StartForJob(u"\"\" \"Report.pdf\"", false);
  const auto asked = [&] { return m_device.RequestCount(ScriptedDevice::kStatePath); };
  const std::uint64_t start = m_clock.SteadyMilliseconds();
  const int before = asked();
  for (int poll = 1; poll <= 2; ++poll) {
    m_clock.Advance(std::chrono::milliseconds(5000));
    ASSERT_TRUE(m_device.WaitForRequests(ScriptedDevice::kStatePath, before + poll));
  }
  // The job ends; the next pass lets it go and slows the polling down.
  DeviceGives(R"([{"name": "Report.pdf", "owner": ")" + Me() + R"(", "state": 8359, "reasons": [10197]}])");
  ASSERT_TRUE(Tracker().TrackedJobs().empty());
  const int afterEnd = asked();
  const std::uint64_t ended = m_clock.SteadyMilliseconds();
  m_clock.Advance(std::chrono::milliseconds(29999));
  Tracker().m_pDeviceInterface->ForcedRefreshDeviceStatus();  // marks 29,999 ms in the log
  ASSERT_TRUE(m_device.WaitForRequests(ScriptedDevice::kStatePath, afterEnd + 1));
  m_clock.Advance(std::chrono::milliseconds(30000));
  ASSERT_TRUE(m_device.WaitForRequests(ScriptedDevice::kStatePath, afterEnd + 2));

  std::vector<std::uint64_t> times = m_device.RequestTimes(ScriptedDevice::kStatePath);
  ASSERT_EQ(times.size(), static_cast<std::size_t>(afterEnd + 2));
  EXPECT_EQ(times[before] - start, 5000u);
  EXPECT_EQ(times[before + 1] - start, 10000u);
  EXPECT_EQ(times[afterEnd] - ended, 29999u) << "no poll at 5000 ms once no job is followed";
  EXPECT_EQ(times[afterEnd + 1] - ended, 59999u);
}

}  // namespace
