// The tracked jobs of a running instance on the sample colour printer
// (controller family 8430: ended jobs are looked up by tag on the device):
// a job ending on the scripted device, ages on the manual clock, the owner
// window, the notices' preferences and switch, and what a notice launch
// fills in and waits for. The notice window is a recorder here.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "jobtracker/startup/Master.h"
#include "jobtracker/startup/TrackerMessages.h"
#include "jobtracker/tracker/TrackerDlg.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Brannel/User.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/DeviceInterface.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "tests/jobtracker/RecordingNotice.h"
#include "tests/jobtracker/RunningInstance.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/WaitUntil.h"

namespace {

using jobtracker::NoticeRecord;
namespace uitest = platform::ui::test;

using jobtrackertest::RecordingNotice;

// StartForJob puts a RecordingNotice where the tracker keeps its notice window, so a test reads
// m_notice to see which notices would have opened, with which texts, and what was waited for or
// closed. Tests that need an ended job call DeviceEnds first and then make the tracker look at its
// jobs.
class TrackerJobsTest : public jobtrackertest::RunningInstanceTest {
 protected:
  TrackerDlg& Tracker() const { return *m_master->m_pTrackerDlg; }

  // A tracker started for the job; the notice recorder in place.
  void StartForJob(const char16_t* commandLine = u"\"Qelvo Office Colour\" \"T1\" \"Report.pdf\"") {
    m_device.SetState("\"connection\": 8202, \"tracksJobs\": true");
    StartInstance(commandLine);
    auto notice = std::make_unique<RecordingNotice>();
    // The raw pointer has to be taken before the move. From the next line on the tracker owns the
    // recorder, so m_notice may be used only while that tracker still holds it.
    m_notice = notice.get();
    Tracker().m_pNotice = std::move(notice);
    // Notices allowed, whichever road the sample printer's switch took.
    Tracker().m_bNotificationsEnabled = true;
  }

  // The device reports the job ended; waits until the device interface
  // has its answer.
  void DeviceEnds(const std::string& tag, int outcome) {
    // The state repeats the two values set by StartForJob, so only the ended job is new. For tag
    // T1 and outcome 8347 the added part reads "endedJobs": [{"tag": "T1", "outcome": 8347}].
    m_device.SetState("\"connection\": 8202, \"tracksJobs\": true, \"endedJobs\": [{\"tag\": \"" + tag +
                      "\", \"outcome\": " + std::to_string(outcome) + "}]");
    // The answer need not be there when this call returns, hence the polling below. A failed
    // ASSERT in this helper leaves only the helper; the calling test goes on to its own checks.
    Tracker().m_pDeviceInterface->ForcedRefreshDeviceStatus();
    ASSERT_TRUE(testsupport::WaitUntil([&] {
      JobStatus::_CompletedJob job;
      // Widening char by char is right for plain ASCII tags only.
      job.strJobTag = CQString(std::u16string(tag.begin(), tag.end()));
      return Tracker().m_pDeviceInterface->FindCompletedTessalJob(job);
    }));
  }

  void SetPreference(const char16_t* name, bool value) {
    User().StoreUserDataBooleanInRegistry(u"JobTracker", name, false, value);
  }

  // Null until StartForJob has run; not owned here.
  RecordingNotice* m_notice = nullptr;
};

// T1 comes from the command line and T2 from AddJobToTrack. Only T1 ends on the device, so the
// list must go from two jobs to one and keep T2, with one notice that carries T1's document name.
TEST_F(TrackerJobsTest, AJobEndingOnTheDeviceRaisesItsNoticeAndIsNoLongerTracked) {
  StartForJob();
  // A tag handed over in quotes is tracked without them.
  Tracker().AddJobToTrack(CQString(u"Other.pdf"), CQString(u"\"T2\""), CQString());
  ASSERT_EQ(Tracker().TrackedJobs().size(), 2u);
  EXPECT_EQ(Tracker().TrackedJobs()[1].tag, CQString(u"T2"));
  Tracker().CheckJobsToTrack();
  EXPECT_EQ(Tracker().TrackedJobs().size(), 2u) << "not ended yet";

  // The job was tracked as T1 and the device reports t1, so this passes only if tags are matched
  // without regard to case.
  DeviceEnds("t1", 10197);
  // SendMessageW returns after the window has handled the message, so the list and the recorder
  // can be checked at once without pumping.
  SendMessageW(Tracker().m_hDlg, jobtracker::WM_TRACKER_JOBS_CHANGED, 0, 0);
  ASSERT_EQ(Tracker().TrackedJobs().size(), 1u);
  EXPECT_EQ(Tracker().TrackedJobs()[0].tag, CQString(u"T2"));
  ASSERT_EQ(m_notice->opened.size(), 1u);
  const NoticeRecord& record = m_notice->opened[0];
  EXPECT_EQ(record.kind, 1);
  EXPECT_EQ(record.message, TextResourceLoader::LoadStringW(1698));
  EXPECT_EQ(record.jobName, CQString(u"Report.pdf"));
  EXPECT_EQ(record.printerLabel, g_strInstanceLabel);
  EXPECT_TRUE(record.fifthText.IsEmpty());
  EXPECT_TRUE(record.sixthText.IsEmpty());
}

// Each row runs a whole instance: start, end T1 with the row's outcome, check once. Outcome 8348,
// for example, must give one kind 2 notice with text 1640, while the unknown 1234 drops the job
// and opens nothing.
TEST_F(TrackerJobsTest, EndedOutcomesRaiseTheirKinds) {
  const struct {
    int outcome;
    int kind;  // 0: none
    UINT message;
  } cases[] = {{8347, 2, 86}, {8348, 2, 1640}, {8358, 3, 1468}, {1234, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome);
    StartForJob();
    DeviceEnds("T1", c.outcome);
    Tracker().CheckJobsToTrack();
    EXPECT_TRUE(Tracker().TrackedJobs().empty()) << "handled in every case";
    if (c.kind == 0) {
      EXPECT_TRUE(m_notice->opened.empty());
    } else {
      ASSERT_EQ(m_notice->opened.size(), 1u);
      EXPECT_EQ(m_notice->opened[0].kind, c.kind);
      EXPECT_EQ(m_notice->opened[0].message, TextResourceLoader::LoadStringW(c.message));
    }
    // Ending the instance lets the next row begin with its own tracker and an empty recorder, so
    // the expected size of 1 counts that row's notice alone.
    EndInstance();
  }
}

TEST_F(TrackerJobsTest, AJobTheDeviceNeverReportsGoesSilentlyAfter600Seconds) {
  StartForJob();
  // The age counts in whole seconds and the job goes once it exceeds 600. At 600.999 s it still
  // counts as 600 and stays; one millisecond more makes 601 and it is dropped.
  m_clock.Advance(std::chrono::seconds(600) + std::chrono::milliseconds(999));
  Tracker().CheckJobsToTrack();
  EXPECT_EQ(Tracker().TrackedJobs().size(), 1u) << "600 s";
  m_clock.Advance(std::chrono::milliseconds(1));
  Tracker().CheckJobsToTrack();
  EXPECT_TRUE(Tracker().TrackedJobs().empty()) << "601 s";
  EXPECT_TRUE(m_notice->opened.empty());
}

TEST_F(TrackerJobsTest, TheOwnerWindowComesToTheForegroundOnlyForAHandleThatIsThere) {
  StartForJob();
  HWND owner = CreateWindowExW(0, WC_STATICW, u"owner", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
  HWND other = CreateWindowExW(0, WC_STATICW, u"other", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
  HWND stale = CreateWindowExW(0, WC_STATICW, u"stale", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // Destroying the window leaves a number that was a real handle but no longer names a window,
  // which is a different case from zero or text that is no number.
  DestroyWindow(stale);
  // Gives the handle as decimal text, the form AddJobToTrack takes for the owner. LONG_PTR is as
  // wide as a pointer, so no bits are lost.
  const auto number = [](HWND window) {
    const std::string digits = std::to_string(reinterpret_cast<LONG_PTR>(window));
    return CQString(std::u16string(digits.begin(), digits.end()));
  };
  const std::u16string noForeground[] = {u"", u"0", u"x", number(stale).Str()};
  for (const auto& text : noForeground) {
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    // Another window is brought to the front before each text, so that any change made by
    // AddJobToTrack would show.
    SetForegroundWindow(other);
    Tracker().AddJobToTrack(CQString(u"Doc"), CQString(u"T2"), CQString(text));
    EXPECT_EQ(GetForegroundWindow(), other);
  }
  // The quotes around the number must be removed before it is read, as with the tags. The
  // foreground then moves from the other window to the owner.
  Tracker().AddJobToTrack(CQString(u"Doc"), CQString(u"T3"), CQString(u"\"") + number(owner) + CQString(u"\""));
  EXPECT_EQ(GetForegroundWindow(), owner);
  DestroyWindow(owner);
  DestroyWindow(other);
}

TEST_F(TrackerJobsTest, EachNoticeFollowsItsPreferencesAndTheNotificationSwitch) {
  enum Member { Completed, OtherWithText, WithDetail, Other, OtherWithDetail };
  // Completed needs the first preference, OtherWithText and OtherWithDetail the second, and
  // WithDetail either one; these four also need the switch. Other needs the second preference but
  // opens even with the switch off, as its first row shows.
  const struct {
    Member member;
    bool completedPreference;
    bool otherPreference;
    bool enabled;
    int kind;  // 0: none
  } cases[] = {
      {Completed, true, false, true, 1},       {Completed, false, true, true, 0},
      {Completed, true, true, false, 0},       {OtherWithText, false, true, true, 2},
      {OtherWithText, true, false, true, 0},   {OtherWithText, true, true, false, 0},
      {WithDetail, true, false, true, 2},      {WithDetail, false, true, true, 2},
      {WithDetail, false, false, true, 0},     {WithDetail, true, true, false, 0},
      {Other, false, true, false, 3},          {Other, true, false, true, 0},
      {OtherWithDetail, false, true, true, 2}, {OtherWithDetail, true, false, true, 0},
      {OtherWithDetail, true, true, false, 0},
  };
  StartForJob();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "member " << c.member << " completed " << c.completedPreference << " other "
                                    << c.otherPreference << " enabled " << c.enabled);
    // Preferences change while the tracker is running, so the rows pass only if they are read
    // again for each notice and not just once at the start.
    SetPreference(u"NotifyOnCompletedJobs", c.completedPreference);
    SetPreference(u"NotifyOnOtherJobs", c.otherPreference);
    Tracker().m_bNotificationsEnabled = c.enabled;
    // One tracker and one recorder serve all rows; without clearing, earlier notices would be
    // counted again.
    m_notice->opened.clear();
    const CQString name(u"Doc");
    switch (c.member) {
      case Completed:
        Tracker().NotifyJobCompleted(name);
        break;
      case OtherWithText:
        Tracker().NotifyOtherJobWithText(name, CQString(u"text"));
        break;
      case WithDetail:
        Tracker().NotifyJobWithDetail(name, CQString(u"detail"));
        break;
      case Other:
        Tracker().NotifyOtherJob(name);
        break;
      case OtherWithDetail:
        Tracker().NotifyOtherJobWithDetail(name, CQString(u"detail"));
        break;
    }
    if (c.kind == 0) {
      EXPECT_TRUE(m_notice->opened.empty());
      continue;
    }
    ASSERT_EQ(m_notice->opened.size(), 1u);
    EXPECT_EQ(m_notice->opened[0].kind, c.kind);
    // The caller's detail becomes the fifth text, while the sixth is a fixed resource text.
    if (c.member == WithDetail || c.member == OtherWithDetail) {
      EXPECT_EQ(m_notice->opened[0].fifthText, CQString(u"detail"));
      EXPECT_EQ(m_notice->opened[0].sixthText, TextResourceLoader::LoadStringW(1901));
    }
    if (c.member == Other) {
      EXPECT_EQ(m_notice->opened[0].sixthText, TextResourceLoader::LoadStringW(1301));
    }
  }
}

TEST_F(TrackerJobsTest, ALaunchTakesThePositionAndWaitsForTheShowingNoticeOnlyWithTheWaitFlag) {
  StartForJob();
  // A fifth text is passed on purpose to show that kind 3 drops it. No position has been stored
  // yet, so both coordinates must be the "no position" value.
  Tracker().LaunchFadeWindowMsg(CQString(u"m"), CQString(u"Doc"), g_strInstanceLabel, CQString(u"five"),
                                CQString(u"six"), 3);
  ASSERT_EQ(m_notice->opened.size(), 1u);
  EXPECT_EQ(m_notice->opened[0].x, jobtracker::kNoNoticePosition);
  EXPECT_EQ(m_notice->opened[0].y, jobtracker::kNoNoticePosition);
  EXPECT_TRUE(m_notice->opened[0].fifthText.IsEmpty()) << "kind 3 takes the sixth text only";
  EXPECT_EQ(m_notice->opened[0].sixthText, CQString(u"six"));
  EXPECT_TRUE(m_notice->opened[0].picturePath.IsEmpty()) << "the model names no picture folder";
  EXPECT_TRUE(m_notice->waits.empty()) << "no wait without the flag";
  // The launch closes the notice once even when it does not wait for it.
  EXPECT_EQ(m_notice->closes, 1);

  // One number holds both coordinates: x in the low 16 bits, y above them. Here (200 << 16) | 100
  // is 13107300, which must come back as x 100 and y 200.
  User().StoreUserDataLongInRegistry(u"JobTracker", u"Pos", false, (200 << 16) | 100);
  // The flag belongs to the job, but a launch goes by the tracker's own m_bWaitForNotice, so a
  // check has to run in between. The job has not ended or aged, so it is still in the list.
  Tracker().TrackedJobs()[0].waitForNotice = true;
  Tracker().CheckJobsToTrack();  // copies the flag
  ASSERT_TRUE(Tracker().m_bWaitForNotice);
  Tracker().LaunchFadeWindowMsg(CQString(u"m"), CQString(u"Doc"), g_strInstanceLabel, CQString(), CQString(), 1);
  EXPECT_EQ(m_notice->waits, std::vector<DWORD>{2000});
  ASSERT_EQ(m_notice->opened.size(), 2u);
  EXPECT_EQ(m_notice->opened[1].x, 100);
  EXPECT_EQ(m_notice->opened[1].y, 200);
}

TEST_F(TrackerJobsTest, TheNoticesPictureComesFromTheModelsPicturesInItsFolder) {
  // Path 7 is the folder and the picture list is split at the semicolon. "front.bmp; side.bmp"
  // gives front.bmp; a single name is used too but reported once; no list falls back to
  // MpdPrinterMimic.bmp. Without the folder the path stays empty and nothing is reported.
  const struct {
    const char* name;
    const char* paths;    // the product data's "paths"
    const char* mimics;   // its "PRINTER_MIMICS", or none
    const char16_t* file;  // the picture in the folder; null: no path at all
    size_t reports;
  } cases[] = {
      {"no pictures", R"({"7": "pictures"})", nullptr, u"MpdPrinterMimic.bmp", 0},
      {"both pictures: the first", R"({"7": "pictures"})", "front.bmp; side.bmp", u"front.bmp", 0},
      {"one picture: reported, and used", R"({"7": "pictures"})", "front.bmp", u"front.bmp", 1},
      {"no folder", R"({})", "front.bmp; side.bmp", nullptr, 0},
  };
  StartForJob();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fragment brings its own trailing comma, so the model text stays valid JSON whether it is
    // there or left out.
    const std::string info =
        c.mimics != nullptr ? std::string(R"("info": {"PRINTER_MIMICS": ")") + c.mimics + R"("}, )" : std::string();
    const std::string model = std::string(R"({"productData": {"modelName": "Test", "productCode": "M130", )") +
                              R"("controllerFamily": 8430, )" + info + R"("paths": )" + c.paths + "}}";
    ASSERT_TRUE(Tracker().m_ProductData.InitializeFromText(model, CQString(u"test model")));
    // Created anew for each row and after the model is loaded, so it counts only what this launch
    // reports.
    testsupport::ReportRecorder reports;
    Tracker().LaunchFadeWindowMsg(CQString(u"m"), CQString(u"Doc"), g_strInstanceLabel, CQString(), CQString(), 1);
    const CQString picture = m_notice->opened.back().picturePath;
    if (c.file == nullptr) {
      EXPECT_TRUE(picture.IsEmpty());
    } else {
      CQString folder;
      // The folder is asked from the same product data, so the expected path holds however
      // "pictures" is resolved.
      ASSERT_TRUE(Tracker().m_ProductData.GetPath(7, folder));
      EXPECT_EQ(picture, folder + CQString(u"\\") + CQString(c.file));
    }
    EXPECT_EQ(reports.AssertionsFrom("TrackerDlg::LaunchFadeWindowMsg").size(), c.reports);
  }
}

TEST_F(TrackerJobsTest, TheWindowTitleNamesThePrinter) {
  StartForJob();
  for (const bool alternate : {false, true}) {
    Tracker().m_bAlternateTitle = alternate;
    CQString title;
    const CQString& built = Tracker().BuildWindowTitle(title, CQString(u"Office A"));
    // Compares addresses: the result must be the caller's own string, not a copy.
    EXPECT_EQ(&built, &title);
    CQString expected;
    expected.Format(brannel::FormatText::Trusted(TextResourceLoader::LoadStringW(alternate ? 3248 : 3276).GetString()),
                    CQString(u"Office A"));
    EXPECT_EQ(title, expected);
  }
}

}  // namespace
