// The tracker's thread keyboard hook: Tab, F1 and F5 are taken from every
// window of the thread and reach the tracker window as WM_TRACKER_KEY once
// per key-up or auto-repeat; other keys pass. F5 refreshes the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "jobtracker/startup/TrackerMessages.h"
#include "jobtracker/tracker/TrackerDlg.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "tests/jobtracker/RunningInstance.h"

namespace {

namespace uitest = platform::ui::test;

// The window procedures are plain functions without access to the fixture, so what they see is
// kept at file scope. These lists outlive a test and are cleared in SetUp.
std::vector<WPARAM> g_keys;
std::vector<WPARAM> g_keyDowns;
// The procedures replaced in SetUp; each recording procedure hands its messages on to the one it
// replaced.
WNDPROC g_dialogProcedure = nullptr;
WNDPROC g_focusProcedure = nullptr;

// Records the key and still passes the message on, so the tracker acts on it as usual; the F5
// refresh test depends on that.
LRESULT CALLBACK CountingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == jobtracker::WM_TRACKER_KEY) g_keys.push_back(wParam);
  return CallWindowProcW(g_dialogProcedure, window, message, wParam, lParam);
}

// The window with the focus: where keys that pass arrive.
LRESULT CALLBACK FocusProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN) g_keyDowns.push_back(wParam);
  return CallWindowProcW(g_focusProcedure, window, message, wParam, lParam);
}

class TrackerKeyboardTest : public jobtrackertest::RunningInstanceTest {
 protected:
  void SetUp() override {
    StartInstance();
    g_keys.clear();
    g_keyDowns.clear();
    HWND dialog = m_master->m_pTrackerDlg->m_hDlg;
    // SetWindowLongPtrW returns the procedure it replaces, which CountingProcedure needs for
    // passing messages on.
    g_dialogProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProcedure)));
    HWND tabs = m_master->m_pTrackerDlg->m_hTabCtrl;
    g_focusProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(tabs, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FocusProcedure)));
    // Key messages go to the window with the focus, so the tab control receives whatever the hook
    // lets through.
    SetFocus(tabs);
    ASSERT_EQ(GetFocus(), tabs);
  }
};

TEST_F(TrackerKeyboardTest, PressAndReleaseGiveOneKeyMessageOnTheRelease) {
  uitest::KeyDown(VK_F5);
  uitest::PumpUntilIdle();
  EXPECT_TRUE(g_keys.empty()) << "the first key-down is only swallowed";
  uitest::KeyUp(VK_F5);
  uitest::PumpUntilIdle();
  EXPECT_EQ(g_keys, std::vector<WPARAM>{VK_F5});
}

TEST_F(TrackerKeyboardTest, F5PressedAndReleasedRefreshesTheDeviceOnce) {
  using testsupport::ScriptedDevice;
  // Starting the instance may already have asked for the state, so the test counts from here and
  // not from zero.
  const int before = m_device.RequestCount(ScriptedDevice::kStatePath);
  uitest::KeyDown(VK_F5);
  uitest::PumpUntilIdle();
  uitest::KeyUp(VK_F5);
  uitest::PumpUntilIdle();
  ASSERT_TRUE(m_device.WaitForRequests(ScriptedDevice::kStatePath, before + 1));
  // The idle period keeps the device's own refreshes half a minute away.
  EXPECT_EQ(m_device.RequestCount(ScriptedDevice::kStatePath), before + 1);
}

// The first key-down gives nothing, the two repeats give one message each and the release gives
// one more: 0 + 1 + 1 + 1 = 3.
TEST_F(TrackerKeyboardTest, EachAutoRepeatGivesOneKeyMessage) {
  uitest::KeyDown(VK_F5);
  uitest::KeyDown(VK_F5, true);
  uitest::KeyDown(VK_F5, true);
  uitest::KeyUp(VK_F5);
  uitest::PumpUntilIdle();
  EXPECT_EQ(g_keys.size(), 3u);
}

// Tab and F1 must arrive in the order pressed and only as tracker messages, while A must reach the
// focused window and give no tracker message.
TEST_F(TrackerKeyboardTest, TakenKeysNeverReachAWindowOthersDo) {
  uitest::PressKey(VK_TAB);
  uitest::PressKey(VK_F1);
  uitest::PressKey('A');
  uitest::PumpUntilIdle();
  EXPECT_EQ(g_keys, (std::vector<WPARAM>{VK_TAB, VK_F1}));
  for (WPARAM key : g_keyDowns) EXPECT_TRUE(key != VK_TAB && key != VK_F1 && key != VK_F5) << key;
  // Finding A also proves that the focused window was recording, so the absence of the taken keys
  // in the loop above means something.
  EXPECT_NE(std::find(g_keyDowns.begin(), g_keyDowns.end(), static_cast<WPARAM>('A')), g_keyDowns.end());
}

}  // namespace
