/*
 * Remembers what was parsed from devmode blocks in two process-wide lists, one for property bags
 * and one for attribute lists. The functions in GlobalCaches pick the list and pass the key on;
 * RegionCache does the work, with a lock for each list. A list is kept in order of use, newest at
 * the front, so trimming takes from the back. A caller checks first and adds after a miss; the
 * lock is free in between, so two threads may both add the same key, and the later one replaces
 * the earlier.
 */
#include "outside/Brannel/GlobalCaches.h"

#include <algorithm>
#include <list>
#include <mutex>

namespace {

// A bounded least-recently-used cache. A key is the entry's name space (-1
// for the property bags), its CRC and its region bytes.
template <typename Value>
class RegionCache {
 public:
  explicit RegionCache(std::size_t capacity) : m_capacity(capacity) {}

  bool Find(LONG nameSpace, DWORD crc, const BYTE* region, DWORD regionSize, Value& value) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = Locate(nameSpace, crc, region, regionSize);
    if (it == m_entries.end()) return false;
    // Moves the hit to the front without copying it. splice leaves the iterator valid, so the
    // value can still be read through it below.
    m_entries.splice(m_entries.begin(), m_entries, it);
    value = it->value;
    return true;
  }

  void Add(const CQString& name, LONG nameSpace, DWORD crc, const BYTE* region, DWORD regionSize, Value value) {
    // Built before the lock is taken, so other threads do not wait while the region bytes are
    // copied. A region of size 0 makes an empty vector.
    Entry entry{name, nameSpace, crc, std::vector<BYTE>(region, region + regionSize), std::move(value)};
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = Locate(nameSpace, crc, region, regionSize);
    // Keeps one entry for a key; a leftover would take up a place until it was trimmed.
    if (it != m_entries.end()) m_entries.erase(it);
    m_entries.push_front(std::move(entry));
    while (m_entries.size() > m_capacity) m_entries.pop_back();
  }

  void Clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries.clear();
  }

 private:
  struct Entry {
    CQString name;
    LONG nameSpace;
    DWORD crc;
    std::vector<BYTE> region;
    Value value;
  };

  // Walks the list from the front, so it must be called with m_lock held.
  typename std::list<Entry>::iterator Locate(LONG nameSpace, DWORD crc, const BYTE* region, DWORD regionSize) {
    return std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
      // The cheap comparisons come first. The size test also guards the byte comparison, which
      // reads as many bytes from region as the entry holds.
      return entry.nameSpace == nameSpace && entry.crc == crc && entry.region.size() == regionSize &&
             (regionSize == 0 || std::equal(entry.region.begin(), entry.region.end(), region));
    });
  }

  std::mutex m_lock;
  std::size_t m_capacity;
  std::list<Entry> m_entries;
};

constexpr LONG NO_NAME_SPACE = -1;

// Made on first use and never destroyed: drivers may look up from other
// static objects' destructors.
RegionCache<GlobalCaches::QDevmodePropertyBagEntriesPtr>& PropertyBagCache() {
  // The language runs this initialisation once, even when several threads arrive together.
  static auto* cache =
      new RegionCache<GlobalCaches::QDevmodePropertyBagEntriesPtr>(GlobalCaches::PROPERTY_BAG_CACHE_CAPACITY);
  return *cache;
}

RegionCache<AttributeBytesIndexedList>& AttributeListCache() {
  static auto* cache = new RegionCache<AttributeBytesIndexedList>(GlobalCaches::ATTRIBUTE_LIST_CACHE_CAPACITY);
  return *cache;
}

}  // namespace

namespace GlobalCaches {

QDevmodePropertyBagEntriesPtr CheckQDevmodePropertyBagCache(DWORD crc, const BYTE* region, DWORD regionSize) {
  QDevmodePropertyBagEntriesPtr entries;
  if (!PropertyBagCache().Find(NO_NAME_SPACE, crc, region, regionSize, entries)) return nullptr;
  return entries;
}

void AddQDevmodePropertyBagCacheEntry(DWORD crc, const BYTE* region, DWORD regionSize,
                                      QDevmodePropertyBagEntries entries) {
  // The items are moved into a shared constant object, so each hit hands out a pointer to it
  // rather than a copy of the items.
  PropertyBagCache().Add(CQString(), NO_NAME_SPACE, crc, region, regionSize,
                         std::make_shared<const QDevmodePropertyBagEntries>(std::move(entries)));
}

bool CheckQDevmodeAttributeBytesIndexedListCache(const AttributeBytesNameSpacesId& nameSpaceId, DWORD crc,
                                                 const BYTE* region, DWORD regionSize,
                                                 AttributeBytesIndexedList& list) {
  return AttributeListCache().Find(nameSpaceId.GetId(), crc, region, regionSize, list);
}

void AddQDevmodeAttributeBytesIndexedListCacheEntry(const CQString& cacheName,
                                                    const AttributeBytesNameSpacesId& nameSpaceId, DWORD crc,
                                                    const BYTE* region, DWORD regionSize,
                                                    const AttributeBytesIndexedList& list) {
  AttributeListCache().Add(cacheName, nameSpaceId.GetId(), crc, region, regionSize, list);
}

// Takes the two locks one after the other, never both together. Items already handed out live on
// through their shared pointers.
void ClearQDevmodeCaches() {
  PropertyBagCache().Clear();
  AttributeListCache().Clear();
}

}  // namespace GlobalCaches
