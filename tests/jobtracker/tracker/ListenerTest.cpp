// The listener: which tracker messages each notification posts and in which
// order, what it reports, what it registers for, and that no notification
// reaches it once it is gone, even while the model keeps delivering.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "jobtracker/startup/TrackerMessages.h"
#include "jobtracker/tracker/Listener.h"
#include "jobtracker/tracker/TrackerDlg.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/EventNotification.h"
#include "outside/Coldra/FeatureChangeNotification.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/NotificationBundle.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "tests/jobtracker/RunningInstance.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace jobtracker;

const SettingsInstanceId kCurrent(SETTINGS_INSTANCE_CURRENT);
const FeatureChangeId kValueChange(FEATURE_CHANGE_VALUE);

// A notification that fails while the listener looks at it.
class FailingNotification : public INotification {
 public:
  // All three questions throw, so the failure comes whichever of them the listener asks first.
  const EventNotification* AsEventNotification() const override { throw std::runtime_error("broken"); }
  const FeatureChangeNotification* AsFeatureChangeNotification() const override { throw std::runtime_error("broken"); }
  const NotificationBundle* AsNotificationBundle() const override { throw std::runtime_error("broken"); }
};

// A window that only collects what is posted to it.
class PostTarget {
 public:
  // A message-only window of a predefined class is enough: it needs no class registration and is
  // not shown. Its messages go to the queue of the thread that made it, so Take has to run on that
  // same thread.
  PostTarget() : m_window(CreateWindowExW(0, WC_STATICW, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)) {}
  ~PostTarget() { DestroyWindow(m_window); }
  PostTarget(const PostTarget&) = delete;
  PostTarget& operator=(const PostTarget&) = delete;

  HWND Window() const { return m_window; }
  // The messages posted so far, oldest first; they are taken out.
  std::vector<UINT> Take() const {
    std::vector<UINT> posted;
    // The filter leaves messages for other windows of this thread alone. The messages are removed
    // without being dispatched, so the window itself does not act on them.
    MSG message{};
    while (PeekMessageW(&message, m_window, 0, 0, PM_REMOVE)) posted.push_back(message.message);
    return posted;
  }

 private:
  HWND m_window;
};

std::shared_ptr<const INotification> Change(const SettingIdentifier& setting) {
  return std::make_shared<FeatureChangeNotification>(kCurrent, setting, kValueChange);
}

TEST(ListenerTest, EachNotificationPostsItsMessagesOncePerBundleInOrder) {
  using Entries = std::vector<std::shared_ptr<const INotification>>;
  // These settings name feature 279 below the items 0 to 9 of feature 866. A change deep inside
  // the list has to count as a change of 866, and ten of them still make one message.
  Entries tenJobChanges;
  for (int item = 0; item < 10; ++item) {
    SettingIdentifier jobState;
    jobState.PushFeatureWithIndex(866, item);
    jobState.PushFeature(279);
    tenJobChanges.push_back(Change(jobState));
  }
  // The table fixes which feature leads to which message: 866 to jobs, 879, 887 and 192 to status,
  // and 421 to both status and device state. The order posted is jobs, status, device state,
  // whatever the order of the entries, and each message comes at most once per bundle.
  const struct {
    const char* name;
    Entries entries;
    std::vector<UINT> posted;
    size_t reports;
  } cases[] = {
      {"ten job-list changes", tenJobChanges, {WM_TRACKER_JOBS_CHANGED}, 0},
      {"connection alone",
       {Change(SettingIdentifier(421))},
       {WM_TRACKER_STATUS_CHANGED, WM_TRACKER_DEVICE_STATE_CHANGED},
       0},
      {"status before jobs in the bundle: jobs first",
       {Change(SettingIdentifier(887)), Change(SettingIdentifier(866))},
       {WM_TRACKER_JOBS_CHANGED, WM_TRACKER_STATUS_CHANGED},
       0},
      {"alerts, status 192 and the connection: one status message",
       {Change(SettingIdentifier(879)), Change(SettingIdentifier(192)), Change(SettingIdentifier(421)),
        Change(SettingIdentifier(421))},
       {WM_TRACKER_STATUS_CHANGED, WM_TRACKER_DEVICE_STATE_CHANGED},
       0},
      {"an entry that is no feature change: reported and skipped",
       {std::make_shared<EventNotification>(EventId(21041)), Change(SettingIdentifier(192))},
       {WM_TRACKER_STATUS_CHANGED},
       1},
      {"an unwatched feature", {Change(SettingIdentifier(46))}, {}, 0},
  };
  PostTarget target;
  // No feature services are given, as the test calls ProcessNotification itself. One listener
  // serves all cases, so a change remembered from one bundle would show up as an extra message in
  // the next.
  Listener listener(target.Window(), nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new recorder for each case keeps the reports of earlier cases out of the count.
    testsupport::ReportRecorder reports;
    NotificationBundle bundle;
    for (const auto& entry : c.entries) bundle.Add(entry);
    listener.ProcessNotification(bundle, Listener::kChangeNumber);
    EXPECT_EQ(target.Take(), c.posted);
    const auto assertions = reports.AssertionsFrom("Listener::ProcessNotification");
    // This has to stop the test on a mismatch, because the first element is read below.
    ASSERT_EQ(assertions.size(), c.reports);
    if (c.reports != 0) {
      EXPECT_EQ(assertions[0].expression, CQString(u"poNotification"));
    }
  }
}

TEST(ListenerTest, EventsAndFailures) {
  PostTarget target;
  Listener listener(target.Window(), nullptr);
  testsupport::ReportRecorder reports;

  // Event 21041 asks for a connection check. Any other event, such as 21002 below, is ignored
  // without a report, unlike an event inside a bundle of changes.
  listener.ProcessNotification(EventNotification(EventId(21041)), Listener::kEventNumber);
  EXPECT_EQ(target.Take(), std::vector<UINT>{WM_TRACKER_CHECK_CONNECTION});
  listener.ProcessNotification(EventNotification(EventId(21002)), Listener::kEventNumber);
  EXPECT_TRUE(target.Take().empty()) << "another event";
  EXPECT_TRUE(reports.Assertions().empty());

  // A failure inside: reported, and nothing posted, not even for the
  // changes of the bundle looked at before it.
  FailingNotification failing;
  listener.ProcessNotification(failing, Listener::kEventNumber);
  NotificationBundle bundle;
  bundle.Add(Change(SettingIdentifier(866)));
  // The good change comes first on purpose: posting must wait until the whole bundle has been
  // looked at, or the jobs message would already be out when this entry throws.
  bundle.Add(std::make_shared<FailingNotification>());
  EXPECT_NO_THROW(listener.ProcessNotification(bundle, Listener::kChangeNumber));
  EXPECT_TRUE(target.Take().empty());
  // One report comes from the failing notification sent alone and one from the bundle; neither
  // exception may leave the listener.
  EXPECT_EQ(reports.AssertionsFrom("Listener::ProcessNotification").size(), 2u);
}

class TrackerListenerTest : public jobtrackertest::RunningInstanceTest {
 protected:
  // Both helpers go through the running instance, so a test has to call StartInstance before it
  // uses them.
  TrackerDlg& Tracker() const { return *m_master->m_pTrackerDlg; }
  FeatureServices& Features() const { return Tracker().m_pDataModel->GetFeatureServices(); }
};

TEST_F(TrackerListenerTest, TheWindowsListenerRegistersForTheEventAndTheWatchedSettings) {
  StartInstance();
  ASSERT_NE(Tracker().m_pListener, nullptr);
  const std::vector<ObserverRegistrationInfo> registrations = Features().GetRegistrations(*Tracker().m_pListener);
  // One event and five settings are expected. The test stops here on another count, since the
  // entries are read by index below.
  ASSERT_EQ(registrations.size(), 6u);
  EXPECT_TRUE(registrations[0].isEvent);
  EXPECT_EQ(registrations[0].eventEnum, 21041);
  EXPECT_EQ(registrations[0].number, Listener::kEventNumber);
  // The order matters, as each entry is compared with the registration at the same place. Setting
  // 421 is the one registered without a second argument.
  const SettingIdentifier watched[] = {SettingIdentifier(879, 1), SettingIdentifier(887, 1), SettingIdentifier(866, 1),
                                       SettingIdentifier(192, 1), SettingIdentifier(421)};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // Index 0 is the event, so the settings start one place later.
    const ObserverRegistrationInfo& registration = registrations[i + 1];
    EXPECT_FALSE(registration.isEvent);
    EXPECT_EQ(registration.instanceEnum, SETTINGS_INSTANCE_CURRENT);
    EXPECT_EQ(registration.changeEnum, FEATURE_CHANGE_VALUE);
    EXPECT_EQ(registration.setting, watched[i]);
    EXPECT_EQ(registration.number, Listener::kChangeNumber);
  }
}

TEST_F(TrackerListenerTest, AChangeOfTheModelReachesTheWindowAsOneMessageEach) {
  StartInstance();
  PostTarget target;
  // This listener works beside the tracker's own one and posts to a separate window, so its
  // messages can be counted. It is declared after the target and so is destroyed first, while the
  // window still exists.
  Listener listener(target.Window(), &Features());
  // The changes made between the two calls arrive together as one bundle, which is why two changes
  // of 866 give a single jobs message.
  Features().BeginMassSet();
  Features().PostFeatureChange(kCurrent, SettingIdentifier(866), kValueChange);
  Features().PostFeatureChange(kCurrent, SettingIdentifier(866), kValueChange);
  Features().PostFeatureChange(kCurrent, SettingIdentifier(887), kValueChange);
  Features().EndMassSet();
  // The event is raised after the bundle is closed, so its message marks the end of what the test
  // has to wait for.
  Features().RaiseEvent(EventId(21041));
  std::vector<UINT> posted;
  // Delivery runs on the model's thread, so the messages are collected over several tries until
  // the event's message is the last one seen.
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    for (UINT message : target.Take()) posted.push_back(message);
    return !posted.empty() && posted.back() == WM_TRACKER_CHECK_CONNECTION;
  }));
  // Changes the model made while the instance started may still be on
  // their way and come first; the bundle and the event come last, in order.
  ASSERT_GE(posted.size(), 3u);
  EXPECT_EQ(std::vector<UINT>(posted.end() - 3, posted.end()),
            (std::vector<UINT>{WM_TRACKER_JOBS_CHANGED, WM_TRACKER_STATUS_CHANGED, WM_TRACKER_CHECK_CONNECTION}));
  EXPECT_EQ(std::count(posted.begin(), posted.end(), WM_TRACKER_JOBS_CHANGED), 1) << "one for the whole bundle";
}

// No observer outlives its object: listeners made and deleted while the
// model delivers changes of the job list and the connection to them on its
// own thread. In the checking mode a notification that reached a deleted
// listener would end the process.
TEST_F(TrackerListenerTest, NoNotificationReachesADeletedListener) {
  StartInstance();
  // The checking mode has to be on before the first listener is deleted, or a late notification
  // could go unnoticed.
  Tracker().m_pDataModel->SetStrictObserverChecks(true);
  testsupport::ReportRecorder reports;
  PostTarget target;
  // Whether a deletion meets a delivery depends on timing, so many rounds are run to hit different
  // moments.
  for (int round = 0; round < 300; ++round) {
    auto listener = std::make_unique<Listener>(target.Window(), &Features());
    Features().PostFeatureChange(kCurrent, SettingIdentifier(866), kValueChange);
    Features().PostFeatureChange(kCurrent, SettingIdentifier(421), kValueChange);
    // The listener is deleted right after the changes are posted, without waiting, so that a
    // delivery may still be under way.
    listener.reset();
  }
  // How many messages got through depends on timing, so they are dropped unchecked; what counts is
  // that the process survived and nothing was reported.
  target.Take();
  EXPECT_TRUE(reports.Assertions().empty());
}

}  // namespace
