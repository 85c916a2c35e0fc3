// GlobalCaches: process-wide caches that spare re-reading the same private
// devmode block at every driver callback.
//
//   - the property-bag cache: the items parsed from a block;
//   - the attribute-list cache: the attribute list of one name space read
//     from a block's settings item, under a cache name.
//
// Both are keyed by the block's CRC and, to make a hit certain, by the
// block's region bytes themselves: an entry is handed back only when the
// bytes are equal, so two blocks whose CRCs collide never share an entry.
// Each cache keeps a bounded number of entries and drops the least recently
// used one first. All operations lock; they may be called from any thread.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "outside/Brannel/AttributeBytesIndexedList.h"
#include "outside/Brannel/AttributeBytesNameSpacesId.h"
#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "outside/Brannel/QlvSharedPtr.h"
#include "platform/WinTypes.h"

namespace GlobalCaches {

// The items of one block in stored order: id and shared value.
using QDevmodePropertyBagEntries = std::vector<std::pair<WORD, QlvSharedPtr<ByteBuffer>>>;
using QDevmodePropertyBagEntriesPtr = std::shared_ptr<const QDevmodePropertyBagEntries>;

constexpr std::size_t PROPERTY_BAG_CACHE_CAPACITY = 16;
constexpr std::size_t ATTRIBUTE_LIST_CACHE_CAPACITY = 32;

// The items cached for a block with this CRC and these region bytes, or
// null.
QDevmodePropertyBagEntriesPtr CheckQDevmodePropertyBagCache(DWORD crc, const BYTE* region, DWORD regionSize);
void AddQDevmodePropertyBagCacheEntry(DWORD crc, const BYTE* region, DWORD regionSize,
                                      QDevmodePropertyBagEntries entries);

// On a hit fills list with the cached list and answers true.
bool CheckQDevmodeAttributeBytesIndexedListCache(const AttributeBytesNameSpacesId& nameSpaceId, DWORD crc,
                                                 const BYTE* region, DWORD regionSize,
                                                 AttributeBytesIndexedList& list);
void AddQDevmodeAttributeBytesIndexedListCacheEntry(const CQString& cacheName,
                                                    const AttributeBytesNameSpacesId& nameSpaceId, DWORD crc,
                                                    const BYTE* region, DWORD regionSize,
                                                    const AttributeBytesIndexedList& list);

// Empties both caches (for measurements and tests that need a cold start).
void ClearQDevmodeCaches();

}  // namespace GlobalCaches
