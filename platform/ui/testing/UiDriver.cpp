/*
 * Plays a user's mouse and keyboard against the layer's windows. Gestures become queued messages
 * through PostInput, and the functions that play them finish with PumpUntilIdle, so handlers on
 * the calling thread have run by the time they return. Mouse gestures pass through Hover first,
 * which settles the leave of the window under the mouse before and moves the cursor. The hovered
 * window and the left button's state are remembered between calls for the whole process, so one
 * gesture affects the next.
 */
#include "platform/ui/testing/UiDriver.h"

#include <mutex>

#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/LayeredWindows.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPicture.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/TabControl.h"
#include "platform/ui/internal/Clipboard.h"
#include "platform/ui/internal/ControlInput.h"
#include "platform/ui/internal/DropFiles.h"
#include "platform/ui/internal/MessageDispatch.h"
#include "platform/ui/internal/Painting.h"

namespace platform::ui::test {
namespace {

std::mutex g_lock;
HWND g_hover = nullptr;

bool TakesInput(HWND window) {
  if (!IsWindow(window) || !IsWindowVisible(window)) return false;
  // A disabled ancestor blocks its children too, so a control inside a disabled dialog is refused.
  // The parent of a top-level window is the desktop, which ends the walk.
  for (HWND current = window; current != nullptr; current = GetAncestor(current, GA_PARENT)) {
    if (current == GetDesktopWindow()) break;
    if (!IsWindowEnabled(current)) return false;
  }
  return true;
}

void PostInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto object = PeekWindowObject(window);
  // Input belongs in the queue of the thread that owns the window. Without a known window, as when
  // KeyTarget finds none, the calling thread's queue takes it.
  std::shared_ptr<ThreadQueue> queue = object ? QueueOfThread(object->threadId) : CurrentQueue();
  POINT cursor{};
  GetCursorPos(&cursor);
  PostToQueue(queue, MSG{window, message, wParam, lParam, MessageTimeNow(), cursor}, true);
}

HWND KeyTarget() {
  HWND focus = GetFocus();
  return focus != nullptr ? focus : GetActiveWindow();
}

bool AltHeld() { return (GetKeyState(VK_MENU) & 0x8000) != 0; }

LPARAM KeyData(int key, bool up, bool repeat) {
  // Repeat count 1, the virtual key's low byte in the scan code bits, bit 30 for "was down before"
  // and bit 31 for a release. Return (0x0D) gives 0x000D0001 when pressed and 0xC00D0001 in the
  // low 32 bits when released.
  LPARAM data = 1 | (static_cast<LPARAM>(key & 0xFF) << 16);
  if (repeat || up) data |= static_cast<LPARAM>(1) << 30;
  if (up) data |= static_cast<LPARAM>(1) << 31;
  return data;
}

void PostKey(int key, bool up, bool repeat) {
  // Alt counts as a system key by itself, since its own press is posted before GetKeyState shows
  // it held.
  bool system = AltHeld() || key == VK_MENU;
  UINT message = up ? (system ? WM_SYSKEYUP : WM_KEYUP) : (system ? WM_SYSKEYDOWN : WM_KEYDOWN);
  PostInput(KeyTarget(), message, static_cast<WPARAM>(key), KeyData(key, up, repeat));
}

WPARAM MouseKeys(UINT modifiers) {
  return ((modifiers & kShift) != 0 ? MK_SHIFT : 0) | ((modifiers & kControl) != 0 ? MK_CONTROL : 0);
}

void Hover(HWND window, POINT point, WPARAM keys) {
  HWND left = nullptr;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_hover != window) left = g_hover;
    g_hover = window;
  }
  if (left != nullptr) {
    auto object = PeekWindowObject(left);
    if (object && object->trackLeave) {
      // One TME_LEAVE request yields one WM_MOUSELEAVE; the window must ask again to hear of the
      // next leave.
      object->trackLeave = false;
      PostInput(left, WM_MOUSELEAVE, 0, 0);
    }
  }
  if (window == nullptr) return;
  POINT screen = point;
  ClientToScreen(window, &screen);
  // The cursor moves before the message is posted, because PostInput stamps the current cursor
  // position into it.
  SetCursorPos(screen.x, screen.y);
  PostInput(window, WM_MOUSEMOVE, keys, MAKELPARAM(point.x, point.y));
}

POINT Centre(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return POINT{client.right / 2, client.bottom / 2};
}

bool ClassHasDoubleClicks(HWND window) {
  auto object = PeekWindowObject(window);
  return object && (object->windowClass->style & CS_DBLCLKS) != 0;
}

// The centre of a list item (list view or list box) in client coordinates.
bool ItemPoint(HWND list, int index, POINT* point) {
  RECT rect{};
  if (IsClass(list, u"SysListView32")) {
    // LVM_GETITEMRECT reads the wanted part from rect.left before filling the rectangle. Asking
    // for the label keeps the click off the icon and check box.
    rect.left = LVIR_LABEL;
    // Scrolled into view first, so that the point lies inside the client area.
    if (SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE) == FALSE) return false;
    if (SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)) == FALSE) {
      return false;
    }
  } else {
    SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    if (SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)) == LB_ERR) {
      return false;
    }
    // An item from 0 to 30 is thus clicked at x 25 instead of 15.
    rect.left = std::max<LONG>(rect.left, 20);  // off any check box drawn at the left
  }
  *point = POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  return true;
}

}  // namespace

void PumpUntilIdle() {
  MSG message{};
  // Messages posted by handlers are run as well, so this returns only once the queue is empty; a
  // window that keeps posting to itself would hold it here.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // PM_REMOVE has taken the message out, so it is posted anew with the same exit code.
      // Returning at once keeps the loop from taking it again.
      PostQuitMessage(static_cast<int>(message.wParam));  // left for the test to see
      return;
    }
    HWND top = message.hwnd != nullptr ? TopLevelOf(message.hwnd) : nullptr;
    // #32770 is the dialog class. IsDialogMessageW handles keys such as Tab and Enter, and a
    // message it has handled must not be dispatched a second time.
    if (top != nullptr && IsClass(top, u"#32770") && IsDialogMessageW(top, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

bool Click(HWND window) { return ClickAt(window, Centre(window)); }

bool ClickAt(HWND window, POINT point, UINT modifiers) {
  if (!TakesInput(window)) return false;
  WPARAM keys = MouseKeys(modifiers);
  // Modifiers also go as key messages, for handlers that ask GetKeyState instead of reading
  // wParam. Nothing is pumped until the end, so queue order does the work: Control down, move,
  // button down, button up, Control up.
  if ((modifiers & kShift) != 0) PostKey(VK_SHIFT, false, false);
  if ((modifiers & kControl) != 0) PostKey(VK_CONTROL, false, false);
  Hover(window, point, keys);
  PostInput(window, WM_LBUTTONDOWN, keys | MK_LBUTTON, MAKELPARAM(point.x, point.y));
  PostInput(window, WM_LBUTTONUP, keys, MAKELPARAM(point.x, point.y));
  if ((modifiers & kControl) != 0) PostKey(VK_CONTROL, true, false);
  if ((modifiers & kShift) != 0) PostKey(VK_SHIFT, true, false);
  PumpUntilIdle();
  return true;
}

bool DoubleClickAt(HWND window, POINT point) {
  if (!TakesInput(window)) return false;
  Hover(window, point, 0);
  LPARAM where = MAKELPARAM(point.x, point.y);
  PostInput(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
  PostInput(window, WM_LBUTTONUP, 0, where);
  // Only a class with CS_DBLCLKS gets WM_LBUTTONDBLCLK for the second press; others see two plain
  // clicks.
  PostInput(window, ClassHasDoubleClicks(window) ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, where);
  PostInput(window, WM_LBUTTONUP, 0, where);
  PumpUntilIdle();
  return true;
}

bool RightClickAt(HWND window, POINT point) {
  if (!TakesInput(window)) return false;
  Hover(window, point, 0);
  LPARAM where = MAKELPARAM(point.x, point.y);
  PostInput(window, WM_RBUTTONDOWN, MK_RBUTTON, where);
  PostInput(window, WM_RBUTTONUP, 0, where);
  POINT screen = point;
  ClientToScreen(window, &screen);
  // Unlike the button messages, WM_CONTEXTMENU carries screen coordinates.
  PostInput(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(screen.x, screen.y));
  PumpUntilIdle();
  return true;
}

void MoveMouse(HWND window, POINT point) {
  Hover(window, point, 0);
  PumpUntilIdle();
}

void MoveMouseAway() {
  Hover(nullptr, POINT{}, 0);
  // Hover returns early for a null window and leaves the cursor alone, so it is moved here.
  SetCursorPos(0, 0);
  PumpUntilIdle();
}

namespace {

bool g_leftDown = false;

// The window that takes the mouse at the screen point, and the point in its
// client coordinates.
HWND MouseTarget(POINT screen, POINT* client) {
  // A window holding the capture gets the mouse wherever it is, so a drag continues outside it,
  // and the client point may be negative.
  HWND target = GetCapture();
  if (target == nullptr) target = WindowFromPoint(screen);
  *client = screen;
  if (target != nullptr) ScreenToClient(target, client);
  return target;
}

void ScreenMouse(POINT screen, UINT button) {
  POINT client{};
  HWND target = MouseTarget(screen, &client);
  const WPARAM held = g_leftDown ? MK_LBUTTON : 0;
  Hover(target, client, held);
  // Hover places the cursor only when there is a target; this covers a point over no window.
  SetCursorPos(screen.x, screen.y);
  if (target != nullptr && button != 0) PostInput(target, button, g_leftDown ? MK_LBUTTON : 0, MAKELPARAM(client.x, client.y));
  PumpUntilIdle();
}

}  // namespace

void MoveMouseTo(POINT screen) { ScreenMouse(screen, 0); }

void PressMouseAt(POINT screen) {
  // Set before the messages are made, so WM_LBUTTONDOWN carries MK_LBUTTON, as do later moves
  // until ReleaseMouseAt clears it.
  g_leftDown = true;
  ScreenMouse(screen, WM_LBUTTONDOWN);
}

void ReleaseMouseAt(POINT screen) {
  g_leftDown = false;
  ScreenMouse(screen, WM_LBUTTONUP);
}

void TypeText(HWND window, std::u16string_view text) {
  if (window != nullptr) {
    SetFocus(window);
    // Focus handlers run before the first character, so text follows a focus they pass on to
    // another window.
    PumpUntilIdle();
  }
  // Only WM_CHAR is posted, so WM_KEYDOWN handlers see nothing. A character outside the basic
  // plane arrives as two messages, one per surrogate.
  for (char16_t unit : text) PostInput(KeyTarget(), WM_CHAR, unit, 1);
  PumpUntilIdle();
}

void PasteText(HWND window, std::u16string_view text) {
  SetClipboardText(std::u16string(text));
  SendMessageW(window, WM_PASTE, 0, 0);
  PumpUntilIdle();
}

void KeyDown(int virtualKey, bool autoRepeat) {
  PostKey(virtualKey, false, autoRepeat);
  PumpUntilIdle();
}

void KeyUp(int virtualKey) {
  PostKey(virtualKey, true, false);
  PumpUntilIdle();
}

void PressKey(int virtualKey, UINT modifiers) {
  if ((modifiers & kAlt) != 0) {
    PostKey(VK_MENU, false, false);
    // Pumped before the next key, because GetKeyState follows the messages taken from the queue,
    // and PostKey must see Alt held to choose WM_SYSKEYDOWN.
    PumpUntilIdle();
  }
  if ((modifiers & kControl) != 0) {
    PostKey(VK_CONTROL, false, false);
    PumpUntilIdle();
  }
  if ((modifiers & kShift) != 0) {
    PostKey(VK_SHIFT, false, false);
    PumpUntilIdle();
  }
  PostKey(virtualKey, false, false);
  PumpUntilIdle();
  // The target is looked up again, so if the press moved the focus, the release goes to the new
  // window.
  PostKey(virtualKey, true, false);
  PumpUntilIdle();
  if ((modifiers & kShift) != 0) PostKey(VK_SHIFT, true, false);
  if ((modifiers & kControl) != 0) PostKey(VK_CONTROL, true, false);
  if ((modifiers & kAlt) != 0) PostKey(VK_MENU, true, false);
  PumpUntilIdle();
}

bool SelectListItem(HWND list, int index, UINT modifiers) {
  POINT point{};
  if (!ItemPoint(list, index, &point)) return false;
  return ClickAt(list, point, modifiers);
}

bool DoubleClickListItem(HWND list, int index) {
  POINT point{};
  if (!ItemPoint(list, index, &point)) return false;
  return DoubleClickAt(list, point);
}

bool ClickListColumn(HWND list, int column) {
  int left = 0;
  // With widths 100, 60 and 80, column 2 starts at 160 and is clicked at x 200. This counts from
  // the client edge, so the list must not be scrolled sideways.
  for (int i = 0; i < column; ++i) left += static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0));
  int width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
  if (width <= 0) return false;
  return ClickAt(list, POINT{left + width / 2, 4});
}

bool SelectComboItem(HWND combo, int index) {
  // Needed because a sent message would reach a disabled combo box too.
  if (!TakesInput(combo)) return false;
  SetFocus(combo);
  bool picked = SendMessageW(combo, ComboPickMessage(), static_cast<WPARAM>(index), 0) != FALSE;
  PumpUntilIdle();
  return picked;
}

bool SelectTab(HWND tab, int index) {
  RECT rect{};
  if (SendMessageW(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)) == FALSE) {
    return false;
  }
  return ClickAt(tab, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

void DropFiles(HWND window, const std::vector<std::u16string>& files, POINT point) {
  HDROP drop = MakeDrop(files, point);
  // The window that handles WM_DROPFILES takes over the drop and releases it with DragFinish.
  PostInput(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
  PumpUntilIdle();
}

void PaintNow(HWND window) {
  HWND top = TopLevelOf(window);
  // Children draw into the top-level window's surface, so the whole top-level window is repainted,
  // at once through RDW_UPDATENOW.
  InvalidateWhole(top, true, true);
  RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

COLORREF ClientPixel(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  COLORREF pixel = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return pixel;
}

bool SaveWindowPng(HWND window, const std::string& path) {
  return WriteWindowPng(window, path);
}

void SteppedClock::Advance(ULONGLONG milliseconds) {
  m_clock.Advance(std::chrono::milliseconds(milliseconds));
  // Woken after the clock has moved, so that waiting threads look at the new time.
  WakeAllQueues();
  PumpUntilIdle();
}

void SteppedClock::AdvanceInSteps(ULONGLONG milliseconds, ULONGLONG step) {
  // 250 in steps of 100 advances by 100, 100 and 50, with messages pumped after each. The step
  // must be above 0, or the loop never ends.
  for (ULONGLONG done = 0; done < milliseconds; done += step) Advance(std::min(step, milliseconds - done));
}

}  // namespace platform::ui::test
