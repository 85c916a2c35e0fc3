/*
 * Places, finds and copies item texts for lists held as plain vectors, without changing them; the
 * positions it answers are vector indexes.
 */
#include "platform/ui/controls/StringItems.h"

#include <algorithm>

#include "platform/ui/internal/WindowObject.h"

namespace platform::ui {

int SortedPosition(const StringItems& items, std::u16string_view text) {
  std::u16string value(text);
  // The items must already be in NoCaseLess order. A text goes after those equal to it, so equals
  // keep their order of arrival.
  auto it = std::upper_bound(items.begin(), items.end(), value,
                             [](const std::u16string& wanted, const StringItem& item) { return NoCaseLess()(wanted, item.text); });
  return static_cast<int>(it - items.begin());
}

int FindItemText(const StringItems& items, WPARAM start, std::u16string_view wanted, bool exact) {
  std::size_t count = items.size();
  // With 5 items, start 2 tries 3, 4, 0, 1 and then 2 itself. An empty list skips the loop, so the
  // modulo cannot divide by zero.
  std::size_t first = (static_cast<int>(start) < 0 || start >= count) ? 0 : start + 1;
  for (std::size_t n = 0; n < count; ++n) {
    std::size_t index = (first + n) % count;
    std::u16string_view text = items[index].text;
    bool match = exact ? EqualNoCase(text, wanted) : text.size() >= wanted.size() && EqualNoCase(text.substr(0, wanted.size()), wanted);
    if (match) return static_cast<int>(index);
  }
  return -1;
}

LRESULT CopyItemText(const StringItems& items, WPARAM index, WCHAR* buffer) {
  if (!ValidItem(items, index)) return -1;
  const std::u16string& text = items[index].text;
  if (buffer != nullptr) {
    // The buffer needs room for the text and its zero.
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
  }
  return static_cast<LRESULT>(text.size());
}

}  // namespace platform::ui
