// The tracker window of a running instance in this process: created hidden
// with its tab per device, shown on request, hidden or ending the program
// when closed, its position saved and restored, and a set-up whose window
// cannot be made.
#include <gtest/gtest.h>

#include "jobtracker/startup/JobTrackerCopyData.h"
#include "jobtracker/startup/TrackerMessages.h"
#include "jobtracker/tracker/SavedPosition.h"
#include "jobtracker/tracker/TrackerDlg.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Brannel/User.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/controls/TabControl.h"
#include "platform/ui/testing/ModalScript.h"
#include "platform/ui/testing/UiDriver.h"
#include "tests/jobtracker/RunningInstance.h"

namespace {

using namespace jobtracker;
namespace uitest = platform::ui::test;

// Starts a job tracker inside the test process and examines its real tracker window through window
// messages and the dialog's own members. The command line passed to StartInstance decides the
// situation: one with a tag and document name tracks a job and leaves the window hidden, the
// others here show it. Tests then send WM_CLOSE and pump the queue before looking at the outcome,
// because ending the program takes posted messages. Saved corners go through the user's registry
// values, which outlive one instance and are read by the next one.
class TrackerWindowTest : public jobtrackertest::RunningInstanceTest {
 protected:
  // Follows the master's pointer without a check, so an instance must have been started first.
  TrackerDlg& Tracker() const { return *m_master->m_pTrackerDlg; }
  HWND Dialog() const { return Tracker().m_hDlg; }
  int TabCount() const { return static_cast<int>(SendMessageW(Tracker().m_hTabCtrl, TCM_GETITEMCOUNT, 0, 0)); }
  std::u16string TabText(int index) const {
    // The zeroed buffer yields an empty string if the control writes nothing, and cchTextMax keeps
    // longer labels within the 100 characters.
    WCHAR text[100] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 100;
    SendMessageW(Tracker().m_hTabCtrl, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return text;
  }
  static bool QuitPosted() {
    MSG quit{};
    // PM_NOREMOVE leaves the quit message in the queue, so asking does not change the answer for
    // whoever looks next.
    return PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
  }
};

TEST_F(TrackerWindowTest, SwitchStartShowsTheWindowWithItsStatusTab) {
  StartInstance();
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_TRUE(IsWindowVisible(Dialog()));
  EXPECT_TRUE(Tracker().m_bVisible);
  // No device interface yet: a device that does not track jobs, one tab.
  ASSERT_EQ(TabCount(), 1);
  EXPECT_EQ(TabText(0), TextResourceLoader::LoadStringW(1263).Str());
  WCHAR title[200] = {};
  GetWindowTextW(Dialog(), title, 200);
  EXPECT_NE(std::u16string(title).find(u"Qelvo Office Colour"), std::u16string::npos);
  EXPECT_NE(GetMenu(Dialog()), nullptr);
}

TEST_F(TrackerWindowTest, JobStartKeepsTheWindowHidden) {
  StartInstance(u"\"Qelvo Office Colour\" \"T1\" \"Doc\"");
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_FALSE(IsWindowVisible(Dialog()));
  EXPECT_EQ(Tracker().TrackedJobs().size(), 1u);
}

// The device has a single tab here, so the page asked for by the switch does not exist. The window
// must still open, with the selection staying on tab 0.
TEST_F(TrackerWindowTest, ModeWithoutItsPageShowsTheWindowOnTheSameTab) {
  StartInstance(u"\"Qelvo Office Colour\" \"/c\"");
  EXPECT_TRUE(IsWindowVisible(Dialog()));
  EXPECT_EQ(SendMessageW(Tracker().m_hTabCtrl, TCM_GETCURSEL, 0, 0), 0);
}

TEST_F(TrackerWindowTest, ClosingAfterLaunchEndsTheProgram) {
  StartInstance();
  // The handle is kept from before the closing, so that the check below asks about the window that
  // existed then.
  HWND mainWindow = g_hMainWnd;
  SendMessageW(Dialog(), WM_CLOSE, 0, 0);
  uitest::PumpUntilIdle();
  EXPECT_FALSE(IsWindow(mainWindow));
  EXPECT_TRUE(QuitPosted());
}

TEST_F(TrackerWindowTest, ClosingWhileJobsAreTrackedHidesTheWindow) {
  StartInstance(u"\"Qelvo Office Colour\" \"T1\" \"Doc\"");
  // A job start leaves the window hidden. Without showing it first, the check for a hidden window
  // would pass even if closing did nothing.
  ShowWindow(Dialog(), SW_SHOW);
  SendMessageW(Dialog(), WM_CLOSE, 0, 0);
  uitest::PumpUntilIdle();
  EXPECT_FALSE(IsWindowVisible(Dialog()));
  EXPECT_TRUE(IsWindow(g_hMainWnd));
  EXPECT_FALSE(QuitPosted());
}

TEST_F(TrackerWindowTest, PositionIsSavedOnClosingAndRestoredNextTime) {
  StartInstance(u"\"Qelvo Office Colour\" \"T1\" \"Doc\"");
  RECT before{};
  GetWindowRect(Dialog(), &before);
  // SWP_NOSIZE makes the two zeros for width and height irrelevant; only the corner moves.
  SetWindowPos(Dialog(), nullptr, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SendMessageW(Dialog(), WM_CLOSE, 0, 0);
  User user;
  // The corner is stored packed, 100 * 65536 + 50 = 6553650; the -1 would come back if nothing had
  // been saved.
  EXPECT_EQ(user.GetUserDataLongFromRegistry(u"JobTracker", u"PosTL", -1), 6553650);
  EndInstance();

  StartInstance(u"\"Qelvo Office Colour\" \"T2\" \"Doc\"");
  RECT after{};
  GetWindowRect(Dialog(), &after);
  EXPECT_EQ(after.left, 100);
  EXPECT_EQ(after.top, 50);
  // The lower right corner is saved too, so the width must survive the round trip and not only the
  // place.
  EXPECT_EQ(after.right - after.left, before.right - before.left);
}

TEST_F(TrackerWindowTest, SavedPositionOffScreenIsIgnored) {
  // The first run only measures where the window opens without a usable saved position; the second
  // must arrive at the same place.
  StartInstance(u"\"Qelvo Office Colour\" \"T1\" \"Doc\"");
  RECT centred{};
  GetWindowRect(Dialog(), &centred);
  EndInstance();
  User user;
  // 30000 is far off the screen yet still fits the signed upper half of the packed value: 30000 *
  // 65536 + 10 = 1966080010. The corners form a proper rectangle, so being off screen is what
  // rules them out.
  user.StoreUserDataLongInRegistry(u"JobTracker", u"PosTL", false, PackCorner(30000, 10));
  user.StoreUserDataLongInRegistry(u"JobTracker", u"PosBR", false, PackCorner(30500, 400));
  StartInstance(u"\"Qelvo Office Colour\" \"T2\" \"Doc\"");
  RECT after{};
  GetWindowRect(Dialog(), &after);
  EXPECT_EQ(after.left, centred.left);
  EXPECT_EQ(after.top, centred.top);
}

TEST_F(TrackerWindowTest, FailingStoreNeitherKeepsTheWindowFromOpeningNorFromClosing) {
  // Set before the start, so that reading the position on opening fails as well as writing it on
  // closing.
  User::InjectFailureForTesting(User::InjectedFailure::RegistryRequest);
  StartInstance();
  HWND mainWindow = g_hMainWnd;
  EXPECT_TRUE(IsWindowVisible(Dialog()));
  SendMessageW(Dialog(), WM_CLOSE, 0, 0);
  uitest::PumpUntilIdle();
  // The injected failure is static state and would reach later tests. It is taken back before the
  // final checks.
  User::InjectFailureForTesting(std::nullopt);
  EXPECT_FALSE(IsWindow(mainWindow));
  EXPECT_TRUE(QuitPosted());
}

TEST_F(TrackerWindowTest, WindowThatCannotBeMadeFailsTheSetUpAndRefusesHandOffs) {
  // Without its resources the program cannot create the dialog, which is how the set-up is made to
  // fail.
  platform::ui::ForgetResources(g_hInstance);
  uitest::ModalScript script([](const std::string& failure) { ADD_FAILURE() << failure; });
  script.ExpectMessageBox(IDOK, TextResourceLoader::LoadStringW(IDS_PRINTER_NOT_AVAILABLE).Str());
  // The master is built directly here, since the test looks at the false that Initialize returns.
  m_master = std::make_unique<Master>();
  EXPECT_FALSE(m_master->Initialize(u"\"Qelvo Office Colour\" \"/s\""));
  EXPECT_TRUE(script.AllMet());
  EXPECT_TRUE(g_bRefuseHandOff);
  JobTrackerCopyData record;
  record.Fill(u"T", u"Doc");
  // The message points into record, which therefore has to live until the handler returns. FALSE
  // tells the sender that its job was not taken over.
  EXPECT_EQ(m_master->WndProcHandler(nullptr, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record.copyData)), FALSE);
}

}  // namespace
