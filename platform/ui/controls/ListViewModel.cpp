/*
 * Keeps the ordered items of a list and a second index from item value to the items carrying it.
 * m_items owns the items while m_byParam holds raw pointers to them, so both must change together,
 * and Renumber refreshes the index field of items whose position moved. Insert, Erase and Clear
 * also raise m_generation, which Sort compares to notice that its callback altered the list.
 */
#include "platform/ui/controls/ListViewModel.h"

#include <algorithm>

namespace platform::ui {
namespace {

// Text returns a reference, so an absent sub-item needs an object that outlives the call.
const std::u16string kEmpty;

}  // namespace

const std::u16string& ListViewItem::Text(int subItem) const {
  if (subItem < 0 || static_cast<std::size_t>(subItem) >= texts.size()) return kEmpty;
  return texts[static_cast<std::size_t>(subItem)];
}

void ListViewItem::SetText(int subItem, std::u16string text) {
  if (subItem < 0) return;
  if (static_cast<std::size_t>(subItem) >= texts.size()) texts.resize(static_cast<std::size_t>(subItem) + 1);
  texts[static_cast<std::size_t>(subItem)] = std::move(text);
}

void ListViewModel::Renumber(std::size_t from) {
  for (std::size_t i = from; i < m_items.size(); ++i) m_items[i]->index = static_cast<int>(i);
}

void ListViewModel::IndexParam(ListViewItem* item) { m_byParam[item->param].push_back(item); }

void ListViewModel::UnindexParam(ListViewItem* item) {
  auto it = m_byParam.find(item->param);
  if (it == m_byParam.end()) return;
  auto& holders = it->second;
  holders.erase(std::remove(holders.begin(), holders.end(), item), holders.end());
  if (holders.empty()) m_byParam.erase(it);
}

int ListViewModel::Insert(int index, std::shared_ptr<ListViewItem> item) {
  index = std::clamp(index, 0, Count());
  // Must run before the move below, which leaves item null.
  IndexParam(item.get());
  m_items.insert(m_items.begin() + index, std::move(item));
  Renumber(static_cast<std::size_t>(index));
  ++m_generation;
  return index;
}

void ListViewModel::Erase(int index) {
  if (!Valid(index)) return;
  // Comes first because erasing the shared pointer may destroy the item whose param is read here.
  UnindexParam(m_items[static_cast<std::size_t>(index)].get());
  m_items.erase(m_items.begin() + index);
  Renumber(static_cast<std::size_t>(index));
  ++m_generation;
}

void ListViewModel::Clear() {
  m_items.clear();
  m_byParam.clear();
  ++m_generation;
}

void ListViewModel::ChangeParam(int index, LPARAM param) {
  if (!Valid(index)) return;
  ListViewItem* item = &At(index);
  // The old param is the key of the bucket, so the item is taken out before the value changes;
  // otherwise its pointer would stay behind under the old value.
  UnindexParam(item);
  item->param = param;
  IndexParam(item);
}

int ListViewModel::FindByParam(LPARAM param, int start, bool wrap) const {
  auto it = m_byParam.find(param);
  if (it == m_byParam.end()) return -1;
  int after = -1;
  int lowest = -1;
  // Holders are not kept in order of position, so all are checked. With holders at 7, 2 and 5,
  // start 2 gives 5; start 7 gives 2 with wrap and -1 without.
  for (const ListViewItem* item : it->second) {
    if (item->index > start && (after < 0 || item->index < after)) after = item->index;
    if (lowest < 0 || item->index < lowest) lowest = item->index;
  }
  if (after >= 0) return after;
  return wrap ? lowest : -1;
}

bool ListViewModel::Sort(PFNLVCOMPARE compare, LPARAM context, bool byIndex) {
  if (compare == nullptr) return false;
  unsigned long long generation = m_generation;
  std::vector<std::shared_ptr<ListViewItem>> order = m_items;  // the model stays as it was meanwhile
  std::vector<std::shared_ptr<ListViewItem>> buffer(order.size());
  auto key = [&](const std::shared_ptr<ListViewItem>& item) {
    return byIndex ? static_cast<LPARAM>(item->index) : item->param;
  };
  // Bottom-up merge sort: runs of width 1, 2, 4 ... are merged pairwise.
  for (std::size_t width = 1; width < order.size(); width *= 2) {
    for (std::size_t left = 0; left < order.size(); left += 2 * width) {
      // Both bounds are cut to the size: with 5 items and width 4, left 0 gives middle 4 and right
      // 5, so the second run has one item.
      std::size_t middle = std::min(left + width, order.size());
      std::size_t right = std::min(left + 2 * width, order.size());
      std::size_t a = left;
      std::size_t b = middle;
      std::size_t out = left;
      while (a < middle && b < right) {
        // Only a strictly smaller right item goes first, so equal items keep their order.
        if (compare(key(order[b]), key(order[a]), context) < 0) {
          buffer[out++] = order[b++];
        } else {
          buffer[out++] = order[a++];
        }
        if (m_generation != generation) return false;
      }
      while (a < middle) buffer[out++] = order[a++];
      while (b < right) buffer[out++] = order[b++];
    }
    order.swap(buffer);
  }
  if (m_generation != generation) return false;
  m_items.swap(order);
  // Only positions changed, so m_byParam needs no update.
  Renumber(0);
  return true;
}

}  // namespace platform::ui
