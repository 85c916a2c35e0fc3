// The "SysListView32" class, drawn in report view. State changes of items,
// by the program (LVM_SETITEMSTATE) or the user, send LVN_ITEMCHANGING (the
// parent may refuse by answering TRUE) and LVN_ITEMCHANGED; a click sends
// the selection changes first and NM_CLICK when the button is released; a
// double click sends NM_DBLCLK; a click on a column header LVN_COLUMNCLICK.
#include <algorithm>
#include <string>

#include "platform/ui/Dialog.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/controls/ControlSupport.h"
#include "platform/ui/controls/ListViewModel.h"
#include "platform/ui/gdi/FontEngine.h"
#include "platform/ui/gdi/GdiObjects.h"
#include "platform/ui/internal/ControlProcedures.h"

namespace platform::ui {
namespace {

// Implements a report-style list of items and columns over a ListViewModel. ListViewProcedure
// fetches the window's state and hands column messages to ColumnMessage and item messages to
// ItemMessage; it handles scrolling, hit tests, mouse, keys and focus itself. Clicks and keys
// become state changes through ClickItem, and both these and program requests go through
// ChangeState, which asks the parent first and reports afterwards. Notifications run parent code
// that may alter the list, so indexes are checked again after them. HeaderHeight, ItemHeight and
// the top item give the geometry shared by painting and hit testing.
constexpr int kCellPadding = 6;

struct ListViewState : ControlState {
  HFONT font = nullptr;
  ListViewModel model;
  DWORD extendedStyle = 0;
  // First item shown below the header. Deletion, EnsureVisible and DeleteAll all keep it from
  // going negative.
  int top = 0;
  // Fixed end of a Shift range, or -1 when there is none. Insertions and deletions move it along
  // with its item.
  int selectionMark = -1;
  bool focused = false;
  bool clickPending = false;  // a button press waits for its release to send NM_CLICK
  POINT clickPoint{};
  // The item, subitem and point are remembered at the press and sent at the release, so NM_CLICK
  // describes where the button went down even if the mouse has moved since.
  int clickItem = -1;
  int clickSubItem = 0;
  // CLR_INVALID means the program has set no colour and Paint takes the system one.
  COLORREF background = CLR_INVALID;
};

DWORD StyleOf(HWND list) { return static_cast<DWORD>(GetWindowLongW(list, GWL_STYLE)); }

// Falls back to the default GUI font when no font is set, and to an empty description when no font
// object is found.
LOGFONTW FontOf(const ListViewState& state) {
  auto object = FindGdiObjectAs<FontObject>(state.font != nullptr ? static_cast<HGDIOBJ>(state.font)
                                                                   : GetStockObject(DEFAULT_GUI_FONT));
  return object ? object->font : LOGFONTW{};
}

// Text height plus 4, but at least 17: a font 16 high gives 20, one 11 high gives 17. It also
// keeps the divisor in hit testing above zero.
int ItemHeight(const ListViewState& state) { return std::max(17, MeasureFont(FontOf(state)).height + 4); }

// Zero when no header is shown, so callers can add it to item positions or compare y against it
// without asking about the style first.
int HeaderHeight(HWND list, const ListViewState& state) {
  if ((StyleOf(list) & LVS_TYPEMASK) != LVS_REPORT || (StyleOf(list) & LVS_NOCOLUMNHEADER) != 0) return 0;
  return MeasureFont(FontOf(state)).height + 8;
}

int TotalColumnWidth(const ListViewState& state) {
  int total = 0;
  for (const auto& column : state.model.columns) total += column.width;
  return total;
}

// Returns the position of the column under x, or -1 to the right of the last one. Each column owns
// its left edge but not its right, so a column of width 0 cannot be hit: with widths 50, 0 and 30,
// x 50 gives column 2.
int ColumnAt(const ListViewState& state, int x) {
  int left = 0;
  for (std::size_t i = 0; i < state.model.columns.size(); ++i) {
    int right = left + state.model.columns[i].width;
    if (x >= left && x < right) return static_cast<int>(i);
    left = right;
  }
  return -1;
}

// The item may be null, in which case lParam goes out as 0. The parent's answer is handed back
// just to callers that pass a pointer for it, which is how LVN_ITEMCHANGING learns of a refusal.
void SendItemNotification(HWND list, UINT code, const ListViewItem* item, int index, UINT oldState, UINT newState,
                          UINT changed, LRESULT* answer = nullptr) {
  NMLISTVIEW info{};
  info.iItem = index;
  info.uOldState = oldState;
  info.uNewState = newState;
  info.uChanged = changed;
  info.lParam = item != nullptr ? item->param : 0;
  LRESULT result = NotifyParent(list, code, &info.hdr);
  if (answer != nullptr) *answer = result;
}

// Declared ahead because ClearBitElsewhere and ChangeState call each other. The recursion ends
// after one level: clearing a bit gains none, and just a gained bit calls ClearBitElsewhere.
bool ChangeState(HWND list, ListViewState& state, int index, UINT mask, UINT value);

// Takes a state bit that only one item may carry away from the others.
void ClearBitElsewhere(HWND list, ListViewState& state, int keep, UINT bit) {
  // Count is read on each pass, since the notifications sent by ChangeState may lead the parent to
  // remove items.
  for (int i = 0; i < state.model.Count(); ++i) {
    if (i != keep && (state.model.At(i).state & bit) != 0) ChangeState(list, state, i, bit, 0);
  }
}

// Sets the bits chosen by mask to those in value and leaves the rest. Returns true if the item
// already had that state, with no notification sent, and false if the index is invalid, the parent
// refuses or the item vanishes on the way.
bool ChangeState(HWND list, ListViewState& state, int index, UINT mask, UINT value) {
  if (!state.model.Valid(index)) return false;
  UINT oldState = state.model.At(index).state;
  // With LVIS_FOCUSED as 1 and LVIS_SELECTED as 2, an old state of 1, mask 3 and value 2 give 2:
  // focus goes, selection comes.
  UINT newState = (oldState & ~mask) | (value & mask);
  if (newState == oldState) return true;
  LRESULT refused = 0;
  SendItemNotification(list, LVN_ITEMCHANGING, &state.model.At(index), index, oldState, newState, LVIF_STATE, &refused);
  // The parent's handler has just run and may have deleted items, so the index is tested again
  // before it is used.
  if (refused != 0 || !state.model.Valid(index)) return false;
  UINT gained = newState & ~oldState;
  // The other items lose the bit before this one gets it, so the parent hears of the loss first
  // and does not see two focused items in between.
  if ((gained & LVIS_FOCUSED) != 0) ClearBitElsewhere(list, state, index, LVIS_FOCUSED);
  if ((gained & LVIS_SELECTED) != 0 && (StyleOf(list) & LVS_SINGLESEL) != 0) {
    ClearBitElsewhere(list, state, index, LVIS_SELECTED);
  }
  if (!state.model.Valid(index)) return false;
  ListViewItem& item = state.model.At(index);
  // Read afresh, because handlers called since the first reading may have changed this item. The
  // final notification then reports the change really made.
  oldState = item.state;
  newState = (oldState & ~mask) | (value & mask);
  item.state = newState;
  InvalidateRect(list, nullptr, TRUE);
  SendItemNotification(list, LVN_ITEMCHANGED, &item, index, oldState, newState, LVIF_STATE);
  return true;
}

// LPSTR_TEXTCALLBACKW is a marker value, not the address of a text, so it has to be recognised
// before anything reads through the pointer. Such an item gets an empty text.
std::u16string FromBuffer(LPCWSTR text) { return text == LPSTR_TEXTCALLBACKW ? std::u16string() : TextFromParameter(text); }

// The size includes the terminating zero: "Name" into a buffer of 3 gives "Na" and returns 2. A
// null buffer or a size of 0 or less writes nothing.
int CopyOut(const std::u16string& text, LPWSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  int count = std::min<int>(static_cast<int>(text.size()), size - 1);
  std::copy_n(text.begin(), count, buffer);
  buffer[count] = 0;
  return count;
}

// Steps past every item that does not sort after the new text, so equal texts keep their order of
// arrival. Adding "b" to "a", "b", "c" in ascending order gives 2. This assumes that the list is
// already in order.
int SortedInsertPosition(HWND list, const ListViewState& state, const std::u16string& text) {
  bool descending = (StyleOf(list) & LVS_SORTDESCENDING) != 0;
  int index = 0;
  while (index < state.model.Count()) {
    const std::u16string& other = state.model.At(index).Text(0);
    bool before = descending ? NoCaseLess()(other, text) : NoCaseLess()(text, other);
    if (before) break;
    ++index;
  }
  return index;
}

// Creates an item and puts it in the model. Only subitem 0 can create one; the other texts are set
// on the item afterwards. Returns -1 on refusal.
int InsertItem(HWND list, ListViewState& state, const LVITEMW& request) {
  if (request.iSubItem != 0) return -1;
  auto item = std::make_shared<ListViewItem>();
  if ((request.mask & LVIF_TEXT) != 0) item->SetText(0, FromBuffer(request.pszText));
  if ((request.mask & LVIF_PARAM) != 0) item->param = request.lParam;
  if ((request.mask & LVIF_IMAGE) != 0) item->image = request.iImage;
  // Set directly, before the item is in the model, so a new item's starting state sends neither
  // LVN_ITEMCHANGING nor LVN_ITEMCHANGED.
  if ((request.mask & LVIF_STATE) != 0) item->state = request.state & request.stateMask;
  int index = request.iItem;
  // A sort style overrides the index the caller asked for.
  if ((StyleOf(list) & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) != 0) {
    index = SortedInsertPosition(list, state, item->Text(0));
  }
  bool focused = (item->state & LVIS_FOCUSED) != 0;
  index = state.model.Insert(index, item);
  // The mark follows its item: with the mark at 4, an insertion at 2 moves it to 5.
  if (state.selectionMark >= index) ++state.selectionMark;
  if (focused) ClearBitElsewhere(list, state, index, LVIS_FOCUSED);
  InvalidateRect(list, nullptr, TRUE);
  SendItemNotification(list, LVN_INSERTITEM, item.get(), index, 0, 0, 0);
  // Taken from the item, not from the local index, because the handler of LVN_INSERTITEM has run
  // in between. The shared pointer held here keeps the item alive through that call.
  return item->index;
}

bool DeleteItem(HWND list, ListViewState& state, int index) {
  if (!state.model.Valid(index)) return false;
  // Sent while the item is still in the model, so the parent can use its lParam to release what
  // belongs to it. The index is checked once more afterwards in case the handler changed the list.
  SendItemNotification(list, LVN_DELETEITEM, &state.model.At(index), index, 0, 0, 0);
  if (!state.model.Valid(index)) return false;
  state.model.Erase(index);
  // A mark on the deleted item is dropped, one further down moves up: with the mark at 5, deleting
  // 5 gives -1 and deleting 2 gives 4.
  if (state.selectionMark == index) state.selectionMark = -1;
  if (state.selectionMark > index) --state.selectionMark;
  // Keeps the top item inside the shorter list: top 9 with 9 items left becomes 8, and an emptied
  // list gives 0.
  state.top = std::min(state.top, std::max(0, state.model.Count() - 1));
  InvalidateRect(list, nullptr, TRUE);
  return true;
}

void DeleteAll(HWND list, ListViewState& state) {
  NMLISTVIEW info{};
  info.iItem = -1;
  // A parent that answers nonzero to LVN_DELETEALLITEMS is spared the LVN_DELETEITEM for each
  // item.
  bool quiet = NotifyParent(list, LVN_DELETEALLITEMS, &info.hdr) != 0;
  if (!quiet) {
    for (int i = 0; i < state.model.Count(); ++i) {
      SendItemNotification(list, LVN_DELETEITEM, &state.model.At(i), i, 0, 0, 0);
    }
  }
  state.model.Clear();
  state.top = 0;
  state.selectionMark = -1;
  InvalidateRect(list, nullptr, TRUE);
}

// Width of the widest text in the column, with padding on both sides; the header text counts only
// if useHeader is set. The result is at least 0. The column argument is a position, while item
// texts are looked up by that column's subItem, which may differ.
int AutoWidth(HWND list, const ListViewState& state, int column, bool useHeader) {
  LOGFONTW font = FontOf(state);
  const ListViewColumn& target = state.model.columns[static_cast<std::size_t>(column)];
  int width = useHeader ? MeasureTextWidth(font, target.text) + 2 * kCellPadding : 0;
  for (int i = 0; i < state.model.Count(); ++i) {
    width = std::max(width, MeasureTextWidth(font, state.model.At(i).Text(target.subItem)) + 2 * kCellPadding);
  }
  if (useHeader && column == static_cast<int>(state.model.columns.size()) - 1) {
    // The last column fills what is left of the list's width.
    RECT client{};
    GetClientRect(list, &client);
    // The column's own width is taken out of the total. In a client area 300 wide whose other
    // columns use 180, the last one gets at least 120.
    int others = TotalColumnWidth(state) - target.width;
    width = std::max(width, static_cast<int>(client.right) - others);
  }
  return width;
}

// Returns the item under the point or -1, and fills in flags and, if asked for, the subitem.
// Without LVS_EX_FULLROWSELECT, just the first column of a row counts as a hit.
int HitTest(HWND list, const ListViewState& state, POINT point, UINT* flags, int* subItem) {
  int header = HeaderHeight(list, state);
  int height = ItemHeight(state);
  *flags = LVHT_NOWHERE;
  if (subItem != nullptr) *subItem = 0;
  if (point.y < header) return -1;
  // With a header of 21, rows of 17 and top 4, y 60 gives 4 + 39 / 17, which is item 6. The header
  // test above keeps the numerator from being negative.
  int index = state.top + (point.y - header) / height;
  if (!state.model.Valid(index)) return -1;
  int column = ColumnAt(state, point.x);
  bool fullRow = (state.extendedStyle & LVS_EX_FULLROWSELECT) != 0;
  if (column == 0 || (fullRow && column >= 0)) {
    *flags = LVHT_ONITEMLABEL;
  } else if (column < 0 && (StyleOf(list) & LVS_TYPEMASK) != LVS_REPORT) {
    *flags = LVHT_ONITEMLABEL;
  } else {
    return -1;
  }
  if (subItem != nullptr) *subItem = std::max(0, column);
  return index;
}

// Turns a click into state changes, depending on the keys held. A click on no item clears the
// selection unless Ctrl is down; Ctrl toggles one item; Shift selects the range from the mark; a
// plain click selects one item alone. With LVS_SINGLESEL both keys count as a plain click on an
// item.
void ClickItem(HWND list, ListViewState& state, int index, WPARAM keys) {
  bool single = (StyleOf(list) & LVS_SINGLESEL) != 0;
  if (index < 0) {
    if ((keys & MK_CONTROL) == 0) {
      for (int i = 0; i < state.model.Count(); ++i) ChangeState(list, state, i, LVIS_SELECTED, 0);
    }
    return;
  }
  if ((keys & MK_CONTROL) != 0 && !single) {
    UINT selected = state.model.At(index).state & LVIS_SELECTED;
    // The exclusive or flips the selected bit, while the focus is set in either case, so a Ctrl
    // click that deselects still moves the focus.
    ChangeState(list, state, index, LVIS_SELECTED | LVIS_FOCUSED, (selected ^ LVIS_SELECTED) | LVIS_FOCUSED);
    state.selectionMark = index;
    return;
  }
  // The mark stays where it is, so further Shift clicks span from the same item: with the mark at
  // 3, a click on 6 selects 3 to 6, and one on 1 then selects 1 to 3.
  if ((keys & MK_SHIFT) != 0 && !single && state.selectionMark >= 0) {
    int from = std::min(state.selectionMark, index);
    int to = std::max(state.selectionMark, index);
    for (int i = 0; i < state.model.Count(); ++i) {
      if (i < from || i > to) ChangeState(list, state, i, LVIS_SELECTED, 0);
    }
    // Tests against Count as well as the end of the range, as handlers may shorten the list while
    // the loop runs.
    for (int i = from; i <= to && i < state.model.Count(); ++i) ChangeState(list, state, i, LVIS_SELECTED, LVIS_SELECTED);
    ChangeState(list, state, index, LVIS_FOCUSED, LVIS_FOCUSED);
    return;
  }
  // The others are deselected before the clicked item is selected, so the parent receives the
  // losses first and the gain last.
  for (int i = 0; i < state.model.Count(); ++i) {
    if (i != index) ChangeState(list, state, i, LVIS_SELECTED, 0);
  }
  ChangeState(list, state, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  state.selectionMark = index;
}

void SendActivation(HWND list, UINT code, int index, int subItem, POINT point, WPARAM keys) {
  NMITEMACTIVATE info{};
  info.iItem = index;
  info.iSubItem = subItem;
  info.ptAction = point;
  info.uKeyFlags = static_cast<UINT>(keys & (MK_CONTROL | MK_SHIFT));
  NotifyParent(list, code, &info.hdr);
}

// Moves the top item by the least amount that shows the whole row. With 10 rows to a page and top
// 0, item 12 gives top 3, showing 3 to 12. Asking for a repaint is left to the caller.
void EnsureVisible(HWND list, ListViewState& state, int index) {
  RECT client{};
  GetClientRect(list, &client);
  // At least one row counts as a page, even in a window too low for one; otherwise the second test
  // would put the top past the wanted item.
  int perPage = std::max(1, (static_cast<int>(client.bottom) - HeaderHeight(list, state)) / ItemHeight(state));
  if (index < state.top) state.top = index;
  if (index >= state.top + perPage) state.top = index - perPage + 1;
  state.top = std::max(0, state.top);
}

void Paint(HWND list, ListViewState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(list, &paint);
  RECT client{};
  GetClientRect(list, &client);
  bool enabled = IsWindowEnabled(list) != FALSE;
  HBRUSH background = state.background != CLR_INVALID ? CreateSolidBrush(state.background)
                                                      : GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
  FillRect(dc, &client, background);
  // The brush made for the program's own colour belongs to this function and must be deleted at
  // each paint. The system brush is shared, hence the same condition as above.
  if (state.background != CLR_INVALID) DeleteObject(background);
  HGDIOBJ oldFont = SelectControlFont(dc, state.font);
  SetBkMode(dc, TRANSPARENT);
  bool report = (StyleOf(list) & LVS_TYPEMASK) == LVS_REPORT;
  int header = HeaderHeight(list, state);
  int height = ItemHeight(state);
  std::vector<ListViewColumn> columns = state.model.columns;
  // Outside report view, or with no columns, one made-up column as wide as the client area stands
  // in. The loops below then need no special case, and columns[0] exists.
  if (!report || columns.empty()) columns = {ListViewColumn{LVCFMT_LEFT, static_cast<int>(client.right), u"", 0}};

  if (header > 0) {
    int left = 0;
    for (const ListViewColumn& column : columns) {
      RECT cell{left, 0, left + column.width, header};
      FillRect(dc, &cell, GetSysColorBrush(COLOR_BTNFACE));
      DrawEdge(dc, &cell, EDGE_RAISED, BF_RECT);
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      RECT text{cell.left + kCellPadding, cell.top, cell.right - kCellPadding, cell.bottom};
      DrawTextW(dc, column.text.c_str(), static_cast<int>(column.text.size()), &text,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      left = cell.right;
    }
  }
  bool fullRow = (state.extendedStyle & LVS_EX_FULLROWSELECT) != 0;
  // A list without the focus hides its selection unless it has LVS_SHOWSELALWAYS. The items keep
  // their selected state; just the drawing changes.
  bool showSelection = state.focused || (StyleOf(list) & LVS_SHOWSELALWAYS) != 0;
  for (int index = state.top; index < state.model.Count(); ++index) {
    int top = header + (index - state.top) * height;
    if (top >= client.bottom) break;
    const ListViewItem& item = state.model.At(index);
    bool selected = (item.state & LVIS_SELECTED) != 0 && showSelection;
    int left = 0;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      RECT cell{left, top, left + columns[c].width, top + height};
      left = cell.right;
      bool highlight = selected && (c == 0 || fullRow);
      // A selection shown without the focus gets the button face colour and keeps ordinary text,
      // so the user can tell which list has the keyboard.
      if (highlight) FillRect(dc, &cell, GetSysColorBrush(state.focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
      SetTextColor(dc, GetSysColor(!enabled                          ? COLOR_GRAYTEXT
                                   : highlight && state.focused ? COLOR_HIGHLIGHTTEXT
                                                                     : COLOR_WINDOWTEXT));
      const std::u16string& text = item.Text(columns[c].subItem);
      RECT area{cell.left + kCellPadding, cell.top, cell.right - kCellPadding, cell.bottom};
      UINT align = columns[c].format == LVCFMT_RIGHT ? DT_RIGHT : columns[c].format == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
                align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if ((state.extendedStyle & LVS_EX_GRIDLINES) != 0) {
      // After the column loop, left holds the right edge of the last column, so the line ends with
      // the columns and not at the window's edge.
      RECT line{0, top + height - 1, left, top + height};
      FillRect(dc, &line, GetSysColorBrush(COLOR_3DLIGHT));
    }
    if (state.focused && (item.state & LVIS_FOCUSED) != 0) {
      RECT focus{0, top, fullRow ? left : columns[0].width, top + height};
      DrawFocusRect(dc, &focus);
    }
  }
  if ((state.extendedStyle & LVS_EX_GRIDLINES) != 0 && report) {
    int left = 0;
    for (const ListViewColumn& column : columns) {
      left += column.width;
      // Vertical lines run down to the last item, not to the bottom of the window.
      RECT line{left - 1, header, left, header + (state.model.Count() - state.top) * height};
      FillRect(dc, &line, GetSysColorBrush(COLOR_3DLIGHT));
    }
  }
  SelectObject(dc, oldFont);
  EndPaint(list, &paint);
}

LRESULT ColumnMessage(HWND list, ListViewState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& columns = state.model.columns;
  int index = static_cast<int>(wParam);
  auto* request = reinterpret_cast<LVCOLUMNW*>(lParam);
  // Insertion does not use this test, since it also accepts the position after the last column.
  bool valid = index >= 0 && index < static_cast<int>(columns.size());
  switch (message) {
    case LVM_INSERTCOLUMNW: {
      if (request == nullptr) return -1;
      ListViewColumn column;
      // A new column shows the next subitem unless the caller names one, wherever it is put.
      // Inserted at 0 before three columns, it still gets subitem 3, and the older columns keep
      // their texts.
      column.subItem = static_cast<int>(columns.size());
      // Just the low two bits are kept, because Paint tests the format for equality with
      // LVCFMT_RIGHT and LVCFMT_CENTER and any further bit would make that fail.
      if ((request->mask & LVCF_FMT) != 0) column.format = request->fmt & 0x3;
      if ((request->mask & LVCF_WIDTH) != 0) column.width = std::max(0, request->cx);
      if ((request->mask & LVCF_TEXT) != 0) column.text = FromBuffer(request->pszText);
      if ((request->mask & LVCF_SUBITEM) != 0) column.subItem = request->iSubItem;
      // A position out of range goes to the nearest end: with three columns, 99 becomes 3 and -1
      // becomes 0.
      index = std::clamp(index, 0, static_cast<int>(columns.size()));
      columns.insert(columns.begin() + index, column);
      InvalidateRect(list, nullptr, TRUE);
      return index;
    }
    case LVM_DELETECOLUMN:
      if (!valid) return FALSE;
      columns.erase(columns.begin() + index);
      InvalidateRect(list, nullptr, TRUE);
      return TRUE;
    case LVM_GETCOLUMNW: {
      if (!valid || request == nullptr) return FALSE;
      const ListViewColumn& column = columns[static_cast<std::size_t>(index)];
      if ((request->mask & LVCF_FMT) != 0) request->fmt = column.format;
      if ((request->mask & LVCF_WIDTH) != 0) request->cx = column.width;
      if ((request->mask & LVCF_TEXT) != 0) CopyOut(column.text, request->pszText, request->cchTextMax);
      if ((request->mask & LVCF_SUBITEM) != 0) request->iSubItem = column.subItem;
      return TRUE;
    }
    case LVM_SETCOLUMNW: {
      if (!valid || request == nullptr) return FALSE;
      ListViewColumn& column = columns[static_cast<std::size_t>(index)];
      if ((request->mask & LVCF_FMT) != 0) column.format = request->fmt & 0x3;
      if ((request->mask & LVCF_WIDTH) != 0) column.width = std::max(0, request->cx);
      if ((request->mask & LVCF_TEXT) != 0) column.text = FromBuffer(request->pszText);
      if ((request->mask & LVCF_SUBITEM) != 0) column.subItem = request->iSubItem;
      InvalidateRect(list, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
      return valid ? columns[static_cast<std::size_t>(index)].width : 0;
    case LVM_SETCOLUMNWIDTH: {
      if (!valid) return FALSE;
      // The signed cast matters: the two automatic widths are negative numbers and would come out
      // of the low word as large positive ones. AutoWidth returns no negative width, so the second
      // test cannot react to the result of the first.
      int width = static_cast<SHORT>(LOWORD(lParam));
      if (width == LVSCW_AUTOSIZE) width = AutoWidth(list, state, index, false);
      if (width == LVSCW_AUTOSIZE_USEHEADER) width = AutoWidth(list, state, index, true);
      columns[static_cast<std::size_t>(index)].width = std::max(0, width);
      InvalidateRect(list, nullptr, TRUE);
      return TRUE;
    }
    default:
      return 0;
  }
}

LRESULT ItemMessage(HWND list, ListViewState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  ListViewModel& model = state.model;
  auto* request = reinterpret_cast<LVITEMW*>(lParam);
  switch (message) {
    case LVM_INSERTITEMW:
      return request != nullptr ? InsertItem(list, state, *request) : -1;
    case LVM_DELETEITEM:
      return DeleteItem(list, state, static_cast<int>(wParam)) ? TRUE : FALSE;
    case LVM_DELETEALLITEMS:
      DeleteAll(list, state);
      return TRUE;
    case LVM_GETITEMCOUNT:
      return model.Count();
    case LVM_SETITEMCOUNT:
      return TRUE;
    case LVM_GETITEMW: {
      if (request == nullptr || !model.Valid(request->iItem)) return FALSE;
      const ListViewItem& item = model.At(request->iItem);
      if ((request->mask & LVIF_TEXT) != 0) CopyOut(item.Text(request->iSubItem), request->pszText, request->cchTextMax);
      if ((request->mask & LVIF_PARAM) != 0) request->lParam = item.param;
      if ((request->mask & LVIF_STATE) != 0) request->state = item.state & request->stateMask;
      if ((request->mask & LVIF_IMAGE) != 0) request->iImage = item.image;
      return TRUE;
    }
    case LVM_SETITEMW: {
      if (request == nullptr || !model.Valid(request->iItem)) return FALSE;
      int index = request->iItem;
      if ((request->mask & LVIF_TEXT) != 0) model.At(index).SetText(request->iSubItem, FromBuffer(request->pszText));
      // The param is changed through the model, unlike the image below, which is written straight
      // to the item. The same model looks items up by param for LVM_FINDITEMW.
      if ((request->mask & LVIF_PARAM) != 0) model.ChangeParam(index, request->lParam);
      if ((request->mask & LVIF_IMAGE) != 0) model.At(index).image = request->iImage;
      InvalidateRect(list, nullptr, TRUE);
      // State comes last because it runs the parent's handlers, which then find the new text,
      // param and image in place.
      if ((request->mask & LVIF_STATE) != 0) ChangeState(list, state, index, request->stateMask, request->state);
      return TRUE;
    }
    case LVM_SETITEMTEXTW: {
      int index = static_cast<int>(wParam);
      if (request == nullptr || !model.Valid(index)) return FALSE;
      model.At(index).SetText(request->iSubItem, FromBuffer(request->pszText));
      InvalidateRect(list, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETITEMTEXTW: {
      int index = static_cast<int>(wParam);
      if (request == nullptr) return 0;
      if (!model.Valid(index)) {
        // The caller's buffer is still terminated for an invalid item, so it does not go on
        // holding an old text.
        CopyOut(u"", request->pszText, request->cchTextMax);
        return 0;
      }
      return CopyOut(model.At(index).Text(request->iSubItem), request->pszText, request->cchTextMax);
    }
    case LVM_SETITEMSTATE: {
      if (request == nullptr) return FALSE;
      int index = static_cast<int>(wParam);
      // An index of -1 applies the change to each item in turn, with the notifications for each.
      if (index == -1) {
        for (int i = 0; i < model.Count(); ++i) ChangeState(list, state, i, request->stateMask, request->state);
        return TRUE;
      }
      return ChangeState(list, state, index, request->stateMask, request->state) ? TRUE : FALSE;
    }
    case LVM_GETITEMSTATE: {
      int index = static_cast<int>(wParam);
      return model.Valid(index) ? static_cast<LRESULT>(model.At(index).state & static_cast<UINT>(lParam)) : 0;
    }
    case LVM_GETNEXTITEM: {
      int start = static_cast<int>(wParam);
      UINT flags = LOWORD(lParam);
      if ((flags & LVNI_ABOVE) != 0) return model.Valid(start - 1) ? start - 1 : -1;
      if ((flags & LVNI_BELOW) != 0) return model.Valid(start + 1) ? start + 1 : -1;
      UINT wanted = flags & (LVNI_SELECTED | LVNI_FOCUSED);
      // The search begins after the start item, so -1 covers the whole list.
      for (int i = std::max(0, start + 1); i < model.Count(); ++i) {
        UINT itemState = model.At(i).state;
        UINT have = ((itemState & LVIS_SELECTED) != 0 ? LVNI_SELECTED : 0) | ((itemState & LVIS_FOCUSED) != 0 ? LVNI_FOCUSED : 0);
        // An item must have all the wanted properties, not just one; if none are asked for, the
        // next item matches.
        if ((have & wanted) == wanted) return i;
      }
      return -1;
    }
    case LVM_GETSELECTEDCOUNT: {
      int count = 0;
      for (int i = 0; i < model.Count(); ++i) count += (model.At(i).state & LVIS_SELECTED) != 0 ? 1 : 0;
      return count;
    }
    case LVM_FINDITEMW: {
      auto* find = reinterpret_cast<const LVFINDINFOW*>(lParam);
      if (find == nullptr) return -1;
      int start = static_cast<int>(wParam);
      bool wrap = (find->flags & LVFI_WRAP) != 0;
      // A search by param takes precedence, and the text in the request is then not read.
      if ((find->flags & LVFI_PARAM) != 0) return model.FindByParam(find->lParam, start, wrap);
      std::u16string wanted = TextFromParameter(find->psz);
      bool partial = (find->flags & LVFI_PARTIAL) != 0;
      for (int n = 0; n < model.Count(); ++n) {
        // Begins after the start item and looks at no more than Count items. With 5 items and
        // start 2, wrapping visits 3, 4, 0, 1, 2, so the start item comes last; without wrapping
        // it stops after 4.
        int i = start + 1 + n;
        if (i >= model.Count()) {
          if (!wrap) break;
          i -= model.Count();
        }
        const std::u16string& text = model.At(i).Text(0);
        bool match = partial ? text.size() >= wanted.size() && EqualNoCase(text.substr(0, wanted.size()), wanted)
                             : EqualNoCase(text, wanted);
        if (match) return i;
      }
      return -1;
    }
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX: {
      // The flag tells the model which of the two messages was sent: the comparison function of
      // LVM_SORTITEMS receives item params, that of LVM_SORTITEMSEX item indexes.
      bool sorted = model.Sort(reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam),
                               message == LVM_SORTITEMSEX);
      InvalidateRect(list, nullptr, TRUE);
      return sorted ? TRUE : FALSE;
    }
    default:
      return 0;
  }
}

}  // namespace

LRESULT ListViewProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  ListViewState* state = ControlStateOf<ListViewState>(list);
  if (state == nullptr) return 0;
  LRESULT result = 0;
  if (HandleFontMessage(list, state->font, message, wParam, lParam, &result)) return result;
  switch (message) {
    case LVM_INSERTCOLUMNW:
    case LVM_DELETECOLUMN:
    case LVM_GETCOLUMNW:
    case LVM_SETCOLUMNW:
    case LVM_GETCOLUMNWIDTH:
    case LVM_SETCOLUMNWIDTH:
      return ColumnMessage(list, *state, message, wParam, lParam);
    case LVM_INSERTITEMW:
    case LVM_DELETEITEM:
    case LVM_DELETEALLITEMS:
    case LVM_GETITEMCOUNT:
    case LVM_SETITEMCOUNT:
    case LVM_GETITEMW:
    case LVM_SETITEMW:
    case LVM_SETITEMTEXTW:
    case LVM_GETITEMTEXTW:
    case LVM_SETITEMSTATE:
    case LVM_GETITEMSTATE:
    case LVM_GETNEXTITEM:
    case LVM_GETSELECTEDCOUNT:
    case LVM_FINDITEMW:
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX:
      return ItemMessage(list, *state, message, wParam, lParam);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD previous = state->extendedStyle;
      // A mask of 0 means that all bits are replaced. Otherwise the bits outside the mask stay:
      // with 0x20 set, mask 1 and value 1 give 0x21.
      DWORD mask = wParam == 0 ? 0xFFFFFFFFu : static_cast<DWORD>(wParam);
      state->extendedStyle = (previous & ~mask) | (static_cast<DWORD>(lParam) & mask);
      InvalidateRect(list, nullptr, TRUE);
      return previous;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return state->extendedStyle;
    case LVM_APPROXIMATEVIEWRECT: {
      // A count of -1 asks about the items now in the list; any other number allows a size to be
      // worked out before the items are added.
      int count = static_cast<int>(wParam) == -1 ? state->model.Count() : static_cast<int>(wParam);
      int width = TotalColumnWidth(*state);
      int height = HeaderHeight(list, *state) + count * ItemHeight(*state);
      return MAKELONG(static_cast<WORD>(width), static_cast<WORD>(height));
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* hit = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (hit == nullptr) return -1;
      int subItem = 0;
      hit->iItem = HitTest(list, *state, hit->pt, &hit->flags, &subItem);
      // LVM_HITTEST leaves the caller's iSubItem as it was.
      if (message == LVM_SUBITEMHITTEST) hit->iSubItem = subItem;
      return hit->iItem;
    }
    case LVM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      int index = static_cast<int>(wParam);
      if (rect == nullptr || !state->model.Valid(index)) return FALSE;
      int top = HeaderHeight(list, *state) + (index - state->top) * ItemHeight(*state);
      int right = state->model.columns.empty() ? 0 : state->model.columns.front().width;
      // On entry the left field carries the code of the wanted part, so it has to be read before
      // the rectangle is overwritten. Codes other than LVIR_BOUNDS get the width of the first
      // column.
      if (rect->left == LVIR_BOUNDS) right = TotalColumnWidth(*state);
      *rect = RECT{0, top, right, top + ItemHeight(*state)};
      return TRUE;
    }
    case LVM_ENSUREVISIBLE:
      if (!state->model.Valid(static_cast<int>(wParam))) return FALSE;
      EnsureVisible(list, *state, static_cast<int>(wParam));
      InvalidateRect(list, nullptr, TRUE);
      return TRUE;
    case LVM_GETTOPINDEX:
      return state->top;
    case LVM_GETCOUNTPERPAGE: {
      RECT client{};
      GetClientRect(list, &client);
      // Counts whole rows, and unlike the page size in EnsureVisible it may be 0.
      return std::max(0, (static_cast<int>(client.bottom) - HeaderHeight(list, *state)) / ItemHeight(*state));
    }
    case LVM_UPDATE:
    case LVM_REDRAWITEMS:
      InvalidateRect(list, nullptr, TRUE);
      return TRUE;
    case LVM_GETSELECTIONMARK:
      return state->selectionMark;
    case LVM_SETSELECTIONMARK: {
      int previous = state->selectionMark;
      state->selectionMark = static_cast<int>(lParam);
      return previous;
    }
    case LVM_SETBKCOLOR:
      state->background = static_cast<COLORREF>(lParam);
      InvalidateRect(list, nullptr, TRUE);
      return TRUE;
    case LVM_GETHEADER:
      // The header is drawn by Paint and is not a window of its own, so there is no handle to
      // give.
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: {
      SetFocus(list);
      POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // A press on the header is finished here: it changes no selection and leaves no click
      // waiting for the release.
      if (point.y < HeaderHeight(list, *state)) {
        int column = ColumnAt(*state, point.x);
        if (column >= 0 && (StyleOf(list) & LVS_NOSORTHEADER) == 0) {
          NMLISTVIEW info{};
          info.iItem = -1;
          info.iSubItem = column;
          info.ptAction = point;
          NotifyParent(list, LVN_COLUMNCLICK, &info.hdr);
        }
        return 0;
      }
      UINT flags = 0;
      int subItem = 0;
      int index = HitTest(list, *state, point, &flags, &subItem);
      // Selection changes go out during the press, before the click is recorded. An index of -1 is
      // passed on too, so a click on blank space clears the selection and later sends NM_CLICK
      // with item -1.
      ClickItem(list, *state, index, wParam);
      state->clickPending = true;
      state->clickPoint = point;
      state->clickItem = index;
      state->clickSubItem = subItem;
      return 0;
    }
    case WM_LBUTTONUP:
      if (state->clickPending) {
        // Cleared before the notification, so a handler that causes another button release does
        // not get a second NM_CLICK.
        state->clickPending = false;
        SendActivation(list, NM_CLICK, state->clickItem, state->clickSubItem, state->clickPoint, wParam);
      }
      return 0;
    case WM_LBUTTONDBLCLK: {
      SetFocus(list);
      POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (point.y < HeaderHeight(list, *state)) return 0;
      UINT flags = 0;
      int subItem = 0;
      int index = HitTest(list, *state, point, &flags, &subItem);
      if (index >= 0) ClickItem(list, *state, index, wParam);
      // The release that ends a double click must not send another NM_CLICK after NM_DBLCLK.
      state->clickPending = false;
      SendActivation(list, NM_DBLCLK, index, subItem, point, wParam);
      return 0;
    }
    case WM_KEYDOWN: {
      NMLVKEYDOWN info{};
      info.wVKey = static_cast<WORD>(wParam);
      NotifyParent(list, LVN_KEYDOWN, &info.hdr);
      // Read after LVN_KEYDOWN, whose handler may have added or removed items.
      int count = state->model.Count();
      if (count == 0) return 0;
      // Asks through the list's own message, starting from -1, and gets -1 if no item has the
      // focus. Up and Down then go to item 0.
      int focus = static_cast<int>(ListViewProcedure(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
      int target = focus;
      switch (wParam) {
        case VK_UP:
          target = focus < 0 ? 0 : std::max(0, focus - 1);
          break;
        case VK_DOWN:
          target = focus < 0 ? 0 : std::min(count - 1, focus + 1);
          break;
        case VK_HOME:
          target = 0;
          break;
        case VK_END:
          target = count - 1;
          break;
        case VK_SPACE:
          // Space selects the focused item without toggling it or touching the others.
          if (focus >= 0) ChangeState(list, *state, focus, LVIS_SELECTED, LVIS_SELECTED);
          return 0;
        default:
          return 0;
      }
      // A key that leads to the focused item still acts if that item is not selected, as with Home
      // when item 0 has the focus alone.
      if (target != focus || (focus >= 0 && (state->model.At(focus).state & LVIS_SELECTED) == 0)) {
        // Passing no keys makes this a plain click, so the move selects one item and sets the mark
        // there, whatever modifier is held.
        ClickItem(list, *state, target, 0);
        EnsureVisible(list, *state, target);
      }
      return 0;
    }
    case WM_SETFOCUS: {
      state->focused = true;
      // The colours of the selection and the focus rectangle depend on the focus, so the list is
      // drawn again whenever it changes.
      InvalidateRect(list, nullptr, TRUE);
      NMHDR header{};
      NotifyParent(list, NM_SETFOCUS, &header);
      return 0;
    }
    case WM_KILLFOCUS: {
      state->focused = false;
      InvalidateRect(list, nullptr, TRUE);
      NMHDR header{};
      NotifyParent(list, NM_KILLFOCUS, &header);
      return 0;
    }
    case WM_ENABLE:
      InvalidateRect(list, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the client area, so nothing has to be erased beforehand.
      return 1;
    case WM_PAINT:
      Paint(list, *state);
      return 0;
    default:
      return DefWindowProcW(list, message, wParam, lParam);
  }
}

}  // namespace platform::ui
