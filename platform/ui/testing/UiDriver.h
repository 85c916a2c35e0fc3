// Drives windows the way a user would: clicks, typing and keys go into the
// window thread's queue as input (so keyboard hooks, accelerators and the
// dialog manager see them as they would real input), and each action then
// runs the calling thread's messages until none is left.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/ui/UiTypes.h"

namespace platform::ui::test {

// Modifier keys held during a click or key press.
constexpr UINT kShift = 0x1;
constexpr UINT kControl = 0x2;
constexpr UINT kAlt = 0x4;

// Runs every waiting message of the calling thread, paints and due timers
// included, as the program's message loop would (messages of a dialog pass
// IsDialogMessageW). WM_QUIT is left in the queue.
void PumpUntilIdle();

// Mouse: points are in the window's client coordinates. A window that is
// disabled, hidden or inside a disabled window takes no clicks; these answer
// false then.
bool Click(HWND window);  // the centre of the window
bool ClickAt(HWND window, POINT point, UINT modifiers = 0);
bool DoubleClickAt(HWND window, POINT point);
bool RightClickAt(HWND window, POINT point);
// Moves the pointer over a window; the window it leaves gets WM_MOUSELEAVE
// when it asked for one (TrackMouseEvent).
void MoveMouse(HWND window, POINT point);
void MoveMouseAway();
// The mouse at screen points, as a user moves it: the window holding the
// capture, else the window under the point (WindowFromPoint: shapes count,
// static controls pass the mouse to their parent), gets the message in its
// client coordinates; off every window nothing gets it. Moving onto another
// window sends the one left WM_MOUSELEAVE when it asked for one.
void MoveMouseTo(POINT screen);
void PressMouseAt(POINT screen);
void ReleaseMouseAt(POINT screen);

// Keyboard: focuses the window (when given) and types one WM_CHAR per UTF-16
// code unit.
void TypeText(HWND window, std::u16string_view text);
// Pastes text as the edit's context menu does (clipboard, then WM_PASTE).
void PasteText(HWND window, std::u16string_view text);
// A key pressed and released, with modifiers; goes to the focus window (or
// the active one) through the thread's keyboard hooks.
void PressKey(int virtualKey, UINT modifiers = 0);
void KeyDown(int virtualKey, bool autoRepeat = false);
void KeyUp(int virtualKey);

// Controls.
bool SelectListItem(HWND list, int index, UINT modifiers = 0);  // list view or list box
bool DoubleClickListItem(HWND list, int index);
bool ClickListColumn(HWND list, int column);
bool SelectComboItem(HWND combo, int index);
bool SelectTab(HWND tab, int index);
void DropFiles(HWND window, const std::vector<std::u16string>& files, POINT point = {10, 10});

// Paints every window of the window's top-level window now.
void PaintNow(HWND window);
// A pixel of the window's client area as last painted.
COLORREF ClientPixel(HWND window, int x, int y);
// Paints the top-level window of the window and writes it as a PNG file.
bool SaveWindowPng(HWND window, const std::string& path);

// Puts the process on a manual clock for its lifetime, so timers fire only
// when the test moves the clock on.
class SteppedClock {
 public:
  SteppedClock() : m_override(m_clock) {}
  SteppedClock(const SteppedClock&) = delete;
  SteppedClock& operator=(const SteppedClock&) = delete;
  // Moves the clock on in one step and runs what became due (a timer due
  // several times over fires once, as timers do).
  void Advance(ULONGLONG milliseconds);
  // Moves the clock on in steps, running what became due after each.
  void AdvanceInSteps(ULONGLONG milliseconds, ULONGLONG step);
  ULONGLONG Now() { return m_clock.SteadyMilliseconds(); }

 private:
  platform::ManualClock m_clock;
  platform::ScopedClockOverride m_override;
};

}  // namespace platform::ui::test
