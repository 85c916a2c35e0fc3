/*
 * Drives a list view control by sending messages to the window in m_hList, and keeps no copy of
 * the rows or columns. When the handle is null, calls do nothing and return -1, 0, false or an
 * empty value according to their type. Columns must be added before the texts meant for them can
 * show, and a row's first text is the item itself while later ones are subitems. The LPARAM stored
 * with a row lets callers find it again after its index has changed.
 */
#include "outside/Brannel/ui/ListViewBase.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Paint.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/controls/ListView.h"

namespace {

// Pixels per character used when the control's font cannot be measured.
constexpr int kFallbackCharacterWidth = 7;

}  // namespace

int ListViewBase::CharacterWidth() const {
  HDC dc = GetDC(m_hList);
  if (dc == nullptr) return kFallbackCharacterWidth;
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(m_hList, WM_GETFONT, 0, 0));
  // A fresh device context does not carry the control's font; without selecting it the metrics
  // would describe another one.
  HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
  TEXTMETRICW metrics{};
  const bool measured = GetTextMetricsW(dc, &metrics) && metrics.tmAveCharWidth > 0;
  // The earlier font goes back in before the context is released, so the control's font is not
  // left selected.
  if (previous != nullptr) SelectObject(dc, previous);
  ReleaseDC(m_hList, dc);
  return measured ? metrics.tmAveCharWidth : kFallbackCharacterWidth;
}

// Returns the index of the new column, or -1 on failure. The control is probed with rising indexes
// until one fails, which gives the column count.
int ListViewBase::insertColumn(const CQString& title, int widthInCharacters) {
  if (m_hList == nullptr) return -1;
  // The column goes after the last one.
  int count = 0;
  LVCOLUMNW probe{};
  probe.mask = LVCF_WIDTH;
  while (SendMessageW(m_hList, LVM_GETCOLUMNW, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&probe))) ++count;
  CQString text = title;
  LVCOLUMNW column{};
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
  column.fmt = LVCFMT_LEFT;
  // The width is an estimate from the average character: 20 characters at 7 pixels give 140.
  column.cx = widthInCharacters * CharacterWidth();
  column.pszText = const_cast<LPWSTR>(text.GetString());
  // Subitem and column numbers stay equal, so insertRow's text at index n appears in column n.
  column.iSubItem = count;
  return static_cast<int>(
      SendMessageW(m_hList, LVM_INSERTCOLUMNW, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&column)));
}

// Any position other than ROW_AT_BOTTOM puts the row at the top. Returns the row's index, or -1
// when the item itself could not be inserted; failures to set later texts are not reported.
int ListViewBase::insertRow(const std::vector<CQString>& texts, int where, LPARAM rowData) {
  if (m_hList == nullptr) return -1;
  // An empty list of texts still makes a row, with a blank label.
  CQString label = texts.empty() ? CQString() : texts[0];
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = where == ROW_AT_BOTTOM ? getItemCount() : 0;
  item.pszText = const_cast<LPWSTR>(label.GetString());
  item.lParam = rowData;
  const int row = static_cast<int>(SendMessageW(m_hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  if (row < 0) return -1;
  // Uses the index the control returned, because a sorting control may place the item elsewhere
  // than asked.
  for (std::size_t column = 1; column < texts.size(); ++column) {
    CQString text = texts[column];
    LVITEMW sub{};
    sub.iSubItem = static_cast<int>(column);
    sub.pszText = const_cast<LPWSTR>(text.GetString());
    SendMessageW(m_hList, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&sub));
  }
  return row;
}

bool ListViewBase::changeRowData(int row, LPARAM rowData) {
  LVITEMW item{};
  // The mask limits the change to the stored value, so the row's text stays as it is.
  item.mask = LVIF_PARAM;
  item.iItem = row;
  item.lParam = rowData;
  return m_hList != nullptr && SendMessageW(m_hList, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)) != 0;
}

// Returns 0 on failure as well, so a stored 0 cannot be told apart from a missing row.
LPARAM ListViewBase::getRowData(int row) const {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  if (m_hList == nullptr || !SendMessageW(m_hList, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return 0;
  return item.lParam;
}

bool ListViewBase::deleteAllData() {
  return m_hList != nullptr && SendMessageW(m_hList, LVM_DELETEALLITEMS, 0, 0) != 0;
}

bool ListViewBase::deleteData(int row) {
  return m_hList != nullptr && SendMessageW(m_hList, LVM_DELETEITEM, static_cast<WPARAM>(row), 0) != 0;
}

int ListViewBase::getItemCount() const {
  return m_hList == nullptr ? 0 : static_cast<int>(SendMessageW(m_hList, LVM_GETITEMCOUNT, 0, 0));
}

// The start index of -1 makes the search begin at the first row. With duplicate values the first
// match is returned, and -1 when there is none.
int ListViewBase::findRowByData(LPARAM rowData) const {
  if (m_hList == nullptr) return -1;
  LVFINDINFOW find{};
  find.flags = LVFI_PARAM;
  find.lParam = rowData;
  return static_cast<int>(SendMessageW(m_hList, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

std::vector<int> ListViewBase::getSelection() const {
  std::vector<int> rows;
  if (m_hList == nullptr) return rows;
  int row = -1;
  // Each search begins after the row passed in, so -1 starts at the top and the rows come out in
  // ascending order.
  while ((row = static_cast<int>(SendMessageW(m_hList, LVM_GETNEXTITEM, static_cast<WPARAM>(row),
                                              LVNI_SELECTED))) >= 0) {
    rows.push_back(row);
  }
  return rows;
}

int ListViewBase::getSelectedItemCount() const {
  return m_hList == nullptr ? 0 : static_cast<int>(SendMessageW(m_hList, LVM_GETSELECTEDCOUNT, 0, 0));
}

// Returns at most maxCharacters characters; longer text is cut. The buffer has one more place for
// the terminator, which cchTextMax counts too.
CQString ListViewBase::getItemText(int row, int column, int maxCharacters) const {
  if (m_hList == nullptr || maxCharacters <= 0) return CQString();
  std::u16string buffer(static_cast<std::size_t>(maxCharacters) + 1, u'\0');
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = buffer.data();
  item.cchTextMax = maxCharacters + 1;
  const int length = static_cast<int>(
      SendMessageW(m_hList, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
  return CQString(buffer.data(), length < 0 ? 0 : length);
}

bool ListViewBase::setSelected(int row, bool selected) {
  LVITEMW item{};
  // Only the selection bit is in the mask, so focus and other states of the row are kept.
  item.stateMask = LVIS_SELECTED;
  item.state = selected ? LVIS_SELECTED : 0;
  return m_hList != nullptr &&
         SendMessageW(m_hList, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)) != 0;
}
