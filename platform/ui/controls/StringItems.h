// The items of list boxes and combo boxes: texts with a value each, and
// what both controls do with them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/UiTypes.h"

namespace platform::ui {

struct StringItem {
  std::u16string text;
  ULONG_PTR data = 0;
  bool selected = false;  // list boxes with more than one selection
};

using StringItems = std::vector<StringItem>;

inline bool ValidItem(const StringItems& items, WPARAM index) { return index < items.size(); }
// Where a text goes in a list kept in order without regard to case.
int SortedPosition(const StringItems& items, std::u16string_view text);
// The first item after start (wrapping round; a start outside the list
// searches from the top) whose text equals the wanted one, or begins with
// it, without regard to case; -1 when none does.
int FindItemText(const StringItems& items, WPARAM start, std::u16string_view wanted, bool exact);
// Copies an item's text and its zero into the buffer; the text's length,
// or -1 for an index outside the list.
LRESULT CopyItemText(const StringItems& items, WPARAM index, WCHAR* buffer);

}  // namespace platform::ui
