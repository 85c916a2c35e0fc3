// The running instance's tray icon, in this process: the tip after set-up,
// the icon again after the shell restarts, a left click that shows the
// tracker and the right-click menu whose quit item ends the instance.
#include <gtest/gtest.h>

#include "jobtracker/startup/Master.h"
#include "jobtracker/startup/TrackerMessages.h"
#include "jobtracker/tracker/TrackerDlg.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "platform/TextConversion.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ModalScript.h"
#include "platform/ui/testing/TrayShell.h"
#include "platform/ui/testing/UiDriver.h"
#include "tests/jobtracker/RunningInstance.h"

namespace {

using namespace jobtracker;
namespace uitest = platform::ui::test;

class MasterTrayTest : public jobtrackertest::RunningInstanceTest {
 protected:
  // Looks the icon up by the current main window and its id; the result is empty when the shell
  // has no such icon.
  std::optional<uitest::TrayIcon> Icon() const { return uitest::FindTrayIcon(g_hMainWnd, kTrayIconId); }
};

TEST_F(MasterTrayTest, TipIsTheTrackerTitleAfterSetUp) {
  const std::u16string device = platform::Utf8ToUtf16(m_device.Address());
  // The fourth quoted field is the device's address, which the title joins to the printer's name
  // with a hyphen.
  StartInstance((u"\"Qelvo Office Colour\" \"tag\" \"Doc\" \"" + device + u"\"").c_str());
  auto icon = Icon();
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->callbackMessage, WM_TASKTRAY_CALLBACK);
  EXPECT_EQ(icon->tip, m_master->GetTrackerWindowTitle(false).Str());
  // Comparing with the title alone would also pass if the title lost the address, so the expected
  // text is spelled out here too.
  EXPECT_NE(icon->tip.find(u"Qelvo Office Colour-" + device), std::u16string::npos);
}

TEST_F(MasterTrayTest, IconIsAddedAgainWhenTheShellRestarts) {
  StartInstance();
  uitest::RestartTrayShell();
  auto icon = Icon();
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->callbackMessage, WM_TASKTRAY_CALLBACK);
  // The icon must come back complete: with its callback message, or clicks would be lost, and with
  // a tip.
  EXPECT_FALSE(icon->tip.empty());
}

TEST_F(MasterTrayTest, LeftClickShowsTheTracker) {
  StartInstance(u"\"Qelvo Office Colour\" \"Doc\"");
  // The start alone must not have launched the window; otherwise the check after the click would
  // prove nothing.
  ASSERT_FALSE(m_master->m_pTrackerDlg->m_bLaunched);
  ASSERT_TRUE(uitest::ClickTrayIcon(g_hMainWnd, kTrayIconId, WM_LBUTTONUP));
  uitest::PumpUntilIdle();
  EXPECT_TRUE(m_master->m_pTrackerDlg->m_bLaunched);
}

TEST_F(MasterTrayTest, QuitFromTheRightClickMenuEndsTheInstance) {
  StartInstance();
  // The handle is kept because the checks after quitting ask about the old window, when the global
  // can no longer be relied on to name it.
  HWND mainWindow = g_hMainWnd;
  std::u16string quitText;
  uitest::ModalScript script([](const std::string& failure) { ADD_FAILURE() << failure; });
  // The script has to be set up before the click, since a popup menu runs its own message loop
  // until something is chosen. The callback reads the quit item's text while the menu exists and
  // then returns that item as the choice.
  script.ExpectPopupMenu([&](HMENU menu) {
    WCHAR text[100] = {};
    GetMenuStringW(menu, IDM_QUIT, text, 100, MF_BYCOMMAND);
    quitText = text;
    return IDM_QUIT;
  });
  ASSERT_TRUE(uitest::ClickTrayIcon(mainWindow, kTrayIconId, WM_RBUTTONUP));
  uitest::PumpUntilIdle();
  EXPECT_TRUE(script.AllMet());
  EXPECT_EQ(quitText, TextResourceLoader::LoadStringW(IDS_TRAY_QUIT).Str());
  EXPECT_FALSE(IsWindow(mainWindow));
  EXPECT_FALSE(uitest::FindTrayIcon(mainWindow, kTrayIconId).has_value());
  MSG quit{};
  // Ending the instance must also end its message loop. Taking WM_QUIT out keeps it from reaching
  // a later test on this thread.
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(MasterTrayTest, UnknownPrinterGivesNoInstance) {
  m_master = std::make_unique<Master>();
  // A failed Initialize has to leave neither a main window nor a dialog behind, even for a line
  // whose switch is valid.
  EXPECT_FALSE(m_master->Initialize(u"\"No Such Printer\" \"/s\""));
  EXPECT_EQ(g_hMainWnd, nullptr);
  EXPECT_EQ(m_master->m_pTrackerDlg, nullptr);
}

}  // namespace
