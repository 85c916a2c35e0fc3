// MSDeviceCapabilities: construction, the record slots, the capability
// update and its write-back, and the setters of the application feature
// services.
#include "complugins/capabilities/MSDeviceCapabilities.h"

#include "complugins/capabilities/CapabilityRecords.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Coldra/DataModelObserverInterfaces.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/SettingIdentifier.h"
#include "outside/Coldra/SettingsServices.h"
#include "outside/Coldra/SourceDataIntegratorInterfaces.h"

using namespace capabilities;

namespace {

// Per slot, in the order of the CRC pairs: the stored value and the bits.
struct SlotDescription {
  // Held as a function that LayoutOf calls on each use, so this constant table needs no finished
  // layout object when it is built.
  const CapabilityValueLayout& (*layout)();
  // SLOT_DEVCAPS has nine bits here and each other slot has one, so a test with & means "any of
  // these bits", not "all of them".
  DWORD bits;
};

// Indexed directly by RecordSlot, so the rows must stay in the order of the enum. A new slot needs
// its row at the same position, and RECORD_SLOT_COUNT is one past the last row.
constexpr SlotDescription kSlots[MSDeviceCapabilities::RECORD_SLOT_COUNT] = {
    {&PaperCapsLayout, MSDeviceCapabilities::CAPS_PAPER},
    {&BinCapsLayout, MSDeviceCapabilities::CAPS_BINS},
    {&MediaCapsLayout, MSDeviceCapabilities::CAPS_MEDIA_TYPES},
    {&MediaColorLayout, MSDeviceCapabilities::CAPS_MEDIA_COLORS},
    {&PrintQualityLevelLayout, MSDeviceCapabilities::CAPS_PRINT_QUALITY},
    {&StaplingOptionsLayout, MSDeviceCapabilities::CAPS_STAPLING_OPTIONS},
    {&HolePunchOptionsLayout, MSDeviceCapabilities::CAPS_HOLE_PUNCH_OPTIONS},
    {&BindFoldOptionsLayout, MSDeviceCapabilities::CAPS_BIND_FOLD_OPTIONS},
    {&MediaReadyLayout, MSDeviceCapabilities::CAPS_MEDIA_READY},
    {&DependentFilesLayout, MSDeviceCapabilities::CAPS_DEPENDENT_FILES},
    {&DevCapsLayout, MSDeviceCapabilities::CAPS_DEVCAPS},
    {&StapleLayout, MSDeviceCapabilities::CAPS_STAPLE},
    {&ResolutionsLayout, MSDeviceCapabilities::CAPS_RESOLUTIONS},
};

// The order in which UpdateCapabilities runs the builders.
constexpr MSDeviceCapabilities::RecordSlot kBuildOrder[] = {
    MSDeviceCapabilities::SLOT_PAPER,           MSDeviceCapabilities::SLOT_BINS,
    MSDeviceCapabilities::SLOT_MEDIA_TYPES,     MSDeviceCapabilities::SLOT_MEDIA_COLORS,
    MSDeviceCapabilities::SLOT_PRINT_QUALITY,   MSDeviceCapabilities::SLOT_STAPLING_OPTIONS,
    MSDeviceCapabilities::SLOT_HOLE_PUNCH_OPTIONS, MSDeviceCapabilities::SLOT_BIND_FOLD_OPTIONS,
    MSDeviceCapabilities::SLOT_MEDIA_READY,     MSDeviceCapabilities::SLOT_DEPENDENT_FILES,
    MSDeviceCapabilities::SLOT_DEVCAPS,         MSDeviceCapabilities::SLOT_RESOLUTIONS,
    MSDeviceCapabilities::SLOT_STAPLE,
};

// The features whose setting lives in the media collection of the job.
constexpr int kMediaCollectionFeatures[] = {163, 164, 168, 174, 175, 176, 177, 178, 179, 180, 181,
                                            183, 184, 185, 193, 238, 443, 444, 483, 578, 711, 732};
constexpr int FEAT_MEDIA_COLLECTION = 210;
constexpr int CONTEXT_KIND_NO_RESOLUTION_WRITES = 2;

}  // namespace

MSDeviceCapabilities::MSDeviceCapabilities(CapabilityBuild build)
    : MSDeviceCapabilities(std::make_unique<CapabilityStoreCalls>(), build) {}

// A null pCalls falls back to the default calls, so m_pCalls is set after construction in either
// case.
MSDeviceCapabilities::MSDeviceCapabilities(std::unique_ptr<CapabilityStoreCalls> pCalls, CapabilityBuild build)
    : m_pCalls(pCalls ? std::move(pCalls) : std::make_unique<CapabilityStoreCalls>()) {
  m_build = build;
  // The plug-in keeps the member defaults, with both flags true, and so starts with cache writes
  // suppressed.
  if (build == CapabilityBuild::JobTracker) {
    m_bReady = false;
    m_bSuppressCacheWrites = false;
  }
  ResetCapabilityRecords();
}

MSDeviceCapabilities::~MSDeviceCapabilities() {
  // A later notification must not reach this object: remove what it still
  // holds with every data model that outlives it.
  for (DataModelObserverInterfaces* pObserverInterfaces : m_registeredWith) {
    // The pointers are not owned and may outlive their target, so IsAlive has to come before the
    // call through the pointer.
    if (DataModelObserverInterfaces::IsAlive(pObserverInterfaces)) pObserverInterfaces->UnregisterObserver(*this);
  }
}

// --- Slots

const CapabilityValueLayout& MSDeviceCapabilities::LayoutOf(RecordSlot slot) { return kSlots[slot].layout(); }

DWORD MSDeviceCapabilities::BitsOf(RecordSlot slot) { return kSlots[slot].bits; }

// Returns the owning pointer by reference, so that callers can reset or replace the buffer in
// place.
std::unique_ptr<ByteBuffer>& MSDeviceCapabilities::Slot(RecordSlot slot) {
  switch (slot) {
    case SLOT_PAPER: return m_pPaperCaps;
    case SLOT_BINS: return m_pBinCaps;
    case SLOT_MEDIA_TYPES: return m_pMediaCaps;
    case SLOT_MEDIA_COLORS: return m_pMediaColor;
    case SLOT_PRINT_QUALITY: return m_pPrintQualityLevel;
    case SLOT_STAPLING_OPTIONS: return m_pStaplingOptions;
    case SLOT_HOLE_PUNCH_OPTIONS: return m_pHolePunchOptions;
    case SLOT_BIND_FOLD_OPTIONS: return m_pBindFoldOptions;
    case SLOT_MEDIA_READY: return m_pMediaReady;
    case SLOT_DEPENDENT_FILES: return m_pDependentFilesCaps;
    case SLOT_DEVCAPS: return m_pDevCaps;
    case SLOT_STAPLE: return m_pStaple;
    // Both labels leave the switch for the final return, which gives every path a reference to
    // return.
    case SLOT_RESOLUTIONS:
    case RECORD_SLOT_COUNT: break;
  }
  return m_pResolutions;
}

// The cast only lets a const caller use the switch in Slot; nothing is modified. The buffer stays
// owned by this object, and the pointer is dead once the slot is rebuilt or emptied.
const ByteBuffer* MSDeviceCapabilities::GetRecord(RecordSlot slot) const {
  return const_cast<MSDeviceCapabilities*>(this)->Slot(slot).get();
}

// Follows kBuildOrder, not the bit values or the slot numbers. Mask 0x6800 gives paper, bins,
// resolutions; 0x10800 gives resolutions before staple, although staple has the lower slot number.
std::vector<MSDeviceCapabilities::RecordSlot> MSDeviceCapabilities::BuildOrderForMask(DWORD mask) {
  std::vector<RecordSlot> order;
  for (RecordSlot slot : kBuildOrder) {
    // One common bit is enough: mask 0x4 selects the whole scalar record, whose bits are 0x1FF.
    // Bits that belong to no slot, such as 0x40000, select nothing.
    if (mask & BitsOf(slot)) order.push_back(slot);
  }
  return order;
}

void MSDeviceCapabilities::StoreRebuiltRecord(RecordSlot slot, std::unique_ptr<ByteBuffer> pRecord) {
  if (!pRecord) {
    MakeRecordAbsent(slot);
    return;
  }
  // Sealed before the move below, while pRecord still holds the buffer.
  const DWORD crc = SealContentCrc(LayoutOf(slot), *pRecord, m_uiCrcSeed);
  // Only dwCurrent moves; dwStored waits for the write-back. If the pair is {5, 5} and a rebuild
  // gives 9, the bit is set and the pair is {9, 5}. If the next rebuild gives 5 again, the bit
  // stays set, but the equal pair makes WriteChangedRecord skip the write.
  if (crc != m_crcPairs[slot].dwCurrent) {
    m_uiChangedCaches |= BitsOf(slot);
    m_crcPairs[slot].dwCurrent = crc;
  }
  Slot(slot) = std::move(pRecord);
}

void MSDeviceCapabilities::MakeRecordAbsent(RecordSlot slot) {
  Slot(slot).reset();
  // Set without a comparison, because an absent record has no content CRC to compare.
  m_uiChangedCaches |= BitsOf(slot);
}

// --- The capability update

void MSDeviceCapabilities::UpdateCapabilities(DWORD mask) {
  if (m_poSourceDataIntegratorInterfaces == nullptr) return;
  m_uiLastUpdateMask = mask;
  // The builders return nothing. Their results are the slots, the CRC pairs and the changed mask,
  // which WriteChangedCapabilityCaches uses later.
  for (RecordSlot slot : BuildOrderForMask(mask)) {
    switch (slot) {
      case SLOT_PAPER: UpdatePaperSizes(); break;
      case SLOT_BINS: UpdateInputBins(); break;
      case SLOT_MEDIA_TYPES: UpdateMediaTypes(); break;
      case SLOT_MEDIA_COLORS: UpdateMediaColors(); break;
      case SLOT_PRINT_QUALITY: UpdatePrintQualityLevels(); break;
      case SLOT_STAPLING_OPTIONS: UpdateStaplingOptions(); break;
      case SLOT_HOLE_PUNCH_OPTIONS: UpdateHolePunchOptions(); break;
      case SLOT_BIND_FOLD_OPTIONS: UpdateBindFoldOptions(); break;
      case SLOT_MEDIA_READY: UpdateMediasReady(); break;
      case SLOT_DEPENDENT_FILES: UpdateDependentFiles(); break;
      case SLOT_DEVCAPS: UpdateDeviceCaps(); break;
      case SLOT_RESOLUTIONS: UpdateResolutionCapabilities(); break;
      case SLOT_STAPLE: UpdateStaple(); break;
      case RECORD_SLOT_COUNT: break;
    }
  }
}

bool MSDeviceCapabilities::WriteChangedRecord(RecordSlot slot, bool fWritesAllowed) {
  // When writes are not allowed, the bit and the CRC pair stay as they are, so a later call can
  // still write the record.
  if (!(m_uiChangedCaches & BitsOf(slot)) || !fWritesAllowed) return false;
  const CQString name = LayoutOf(slot).name;
  std::unique_ptr<ByteBuffer>& record = Slot(slot);
  // Tested before the CRCs, because MakeRecordAbsent leaves the pair alone: with {7, 7} the
  // comparison below would return early and the stored value would stay.
  if (!record) {
    // The builder found nothing: the stored record would otherwise be
    // served after the data model dropped the feature.
    if (m_pDataCache) m_pDataCache->DeleteCache({name}, false);
    // Without this reset, a feature that came back with its old CRC would look unchanged and would
    // not be written again after the deletion.
    m_crcPairs[slot] = CrcPair{};
    return true;
  }
  if (m_crcPairs[slot].dwCurrent == m_crcPairs[slot].dwStored) return false;
  SetCache(name, record.get());
  m_crcPairs[slot].dwStored = m_crcPairs[slot].dwCurrent;
  return true;
}

void MSDeviceCapabilities::WriteChangedCapabilityCaches() {
  if (m_uiChangedCaches == 0) return;
  const bool fWritesAllowed = AreCacheWritesAllowed();
  bool fWritten = false;
  for (RecordSlot slot : {SLOT_PAPER, SLOT_BINS, SLOT_MEDIA_TYPES, SLOT_MEDIA_COLORS, SLOT_PRINT_QUALITY,
                          SLOT_STAPLING_OPTIONS, SLOT_HOLE_PUNCH_OPTIONS, SLOT_BIND_FOLD_OPTIONS, SLOT_MEDIA_READY,
                          SLOT_DEPENDENT_FILES, SLOT_DEVCAPS, SLOT_STAPLE}) {
    // The |= runs the call for every slot; a short-circuiting || would stop writing after the
    // first success.
    fWritten |= WriteChangedRecord(slot, fWritesAllowed);
  }
  // The resolutions are also written while writes are suppressed, outside
  // the context kind in which the data model asks for no such writes.
  const bool fResolutionWritesAllowed =
      fWritesAllowed ||
      (m_pFeatureServices != nullptr && m_pFeatureServices->GetContextKind() != CONTEXT_KIND_NO_RESOLUTION_WRITES);
  // With writes suppressed and not forced, context kind 1 still lets a changed record through,
  // while kind 2 or missing feature services hold it back.
  fWritten |= WriteChangedRecord(SLOT_RESOLUTIONS, fResolutionWritesAllowed);
  // One flush serves the whole pass, and a pass that changed nothing does without it.
  if (fWritten) FlushCacheSettings();
}

bool MSDeviceCapabilities::IsFeatureSupported(int feature) {
  if (!Q_VERIFY(0 != m_poSourceDataIntegratorInterfaces)) return false;
  // The path is built from the root down, so the collection must be pushed before the feature: 163
  // becomes root, 210, 163, while 201, which is not in the list, becomes root, 201.
  SettingIdentifier setting(FEAT_JOB_SETTINGS_ROOT);
  for (int mediaFeature : kMediaCollectionFeatures) {
    if (mediaFeature == feature) {
      setting.PushFeature(FEAT_MEDIA_COLLECTION);
      break;
    }
  }
  setting.PushFeature(feature);
  return m_poSourceDataIntegratorInterfaces->GetSettingsServices().IsSettingSupported(setting, true, true);
}

// Null until the data model has been handed over, so callers must check. The services belong to
// the integrator, not to this object.
SettingsServices* MSDeviceCapabilities::GetSettingsServices() const {
  if (m_poSourceDataIntegratorInterfaces == nullptr) return nullptr;
  return &m_poSourceDataIntegratorInterfaces->GetSettingsServices();
}

// --- Set by the application feature services

bool MSDeviceCapabilities::SetSuppressCapabilityCacheWrites(bool fSuppress) {
  // The old value is returned so that a caller can change the flag for a while and then put it
  // back.
  const bool fOld = m_bSuppressCacheWrites;
  m_bSuppressCacheWrites = fSuppress;
  return fOld;
}

bool MSDeviceCapabilities::SetForceCapabilityCacheWrites(bool fForce) {
  // Forcing wins over suppression in AreCacheWritesAllowed, so clearing this flag brings the
  // suppress flag back into effect.
  const bool fOld = m_bForceCacheWrites;
  m_bForceCacheWrites = fForce;
  return fOld;
}

void MSDeviceCapabilities::SetDeviceCapabilitiesProductData(const ProductData& productData) {
  m_ProductData.CopyFromAnother(productData, false, false);
}
