/*
 * Moves items between a devmode's private block and a map from item id to shared byte buffer.
 * Binding only finds the block and notes whether it seems to hold items; the first read or store
 * fills the map, from the process-wide cache or by parsing after a CRC check. Stores change the
 * map and set the dirty flag, and GenerateBinary then rebuilds the block's region from the whole
 * map. The bag keeps raw pointers into the caller's devmode, so that memory must outlive the bag
 * and its copies.
 */
#include "complugins/devmode/QDevmode.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "complugins/devmode/QDevmodeBlockBytes.h"
#include "complugins/devmode/UnalignedAccess.h"
#include "complugins/pdev/QOemPdev.h"
#include "complugins/tracing/ModuleTiming.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/Crc32.h"
#include "outside/Brannel/GlobalCaches.h"
#include "outside/Brannel/Hash32.h"
#include "outside/Brannel/PersistentAttributes.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"

namespace {

using namespace qdevmode_block;
using unaligned::LoadDword;
using unaligned::LoadWord;
using unaligned::StoreDword;
using unaligned::StoreWord;

}  // namespace

QDevmode::QDevmode() = default;

QDevmode::QDevmode(DEVMODEW* pPublicDevmode) {
  if (pPublicDevmode == nullptr) {
    Q_THROW(ExceptionInvalidArgumentNullPointer, u"QDevmode():  Invalid argument, NULL pPublicDevmode.");
  }
  // Initialize_impl leaves this flag alone, so a bag made by the default constructor and bound
  // later still works without the process caches.
  m_fUseProcessCaches = true;
  // The result is ignored on purpose of use: a devmode without a block or items still gives a
  // usable, empty bag.
  Initialize_impl(pPublicDevmode);
}

QDevmode::QDevmode(const QDevmode& other) : AttributeBytesReader(other) { CopyFrom(other); }

QDevmode& QDevmode::operator=(const QDevmode& other) {
  if (this != &other) {
    AttributeBytesReader::operator=(other);
    CopyFrom(other);
  }
  return *this;
}

QDevmode::~QDevmode() = default;

// The copy points at the same devmode as its source. Each bag has its own map and dirty flag, so
// if both are changed and written, the later GenerateBinary replaces the whole region written by
// the earlier one.
void QDevmode::CopyFrom(const QDevmode& other) {
  m_mapItems = other.m_mapItems;
  m_pOemDm = other.m_pOemDm;
  m_pPublicDevmode = other.m_pPublicDevmode;
  // The source keeps its name space id but loses the list, which is why
  // GetAttributeBytesIndexedListRef tests the pointer as well as the id. A reference obtained from
  // the source earlier now refers to a list owned by the copy.
  m_apoIndexedAttributes = std::move(other.m_apoIndexedAttributes);
  m_lNameSpaceId = other.m_lNameSpaceId;
  m_fDirty = other.m_fDirty;
  m_fParsePending = other.m_fParsePending;
  m_fUseProcessCaches = other.m_fUseProcessCaches;
}

bool QDevmode::Initialize_impl(DEVMODEW* pPublicDevmode) {
  if (pPublicDevmode == nullptr) {
    Q_TRACE(DebugMessageCategory::INFO, u"QDevmode::Initialize(): pPublicDevmode is NULL.");
    return false;
  }
  // With a smaller dmSize these fields may lie beyond the public part, so they are left alone.
  // Otherwise the caller's own devmode is changed here.
  if (pPublicDevmode->dmSize >= sizeof(DEVMODEW)) {
    // Names from outside are always terminated.
    pPublicDevmode->dmDeviceName[CCHDEVICENAME - 1] = 0;
    pPublicDevmode->dmFormName[CCHFORMNAME - 1] = 0;
  }
  m_pOemDm = GetOemDevmodeFromDevmode(pPublicDevmode);
  m_pPublicDevmode = pPublicDevmode;
  // Binding again drops the old items, including stored ones that GenerateBinary has not written
  // yet.
  m_mapItems.clear();
  m_fDirty = false;
  m_apoIndexedAttributes.reset();
  m_lNameSpaceId = AttributeBytesNameSpacesId::NONE;
  m_fParsePending = false;

  if (m_pOemDm == nullptr || !IsOurBlockAt(Bytes(m_pOemDm))) {
    Q_TRACE(DebugMessageCategory::INFO,
            u"QDevmode::Initialize(): Public Devmode too small, OEMDEV signature failed, or is not from a Quendal "
            u"driver.");
    return false;
  }
  const BYTE* block = Bytes(m_pOemDm);
  // Either value being nonzero is enough to expect items: a CRC of 0 with a count of 3 still leads
  // to a parse. The CRC is not verified here, so true does not yet mean that the items can be
  // read.
  if (LoadDword(block + Layout::CRC_OFFSET) != 0 || LoadWord(block + Layout::COUNT_OFFSET) != 0) {
    m_fParsePending = true;
    return true;
  }
  Q_TRACE(DebugMessageCategory::INFO, u"Note: QDevmode::Initialize(): No property bag data was found in devmode %p",
          static_cast<const void*>(pPublicDevmode));
  // The block stays bound although the result is false, so items can still be stored and written
  // into it.
  return false;
}

DEVMODEW* QDevmode::GetPPublicDevmode() const {
  Q_ASSERT(m_pPublicDevmode != nullptr,
           u"GetPPublicDevmode():  m_pPublicDevmode is NULL. This is probably a coding error such as failure to "
           u"initialize this QDevmode instance before trying to use it.");
  return m_pPublicDevmode;
}

// Needs a bound block; the callers test m_pOemDm first. The region begins with the stored CRC, so
// comparing region bytes compares the CRC too.
const BYTE* QDevmode::Region() const { return Bytes(m_pOemDm) + Layout::REGION_OFFSET; }

bool QDevmode::InitializeMapOnFirstUse() {
  if (m_pOemDm == nullptr) {
    Q_TRACE(DebugMessageCategory::DETAIL, u"Note: QDevmode::InitializeMapOnFirstUse(): OEMDEV is NULL.");
    m_fParsePending = false;
    return false;
  }
  if (!m_fParsePending) return true;
  m_fParsePending = false;  // parsed at most once per binding, whatever follows

  const BYTE* block = Bytes(m_pOemDm);
  const DWORD storedCrc = LoadDword(block + Layout::CRC_OFFSET);
  const WORD count = LoadWord(block + Layout::COUNT_OFFSET);
  if (storedCrc == 0 && count == 0) return true;  // a cleared block: empty

  // A hit in the process-wide cache needs no CRC of its own: the cache
  // hands back only an entry whose region bytes (the stored CRC among them)
  // equal this block's, and ParseItems files entries only for blocks whose
  // CRC agreed. A block seen before is so read in one pass over its bytes.
  if (m_fUseProcessCaches) {
    GlobalCaches::QDevmodePropertyBagEntriesPtr cached =
        GlobalCaches::CheckQDevmodePropertyBagCache(storedCrc, Region(), Layout::REGION_SIZE);
    if (cached) {
      // The map shares its buffers with the cache entry, so a buffer must be replaced, never
      // edited in place.
      for (const auto& [id, value] : *cached) m_mapItems.emplace(id, value);
      return true;
    }
  }

  const DWORD computedCrc = ComputeRegionCrc(block);
  if (computedCrc != storedCrc) {
    // The block carries the user's name and job attributes: sizes and
    // checksums only, never its bytes.
    Q_TRACE(DebugMessageCategory::INFO,
            u"QDevmode::Initialize(): CRC failed on Qelvo Private Devmode...dumping it. Block size %lu, checked "
            u"region %lu bytes, stored CRC 0x%08lX, computed CRC 0x%08lX, item count %u.",
            LoadDword(block), Layout::CHECKED_SIZE, storedCrc, computedCrc, static_cast<unsigned>(count));
    return false;
  }
  ParseItems(block, count);
  return true;
}

// Walks records made of a WORD id, a WORD length and that many bytes. Position never passes
// Layout::SIZE, so the unsigned subtractions below cannot wrap around. A record that does not fit
// ends the walk, and the items before it are kept.
void QDevmode::ParseItems(const BYTE* block, WORD count) {
  GlobalCaches::QDevmodePropertyBagEntries collected;
  DWORD position = Layout::ITEMS_OFFSET;
  for (DWORD index = 0; index < count; ++index) {
    if (Layout::SIZE - position < Layout::ITEM_HEADER_SIZE) {
      Q_TRACE(DebugMessageCategory::INFO,
              u"QDevmode::InitializeMapOnFirstUse(): the item count, %u, runs past the private devmode; keeping the "
              u"first %lu items.",
              static_cast<unsigned>(count), index);
      break;
    }
    const WORD id = LoadWord(block + position);
    const WORD length = LoadWord(block + position + 2);
    position += Layout::ITEM_HEADER_SIZE;
    // The length is compared with the bytes left after the header: with 10 left, a length of 10 is
    // accepted and 12 stops the walk.
    if (length > Layout::SIZE - position) {
      Q_TRACE(DebugMessageCategory::INFO,
              u"QDevmode::InitializeMapOnFirstUse(): item %u of %u bytes runs past the private devmode; keeping the "
              u"first %lu items.",
              static_cast<unsigned>(id), static_cast<unsigned>(length), index);
      break;
    }
    QlvSharedPtr<ByteBuffer> value(new ByteBuffer(block + position, length));
    position += length;
    m_mapItems.emplace(id, value);  // an id met again keeps its first value
    // The map has taken its share of the pointer by now, so it can be moved. Repeated ids are all
    // collected in block order, and a later cache hit inserts them with emplace, so the first
    // value wins there too.
    if (m_fUseProcessCaches) collected.emplace_back(id, std::move(value));
  }
  if (m_fUseProcessCaches) {
    GlobalCaches::AddQDevmodePropertyBagCacheEntry(LoadDword(block + Layout::CRC_OFFSET), Region(),
                                                   Layout::REGION_SIZE, std::move(collected));
  }
}

bool QDevmode::StoreItem(WORD id, const ByteBuffer& value) {
  // The block's own items must be in the map before the store, because GenerateBinary writes only
  // what the map holds and would otherwise erase them.
  InitializeMapOnFirstUse();
  QlvSharedPtr<ByteBuffer> stored(new ByteBuffer(value));
  auto it = m_mapItems.find(id);
  if (it == m_mapItems.end()) {
    m_mapItems.emplace(id, std::move(stored));
    Q_TRACE(DebugMessageCategory::DETAIL, u"    Adding Item: %d", static_cast<int>(id));
  } else {
    // Swapping in a new buffer leaves the old one intact for copies of this bag and for the
    // process-wide cache.
    it->second = std::move(stored);
    Q_TRACE(DebugMessageCategory::DETAIL, u"    Updating Item: %d", static_cast<int>(id));
  }
  // The held attribute list came from the old item 1, so it is dropped, and references to it end
  // here. The nested call stores item 23, which does not enter this branch again, so the recursion
  // stops after one level.
  if (id == DEVMODE_KEY_DATAMODEL_DATA) {
    m_apoIndexedAttributes.reset();
    m_lNameSpaceId = AttributeBytesNameSpacesId::NONE;
    StoreItem(DEVMODE_KEY_DOCPROP_ATTRIBUTES_HASH,
              ByteBuffer::createFromLongValue(static_cast<LONG>(GetDocPropAttributesHash(value))));
  }
  m_fDirty = true;
  return true;
}

bool QDevmode::GetItem(WORD id, ByteBuffer& value) {
  InitializeMapOnFirstUse();
  auto it = m_mapItems.find(id);
  // An item that is present but has no bytes still gives true here, while GetStringItem treats it
  // as absent.
  if (it == m_mapItems.end() || !it->second) {
    value.clear();
    return false;
  }
  value = *it->second;
  return true;
}

bool QDevmode::GetStringItem(WORD id, CQString& text) {
  InitializeMapOnFirstUse();
  auto it = m_mapItems.find(id);
  if (it == m_mapItems.end() || !it->second || it->second->isEmpty()) return false;
  text = it->second->getAsStringValue();
  return true;
}

// Measures first, then builds the region aside, then copies it over the block. The map is walked
// in ascending id order, so the same items give the same bytes and CRC in whatever order they were
// stored.
bool QDevmode::GenerateBinary() {
  // A bag without changes succeeds even when it has no block.
  if (!m_fDirty) return true;
  if (m_pOemDm == nullptr) {
    Q_TRACE(DebugMessageCategory::INFO, u"DEVMODE pointer is NULL in call to QDevmode.GenerateBinary");
    return false;
  }
  size_t needed = 0;
  // An item without bytes still costs a header, as the writing loop below emits one for it.
  for (const auto& [id, value] : m_mapItems) needed += Layout::ITEM_HEADER_SIZE + (value ? value->size() : 0);
  if (needed > Layout::ITEM_AREA_SIZE) {
    Q_TRACE(DebugMessageCategory::INFO,
            u"QDevmode::GenerateBinary(): %u items need %lu bytes, more than the %lu bytes of the private devmode's "
            u"item area; the private devmode is left unchanged.",
            static_cast<unsigned>(m_mapItems.size()), static_cast<DWORD>(needed), Layout::ITEM_AREA_SIZE);
    return false;
  }

  // Built aside and copied in whole, so the block is never left half written.
  std::vector<BYTE> region(Layout::REGION_SIZE, 0);
  // The offsets are relative to the region, not the block, hence the subtraction of REGION_OFFSET.
  BYTE* const checked = region.data() + (Layout::CHECKED_OFFSET - Layout::REGION_OFFSET);
  StoreWord(checked, static_cast<WORD>(m_mapItems.size()));
  BYTE* out = region.data() + (Layout::ITEMS_OFFSET - Layout::REGION_OFFSET);
  for (const auto& [id, value] : m_mapItems) {
    const DWORD size = value ? value->size() : 0;
    StoreWord(out, id);
    StoreWord(out + 2, static_cast<WORD>(size));
    if (size != 0) std::memcpy(out + Layout::ITEM_HEADER_SIZE, value->getLpbyte(), size);
    out += Layout::ITEM_HEADER_SIZE + size;
  }
  // The CRC comes last because it covers the count, the items and the zero fill behind them. It
  // goes to the front of the region, where InitializeMapOnFirstUse looks for it.
  StoreDword(region.data(), Crc32::GetCrc(checked, Layout::CHECKED_SIZE));
  std::memcpy(Bytes(m_pOemDm) + Layout::REGION_OFFSET, region.data(), Layout::REGION_SIZE);
  // Cleared only after the copy; the failing returns above leave the flag set, so a later call
  // tries again.
  m_fDirty = false;
  return true;
}

// Only the list of the document-properties name space is hashed, not the whole blob.
DWORD QDevmode::GetDocPropAttributesHash(const ByteBuffer& dataModelData) {
  if (dataModelData.isEmpty()) return 0;
  PersistentAttributes attributes(dataModelData);
  AttributeBytesRawList list;
  attributes.GetAttributeBytesListForNameSpace(PersistentAttributes::GetDataModelDocPropNameSpaceId(), list);
  return Hash32::GetHash32(list.GetAttributeBytesRawListState());
}

