// The two job pages of a running instance on the sample mono printer, whose
// port is on the scripted device: what each lists of the device's job
// list, the choice of the user's own jobs, the cancel button's owner test
// and the cancels that reach the device, and the Tab key's focus cycle.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jobtracker/pages/HistoryDlg.h"
#include "jobtracker/pages/JobListRows.h"
#include "jobtracker/pages/JobStatDlg.h"
#include "jobtracker/startup/TrackerMessages.h"
#include "jobtracker/tracker/TrackerDlg.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Brannel/User.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/DeviceInterface.h"
#include "outside/Coldra/FeatureServices.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/TabControl.h"
#include "tests/jobtracker/RunningInstance.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TextEdits.h"

namespace {

constexpr const char* kMonoPrinter = "Qelvo Mono Compact";
constexpr const char* kMonoModelFile = "spool/drivers/x64/3/QelvoMonoCompact2100.qmodel.json";

std::string Me() { return User::GetCurrentUserName().ToUtf8(); }

// One job of the device's list as the state document gives it; an id of 0
// leaves the id out.
std::string Job(int id, const std::string& name, const std::string& owner, int state,
                const std::string& more = "") {
  std::string job = "{\"name\": \"" + name + "\", \"owner\": \"" + owner + "\", \"state\": " + std::to_string(state);
  if (id != 0) job += ", \"id\": " + std::to_string(id);
  if (!more.empty()) job += ", " + more;
  return job + "}";
}

std::string List(const std::vector<std::string>& jobs) {
  std::string list = "[";
  for (const std::string& job : jobs) list += (list.size() > 1 ? ", " : "") + job;
  return list + "]";
}

std::string Text(UINT id) { return TextResourceLoader::LoadStringW(id).ToUtf8(); }

class JobListPagesTest : public jobtrackertest::RunningInstanceTest {
 protected:
  JobListPagesTest() { testsupport::SetSamplePrinterPort(m_machine, kMonoPrinter, m_device.Address()); }

  TrackerDlg& Tracker() const { return *m_master->m_pTrackerDlg; }
  JobStatDlg& Active() const { return dynamic_cast<JobStatDlg&>(*Tracker().PageOfMode(3)); }
  HistoryDlg& Completed() const { return dynamic_cast<HistoryDlg&>(*Tracker().PageOfMode(4)); }
  FeatureServices& Features() const { return Tracker().m_pDataModel->GetFeatureServices(); }
  HWND Tab() const { return Tracker().m_hTabCtrl; }

  // An instance for the mono printer whose device holds the jobs; the
  // command line's job (if any) is tracked.
  void Start(const std::vector<std::string>& jobs, const char16_t* job = nullptr) {
    m_device.SetState("\"connection\": 8202, \"tracksJobs\": true");
    m_device.SetJobs(List(jobs));
    std::u16string commandLine = u"\"Qelvo Mono Compact\" ";
    commandLine += job != nullptr ? job : u"\"/s\"";
    StartInstance(commandLine.c_str());
    ASSERT_NE(Tracker().PageOfMode(3), nullptr);
    ASSERT_NE(Tracker().PageOfMode(4), nullptr);
    ASSERT_EQ(Features().GetListOfValues(SettingIdentifier(866)).GetNumItems(), jobs.size());
  }

  // Selects the tab of the page id, as a click on the tab does.
  void SelectPage(int pageId) {
    const int index = pageId == 3 ? 1 : 2;
    SendMessageW(Tab(), TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    Tracker().SelectTab(index);
  }

  // The device's list changed: waits until the model has it.
  void DeviceGives(const std::vector<std::string>& jobs) {
    m_device.SetJobs(List(jobs));
    ASSERT_NO_FATAL_FAILURE(RefreshChangedJobList());
    ASSERT_EQ(Features().GetListOfValues(SettingIdentifier(866)).GetNumItems(), jobs.size());
  }

  static std::vector<std::string> Column(const ListViewBase& list, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < list.getItemCount(); ++row) texts.push_back(list.getItemText(row, column, 260).ToUtf8());
    return texts;
  }

  // Selects exactly the rows, as the user does (the list tells its parent).
  static void SelectRows(ListViewBase& list, const std::vector<int>& rows) {
    for (int row = 0; row < list.getItemCount(); ++row) list.setSelected(row, false);
    for (int row : rows) list.setSelected(row, true);
  }

  // A click on the cancel button, as the tab control passes it on.
  void ClickCancel() {
    SendMessageW(Tab(), WM_COMMAND, MAKEWPARAM(JobStatDlg::kCancelButtonId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(Active().CancelButton()));
  }
  // The same straight to the page, for its answer.
  LRESULT CancelAnswer() {
    return Active().OnCommand(WM_COMMAND, MAKEWPARAM(JobStatDlg::kCancelButtonId, BN_CLICKED),
                              reinterpret_cast<LPARAM>(Active().CancelButton()));
  }
  bool CancelEnabled() const { return IsWindowEnabled(Active().CancelButton()) != FALSE; }

  void SetOnlyMyJobs(bool value) {
    User().StoreUserDataBooleanInRegistry(u"JobTracker", u"OnlyMyJobs", false, value);
  }
};

TEST_F(JobListPagesTest, TheActiveListShowsAtMostThirtyOfTheJobsItShows) {
  std::vector<std::string> jobs;
  std::vector<std::string> expected;
  for (int i = 1; i <= 31; ++i) {
    jobs.push_back(Job(100 + i, "J" + std::to_string(i), Me(), 8356));
    if (i <= 30) expected.push_back("J" + std::to_string(i));
    // Jobs skipped by the owner or the state do not count.
    if (i % 10 == 0) jobs.push_back(Job(200 + i, "Foreign" + std::to_string(i), "someone-else", 8356));
    if (i % 7 == 0) jobs.push_back(Job(300 + i, "Done" + std::to_string(i), Me(), 8359));
  }
  Start(jobs);
  SelectPage(3);
  ListViewBase& list = *Active().List();
  EXPECT_EQ(Column(list, 0), expected);
  EXPECT_FALSE(CancelEnabled());

  // An empty job list: an empty list and the button disabled.
  DeviceGives({});
  Active().RefreshJobList();
  EXPECT_EQ(list.getItemCount(), 0);
  EXPECT_FALSE(CancelEnabled());
}

TEST_F(JobListPagesTest, RowsCarryTheirColumnsOnBothPages) {
  testsupport::ScopedEnvironment locale("LC_ALL", "C");
  Start({Job(7, "Report.pdf", Me(), 8354, R"("reasons": [11214, 10199], "pages": 12, "submitted": "2026-03-01T09:30:00Z")"),
         Job(0, "Plain.txt", Me(), 9999),
         Job(8, "Old.pdf", Me(), 8359, R"("reasons": [10205], "pages": 2, "completed": "2026-02-27T23:05:09Z")"),
         Job(9, "Stopped.pdf", Me(), 8359, R"("reasons": [8344])"), Job(0, "", "", 8359)});
  SelectPage(3);
  const ListViewBase& active = *Active().List();
  ASSERT_EQ(active.getItemCount(), 2);
  EXPECT_EQ(Column(active, 1), (std::vector<std::string>{Me(), Me()}));
  EXPECT_EQ(Column(active, 2), (std::vector<std::string>{Text(4750), Text(2218)}));
  EXPECT_EQ(Column(active, 3), (std::vector<std::string>{"12", "0"}));
  // This device reports UTC times: written as they are.
  EXPECT_EQ(Column(active, 4)[0], "09:30:00 03/01/26");

  SelectPage(4);
  const ListViewBase& completed = *Completed().List();
  // A job without name and owner is not listed.
  EXPECT_EQ(Column(completed, 0), (std::vector<std::string>{"Old.pdf", "Stopped.pdf"}));
  EXPECT_EQ(Column(completed, 2), (std::vector<std::string>{Text(4754), Text(2156)}));
  EXPECT_EQ(Column(completed, 3), (std::vector<std::string>{"2", "0"}));
  EXPECT_EQ(Column(completed, 4), (std::vector<std::string>{"23:05:09 02/27/26", "00:00:00 01/01/01"}));
}

// A device that reports times in its own zone ("QBDS_SUPPORT") lists its
// completed jobs in the opposite order and has its times moved into the
// current time zone.
TEST_F(JobListPagesTest, ADeviceWithLocalTimesListsCompletedJobsReversed) {
  m_machine.WriteFile(kMonoModelFile, testsupport::ReplacedOnce(m_machine.ReadFile(kMonoModelFile),
                                                                "\"QBDS_SUPPORT\": \"\"", "\"QBDS_SUPPORT\": \"1\""));
  testsupport::ScopedEnvironment environment({{"LC_ALL", "C"}, {"TZ", "UTC-2"}});
  tzset();
  Start({Job(1, "First", Me(), 8359, R"("completed": "2026-03-01T09:30:00Z")"), Job(2, "Second", Me(), 8358),
         Job(3, "Running", Me(), 8356, R"("submitted": "2026-03-01T23:30:00Z")"), Job(4, "Third", Me(), 8357)});
  SelectPage(4);
  const std::vector<std::string> names = Column(*Completed().List(), 0);
  const std::vector<std::string> times = Column(*Completed().List(), 4);
  SelectPage(3);
  const std::vector<std::string> activeTimes = Column(*Active().List(), 4);
  tzset();
  EXPECT_EQ(names, (std::vector<std::string>{"Third", "Second", "First"}));
  EXPECT_EQ(times.back(), "11:30:00 03/01/26");
  EXPECT_EQ(activeTimes, (std::vector<std::string>{"01:30:00 03/02/26"})) << "active rows keep the list's order";
}

TEST_F(JobListPagesTest, BothPagesShowOnlyTheUsersJobsUntilAllAreChosen) {
  Start({Job(1, "Mine", Me(), 8356), Job(2, "Theirs", "someone-else", 8356), Job(3, "MineDone", Me(), 8359),
         Job(4, "TheirsDone", "someone-else", 8359)});
  const struct {
    const char* name;
    int stored;  // -1: never stored
    std::vector<std::string> active;
    std::vector<std::string> completed;
  } cases[] = {
      {"never stored", -1, {"Mine"}, {"MineDone"}},
      {"only mine", 1, {"Mine"}, {"MineDone"}},
      {"all", 0, {"Mine", "Theirs"}, {"MineDone", "TheirsDone"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stored < 0) {
      User().DeleteUserDataInRegistry(u"JobTracker", u"OnlyMyJobs");
    } else {
      SetOnlyMyJobs(c.stored == 1);
    }
    SelectPage(3);
    EXPECT_EQ(Column(*Active().List(), 0), c.active);
    SelectPage(4);
    EXPECT_EQ(Column(*Completed().List(), 0), c.completed);
  }

  // The page menu's two items, checked by the choice; choosing one through
  // the tab control (as the tracker's page menu sends it) stores it and
  // refills the current page.
  User().DeleteUserDataInRegistry(u"JobTracker", u"OnlyMyJobs");
  HMENU menu = CreatePopupMenu();
  EXPECT_EQ(Completed().AddMenuItems(menu, false), 0);
  EXPECT_EQ(GetMenuItemCount(menu), 0);
  EXPECT_EQ(Completed().AddMenuItems(nullptr, true), 1);
  EXPECT_EQ(Completed().AddMenuItems(menu, true), 1);
  ASSERT_EQ(GetMenuItemCount(menu), 2);
  const UINT ids[] = {JobListPage::kCommandOnlyMyJobs, JobListPage::kCommandAllJobs};
  const UINT states[] = {MFS_CHECKED, 0};
  for (UINT position = 0; position < 2; ++position) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_STATE;
    ASSERT_TRUE(GetMenuItemInfoW(menu, position, TRUE, &info));
    EXPECT_EQ(info.wID, ids[position]);
    EXPECT_EQ(info.fState & MFS_CHECKED, states[position]);
  }
  DestroyMenu(menu);

  SendMessageW(Tab(), WM_COMMAND, JobListPage::kCommandAllJobs, 0);
  EXPECT_EQ(Column(*Completed().List(), 0), (std::vector<std::string>{"MineDone", "TheirsDone"}));
  EXPECT_FALSE(User().GetUserDataBooleanFromRegistry(u"JobTracker", u"OnlyMyJobs", true));
  SendMessageW(Tab(), WM_COMMAND, JobListPage::kCommandOnlyMyJobs, 0);
  EXPECT_EQ(Column(*Completed().List(), 0), (std::vector<std::string>{"MineDone"}));
  EXPECT_TRUE(User().GetUserDataBooleanFromRegistry(u"JobTracker", u"OnlyMyJobs", false));
}

// A page of the tracker's tab control whose data-model user name is not
// the logon name, so that the two roads of the owner test differ.
class NamedJobStatDlg : public JobStatDlg {
 public:
  NamedJobStatDlg(TrackerDlg& tracker, bool cancelAllowed)
      : JobStatDlg(tracker.m_hTabCtrl, &tracker.m_ProductData, CQString(u"Qelvo Mono Compact"),
                   &tracker.m_pDataModel->GetFeatureServices(), tracker.m_pDeviceInterface.get(), cancelAllowed,
                   &tracker.TrackedJobs()) {
    m_strUserName = CQString(u"model-user");
  }
  // What the tab control forwards of a click in the list.
  void Click() {
    NMHDR click{List()->getWindow(), static_cast<UINT_PTR>(kListId), NM_CLICK};
    OnCommand(WM_NOTIFY, kListId, reinterpret_cast<LPARAM>(&click));
  }
};

TEST_F(JobListPagesTest, TheCancelButtonFollowsTheFirstSelectedRowsOwner) {
  SetOnlyMyJobs(false);
  Start({Job(1, "ByModelName", "model-user", 8356), Job(2, "ByLogon", Me(), 8356),
         Job(3, "Foreign", "someone-else", 8356)});
  const struct {
    const char* name;
    bool cancelAllowed;
    std::vector<int> rows;
    bool enabled;
  } cases[] = {
      {"the data model's user name", true, {0}, true},
      {"the logon name", true, {1}, true},
      {"another user", true, {2}, false},
      {"another user first, own second", true, {2, 1}, true},  // rows go ascending: own row 1 first
      {"nothing selected", true, {}, false},
      {"controller family 8430, own job", false, {1}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NamedJobStatDlg page(Tracker(), c.cancelAllowed);
    page.ShowTab();
    ASSERT_EQ(page.List()->getItemCount(), 3);
    SelectRows(*page.List(), c.rows);
    page.Click();
    EXPECT_EQ(IsWindowEnabled(page.CancelButton()) != FALSE, c.enabled);
  }
}

TEST_F(JobListPagesTest, CancelReachesExactlyTheSelectedJobs) {
  Start({Job(11, "A", Me(), 8356), Job(12, "B", Me(), 8354), Job(13, "C", Me(), 8355)},
        u"\"T1\" \"Report.pdf\"");
  SelectPage(3);
  ListViewBase& list = *Active().List();
  // The selection reaches the page through the tab control.
  SelectRows(list, {0, 2});
  EXPECT_TRUE(CancelEnabled());
  ASSERT_FALSE(Tracker().TrackedJobs().empty());
  EXPECT_FALSE(Tracker().TrackedJobs()[0].waitForNotice);

  EXPECT_EQ(CancelAnswer(), 0);
  EXPECT_EQ(m_device.CancelRequests(), (std::vector<int>{11, 13}));
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"B"}));
  EXPECT_FALSE(CancelEnabled());
  EXPECT_TRUE(Tracker().TrackedJobs()[0].waitForNotice) << "the next notice waits for the showing one";
  EXPECT_EQ(m_device.Jobs().find("\"A\""), std::string::npos);
}

TEST_F(JobListPagesTest, ARowWithoutIdSendsNothingAndTheOthersGo) {
  Start({Job(0, "NoId", Me(), 8356), Job(22, "WithId", Me(), 8356)});
  SelectPage(3);
  ListViewBase& list = *Active().List();
  SelectRows(list, {0, 1});
  ClickCancel();
  EXPECT_EQ(m_device.CancelRequests(), (std::vector<int>{22}));
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"NoId"}));
}

TEST_F(JobListPagesTest, AFailedCancelStopsAndRebuildsTheList) {
  Start({Job(11, "A", Me(), 8356), Job(12, "B", Me(), 8356), Job(13, "C", Me(), 8356)});
  m_device.SetCancelAnswer(11, 1285);
  SelectPage(3);
  ListViewBase& list = *Active().List();
  SelectRows(list, {0, 2});
  EXPECT_EQ(CancelAnswer(), 1);
  EXPECT_EQ(m_device.CancelRequests(), (std::vector<int>{11})) << "the rest is left alone";
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(list.getSelectedItemCount(), 0);
  EXPECT_FALSE(CancelEnabled());
}

TEST_F(JobListPagesTest, OnlyTheUsersOwnSelectedJobsAreCancelled) {
  SetOnlyMyJobs(false);
  Start({Job(31, "Foreign", "someone-else", 8356), Job(32, "Own", Me(), 8356)});
  SelectPage(3);
  ListViewBase& list = *Active().List();
  SelectRows(list, {0, 1});
  EXPECT_FALSE(CancelEnabled()) << "the first selected row is another user's";
  ClickCancel();
  EXPECT_EQ(m_device.CancelRequests(), (std::vector<int>{32}));
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"Foreign"}));
}

TEST_F(JobListPagesTest, TabCyclesTheFocusThroughTabsListAndEnabledButton) {
  Start({Job(11, "A", Me(), 8356)});
  ShowWindow(Tracker().m_hDlg, SW_SHOW);
  SelectPage(3);
  HWND list = Active().List()->getWindow();
  auto tab = [&] { Active().OnCommand(jobtracker::WM_TRACKER_KEY, VK_TAB, reinterpret_cast<LPARAM>(Tab())); };
  // Button disabled: tabs, list, tabs.
  tab();
  EXPECT_EQ(GetFocus(), Tab());
  tab();
  EXPECT_EQ(GetFocus(), list);
  EXPECT_EQ(Active().FocusStep(), 0);
  tab();
  EXPECT_EQ(GetFocus(), Tab());
  // Button enabled: tabs, list, button, tabs.
  SelectRows(*Active().List(), {0});
  ASSERT_TRUE(CancelEnabled());
  tab();
  EXPECT_EQ(GetFocus(), list);
  EXPECT_EQ(Active().FocusStep(), 2);
  tab();
  EXPECT_EQ(GetFocus(), Active().CancelButton());
  tab();
  EXPECT_EQ(GetFocus(), Tab());
  // The completed-jobs page does not take the key.
  EXPECT_EQ(Completed().OnCommand(jobtracker::WM_TRACKER_KEY, VK_TAB, reinterpret_cast<LPARAM>(Tab())), 0);
}

TEST_F(JobListPagesTest, PagesLayOutTheirWindowsInThePageArea) {
  Start({});
  SelectPage(3);
  const RECT area = Active().PageArea();
  const int width = area.right - area.left;
  auto placed = [&](HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, Tab(), reinterpret_cast<POINT*>(&rect), 2);
    return std::vector<LONG>{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
  };
  EXPECT_EQ(placed(Active().List()->getWindow()),
            (std::vector<LONG>{area.left + 1, area.top, width - 4, area.bottom - area.top - 45}));
  EXPECT_EQ(placed(Active().ButtonPanel()), (std::vector<LONG>{area.left + 1, area.bottom - 44, width - 4, 45}));
  EXPECT_EQ(placed(Active().CancelButton()), (std::vector<LONG>{12, area.bottom - 35, 200, 25}));
  // The page's own visibility (the tracker window itself is hidden).
  auto shown = [](HWND window) { return (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0; };
  EXPECT_TRUE(shown(Active().List()->getWindow()));
  EXPECT_TRUE(shown(Active().CancelButton()));
  EXPECT_FALSE(shown(Completed().List()->getWindow()));
  // Leaving the page hides its windows.
  Active().HideTab();
  EXPECT_FALSE(shown(Active().List()->getWindow()));
  EXPECT_FALSE(shown(Active().CancelButton()));
  EXPECT_FALSE(shown(Active().ButtonPanel()));
  SelectPage(4);
  EXPECT_EQ(placed(Completed().List()->getWindow()),
            (std::vector<LONG>{area.left + 1, area.top, width - 4, area.bottom - area.top}));
  EXPECT_EQ(Active().GetHelpTopic(), CQString(u"db_active_jobs"));
  EXPECT_EQ(Completed().GetHelpTopic(), CQString(u"db_completed_jobs"));
  EXPECT_EQ(Active().GetTabTitle(), TextResourceLoader::LoadStringW(1253));
  EXPECT_EQ(Completed().GetTabTitle(), TextResourceLoader::LoadStringW(1505));
}

}  // namespace
