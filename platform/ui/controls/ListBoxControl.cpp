// The "ListBox" class (single and multiple selection, strings and item
// data, owner-drawn items of one height). A selection made by the user
// sends LBN_SELCHANGE when the list box has LBS_NOTIFY; LB_SETCURSEL sends
// nothing.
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
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ControlSupport.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/StringItems.h"
#include "platform/ui/gdi/FontEngine.h"
#include "platform/ui/gdi/GdiObjects.h"
#include "platform/ui/internal/ControlProcedures.h"

namespace platform::ui {
namespace {

// Keeps a list box's items, selection and scroll position, and draws them. ListBoxProcedure
// fetches the state held for the window and answers from it or changes it, and changes that show
// ask for a repaint, which Paint later serves from the same state. Style bits are read from the
// window at each use, so the helpers decide afresh between single and multiple selection and
// between plain and owner-drawn items. Clicks and arrow keys go through UserSelects, the one place
// that sends LBN_SELCHANGE, while program messages edit the state directly. Row positions follow
// from the top item and one shared height.
struct ListBoxState : ControlState {
  HFONT font = nullptr;
  StringItems items;
  int current = -1;  // single selection: the selected item; multiple: the caret item
  // First item drawn. Item n starts at (n - top) * height, so with top 3 and height 16 item 5
  // begins at y 32.
  int top = 0;
  // Zero or less means no height has been set yet; ItemHeight then fills it in from the font.
  int itemHeight = 0;
  bool focused = false;
};

DWORD StyleOf(HWND list) { return static_cast<DWORD>(GetWindowLongW(list, GWL_STYLE)); }
bool Multiple(HWND list) { return (StyleOf(list) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool OwnerDrawn(HWND list) { return (StyleOf(list) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
// Owner-drawn items without LBS_HASSTRINGS carry just the caller's value. This decides whether the
// LPARAM of an insertion is read as a text pointer or stored as a plain number, so it has to be
// asked before that parameter is touched.
bool HoldsStrings(HWND list) { return !OwnerDrawn(list) || (StyleOf(list) & LBS_HASSTRINGS) != 0; }

// Uses the default GUI font when none is set. A font 13 pixels high gives rows of 15; if no font
// object is found the row is 16.
int DefaultItemHeight(HFONT font) {
  auto object = FindGdiObjectAs<FontObject>(font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  return object ? MeasureFont(object->font).height + 2 : 16;
}

// Read the height through this function rather than from the field: callers divide by it, and the
// field starts at zero.
int ItemHeight(ListBoxState& state) {
  if (state.itemHeight <= 0) state.itemHeight = DefaultItemHeight(state.font);
  return state.itemHeight;
}

bool Valid(const ListBoxState& state, WPARAM index) { return ValidItem(state.items, index); }

void Repaint(HWND list) { InvalidateRect(list, nullptr, TRUE); }

// Applies a choice made with the mouse or keyboard. In a multiple-selection list each call toggles
// the item, so it counts as a change even on the caret item; in a single-selection list, choosing
// the current item again sends nothing. An index outside the list is ignored.
void UserSelects(HWND list, ListBoxState& state, int index) {
  if (index < 0 || index >= static_cast<int>(state.items.size())) return;
  bool changed = false;
  if (Multiple(list)) {
    state.items[static_cast<std::size_t>(index)].selected = !state.items[static_cast<std::size_t>(index)].selected;
    changed = true;
  } else {
    changed = state.current != index;
  }
  state.current = index;
  Repaint(list);
  // Sent last, so a parent that asks for the selection from its handler already gets the new one.
  if (changed && (StyleOf(list) & LBS_NOTIFY) != 0) NotifyCommand(list, LBN_SELCHANGE);
}

int InsertAt(HWND list, ListBoxState& state, int index, LPARAM value) {
  StringItem item;
  if (HoldsStrings(list)) {
    item.text = TextFromParameter(reinterpret_cast<LPCWSTR>(value));
  } else {
    item.data = static_cast<ULONG_PTR>(value);
  }
  // An index of -1, or one past the end, means append.
  if (index < 0 || index > static_cast<int>(state.items.size())) index = static_cast<int>(state.items.size());
  state.items.insert(state.items.begin() + index, item);
  // Keeps the same item selected when one is put in at or before it: with item 2 selected, an
  // insertion at 2 moves the selection to 3. With no selection, current is -1 and stays so,
  // because index is at least 0 here.
  if (!Multiple(list) && state.current >= index) ++state.current;
  Repaint(list);
  return index;
}

void Paint(HWND list, ListBoxState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(list, &paint);
  RECT client{};
  GetClientRect(list, &client);
  HBRUSH background = ControlColours(list, dc, WM_CTLCOLORLISTBOX);
  FillRect(dc, &client, background);
  HGDIOBJ oldFont = SelectControlFont(dc, state.font);
  int height = ItemHeight(state);
  bool enabled = IsWindowEnabled(list) != FALSE;
  // Starts at the top item and stops at the first row that begins below the client area, so a row
  // cut off by the bottom edge is still drawn.
  for (int index = state.top; index < static_cast<int>(state.items.size()); ++index) {
    int top = (index - state.top) * height;
    if (top >= client.bottom) break;
    RECT row{client.left, top, client.right, top + height};
    const StringItem& item = state.items[static_cast<std::size_t>(index)];
    // The two modes keep the selection in different places: a flag on each item for multiple
    // selection, the single index in current otherwise.
    bool selected = Multiple(list) ? item.selected : index == state.current;
    bool hasFocus = state.focused && index == state.current;
    if (OwnerDrawn(list)) {
      // The parent draws into the same device context during the SendMessageW call, so the
      // structure can live on the stack.
      DRAWITEMSTRUCT draw{ODT_LISTBOX, static_cast<UINT>(ControlId(list)), static_cast<UINT>(index), ODA_DRAWENTIRE,
                          0, list, dc, row, item.data};
      if (selected) draw.itemState |= ODS_SELECTED;
      if (hasFocus) draw.itemState |= ODS_FOCUS;
      if (!enabled) draw.itemState |= ODS_DISABLED;
      SendMessageW(GetParent(list), WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
      continue;
    }
    if (selected) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT text{row.left + 2, row.top, row.right, row.bottom};
    DrawTextW(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (hasFocus) DrawFocusRect(dc, &row);
  }
  // The focus is drawn by itself after the items, as its own drawing action.
  int caret = state.current;
  if (OwnerDrawn(list) && state.focused && caret >= state.top && caret < static_cast<int>(state.items.size())) {
    int top = (caret - state.top) * height;
    const StringItem& item = state.items[static_cast<std::size_t>(caret)];
    // In a single-selection list the caret item is the selected one, so no flag needs to be looked
    // up.
    bool selected = Multiple(list) ? item.selected : true;
    DRAWITEMSTRUCT draw{ODT_LISTBOX, static_cast<UINT>(ControlId(list)), static_cast<UINT>(caret), ODA_FOCUS,
                        ODS_FOCUS | (selected ? ODS_SELECTED : 0u), list, dc, RECT{client.left, top, client.right, top + height},
                        item.data};
    SendMessageW(GetParent(list), WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
  }
  // The old font goes back into the device context before EndPaint gives the context up.
  SelectObject(dc, oldFont);
  EndPaint(list, &paint);
}

}  // namespace

LRESULT ListBoxProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  ListBoxState* state = ControlStateOf<ListBoxState>(list);
  if (state == nullptr) return 0;
  LRESULT result = 0;
  if (HandleFontMessage(list, state->font, message, wParam, lParam, &result)) return result;
  // Taken before the message is handled. Cases that add or remove items must read the size again
  // for their result, as LB_DELETESTRING does.
  auto count = static_cast<LRESULT>(state->items.size());
  switch (message) {
    case WM_CREATE:
      if (OwnerDrawn(list)) {
        RECT client{};
        GetClientRect(list, &client);
        // The structure is filled with the default height before the parent sees it, so a parent
        // that leaves it alone gets ordinary rows. Its answer becomes the height of every item.
        MEASUREITEMSTRUCT measure{ODT_LISTBOX, static_cast<UINT>(ControlId(list)), 0,
                                  static_cast<UINT>(client.right), static_cast<UINT>(DefaultItemHeight(nullptr)), 0};
        SendMessageW(GetParent(list), WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
        state->itemHeight = static_cast<int>(measure.itemHeight);
      }
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING: {
      int index = static_cast<int>(state->items.size());
      // Sorting needs text to compare, so items that hold just data are appended even with
      // LBS_SORT.
      if ((StyleOf(list) & LBS_SORT) != 0 && HoldsStrings(list)) {
        index = SortedPosition(state->items, TextFromParameter(reinterpret_cast<LPCWSTR>(lParam)));
      }
      return InsertAt(list, *state, index, lParam);
    }
    case LB_INSERTSTRING:
      // The signed comparison lets -1 through, which InsertAt turns into an append.
      if (static_cast<int>(wParam) > static_cast<int>(state->items.size())) return LB_ERR;
      return InsertAt(list, *state, static_cast<int>(wParam), lParam);
    case LB_DELETESTRING:
      if (!Valid(*state, wParam)) return LB_ERR;
      state->items.erase(state->items.begin() + static_cast<long>(wParam));
      // Deleting the selected item leaves no selection; deleting one before it shifts the index.
      // With item 4 selected, deleting 1 gives 3.
      if (state->current == static_cast<int>(wParam)) {
        state->current = -1;
      } else if (state->current > static_cast<int>(wParam)) {
        --state->current;
      }
      Repaint(list);
      return static_cast<LRESULT>(state->items.size());
    case LB_RESETCONTENT:
      state->items.clear();
      state->current = -1;
      state->top = 0;
      Repaint(list);
      return 0;
    case LB_GETCOUNT:
      return count;
    case LB_GETCURSEL:
      if (Multiple(list)) return state->current;
      return state->current;
    case LB_SETCURSEL:
      if (Multiple(list)) return LB_ERR;
      // Passing -1 is the way to clear the selection, and it answers LB_ERR just as an index out
      // of range does.
      if (static_cast<int>(wParam) < 0 || !Valid(*state, wParam)) {
        state->current = -1;
        Repaint(list);
        return LB_ERR;
      }
      state->current = static_cast<int>(wParam);
      Repaint(list);
      return state->current;
    case LB_GETSEL:
      if (!Valid(*state, wParam)) return LB_ERR;
      return Multiple(list) ? (state->items[wParam].selected ? 1 : 0) : (static_cast<int>(wParam) == state->current ? 1 : 0);
    case LB_SETSEL: {
      if (!Multiple(list)) return LB_ERR;
      auto apply = [&](StringItem& item) { item.selected = wParam != 0; };
      // An lParam of -1 applies the new flag to the whole list; other values name one item. The
      // parent is not notified, since the program made this change itself.
      if (static_cast<int>(lParam) == -1) {
        for (auto& item : state->items) apply(item);
      } else if (Valid(*state, static_cast<WPARAM>(lParam))) {
        apply(state->items[static_cast<std::size_t>(lParam)]);
      } else {
        return LB_ERR;
      }
      Repaint(list);
      return 0;
    }
    case LB_GETSELCOUNT:
      if (!Multiple(list)) return LB_ERR;
      return std::count_if(state->items.begin(), state->items.end(), [](const StringItem& i) { return i.selected; });
    case LB_GETTEXT:
      return CopyItemText(state->items, wParam, reinterpret_cast<WCHAR*>(lParam));
    case LB_GETTEXTLEN:
      return Valid(*state, wParam) ? static_cast<LRESULT>(state->items[wParam].text.size()) : LB_ERR;
    case LB_SETITEMDATA:
      if (!Valid(*state, wParam)) return LB_ERR;
      state->items[wParam].data = static_cast<ULONG_PTR>(lParam);
      return TRUE;
    case LB_GETITEMDATA:
      return Valid(*state, wParam) ? static_cast<LRESULT>(state->items[wParam].data) : LB_ERR;
    case LB_GETITEMRECT: {
      if (!Valid(*state, wParam) || lParam == 0) return LB_ERR;
      RECT client{};
      GetClientRect(list, &client);
      int height = ItemHeight(*state);
      // Items scrolled off above the top get a negative position: with top 3 and height 16, item 1
      // starts at -32.
      int top = (static_cast<int>(wParam) - state->top) * height;
      *reinterpret_cast<RECT*>(lParam) = RECT{client.left, top, client.right, top + height};
      return 1;
    }
    case LB_GETITEMHEIGHT:
      return ItemHeight(*state);
    case LB_SETITEMHEIGHT:
      // One height serves the whole list, so the index in wParam is not looked at. The minimum of
      // 1 keeps later divisions by the height valid.
      state->itemHeight = std::max(1, static_cast<int>(LOWORD(lParam)));
      Repaint(list);
      return 0;
    case LB_GETTOPINDEX:
      return state->top;
    case LB_SETTOPINDEX:
      if (static_cast<int>(wParam) < 0 || (count > 0 && !Valid(*state, wParam))) return LB_ERR;
      state->top = static_cast<int>(wParam);
      Repaint(list);
      return 0;
    case LB_FINDSTRINGEXACT:
    case LB_FINDSTRING:
      return FindItemText(state->items, wParam, TextFromParameter(reinterpret_cast<LPCWSTR>(lParam)),
                          message == LB_FINDSTRINGEXACT);
    case LB_ITEMFROMPOINT: {
      int index = state->top + GET_Y_LPARAM(lParam) / ItemHeight(*state);
      bool outside = index < 0 || index >= static_cast<int>(count);
      // The low word is the item, the high word tells whether the point lies outside the items, in
      // which case the item is given as 0.
      return MAKELONG(static_cast<WORD>(outside ? 0 : index), outside ? 1 : 0);
    }
    case WM_LBUTTONDOWN: {
      SetFocus(list);
      int y = GET_Y_LPARAM(lParam);
      int height = ItemHeight(*state);
      // The bound keeps clicks in the blank space below the last item from selecting anything.
      // With 10 items, top 3 and height 15, y 40 gives 3 + 40 / 15, which is item 5.
      if (y >= 0 && y < (static_cast<int>(count) - state->top) * height) UserSelects(list, *state, state->top + y / height);
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      if ((StyleOf(list) & LBS_NOTIFY) != 0) NotifyCommand(list, LBN_DBLCLK);
      return 0;
    case WM_KEYDOWN: {
      int target = state->current;
      switch (wParam) {
        case VK_UP:
          // With nothing selected, current is -1, and both Up and Down arrive at item 0.
          target = std::max(0, state->current - 1);
          break;
        case VK_DOWN:
          target = std::min(static_cast<int>(count) - 1, state->current + 1);
          break;
        case VK_HOME:
          target = 0;
          break;
        case VK_END:
          target = static_cast<int>(count) - 1;
          break;
        default:
          return 0;
      }
      // In an empty list Home asks for item 0, which UserSelects turns down, and End gives -1,
      // which equals current.
      if (!Multiple(list) && target != state->current) UserSelects(list, *state, target);
      return 0;
    }
    case WM_SETFOCUS:
      state->focused = true;
      Repaint(list);
      if ((StyleOf(list) & LBS_NOTIFY) != 0) NotifyCommand(list, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      state->focused = false;
      Repaint(list);
      if ((StyleOf(list) & LBS_NOTIFY) != 0) NotifyCommand(list, LBN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      Repaint(list);
      return 0;
    case WM_DRAWITEM:
      return 0;  // owner drawing forwarded back to the list box is its subclass's business
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so erasing first would just add flicker.
      return 1;
    case WM_PAINT:
      Paint(list, *state);
      return 0;
    default:
      return DefWindowProcW(list, message, wParam, lParam);
  }
}

}  // namespace platform::ui
