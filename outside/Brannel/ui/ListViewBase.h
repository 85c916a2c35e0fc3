// ListViewBase: the rows and columns of a report list view of the window
// layer, as the utility library's list controls hand them out.
//
// Each row carries a value of its own (its row data), set when the row is
// added and kept with the row whatever rows are added or removed around it,
// so that a caller finds what a row stands for by the row itself and never
// by a position that may have moved.
#pragma once

#include <vector>

#include "outside/Brannel/CQString.h"
#include "platform/ui/UiTypes.h"

class ListViewBase {
 public:
  // Where insertRow puts a row.
  static constexpr int ROW_AT_BOTTOM = 0;
  static constexpr int ROW_AT_TOP = 1;

  ListViewBase() = default;
  explicit ListViewBase(HWND list) : m_hList(list) {}
  virtual ~ListViewBase() = default;
  ListViewBase(const ListViewBase&) = delete;
  ListViewBase& operator=(const ListViewBase&) = delete;

  HWND getWindow() const { return m_hList; }

  // Appends a column with its title and width; the width is counted in
  // average characters of the list's font. The column's index, -1 on
  // failure.
  int insertColumn(const CQString& title, int widthInCharacters);
  // Adds a row with the texts of its columns (missing texts stay empty)
  // and its row data: at the bottom with ROW_AT_BOTTOM (0), at the top
  // otherwise. The row's index, -1 on failure.
  int insertRow(const std::vector<CQString>& texts, int where, LPARAM rowData = 0);
  bool changeRowData(int row, LPARAM rowData);
  LPARAM getRowData(int row) const;
  bool deleteAllData();
  bool deleteData(int row);
  int getItemCount() const;
  // The first row carrying the row data; -1 when none does.
  int findRowByData(LPARAM rowData) const;
  // The selected rows, ascending.
  std::vector<int> getSelection() const;
  int getSelectedItemCount() const;
  // The text of a column of a row, at most maxCharacters characters.
  CQString getItemText(int row, int column, int maxCharacters) const;
  // Selects or clears the selection of a row.
  bool setSelected(int row, bool selected);

 protected:
  HWND m_hList = nullptr;

 private:
  int CharacterWidth() const;
};
