// The data model's attribute lists that a QDevmode serves from item 1: kept
// per device context, and in the process-wide caches keyed by the block's
// bytes, so that a list is parsed once however many bags read it.
#include <memory>

#include "complugins/devmode/QDevmode.h"
#include "complugins/devmode/QDevmodeBlockBytes.h"
#include "complugins/pdev/QOemPdev.h"
#include "complugins/tracing/ModuleTiming.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/GlobalCaches.h"
#include "outside/Brannel/PersistentAttributes.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoExceptionTypes.h"
#include "outside/Brannel/QelvoTrace.h"

namespace {

using namespace qdevmode_block;
using unaligned::LoadDword;

}  // namespace

// The first call for a device context parses the list and files its state there; later calls
// rebuild the list from that state. The state is used as found, without being compared with the
// block's bytes.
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
  // An empty state counts as missing, so the list is then fetched again.
  if (!pQOemPdev->GetItem(QOEMPDEV_ITEM_DOCPROP_LIST_STATE, state) || state.isEmpty()) {
    const AttributeBytesIndexedList& list = result.GetAttributeBytesIndexedListRef(docProperties);
    pQOemPdev->SetItem(QOEMPDEV_ITEM_DOCPROP_LIST_STATE, list.GetAttributeBytesIndexedListState());
  } else {
    Q_ASSERT(result.m_apoIndexedAttributes == nullptr,
             u"QDevmodeWithCachingInPdev: An AttributeBytesindexList was unexpectedly found in a new instance of "
             u"QDevmode.  This should only be created on first use.");
    result.m_apoIndexedAttributes = std::make_unique<AttributeBytesIndexedList>(state);
    // The id must be set together with the list. If it stayed NONE, the next request for document
    // properties would discard the restored list and load it again.
    result.m_lNameSpaceId = docProperties.GetId();
  }
  // QDevmode declares no move constructor; where the return does copy, CopyFrom hands the list
  // over instead of losing it.
  return result;
}

// Looks first at the list already held, then in the process-wide cache, then in item 1. The bag
// holds one list at a time, so the returned reference ends when another name space is requested,
// item 1 is stored, or the bag is bound again or destroyed.
AttributeBytesIndexedList& QDevmode::GetAttributeBytesIndexedListRef(const AttributeBytesNameSpacesId& nameSpaceId) {
  Q_TRACE(DebugMessageCategory::DETAIL,
          u"QDevmode::Old NameSpaceId = %d, New NameSpaceId = %d, Existing Buffer = %s", m_lNameSpaceId,
          nameSpaceId.GetId(), m_apoIndexedAttributes ? u"Present" : u"Absent");
  if (m_lNameSpaceId == nameSpaceId.GetId() && m_apoIndexedAttributes) return *m_apoIndexedAttributes;

  QelvoTimingScope timing;
  InitiatePluginTimingScope(timing, __FILE__, __LINE__, u"QDevmode::GetAttributeBytesIndexedListRef");
  Q_TRACE(DebugMessageCategory::DETAIL, u"QDevmode::Switching name spaces");
  // The previous list is destroyed here. The early returns below that find no data hand out this
  // new, empty one.
  m_apoIndexedAttributes = std::make_unique<AttributeBytesIndexedList>();

  if (m_pOemDm == nullptr) {
    Q_TRACE(DebugMessageCategory::DETAIL,
            u"++++ ++++m_pOemDm is NULL in QDevmode::GetAttributeBytesIndexedListRef(). Returning an empty list.  "
            u"This is expected if running MS Devmode Corrupter test.");
    // NONE keeps the empty list from passing for the requested one, so the next request looks
    // again.
    m_lNameSpaceId = AttributeBytesNameSpacesId::NONE;
    return *m_apoIndexedAttributes;
  }

  const DWORD crc = LoadDword(Bytes(m_pOemDm) + Layout::CRC_OFFSET);
  // The cache is keyed by the block's bytes, which lag behind the map while the bag is dirty.
  // After item 1 is stored but not written, the block still has its old CRC and would match the
  // old list.
  if (!m_fDirty && m_fUseProcessCaches &&
      GlobalCaches::CheckQDevmodeAttributeBytesIndexedListCache(nameSpaceId, crc, Region(), Layout::REGION_SIZE,
                                                                *m_apoIndexedAttributes)) {
    m_lNameSpaceId = nameSpaceId.GetId();
    return *m_apoIndexedAttributes;
  }

  // A cache miss needs the items themselves, and this call also checks the block's CRC before they
  // are used.
  InitializeMapOnFirstUse();
  auto item = m_mapItems.find(DEVMODE_KEY_DATAMODEL_DATA);
  if (item == m_mapItems.end() || !item->second || item->second->isEmpty()) {
    Q_TRACE(DebugMessageCategory::DETAIL,
            u"++++ ++++QDevmode::Did not find DEVMODE_KEY_DATAMODEL_DATA in devmode. This may or may not be an "
            u"error.");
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
  // Set even after a failed import, so the same request is then answered from the held list
  // without another parse.
  m_lNameSpaceId = nameSpaceId.GetId();

  const AttributeBytesNameSpacesId koNameSpaceId = nameSpaceId;
  CQString cacheName = u"QDevmodeDeviceCapsABILCache";
  // Device capabilities get a cache of their own. Another name space than the two known ones fails
  // the Q_VERIFY condition, with cacheName already set to the document-properties cache.
  if (!(koNameSpaceId == PersistentAttributes::GetMsDeviceCapabilitiesNameSpaceId())) {
    cacheName = u"QDevmodeDocPropABILCache";
    if (!(koNameSpaceId == PersistentAttributes::GetDataModelDocPropNameSpaceId())) {
      Q_VERIFY(koNameSpaceId == PersistentAttributes::GetDataModelDocPropNameSpaceId());
    }
  }
  // A list built from unwritten items must not be filed under the block's present bytes, where
  // other bags with the same block would pick it up.
  if (m_fUseProcessCaches && !m_fDirty) {
    GlobalCaches::AddQDevmodeAttributeBytesIndexedListCacheEntry(cacheName, nameSpaceId, crc, Region(),
                                                                 Layout::REGION_SIZE, *m_apoIndexedAttributes);
  }
  return *m_apoIndexedAttributes;
}

