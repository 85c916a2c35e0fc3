// QDevmode: one job's settings bag over the plug-in's private devmode block
// (QPrivateDevmode.h).
//
// It wraps a devmode without copying it: it finds and checks the block,
// parses the block's items on first use (guarded by the block's CRC), lets
// callers read and replace items, and writes the items back into the block
// with a fresh CRC when asked (GenerateBinary; nothing is written back
// otherwise). As an AttributeBytesReader it serves the data model's
// attribute lists, which item 1 holds, to the reader's getters.
//
// No part of a devmode is trusted: the block counts only when its place,
// size, signature and CRC agree, the parser never reads outside the block,
// and the writer never writes outside it.
#pragma once

#include <map>
#include <memory>

#include "complugins/devmode/QPrivateDevmode.h"
#include "outside/Brannel/AttributeBytesIndexedList.h"
#include "outside/Brannel/AttributeBytesNameSpacesId.h"
#include "outside/Brannel/AttributeBytesReader.h"
#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "outside/Brannel/QlvSharedPtr.h"
#include "platform/DeviceObject.h"
#include "platform/Devmode.h"
#include "platform/WinError.h"
#include "platform/WinTypes.h"

class ApplicationFeatureServicesBase;
class QOemPdev;
struct OEMDMPARAM;

// Item ids of the bag. The bag is open: any id may be stored and is carried.
enum QDevmodeItemId : WORD {
  // The data model's persistent attributes (PersistentAttributes blob).
  DEVMODE_KEY_DATAMODEL_DATA = 1,
  DEVMODE_KEY_CALLING_APPLICATION = 2,          // text
  DEVMODE_KEY_USER_NAME = 4,                    // text
  DEVMODE_KEY_CALLING_APPLICATION_VERSION = 20,  // text
  DEVMODE_KEY_JOB_TICKET_TEXT = 22,             // text
  // Hash32 of the document-properties list of item 1; kept by StoreItem.
  DEVMODE_KEY_DOCPROP_ATTRIBUTES_HASH = 23,
  DEVMODE_KEY_PHOTO_WIZARD_COLLATION = 25,  // number
};

class QDevmode : public AttributeBytesReader {
 public:
  // An empty bag bound to no devmode; the process-wide caches are not used.
  QDevmode();
  // A bag over a whole devmode (public part, the core driver's part, the
  // block). Throws ExceptionInvalidArgumentNullPointer for a null devmode.
  explicit QDevmode(DEVMODEW* pPublicDevmode);
  // Copies take over the source's parsed attribute list; the source then no
  // longer holds it. Item values stay shared (they are never changed in
  // place).
  QDevmode(const QDevmode& other);
  QDevmode& operator=(const QDevmode& other);
  ~QDevmode() override;

  // A bag over the device context's devmode whose document-properties list
  // is kept in item 22 of the device context's item store, so that it is
  // parsed once per device context. Throws ExceptionInvalidArgumentNullPointer
  // for null arguments.
  static QDevmode QDevmodeWithCachingInPdev(PDEVOBJ pdevobj, QOemPdev* pQOemPdev);

  // Binds the bag to a devmode; true only when the block holds items.
  bool Initialize_impl(DEVMODEW* pPublicDevmode);
  // The public devmode the bag was built on; null (and an assertion) when
  // it has none.
  DEVMODEW* GetPPublicDevmode() const;

  // Parses the block's items once per binding; false when there is no block
  // or its CRC fails (the bag is then empty).
  bool InitializeMapOnFirstUse();
  // Inserts or replaces an item; storing item 1 also stores item 23. The
  // block is written only by GenerateBinary. Always true.
  bool StoreItem(WORD id, const ByteBuffer& value);
  // A copy of an item's bytes; false (and empty) when it is absent.
  bool GetItem(WORD id, ByteBuffer& value);
  // An item read as text; false, leaving text unchanged, when the item is
  // absent or empty.
  bool GetStringItem(WORD id, CQString& text);
  // Writes the items into the block when any was stored since the last
  // write. False, leaving the block unchanged and the bag still to be
  // written, when there is no block or the items do not fit its item area.
  bool GenerateBinary();

  // The hash kept as item 23 for an item-1 blob: 0 for an empty blob.
  static DWORD GetDocPropAttributesHash(const ByteBuffer& dataModelData);

  // The attribute list of a name space, from item 1.
  AttributeBytesIndexedList& GetAttributeBytesIndexedListRef(const AttributeBytesNameSpacesId& nameSpaceId) override;

  // The block inside a devmode, or null. Throws
  // ExceptionInvalidArgumentNullPointer for a null devmode.
  static QPrivateDevmode* GetOemDevmodeFromDevmode(DEVMODEW* pPublicDevmode);
  // Writes an empty block. Throws ExceptionInvalidArgumentNullPointer for null.
  static void ClearOemDevmode(QPrivateDevmode* pOemDevmode);
  // Converts an incoming block into the driver's buffer for one. cbIn is
  // how many bytes the caller really has from pOemDevmodeIn on (the rest of
  // the incoming devmode's private data); a header that claims more is
  // bounded by it, and fewer than a header's bytes leave an empty block.
  // cbOut is the size of the outgoing buffer. FALSE, writing nothing, for
  // null pointers or an outgoing buffer smaller than a block.
  static BOOL ConvertOEMDevmode(const QPrivateDevmode* pOemDevmodeIn, QPrivateDevmode* pOemDevmodeOut, DWORD cbIn,
                                DWORD cbOut);

  // The plug-in's DevMode modes on its private block (QDevmodeOemDevMode.cpp).
  // The outgoing block is pOEMDMOut, a buffer of cbBufSize bytes: one
  // smaller than a block answers E_FAIL with the last error
  // ERROR_INSUFFICIENT_BUFFER, and nothing (public devmode included) is
  // written. The incoming block pOEMDMIn is read only within the incoming
  // devmode pPublicDMIn (up to dmSize + dmDriverExtra bytes from its start);
  // one outside it, or without it, is ignored as unknown.
  //
  // OEMDM_SIZE: the block's size into cbBufSize. OEMDM_DEFAULT: an empty
  // block, and the user's country's default paper (Letter or A4) in the
  // incoming public devmode. S_OK.
  static HRESULT handleSizeOrDefaultOEMDevMode(DWORD dwMode, OEMDMPARAM* pOemDMParam);
  // OEMDM_CONVERT: the incoming block converted into the outgoing one (an
  // empty block when the incoming one is not ours or cannot be read).
  // OEMDM_MERGE: the same, then the outgoing block's header set to this
  // block's size, signature, version and region size. S_OK.
  static HRESULT handleOEMDevMode(DWORD dwMode, OEMDMPARAM* pOemDMParam);

  // Repairs the paper fields of a public devmode in place
  // (QDevmodePaperSize.cpp) so that paper number, width, length, form name
  // and their dmFields bits describe one page size the services know: the
  // form-id fall-back for numbers above DMPAPER_LAST, Tabloid as 11x17,
  // width and length in portrait order, then a match by number, form name or
  // dimensions, else the default Letter or A4 size. True when matched or
  // reset to the default; false without services (only the first repairs
  // then act). Does not use the object's own state.
  bool NormalizeAndMakeDevmodePaperSizeSettingsValid(HANDLE hPrinter, DEVMODEW* pDevmode,
                                                     ApplicationFeatureServicesBase* pServices);

 private:
  using ItemMap = std::map<WORD, QlvSharedPtr<ByteBuffer>>;

  void CopyFrom(const QDevmode& other);
  // Reads the items of a block whose CRC agreed (and only such a block's)
  // into the map, and files them in the process-wide cache.
  void ParseItems(const BYTE* block, WORD count);
  const BYTE* Region() const;

  ItemMap m_mapItems;
  QPrivateDevmode* m_pOemDm = nullptr;
  DEVMODEW* m_pPublicDevmode = nullptr;
  // Mutable: a copy takes the list over from its source.
  mutable std::unique_ptr<AttributeBytesIndexedList> m_apoIndexedAttributes;
  LONG m_lNameSpaceId = AttributeBytesNameSpacesId::NONE;
  bool m_fDirty = false;
  bool m_fParsePending = false;
  bool m_fUseProcessCaches = false;
};

// True when a public devmode is at least as large as DEVMODEW.
bool IsPublicDevmodeSizeValid(const DEVMODEW* pPublicDevmode);
