/*
 * Reads and writes a bag of numbered items kept in a private block behind a public DEVMODEW.
 * Binding finds the block and marks it for parsing; the items are parsed at the first access,
 * after a CRC check or a hit in a process-wide cache. StoreItem changes the in-memory map alone,
 * and GenerateBinary must follow to write the map back into the block. One item, the data model's,
 * can also be decoded into an indexed attribute list, held for one name space at a time. The block
 * stays in the caller's buffer, which has to outlive the object.
 */
#include "complugins/QDevmode.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "complugins/Debug.h"
#include "complugins/QOemPdev.h"
#include "complugins/UnalignedAccess.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/Crc32.h"
#include "outside/Brannel/GlobalCaches.h"
#include "outside/Brannel/Hash32.h"
#include "outside/Brannel/PersistentAttributes.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"

namespace {

namespace Layout = QPrivateDevmodeLayout;

// Where the core drivers keep the size of their own private part.
constexpr DWORD POSTSCRIPT_CORE_SIZE_OFFSET = 114;
// Both offsets count from the end of the public part. The core driver's part comes first there, so
// its size is also the offset of the block behind it.
constexpr DWORD UNIDRV_CORE_SIZE_OFFSET = 8;

using unaligned::LoadDword;
using unaligned::LoadWord;
using unaligned::StoreDword;
using unaligned::StoreWord;

BYTE* Bytes(QPrivateDevmode* block) { return reinterpret_cast<BYTE*>(block); }
const BYTE* Bytes(const QPrivateDevmode* block) { return reinterpret_cast<const BYTE*>(block); }

// Reads eight bytes, so the caller checks the bounds first. The size has to match exactly: a
// shorter block is not recognised until ConvertOEMDevmode has brought it to the full size.
bool IsOurBlockAt(const BYTE* block) {
  return LoadDword(block) == Layout::SIZE && LoadDword(block + 4) == Layout::SIGNATURE;
}

// Covers the item count, the items and the padding behind them, but not the stored CRC itself,
// which lies in front of the checked part.
DWORD ComputeRegionCrc(const BYTE* block) {
  return Crc32::GetCrc(block + Layout::CHECKED_OFFSET, Layout::CHECKED_SIZE);
}

}  // namespace

// The private data is found by adding dmSize to the structure's address, and the name fields are
// written to, so a structure shorter than DEVMODEW is refused.
bool IsPublicDevmodeSizeValid(const DEVMODEW* pPublicDevmode) {
  return pPublicDevmode != nullptr && pPublicDevmode->dmSize >= sizeof(DEVMODEW);
}

QDevmode::QDevmode() = default;

QDevmode::QDevmode(DEVMODEW* pPublicDevmode) {
  if (pPublicDevmode == nullptr) {
    Q_THROW(ExceptionInvalidArgumentNullPointer, u"QDevmode():  Invalid argument, NULL pPublicDevmode.");
  }
  // Set before binding, so that the first parse can already use the process-wide caches.
  m_fUseProcessCaches = true;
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

// Both objects end up bound to the same block, and whichever calls GenerateBinary last decides its
// contents. The map's values are shared pointers, so the item buffers are shared too.
void QDevmode::CopyFrom(const QDevmode& other) {
  m_mapItems = other.m_mapItems;
  m_pOemDm = other.m_pOemDm;
  m_pPublicDevmode = other.m_pPublicDevmode;
  // The decoded list is moved, not copied, and the source is left without one. The source decodes
  // it again when next asked, since GetAttributeBytesIndexedListRef wants a list as well as a
  // matching name space.
  m_apoIndexedAttributes = std::move(other.m_apoIndexedAttributes);
  m_lNameSpaceId = other.m_lNameSpaceId;
  m_fDirty = other.m_fDirty;
  m_fParsePending = other.m_fParsePending;
  m_fUseProcessCaches = other.m_fUseProcessCaches;
}

// Keeps the decoded document-property list in the pdev, so that later calls for the same job skip
// the decoding. The first call stores the list's state there; later ones rebuild the list from it
// without comparing it with the devmode, so a devmode changed in between still gives the stored
// list.
QDevmode QDevmode::QDevmodeWithCachingInPdev(PDEVOBJ pdevobj, QOemPdev* pQOemPdev) {
  if (pdevobj == nullptr) {
    Q_THROW(ExceptionInvalidArgumentNullPointer, u"QDevmodeWithCachingInPdev():  Invalid argument, NULL pdevobj.");
  }
  if (pQOemPdev == nullptr) {
    Q_THROW(ExceptionInvalidArgumentNullPointer, u"QDevmodeWithCachingInPdev():  Invalid argument, NULL pQOemPdev.");
  }
  QDevmode result(pdevobj->pPublicDM);
  const AttributeBytesNameSpacesId docProperties = PersistentAttributes::GetDataModelDocPropNameSpaceId();
  ByteBuffer state;
  if (!pQOemPdev->GetItem(QOEMPDEV_ITEM_DOCPROP_LIST_STATE, state) || state.isEmpty()) {
    const AttributeBytesIndexedList& list = result.GetAttributeBytesIndexedListRef(docProperties);
    pQOemPdev->SetItem(QOEMPDEV_ITEM_DOCPROP_LIST_STATE, list.GetAttributeBytesIndexedListState());
  } else {
    Q_ASSERT(result.m_apoIndexedAttributes == nullptr,
             u"QDevmodeWithCachingInPdev: An AttributeBytesindexList was unexpectedly found in a new instance of "
             u"QDevmode.  This should only be created on first use.");
    result.m_apoIndexedAttributes = std::make_unique<AttributeBytesIndexedList>(state);
    // Without the name space the rebuilt list would not count as current, and the next request
    // would decode the block after all.
    result.m_lNameSpaceId = docProperties.GetId();
  }
  return result;
}

// Binds the object to a devmode and drops everything held for an earlier one, unsaved items
// included. True means that there are items to parse, not that they are sound: the CRC is checked
// only at first use. A false result with a block found still allows items to be stored and
// written.
bool QDevmode::Initialize_impl(DEVMODEW* pPublicDevmode) {
  if (pPublicDevmode == nullptr) {
    Q_TRACE(DebugMessageCategory::INFO, u"QDevmode::Initialize(): pPublicDevmode is NULL.");
    return false;
  }
  if (pPublicDevmode->dmSize >= sizeof(DEVMODEW)) {
    // Names from outside are always terminated.
    pPublicDevmode->dmDeviceName[CCHDEVICENAME - 1] = 0;
    pPublicDevmode->dmFormName[CCHFORMNAME - 1] = 0;
  }
  m_pOemDm = GetOemDevmodeFromDevmode(pPublicDevmode);
  m_pPublicDevmode = pPublicDevmode;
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
  // A block whose CRC and count are both zero is a cleared one. Either being nonzero is enough to
  // try a parse.
  if (LoadDword(block + Layout::CRC_OFFSET) != 0 || LoadWord(block + Layout::COUNT_OFFSET) != 0) {
    m_fParsePending = true;
    return true;
  }
  Q_TRACE(DebugMessageCategory::INFO, u"Note: QDevmode::Initialize(): No property bag data was found in devmode %p",
          static_cast<const void*>(pPublicDevmode));
  return false;
}

// The assertion only reports; execution goes on, so an unbound object hands back null.
DEVMODEW* QDevmode::GetPPublicDevmode() const {
  Q_ASSERT(m_pPublicDevmode != nullptr,
           u"GetPPublicDevmode():  m_pPublicDevmode is NULL. This is probably a coding error such as failure to "
           u"initialize this QDevmode instance before trying to use it.");
  return m_pPublicDevmode;
}

const BYTE* QDevmode::Region() const { return Bytes(m_pOemDm) + Layout::REGION_OFFSET; }

// Fills the map from the block. The callers in this class ignore the result and work with whatever
// the map holds, so a missing block or a failed CRC reads as an empty bag. The false for a failed
// CRC comes once; later calls find nothing pending and answer true.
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
    // The map stays empty, so a StoreItem and GenerateBinary after this replace the damaged
    // contents with the new items alone.
    return false;
  }
  ParseItems(block, count);
  return true;
}

// Walks items laid end to end, each an id, a length and that many bytes. A count or length that
// runs past the block ends the walk and keeps the items before it. The CRC does not rule this out,
// as it proves only that the bytes are those that were written.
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
    // Comparing with the bytes left avoids a sum that could pass the end, and position never
    // exceeds SIZE. With 10 bytes left, a length of 10 is taken and one of 12 stops the walk.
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
    if (m_fUseProcessCaches) collected.emplace_back(id, std::move(value));
  }
  // A walk cut short is filed as well: an equal block would be cut at the same item, so a hit
  // gives the same map as a parse.
  if (m_fUseProcessCaches) {
    GlobalCaches::AddQDevmodePropertyBagCacheEntry(LoadDword(block + Layout::CRC_OFFSET), Region(),
                                                   Layout::REGION_SIZE, std::move(collected));
  }
}

bool QDevmode::StoreItem(WORD id, const ByteBuffer& value) {
  // GenerateBinary writes the map and nothing else, so the block's present items have to be in it
  // before one is added, or they would be lost at the next write.
  InitializeMapOnFirstUse();
  QlvSharedPtr<ByteBuffer> stored(new ByteBuffer(value));
  auto it = m_mapItems.find(id);
  if (it == m_mapItems.end()) {
    m_mapItems.emplace(id, std::move(stored));
    Q_TRACE(DebugMessageCategory::DETAIL, u"    Adding Item: %d", static_cast<int>(id));
  } else {
    // The pointer is replaced and the old buffer left as it was, because the process-wide cache
    // and copies of this object may share it.
    it->second = std::move(stored);
    Q_TRACE(DebugMessageCategory::DETAIL, u"    Updating Item: %d", static_cast<int>(id));
  }
  // The decoded list was made from the old data, so it is dropped, and references handed out
  // earlier become invalid. The hash item is stored along with the data so that the two stay in
  // step.
  if (id == DEVMODE_KEY_DATAMODEL_DATA) {
    m_apoIndexedAttributes.reset();
    m_lNameSpaceId = AttributeBytesNameSpacesId::NONE;
    StoreItem(DEVMODE_KEY_DOCPROP_ATTRIBUTES_HASH,
              ByteBuffer::createFromLongValue(static_cast<LONG>(GetDocPropAttributesHash(value))));
  }
  m_fDirty = true;
  return true;
}

// Copies the item out, and clears the output when the item is missing. An item of no bytes is
// still found and gives true.
bool QDevmode::GetItem(WORD id, ByteBuffer& value) {
  InitializeMapOnFirstUse();
  auto it = m_mapItems.find(id);
  if (it == m_mapItems.end() || !it->second) {
    value.clear();
    return false;
  }
  value = *it->second;
  return true;
}

// Unlike GetItem, it treats an empty item as missing and leaves the text untouched on failure, so
// a caller can preset a default.
bool QDevmode::GetStringItem(WORD id, CQString& text) {
  InitializeMapOnFirstUse();
  auto it = m_mapItems.find(id);
  if (it == m_mapItems.end() || !it->second || it->second->isEmpty()) return false;
  text = it->second->getAsStringValue();
  return true;
}

// Writes the map into the block when something was stored since the last write. On failure the
// block and the map both stay as they are and the object remains dirty, so a later call tries
// again.
bool QDevmode::GenerateBinary() {
  if (!m_fDirty) return true;
  if (m_pOemDm == nullptr) {
    Q_TRACE(DebugMessageCategory::INFO, u"DEVMODE pointer is NULL in call to QDevmode.GenerateBinary");
    return false;
  }
  size_t needed = 0;
  // Each item costs its header besides its bytes: two items of 10 and 20 bytes need two headers
  // plus 30.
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
  // The region begins with the CRC and the checked part follows it, so the CRC can be computed
  // once the count and items are in place.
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
  // The CRC runs over the whole checked part, zero padding included, as ComputeRegionCrc does when
  // the block is read back.
  StoreDword(region.data(), Crc32::GetCrc(checked, Layout::CHECKED_SIZE));
  std::memcpy(Bytes(m_pOemDm) + Layout::REGION_OFFSET, region.data(), Layout::REGION_SIZE);
  m_fDirty = false;
  return true;
}

// Hashes the document-property list alone, not the whole data. Empty data gives 0.
DWORD QDevmode::GetDocPropAttributesHash(const ByteBuffer& dataModelData) {
  if (dataModelData.isEmpty()) return 0;
  PersistentAttributes attributes(dataModelData);
  AttributeBytesRawList list;
  attributes.GetAttributeBytesListForNameSpace(PersistentAttributes::GetDataModelDocPropNameSpaceId(), list);
  return Hash32::GetHash32(list.GetAttributeBytesRawListState());
}

// Gives the decoded list of a name space, from the list held, the process-wide cache or the
// data-model item, in that order. The reference is to a member: asking for another name space or
// storing new data-model data replaces the list and leaves the reference dangling.
AttributeBytesIndexedList& QDevmode::GetAttributeBytesIndexedListRef(const AttributeBytesNameSpacesId& nameSpaceId) {
  Q_TRACE(DebugMessageCategory::DETAIL,
          u"QDevmode::Old NameSpaceId = %d, New NameSpaceId = %d, Existing Buffer = %s", m_lNameSpaceId,
          nameSpaceId.GetId(), m_apoIndexedAttributes ? u"Present" : u"Absent");
  if (m_lNameSpaceId == nameSpaceId.GetId() && m_apoIndexedAttributes) return *m_apoIndexedAttributes;

  QelvoTimingScope timing;
  InitiatePluginTimingScope(timing, __FILE__, __LINE__, u"QDevmode::GetAttributeBytesIndexedListRef");
  Q_TRACE(DebugMessageCategory::DETAIL, u"QDevmode::Switching name spaces");
  // Made before the early returns below, so that each of them has a list to refer to, if only an
  // empty one.
  m_apoIndexedAttributes = std::make_unique<AttributeBytesIndexedList>();

  if (m_pOemDm == nullptr) {
    Q_TRACE(DebugMessageCategory::DETAIL,
            u"++++ ++++m_pOemDm is NULL in QDevmode::GetAttributeBytesIndexedListRef(). Returning an empty list.  "
            u"This is expected if running MS Devmode Corrupter test.");
    m_lNameSpaceId = AttributeBytesNameSpacesId::NONE;
    return *m_apoIndexedAttributes;
  }

  const DWORD crc = LoadDword(Bytes(m_pOemDm) + Layout::CRC_OFFSET);
  // The cache is looked up by the block's bytes. Once items were stored and not yet written, those
  // bytes no longer match the map, so a dirty object goes by its map.
  if (!m_fDirty && m_fUseProcessCaches &&
      GlobalCaches::CheckQDevmodeAttributeBytesIndexedListCache(nameSpaceId, crc, Region(), Layout::REGION_SIZE,
                                                                *m_apoIndexedAttributes)) {
    m_lNameSpaceId = nameSpaceId.GetId();
    return *m_apoIndexedAttributes;
  }

  InitializeMapOnFirstUse();
  auto item = m_mapItems.find(DEVMODE_KEY_DATAMODEL_DATA);
  if (item == m_mapItems.end() || !item->second || item->second->isEmpty()) {
    Q_TRACE(DebugMessageCategory::DETAIL,
            u"++++ ++++QDevmode::Did not find DEVMODE_KEY_DATAMODEL_DATA in devmode. This may or may not be an "
            u"error.");
    // With NONE recorded the empty list does not count as the one asked for, so the next request
    // looks for the item again.
    m_lNameSpaceId = AttributeBytesNameSpacesId::NONE;
    return *m_apoIndexedAttributes;
  }

  Q_TRACE(DebugMessageCategory::DETAIL, u"QDevmode::Found DEVMODE_KEY_DATAMODEL_DATA in devmode");
  PersistentAttributes attributes(*item->second);
  AttributeBytesRawList rawList;
  attributes.GetAttributeBytesListForNameSpace(nameSpaceId, rawList);
  if (!m_apoIndexedAttributes->ImportFromRawList(rawList)) {
    Q_TRACE(DebugMessageCategory::INFO,
            u"QDevmode::GetAttributeBytesIndexedListRef(): the attribute list of name space %d does not read; "
            u"using an empty list.",
            nameSpaceId.GetId());
  }
  Q_TRACE(DebugMessageCategory::DETAIL, u"QDevmode::AttributeBytesIndexedList dump");
  m_lNameSpaceId = nameSpaceId.GetId();

  const AttributeBytesNameSpacesId koNameSpaceId = nameSpaceId;
  CQString cacheName = u"QDevmodeDeviceCapsABILCache";
  // The cache's name depends on the name space: device capabilities have their own, and others go
  // under the document-property name, with a failed Q_VERIFY for one that is neither.
  if (!(koNameSpaceId == PersistentAttributes::GetMsDeviceCapabilitiesNameSpaceId())) {
    cacheName = u"QDevmodeDocPropABILCache";
    if (!(koNameSpaceId == PersistentAttributes::GetDataModelDocPropNameSpaceId())) {
      Q_VERIFY(koNameSpaceId == PersistentAttributes::GetDataModelDocPropNameSpaceId());
    }
  }
  // A dirty object's list came from unsaved items and would be filed under bytes it does not
  // belong to.
  if (m_fUseProcessCaches && !m_fDirty) {
    GlobalCaches::AddQDevmodeAttributeBytesIndexedListCacheEntry(cacheName, nameSpaceId, crc, Region(),
                                                                 Layout::REGION_SIZE, *m_apoIndexedAttributes);
  }
  return *m_apoIndexedAttributes;
}

// Finds this driver's block behind the public part by trying the two places where a core driver
// keeps its size. The result points into the caller's devmode; null means no block that fits.
QPrivateDevmode* QDevmode::GetOemDevmodeFromDevmode(DEVMODEW* pPublicDevmode) {
  if (pPublicDevmode == nullptr) {
    Q_THROW(ExceptionInvalidArgumentNullPointer,
            u"GetOemDevmodeFromDevmode():  Invalid argument, NULL Pointer to Devmode.");
  }
  if (!Q_ASSERT(IsPublicDevmodeSizeValid(pPublicDevmode),
                u"GetOemDevmodeFromDevmode():  Invalid argument: Devmode size, %u, is less than sizeof(DEVMODE).",
                static_cast<unsigned>(pPublicDevmode->dmSize))) {
    return nullptr;
  }
  BYTE* const privateData = reinterpret_cast<BYTE*>(pPublicDevmode) + pPublicDevmode->dmSize;
  const DWORD extra = pPublicDevmode->dmDriverExtra;

  // The PostScript core driver keeps its part's size at 114, Unidrv at 8.
  if (extra > POSTSCRIPT_CORE_SIZE_OFFSET + 2) {
    const DWORD offset = LoadWord(privateData + POSTSCRIPT_CORE_SIZE_OFFSET);
    // The order of the tests matters: the header must lie within the private data before
    // IsOurBlockAt reads it. A WORD of 1200, for example, puts the candidate 1200 bytes behind the
    // public part. An offset of 0 would point at the core driver's own part.
    if (offset != 0 && offset + Layout::HEADER_SIZE < extra && IsOurBlockAt(privateData + offset) &&
        offset + Layout::SIZE <= extra) {
      return reinterpret_cast<QPrivateDevmode*>(privateData + offset);
    }
  }
  if (extra > UNIDRV_CORE_SIZE_OFFSET + 2) {
    const DWORD offset = LoadWord(privateData + UNIDRV_CORE_SIZE_OFFSET);
    if (offset != 0 && offset + Layout::HEADER_SIZE < extra && IsOurBlockAt(privateData + offset)) {
      return offset + Layout::SIZE <= extra ? reinterpret_cast<QPrivateDevmode*>(privateData + offset) : nullptr;
    }
  }
  return nullptr;
}

// Leaves a valid header with nothing behind it. The caller provides a buffer of the full block
// size.
void QDevmode::ClearOemDevmode(QPrivateDevmode* pOemDevmode) {
  if (pOemDevmode == nullptr) {
    Q_THROW(ExceptionInvalidArgumentNullPointer, u"Invalid argument, NULL Pointer to Devmode.");
  }
  BYTE* block = Bytes(pOemDevmode);
  Layout::WriteHeader(block);
  std::memset(block + Layout::CLEARED_FROM, 0, Layout::SIZE - Layout::CLEARED_FROM);
}

// Brings an incoming block, perhaps of another size, into one of the current size. The outgoing
// block has to carry its signature already, since the incoming one is compared with it. Input that
// is too short or has another signature gives a cleared block and still TRUE; only null pointers
// give FALSE.
BOOL QDevmode::ConvertOEMDevmode(const QPrivateDevmode* pOemDevmodeIn, QPrivateDevmode* pOemDevmodeOut, DWORD cbIn) {
  if (pOemDevmodeIn == nullptr || pOemDevmodeOut == nullptr) {
    Q_TRACE(DebugMessageCategory::INFO, u"ConvertOEMDevmode() invalid parameters.");
    return FALSE;
  }
  const BYTE* in = Bytes(pOemDevmodeIn);
  BYTE* out = Bytes(pOemDevmodeOut);
  if (cbIn < Layout::HEADER_SIZE) {
    Q_TRACE(DebugMessageCategory::INFO,
            u"ConvertOEMDevmode(): the incoming private devmode holds %lu bytes, less than its header; pOEMDMIn "
            u"ignored.",
            cbIn);
    ClearOemDevmode(pOemDevmodeOut);
    return TRUE;
  }
  const DWORD signatureIn = LoadDword(in + 4);
  if (signatureIn != LoadDword(out + 4)) {
    Q_TRACE(DebugMessageCategory::INFO, u"Unknown DEVMODE signature %X, pOEMDMIn ignored.", signatureIn);
    ClearOemDevmode(pOemDevmodeOut);
    return TRUE;
  }
  Q_TRACE(DebugMessageCategory::INFO, u"Converting private OEM Devmode. pOEMDevIn:");

  // Never more than the incoming devmode really holds, nor than the block's
  // size. The bytes are taken aside first: in and out may be one buffer.
  const DWORD copied = std::min({LoadDword(in), cbIn, Layout::SIZE});
  const std::vector<BYTE> incoming(in, in + copied);

  // A shorter block whose CRC holds over its own region keeps its items:
  // its CRC is computed again over the region padded to the full size.
  bool recomputeCrc = false;
  if (copied < Layout::SIZE && copied > Layout::CHECKED_OFFSET) {
    const DWORD storedCrc = LoadDword(incoming.data() + Layout::CRC_OFFSET);
    const WORD count = copied >= Layout::ITEMS_OFFSET ? LoadWord(incoming.data() + Layout::COUNT_OFFSET) : 0;
    // The CRC has to hold over the bytes received before a new one is computed. If it does not,
    // the stored value goes along unchanged, so that damage is not covered up by a fresh CRC and
    // the later parse can still detect it.
    recomputeCrc = (storedCrc != 0 || count != 0) &&
                   Crc32::GetCrc(incoming.data() + Layout::CHECKED_OFFSET, copied - Layout::CHECKED_OFFSET) == storedCrc;
  }

  ClearOemDevmode(pOemDevmodeOut);
  if (!incoming.empty()) std::memcpy(out, incoming.data(), incoming.size());
  // The copy has just put the incoming header over the cleared one, so size, version and region
  // size are set again; with the old size IsOurBlockAt would refuse the block.
  StoreDword(out + 0, Layout::SIZE);
  StoreDword(out + 8, Layout::VERSION);
  StoreDword(out + 12, Layout::REGION_SIZE);
  if (recomputeCrc) StoreDword(out + Layout::CRC_OFFSET, ComputeRegionCrc(out));
  return TRUE;
}
