// Timers on the manual clock, keyboard hooks and accelerators.
#include "platform/Threads.h"
#include "tests/platform/ui/support/UiTestSupport.h"

namespace uitest {
namespace {

// Runs timers, keyboard hooks and accelerator tables on a single thread. Timers follow the
// fixture's stepped clock, so a test decides to the millisecond when one is due and can count
// exactly. What arrived is read from the record each test window keeps. The hook is a plain
// function without captures, so it shares g_hook, g_hookTarget and g_hookCodes with the tests,
// which must set the target before any key is pressed.
class TimersAndHooksTest : public UiTest {
 protected:
  platform::ui::test::SteppedClock clock;
};

// Answers the timer ids in order of arrival. The record is not cleared here, so the sizes that
// tests compare are running totals.
std::vector<WPARAM> TimerIds(HWND window) {
  std::vector<WPARAM> ids;
  for (const Received& received : ReceivedBy(window)) {
    if (received.message == WM_TIMER) ids.push_back(received.wParam);
  }
  return ids;
}

TEST_F(TimersAndHooksTest, TimersFireOnlyWhenTheClockReachesThem) {
  HWND window = MakeTestWindow();
  ASSERT_EQ(SetTimer(window, 7, 62, nullptr), 7u);
  // One millisecond short of the interval; the next step reaches 62.
  clock.Advance(61);
  EXPECT_TRUE(TimerIds(window).empty());
  clock.Advance(1);
  EXPECT_EQ(TimerIds(window), (std::vector<WPARAM>{7}));
  // A timer left waiting fires once, not once per missed interval.
  clock.Advance(62 * 5);
  // The jump of 310 ms spans five intervals but adds one message, so the total goes from 1 to 2.
  EXPECT_EQ(TimerIds(window).size(), 2u);
  // The clock stops at each interval this time, so all three fire: 2 + 3 = 5.
  clock.AdvanceInSteps(62 * 3, 62);
  EXPECT_EQ(TimerIds(window).size(), 5u);
  EXPECT_TRUE(KillTimer(window, 7));
  clock.Advance(1000);
  EXPECT_EQ(TimerIds(window).size(), 5u);
  EXPECT_FALSE(KillTimer(window, 7));
}

TEST_F(TimersAndHooksTest, ZeroIntervalMeansTheSystemMinimumAndResettingRestarts) {
  HWND window = MakeTestWindow();
  SetTimer(window, 0x8205, 0, nullptr);
  clock.Advance(USER_TIMER_MINIMUM - 1);
  EXPECT_TRUE(TimerIds(window).empty());
  SetTimer(window, 0x8205, 100, nullptr);  // same id: replaced, counted from now
  // Together with the first step this is well past the minimum, so the old timer would have fired
  // by now. The new one has used only USER_TIMER_MINIMUM of its 100 ms.
  clock.Advance(USER_TIMER_MINIMUM);
  EXPECT_TRUE(TimerIds(window).empty());
  clock.Advance(100);
  EXPECT_EQ(TimerIds(window).size(), 1u);
}

TEST_F(TimersAndHooksTest, TimerProcedureIsCalledInsteadOfTheWindow) {
  // The timer procedure must convert to a plain function pointer and so cannot capture a local.
  // The reset below covers a repeated run in the same process.
  static int calls = 0;
  calls = 0;
  HWND window = MakeTestWindow();
  SetTimer(window, 3, 50, [](HWND, UINT message, UINT_PTR id, DWORD) {
    if (message == WM_TIMER && id == 3) ++calls;
  });
  clock.Advance(50);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(TimerIds(window).empty());
}

TEST_F(TimersAndHooksTest, DestroyingTheWindowStopsItsTimers) {
  HWND window = MakeTestWindow();
  SetTimer(window, 1, 10, nullptr);
  DestroyWindow(window);
  clock.Advance(100);  // nothing fires at a dead window
  // The timer went with its window, so there is none left to kill.
  EXPECT_FALSE(KillTimer(window, 1));
}

// The job tracker's kind of hook: Tab and F5 are swallowed (on the first key
// down nothing happens, repeats and key-ups post a message of their own);
// everything else goes on. Peeking (HC_NOREMOVE) is passed on untouched.
HHOOK g_hook = nullptr;
// Receives the messages the hook posts for swallowed keys.
HWND g_hookTarget = nullptr;
// Holds the code of each hook call, in order.
std::vector<int> g_hookCodes;

// A non-zero answer swallows the key; other keys are handed on with CallNextHookEx, whose answer
// is returned.
LRESULT SwallowingHook(int code, WPARAM key, LPARAM data) {
  g_hookCodes.push_back(code);
  if (code < 0 || code == HC_NOREMOVE) return CallNextHookEx(g_hook, code, key, data);
  if (key == VK_TAB || key == VK_F5) {
    // Bit 30 tells that the key was already down and bit 31 that it is being released. Both are
    // clear only on the first key down; a repeat sets bit 30, and a release sets both.
    bool firstDown = (data & (1 << 30)) == 0 && (data & (1u << 31)) == 0;
    // Posted, not sent, so the target handles it later from the loop and not inside the hook.
    if (!firstDown) PostMessageW(g_hookTarget, WM_APP + 4, key, 0);
    return 1;
  }
  return CallNextHookEx(g_hook, code, key, data);
}

TEST_F(TimersAndHooksTest, KeyboardHookSwallowsKeysBeforeAnyWindowSeesThem) {
  g_hookTarget = MakeTestWindow();
  HWND focus = MakeTestWindow(nullptr, g_hookTarget, WS_CHILD | WS_VISIBLE, 1);
  ShowWindow(g_hookTarget, SW_SHOW);
  SetFocus(focus);
  // Lets the messages from showing and focusing run out before the hook is installed and the
  // records are cleared.
  platform::ui::test::PumpUntilIdle();
  g_hook = SetWindowsHookExW(WH_KEYBOARD, SwallowingHook, nullptr, GetCurrentThreadId());
  ASSERT_NE(g_hook, nullptr);
  ForgetReceived(focus);
  ForgetReceived(g_hookTarget);

  platform::ui::test::PressKey(VK_F5);  // down: swallowed silently; up: swallowed, reported
  platform::ui::test::PressKey('Q');
  platform::ui::test::KeyDown(VK_TAB);
  platform::ui::test::KeyDown(VK_TAB, true);  // auto-repeat
  platform::ui::test::KeyUp(VK_TAB);

  std::vector<UINT> keyMessages;
  for (UINT message : MessagesReceivedBy(focus)) {
    if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR) keyMessages.push_back(message);
  }
  EXPECT_EQ(keyMessages, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP})) << "only Q reaches the window";
  std::vector<WPARAM> reported;
  for (const Received& received : ReceivedBy(g_hookTarget)) {
    if (received.message == WM_APP + 4) reported.push_back(received.wParam);
  }
  // F5 reports its release only; Tab reports the repeat and the release. The first key down of
  // either is silent.
  EXPECT_EQ(reported, (std::vector<WPARAM>{VK_F5, VK_TAB, VK_TAB}));
  EXPECT_TRUE(UnhookWindowsHookEx(g_hook));
  ForgetReceived(focus);
  platform::ui::test::PressKey(VK_F5);
  EXPECT_FALSE(MessagesReceivedBy(focus).empty()) << "without the hook the key arrives";
}

TEST_F(TimersAndHooksTest, PeekingWithoutRemovingTellsTheHookSo) {
  HWND window = MakeTestWindow();
  SetFocus(window);
  // The codes are global, so those left by an earlier test must go.
  g_hookCodes.clear();
  g_hookTarget = window;
  g_hook = SetWindowsHookExW(WH_KEYBOARD, SwallowingHook, nullptr, 0);
  platform::ui::test::KeyDown('Z');  // pumped with removal
  MSG message{};
  // KeyDown has already pumped the key out of the queue. The peek finds nothing, and the hook has
  // been called just once, with HC_ACTION.
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(g_hookCodes, (std::vector<int>{HC_ACTION}));
  UnhookWindowsHookEx(g_hook);
}

// The same two entries made in memory and loaded from the program's
// accelerator resource 300 (resources/accelerators.bin).
TEST_F(TimersAndHooksTest, AcceleratorsTurnKeysIntoCommandsWithTheirModifiers) {
  HWND window = MakeTestWindow();
  ShowWindow(window, SW_SHOW);
  SetFocus(window);
  // With FVIRTKEY the key is a virtual key code, and the modifiers must match exactly: 'E' needs
  // Ctrl, F1 needs it up.
  ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'E', 32779}, {FVIRTKEY, VK_F1, 32783}};
  auto commandsSent = [&] {
    std::vector<WPARAM> commands;
    for (const Received& received : ReceivedBy(window)) {
      if (received.message == WM_COMMAND) commands.push_back(received.wParam);
    }
    return commands;
  };
  struct Source {
    const char* what;
    HACCEL table;
  };
  // Both tables go through the same steps, so the one from the resource must hold the same entries
  // as the array.
  for (const Source& source : {Source{"made in memory", CreateAcceleratorTableW(entries, 2)},
                               Source{"resource 300", LoadAcceleratorsW(nullptr, MAKEINTRESOURCEW(300))}}) {
    SCOPED_TRACE(source.what);
    HACCEL table = source.table;
    ASSERT_NE(table, nullptr);
    // The window serves both rounds, so the commands of the first must not count in the second.
    ForgetReceived(window);
    // The message is built by hand and does not pass through the queue, so it leaves the thread's
    // key state unchanged.
    MSG e{window, WM_KEYDOWN, 'E', 1, 0, {}};
    EXPECT_FALSE(TranslateAcceleratorW(window, table, &e)) << "E without Ctrl";
    platform::ui::test::KeyDown(VK_CONTROL);  // the thread's key state follows the keys it took
    EXPECT_TRUE(TranslateAcceleratorW(window, table, &e));
    MSG f1{window, WM_KEYDOWN, VK_F1, 1, 0, {}};
    EXPECT_FALSE(TranslateAcceleratorW(window, table, &f1)) << "F1 with Ctrl held is another key";
    platform::ui::test::KeyUp(VK_CONTROL);
    EXPECT_TRUE(TranslateAcceleratorW(window, table, &f1));
    // TranslateAcceleratorW sends the command directly, so no pump is needed before reading the
    // record. The high word 1 marks a command that came from an accelerator.
    EXPECT_EQ(commandsSent(), (std::vector<WPARAM>{MAKEWPARAM(32779, 1), MAKEWPARAM(32783, 1)}));
    DestroyAcceleratorTable(table);
  }
}

}  // namespace
}  // namespace uitest
