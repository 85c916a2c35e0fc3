// The "ComboBox" class. The drop-down list is not a window of its own: an
// entry picked from it (ComboPickMessage, used by the test driver) opens the
// list, selects the entry and closes it again, with CBN_DROPDOWN,
// CBN_SELCHANGE, CBN_SELENDOK and CBN_CLOSEUP in that order. Arrow keys on
// the closed box change the selection with CBN_SELCHANGE.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/ControlSupport.h"
#include "platform/ui/controls/StringItems.h"
#include "platform/ui/gdi/FontEngine.h"
#include "platform/ui/gdi/GdiObjects.h"
#include "platform/ui/internal/ControlInput.h"
#include "platform/ui/internal/ControlProcedures.h"

namespace platform::ui {
namespace {

// Selection and list state of one combo box, held in its window and fetched again for each
// message. The text on show is not here but in the window text, which Select keeps in step with
// current.
struct ComboState : ControlState {
  HFONT font = nullptr;
  StringItems items;
  // An index into items, or -1 when nothing is selected. Inserting or deleting entries has to
  // shift it, so that it goes on naming the same entry.
  int current = -1;
  // A flag for notifications and CB_GETDROPPEDSTATE; Paint draws the same field whether it is set
  // or not.
  bool dropped = false;
  bool focused = false;
};

DWORD StyleOf(HWND combo) { return static_cast<DWORD>(GetWindowLongW(combo, GWL_STYLE)); }
bool Valid(const ComboState& state, WPARAM index) { return ValidItem(state.items, index); }

// Copies the selected entry into the window text, where Paint reads it back; with current at -1
// the text becomes empty. Calling DefWindowProcW directly stores the text without going through
// the control's own procedure again.
void ShowCurrentText(HWND combo, ComboState& state) {
  std::u16string text = state.current >= 0 ? state.items[static_cast<std::size_t>(state.current)].text : u"";
  DefWindowProcW(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Neither checks the index nor notifies the parent. Callers pass -1 or an index they know to be in
// range, and send CBN_SELCHANGE themselves where it is due.
void Select(HWND combo, ComboState& state, int index) {
  state.current = index;
  ShowCurrentText(combo, state);
  InvalidateRect(combo, nullptr, TRUE);
}

// The window is as high as the selection field; the height a template gives
// a combo box is the height of its open list.
void FitFieldHeight(HWND combo, const ComboState& state) {
  auto object = FindGdiObjectAs<FontObject>(state.font != nullptr ? static_cast<HGDIOBJ>(state.font)
                                                                   : GetStockObject(DEFAULT_GUI_FONT));
  // Eight pixels go to the borders and padding around one line of text. If no font object is
  // found, the height is 13 + 8 = 21.
  int height = (object ? MeasureFont(object->font).height : 13) + 8;
  RECT rect{};
  GetWindowRect(combo, &rect);
  if (rect.bottom - rect.top != height) {
    // The width is passed back unchanged, and SWP_NOMOVE makes the two zeros for the position
    // count for nothing.
    SetWindowPos(combo, nullptr, 0, 0, rect.right - rect.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void Paint(HWND combo, ComboState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(combo, &paint);
  RECT client{};
  GetClientRect(combo, &client);
  bool enabled = IsWindowEnabled(combo) != FALSE;
  // This comes before any SetTextColor below, because the parent may set the context's colours
  // while it handles the message.
  HBRUSH background = ControlColours(combo, dc, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
  FillRect(dc, &client, background);
  RECT frame = client;
  DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
  int arrowWidth = 17;
  // The button lies inside the two-pixel sunken edge. In a client area of 100 by 21 it runs from x
  // = 81 to 98 and from y = 2 to 19.
  RECT arrow{client.right - 2 - arrowWidth, client.top + 2, client.right - 2, client.bottom - 2};
  FillRect(dc, &arrow, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &arrow, EDGE_RAISED, BF_RECT);
  int cx = (arrow.left + arrow.right) / 2;
  int cy = (arrow.top + arrow.bottom) / 2;
  // Draws the arrow as four one-pixel rows, each two pixels narrower than the one above: 7, 5, 3
  // and 1 wide, centred on cx.
  for (int row = 0; row < 4; ++row) {
    RECT line{cx - 3 + row, cy - 2 + row, cx + 4 - row, cy - 1 + row};
    FillRect(dc, &line, GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  }
  HGDIOBJ oldFont = SelectControlFont(dc, state.font);
  RECT text{client.left + 4, client.top + 2, arrow.left - 1, client.bottom - 2};
  if (state.focused) {
    FillRect(dc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else if (!enabled) {
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  }
  SetBkMode(dc, TRANSPARENT);
  // Room for 511 characters and the terminator; a longer entry is drawn cut off.
  WCHAR buffer[512] = {};
  GetWindowTextW(combo, buffer, 512);
  DrawTextW(dc, buffer, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  // The previous font goes back in before EndPaint gives up the context, so the control's font
  // does not stay selected there.
  SelectObject(dc, oldFont);
  EndPaint(combo, &paint);
}

}  // namespace

// Registers the message on the first call and keeps the number. Registering the same string gives
// the same number throughout the session, so sender and control agree on it.
UINT ComboPickMessage() {
  static UINT message = RegisterWindowMessageW(u"platform.ui.ComboPick");
  return message;
}

LRESULT ComboBoxProcedure(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
  ComboState* state = ControlStateOf<ComboState>(combo);
  if (state == nullptr) return 0;
  LRESULT result = 0;
  // Font messages are taken before the rest. The field height follows from the font, so a new font
  // means fitting the window again.
  if (HandleFontMessage(combo, state->font, message, wParam, lParam, &result)) {
    if (message == WM_SETFONT) FitFieldHeight(combo, *state);
    return result;
  }
  // The number is known only at run time, so it cannot be a case label in the switch below.
  if (message == ComboPickMessage()) {
    if (!Valid(*state, wParam)) return FALSE;
    // If CB_SHOWDROPDOWN has already opened the list, CBN_DROPDOWN has been sent and is not
    // repeated.
    if (!state->dropped) {
      state->dropped = true;
      NotifyCommand(combo, CBN_DROPDOWN);
    }
    // Compared before Select overwrites current. Picking the entry that is already selected sends
    // CBN_SELENDOK and CBN_CLOSEUP but no CBN_SELCHANGE.
    bool changed = state->current != static_cast<int>(wParam);
    Select(combo, *state, static_cast<int>(wParam));
    if (changed) NotifyCommand(combo, CBN_SELCHANGE);
    NotifyCommand(combo, CBN_SELENDOK);
    state->dropped = false;
    NotifyCommand(combo, CBN_CLOSEUP);
    return TRUE;
  }
  switch (message) {
    case WM_CREATE:
      FitFieldHeight(combo, *state);
      return 0;
    case WM_GETDLGCODE:
      // Without this a dialog would use the arrow keys to move between controls, and WM_KEYDOWN
      // below would not see them.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case CB_ADDSTRING: {
      StringItem item{TextFromParameter(reinterpret_cast<LPCWSTR>(lParam))};
      int index = (StyleOf(combo) & CBS_SORT) != 0 ? SortedPosition(state->items, item.text)
                                                  : static_cast<int>(state->items.size());
      state->items.insert(state->items.begin() + index, item);
      // An entry placed at or before the selected one pushes it down by one: with current 2 and an
      // insert at 1, current becomes 3. At -1 nothing changes, since index is not negative.
      if (state->current >= index) ++state->current;
      return index;
    }
    case CB_INSERTSTRING: {
      int index = static_cast<int>(wParam);
      // An index of -1 appends. The position is used as given even with CBS_SORT, unlike in
      // CB_ADDSTRING.
      if (index < 0) index = static_cast<int>(state->items.size());
      if (index > static_cast<int>(state->items.size())) return CB_ERR;
      state->items.insert(state->items.begin() + index, StringItem{TextFromParameter(reinterpret_cast<LPCWSTR>(lParam))});
      if (state->current >= index) ++state->current;
      return index;
    }
    case CB_DELETESTRING:
      if (!Valid(*state, wParam)) return CB_ERR;
      state->items.erase(state->items.begin() + static_cast<long>(wParam));
      // Deleting the selected entry clears the selection and the text. Deleting an earlier one
      // only shifts the index: with current 3 and entry 1 removed, current becomes 2.
      if (state->current == static_cast<int>(wParam)) {
        Select(combo, *state, -1);
      } else if (state->current > static_cast<int>(wParam)) {
        --state->current;
      }
      return static_cast<LRESULT>(state->items.size());
    case CB_RESETCONTENT:
      state->items.clear();
      Select(combo, *state, -1);
      return CB_OKAY;
    case CB_GETCOUNT:
      return static_cast<LRESULT>(state->items.size());
    case CB_GETCURSEL:
      return state->current;
    case CB_SETCURSEL:
      // An index of -1 is the usual way to clear the selection, and it answers CB_ERR just as an
      // index out of range does. No CBN_SELCHANGE is sent for a selection made by message.
      if (static_cast<int>(wParam) < 0 || !Valid(*state, wParam)) {
        Select(combo, *state, -1);
        return CB_ERR;
      }
      Select(combo, *state, static_cast<int>(wParam));
      return state->current;
    case CB_GETLBTEXT:
      return CopyItemText(state->items, wParam, reinterpret_cast<WCHAR*>(lParam));
    case CB_GETLBTEXTLEN:
      return Valid(*state, wParam) ? static_cast<LRESULT>(state->items[wParam].text.size()) : CB_ERR;
    case CB_SETITEMDATA:
      if (!Valid(*state, wParam)) return CB_ERR;
      state->items[wParam].data = static_cast<ULONG_PTR>(lParam);
      return CB_OKAY;
    case CB_GETITEMDATA:
      return Valid(*state, wParam) ? static_cast<LRESULT>(state->items[wParam].data) : CB_ERR;
    case CB_FINDSTRINGEXACT:
    case CB_FINDSTRING:
    case CB_SELECTSTRING: {
      // One search serves all three messages. Only CB_FINDSTRINGEXACT asks for an exact match, and
      // only CB_SELECTSTRING goes on to select what was found.
      int index = FindItemText(state->items, wParam, TextFromParameter(reinterpret_cast<LPCWSTR>(lParam)),
                               message == CB_FINDSTRINGEXACT);
      if (index >= 0 && message == CB_SELECTSTRING) Select(combo, *state, index);
      return index;
    }
    case CB_SHOWDROPDOWN:
      // The parent hears only of a real change, so showing an open list again sends nothing.
      if ((wParam != 0) != state->dropped) {
        state->dropped = wParam != 0;
        NotifyCommand(combo, state->dropped ? CBN_DROPDOWN : CBN_CLOSEUP);
      }
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return state->dropped ? TRUE : FALSE;
    case CB_LIMITTEXT:
    case CB_SETEDITSEL:
      return TRUE;
    case WM_KEYDOWN: {
      int target = state->current;
      // Down from -1 selects entry 0. On the last of three entries min(2, 3) gives 2, which equals
      // current, so nothing is selected or sent.
      if (wParam == VK_DOWN) target = std::min(static_cast<int>(state->items.size()) - 1, state->current + 1);
      if (wParam == VK_UP) target = std::max(0, state->current - 1);
      if (target != state->current && target >= 0) {
        Select(combo, *state, target);
        NotifyCommand(combo, CBN_SELCHANGE);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
      SetFocus(combo);
      return 0;
    case WM_SETFOCUS:
      state->focused = true;
      InvalidateRect(combo, nullptr, TRUE);
      NotifyCommand(combo, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      state->focused = false;
      InvalidateRect(combo, nullptr, TRUE);
      NotifyCommand(combo, CBN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      InvalidateRect(combo, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so reporting the background as erased avoids
      // flicker.
      return 1;
    case WM_PAINT:
      Paint(combo, *state);
      return 0;
    default:
      return DefWindowProcW(combo, message, wParam, lParam);
  }
}

}  // namespace platform::ui
