/*
 * Drives one list view of a dialog through window messages, keeping a caller's number with each
 * row as its item value. Attach has to come first, since it finds the window the other methods
 * send to and measures the width that InsertColumn takes its percentages of. Rows are then made in
 * two steps, InsertItem for the value and SetItemText for the texts. On the way back OnNotify
 * turns notifications into flags and calls the observers, while CompareItems finds rows again by
 * their values during a sort.
 */
#include "faxphonebook/controls/ListViewUIControl.h"

#include <atomic>
#include <vector>

#include "platform/ui/CommonControls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/ToolTip.h"

namespace {

constexpr int kCopiedTextLength = 260;
constexpr int kComparedTextLength = 50;
constexpr int kLastCopiedColumn = 5;
constexpr int kMaximumTipWidth = 640;
constexpr DWORD kTooltipStyle = WS_POPUP | 0x9;

// Describes the list as a tooltip tool. Adding and updating both build it here because the tooltip
// finds a tool by hwnd and uId, which must be the same each time.
TOOLINFOW ListTool(HWND list) {
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = GetParent(list);
  tool.uId = reinterpret_cast<UINT_PTR>(list);
  tool.lpszText = const_cast<LPWSTR>(u"");
  return tool;
}

}  // namespace

ListViewUIControl::ListViewUIControl(WORD controlId) : m_wControlId(controlId) {}

ListViewUIControl::~ListViewUIControl() { Unsubclass(); }

void ListViewUIControl::Attach(HWND dialog) {
  m_hDialog = dialog;
  m_hList = GetDlgItem(dialog, m_wControlId);
  if (m_fHoverTracking != 0) Subclass(m_hList);
  // A mask of 0 makes the control take its whole extended style from the value, so styles other
  // than these two are switched off.
  SendMessageW(m_hList, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  SendMessageW(m_hList, LVM_DELETEALLITEMS, 0, 0);
  m_iWidthUnit = LOWORD(SendMessageW(m_hList, LVM_APPROXIMATEVIEWRECT, 1, static_cast<LPARAM>(0xFFFFFFFF)));
  if (m_fHoverTracking != 0 && m_hTooltip == nullptr && m_hList != nullptr) {
    m_hTooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, kTooltipStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, GetParent(m_hList), nullptr, nullptr, nullptr);
    SetWindowPos(m_hTooltip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    TOOLINFOW tool = ListTool(m_hList);
    SendMessageW(m_hTooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(m_hTooltip, TTM_SETMAXTIPWIDTH, 0, kMaximumTipWidth);
  }
}

void ListViewUIControl::InsertColumn(int index, const CQString& title, int widthPercentage) {
  LVCOLUMNW column{};
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
  column.fmt = LVCFMT_LEFT;
  column.cx = 1;
  column.pszText = const_cast<LPWSTR>(title.GetString());  // read only
  column.iSubItem = index;
  SendMessageW(m_hList, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
  ++m_iColumnCount;
  // Fitted to the header first, so that a measured width is at hand when the unit is still 0; that
  // width then becomes the unit for later columns too.
  SendMessageW(m_hList, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index), MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0));
  if (m_iWidthUnit == 0) {
    m_iWidthUnit = static_cast<int>(SendMessageW(m_hList, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index), 0));
  }
  int width = LVSCW_AUTOSIZE_USEHEADER;
  if (widthPercentage != 0) {
    // With a unit of 400, 30 percent gives a width of 120. A percentage of 0 keeps the fit to the
    // header.
    unsigned scaled = static_cast<unsigned>(m_iWidthUnit) * static_cast<unsigned>(widthPercentage) / 100u;
    width = static_cast<WORD>(scaled & 0xFFFF);
  }
  SendMessageW(m_hList, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index), MAKELPARAM(width, 0));
}

int ListViewUIControl::GetColumnCount() {
  int count = 0;
  for (;; ++count) {
    WCHAR buffer[256] = {};
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    column.pszText = buffer;
    column.cchTextMax = 256;
    // The control refuses the first index past its last column, and that index is the count.
    // Columns made without InsertColumn are counted too, unlike in m_iColumnCount.
    if (SendMessageW(m_hList, LVM_GETCOLUMNW, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&column)) == 0) {
      return count;
    }
  }
}

int ListViewUIControl::InsertItem(LONGLONG value, bool repaint) {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  // Using the count as index appends the row. A sorting list may place it elsewhere, so later
  // calls should use the answered index, which is -1 on failure.
  item.iItem = static_cast<int>(SendMessageW(m_hList, LVM_GETITEMCOUNT, 0, 0));
  item.lParam = static_cast<LPARAM>(value);
  int index = static_cast<int>(SendMessageW(m_hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  if (repaint) SendMessageW(m_hList, LVM_UPDATE, static_cast<WPARAM>(index), 0);
  return index;
}

void ListViewUIControl::SetItemText(int item, int column, const CQString& text, bool repaint) {
  LVITEMW change{};
  change.iSubItem = column;
  change.pszText = const_cast<LPWSTR>(text.GetString());  // read only
  SendMessageW(m_hList, LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&change));
  if (repaint) SendMessageW(m_hList, LVM_UPDATE, static_cast<WPARAM>(item), 0);
}

bool ListViewUIControl::GetItemText(int item, int column, CQString& text, int maxLength) {
  if (maxLength < 0) maxLength = 0;
  std::vector<WCHAR> buffer(static_cast<std::size_t>(maxLength) + 1, 0);
  LVITEMW request{};
  request.mask = LVIF_TEXT;
  request.iItem = item;
  request.iSubItem = column;
  request.pszText = buffer.data();
  request.cchTextMax = maxLength + 1;
  if (SendMessageW(m_hList, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&request)) == 0) {
    text.Empty();
    return false;
  }
  text = CQString(buffer.data());
  return true;
}

LONGLONG ListViewUIControl::GetItemParam(int item) {
  LVITEMW request{};
  request.mask = LVIF_PARAM;
  request.iItem = item;
  // 0xFFFF marks a row that cannot be read, so callers should not store it as a value.
  if (SendMessageW(m_hList, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&request)) == 0) return 0xFFFF;
  return static_cast<LONGLONG>(request.lParam);
}

int ListViewUIControl::FindItemByParam(LONGLONG value) {
  LVFINDINFOW find{};
  find.flags = LVFI_PARAM;
  find.lParam = static_cast<LPARAM>(value);
  // Starting at -1 includes row 0. The answer is the first row with the value, or -1, so values
  // should be unique within a list.
  return static_cast<int>(
      SendMessageW(m_hList, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

int ListViewUIControl::GetNextSelected(int start) {
  int count = static_cast<int>(SendMessageW(m_hList, LVM_GETITEMCOUNT, 0, 0));
  // The search includes start itself, so a loop over the selected rows goes on from the last
  // answer plus 1.
  for (int index = start < 0 ? 0 : start; index < count; ++index) {
    if ((SendMessageW(m_hList, LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_SELECTED) & LVIS_SELECTED) != 0) {
      return index;
    }
  }
  return -1;
}

void ListViewUIControl::ClearSelection() {
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = 0;
  // An item index of -1 applies the change to all rows at once.
  SendMessageW(m_hList, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
}

int ListViewUIControl::CopyItem(int item, ListViewUIControl* target) {
  if (target == nullptr) return -1;
  WCHAR buffer[kCopiedTextLength] = {};
  LVITEMW source{};
  source.mask = LVIF_TEXT | LVIF_PARAM;
  source.iItem = item;
  source.pszText = buffer;
  source.cchTextMax = kCopiedTextLength;
  // An item that cannot be read is not copied (an empty item would appear
  // in the target instead).
  if (SendMessageW(m_hList, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&source)) == 0) return -1;
  LVITEMW copy{};
  copy.mask = LVIF_TEXT | LVIF_PARAM;
  // Each copy goes in at 0, so copying A and then B leaves B above A in an unsorted target.
  copy.iItem = 0;
  copy.pszText = buffer;
  copy.lParam = source.lParam;
  int index = static_cast<int>(
      SendMessageW(target->GetListWindow(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&copy)));
  if (index == -1) return -1;
  for (int column = 1; column <= kLastCopiedColumn; ++column) {
    CQString text;
    GetItemText(item, column, text, kCopiedTextLength - 1);
    target->SetItemText(index, column, text, false);
  }
  return index;
}

bool ListViewUIControl::OnNotify(UINT message, WPARAM, LPARAM lParam) {
  // Other messages leave the flags of the last notification standing. The sender is not looked at,
  // so the caller has to pass on only this list's notifications.
  if (message != WM_NOTIFY) return false;
  m_fDoubleClicked = 0;
  m_fSelectionChanged = 0;
  m_fColumnClicked = 0;
  const auto* info = reinterpret_cast<const NMLISTVIEW*>(lParam);
  if (info == nullptr) return false;
  switch (info->hdr.code) {
    case LVN_ITEMCHANGED:
      // XOR keeps the bits that changed: going from 0 to focused and selected (1 + 2) gives 3,
      // which contains the selected bit and is reported; a move of the focus alone gives 1 and is
      // not.
      if (info->uChanged == LVIF_STATE && ((info->uNewState ^ info->uOldState) & LVIS_SELECTED) != 0) {
        m_fSelectionChanged = 1;
        NotifyObservers();
        return true;
      }
      return false;
    case NM_DBLCLK:
      m_fDoubleClicked = 1;
      NotifyObservers();
      return true;
    case LVN_COLUMNCLICK:
      if (info->iItem == -1) {
        m_fColumnClicked = 1;
        m_iClickedColumn = info->iSubItem;
        NotifyObservers();
      }
      // False even when the observers were told: only selection changes and double clicks are
      // answered as handled.
      return false;
    default:
      return false;
  }
}

namespace {
// A tally shared by all controls; relaxed order is enough because no other data is published
// through it.
std::atomic<long long> g_comparisons{0};
}  // namespace

long long ListViewUIControl::ComparisonCount() { return g_comparisons.load(std::memory_order_relaxed); }

int ListViewUIControl::CompareItems(LPARAM value1, LPARAM value2, LPARAM sortContext) {
  g_comparisons.fetch_add(1, std::memory_order_relaxed);
  const auto* context = reinterpret_cast<const ListViewSortContext*>(sortContext);
  if (context == nullptr || context->pControl == nullptr) return 0;
  ListViewUIControl* control = context->pControl;
  CQString first;
  CQString second;
  // The sort hands over item values, not indexes, so each text is looked up through its value, and
  // two rows with the same value would both read the first one's text. Texts are cut at 50
  // characters, so rows alike that far compare as equal.
  control->GetItemText(control->FindItemByParam(value1), context->iColumn, first, kComparedTextLength);
  control->GetItemText(control->FindItemByParam(value2), context->iColumn, second, kComparedTextLength);
  // Group names are shown in square brackets; the brackets do not count.
  for (CQString* text : {&first, &second}) {
    text->Replace(u"[", u"");
    text->Replace(u"]", u"");
  }
  // Descending order swaps the operands, so equal texts give 0 in both directions.
  return context->fDescending != 0 ? second.CompareNoCase(first) : first.CompareNoCase(second);
}

LRESULT ListViewUIControl::WindowProc(HWND window, UINT message, WPARAM, LPARAM lParam) {
  if (m_fHoverTracking == 0 || message != WM_MOUSEMOVE) return 0;
  LVHITTESTINFO hit{};
  hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  hit.flags = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
  hit.iItem = -1;
  SendMessageW(window, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  // Only a change of row counts, so moving within a row sends nothing. Off the rows iItem is -1,
  // and coming back to the same row is then a change again.
  if (hit.iItem != m_iHoverItem) {
    m_iHoverItem = hit.iItem;
    if ((hit.flags & LVHT_ONITEMLABEL) != 0) {
      SendMessageW(GetParent(window), kHoverItemMessage, static_cast<WPARAM>(hit.iItem), static_cast<LPARAM>(hit.flags));
    } else if (m_hTooltip != nullptr) {
      TOOLINFOW tool = ListTool(window);
      SendMessageW(m_hTooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
  }
  return 0;
}
