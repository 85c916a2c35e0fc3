// The items and columns of a list view, with an index from item value to
// items so that finding an item by its value takes constant time.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/controls/ListView.h"

namespace platform::ui {

struct ListViewItem {
  std::vector<std::u16string> texts;  // by sub-item number; 0 is the label
  LPARAM param = 0;
  UINT state = 0;
  int image = -1;
  int index = 0;  // current position, kept up to date by the model

  const std::u16string& Text(int subItem) const;
  void SetText(int subItem, std::u16string text);
};

struct ListViewColumn {
  int format = LVCFMT_LEFT;
  int width = 0;
  std::u16string text;
  int subItem = 0;
};

class ListViewModel {
 public:
  int Count() const { return static_cast<int>(m_items.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  ListViewItem& At(int index) { return *m_items[static_cast<std::size_t>(index)]; }
  const ListViewItem& At(int index) const { return *m_items[static_cast<std::size_t>(index)]; }

  int Insert(int index, std::shared_ptr<ListViewItem> item);
  void Erase(int index);
  void Clear();
  void ChangeParam(int index, LPARAM param);

  // The first item after start (-1: from the beginning) carrying the value;
  // with wrap, the search goes on from the top. -1 when none.
  int FindByParam(LPARAM param, int start, bool wrap) const;

  // Sorts by a comparison of item values (or, by index, of the positions
  // the items had before the sort). The items stay readable through the
  // model while the comparison runs; a comparison that changes the list
  // makes the sort give up. Uses a merge sort: stable, at most about
  // n log2 n comparisons, and safe with inconsistent comparisons.
  bool Sort(PFNLVCOMPARE compare, LPARAM context, bool byIndex);

  std::vector<ListViewColumn> columns;

 private:
  void Renumber(std::size_t from);
  void IndexParam(ListViewItem* item);
  void UnindexParam(ListViewItem* item);

  std::vector<std::shared_ptr<ListViewItem>> m_items;
  std::unordered_map<LPARAM, std::vector<ListViewItem*>> m_byParam;
  unsigned long long m_generation = 0;  // counts structural changes
};

}  // namespace platform::ui
