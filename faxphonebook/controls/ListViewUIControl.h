// A wrapper of one list view of a dialog: columns and items by value, the
// comparison used for sorting, and reports of selection changes, double
// clicks and column clicks to observers. Each report concerns only the last
// notification: the flags are cleared before a notification is looked at, so
// an observer that is told reads which event happened.
#pragma once

#include "faxphonebook/controls/Observer.h"
#include "faxphonebook/controls/WindowSubclasser.h"
#include "outside/Brannel/CQString.h"

class ListViewUIControl;

// What callers hand to CompareItems through LVM_SORTITEMS.
struct ListViewSortContext {
  ListViewUIControl* pControl;
  int iColumn;
  BYTE fDescending;
};

class ListViewUIControl : public ObserverSubject, public WindowSubclasser {
 public:
  // The window message the hover hook sends the list's parent when the
  // mouse comes onto an item's label (wParam: item, lParam: hit flags).
  static constexpr UINT kHoverItemMessage = 0x0400 + 4;  // WM_USER + 4

  explicit ListViewUIControl(WORD controlId);
  ~ListViewUIControl() override;

  void Attach(HWND dialog);
  void InsertColumn(int index, const CQString& title, int widthPercentage);
  int GetColumnCount();
  int InsertItem(LONGLONG value, bool repaint);
  void SetItemText(int item, int column, const CQString& text, bool repaint);
  bool GetItemText(int item, int column, CQString& text, int maxLength);
  LONGLONG GetItemParam(int item);
  int FindItemByParam(LONGLONG value);
  int GetNextSelected(int start);
  void ClearSelection();
  // Copies an item (text and value, then columns 1 to 5) to index 0 of the
  // target list; the index there, or -1.
  int CopyItem(int item, ListViewUIControl* target);
  bool OnNotify(UINT message, WPARAM wParam, LPARAM lParam);
  static int CompareItems(LPARAM value1, LPARAM value2, LPARAM sortContext);
  // How many comparisons CompareItems made in this process (so benchmarks
  // can check that a sort makes about n log n of them).
  static long long ComparisonCount();

  // The hover hook (active only with hover tracking on).
  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  // Hover tracking is read by Attach; every owner of the utility leaves it off.
  void SetHoverTracking(bool on) { m_fHoverTracking = on ? 1 : 0; }

  WORD GetControlId() const { return m_wControlId; }
  HWND GetListWindow() const { return m_hList; }
  int GetWidthUnit() const { return m_iWidthUnit; }
  int GetInsertedColumnCount() const { return m_iColumnCount; }
  bool WasDoubleClicked() const { return m_fDoubleClicked != 0; }
  bool WasSelectionChanged() const { return m_fSelectionChanged != 0; }
  bool WasColumnClicked() const { return m_fColumnClicked != 0; }
  int GetClickedColumn() const { return m_iClickedColumn; }
  HWND GetTooltipWindow() const { return m_hTooltip; }

 private:
  WORD m_wControlId = 0;
  HWND m_hList = nullptr;
  HWND m_hDialog = nullptr;
  int m_iWidthUnit = 0;
  int m_iColumnCount = 0;
  BYTE m_fDoubleClicked = 0;
  BYTE m_fSelectionChanged = 0;
  BYTE m_fColumnClicked = 0;
  int m_iClickedColumn = 0;
  BYTE m_fHoverTracking = 0;
  int m_iHoverItem = -1;
  HWND m_hTooltip = nullptr;
};
