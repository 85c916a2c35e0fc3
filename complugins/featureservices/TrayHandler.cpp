/*
 * Builds the list of printer trays from the cached bin data and gives each a value and a name. The
 * stored mapping is read first, and bins it covers are left out of m_Trays, so the two lists
 * complement each other. Naming may ask for a media type, which may in turn ask for a build;
 * m_bBuildingTrays breaks that circle, while m_bTraysBuilt keeps a finished list from being
 * rebuilt. Where a data model is attached, media types can also be added to its tray settings,
 * after which the mapping is reloaded.
 */
#include "complugins/featureservices/TrayHandler.h"

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "complugins/capabilities/MsCachedDeviceCapabilities.h"
#include "outside/Brannel/ProductStringLoader.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/SettingIdentifier.h"
#include "outside/Coldra/SettingsServices.h"

namespace {

// The model type of product data read for the printer itself.
constexpr int PRODUCT_DATA_MODEL_TYPE = 4;

}  // namespace

TrayHandler::TrayHandler(HANDLE hPrinter, ProductStringLoader* pStringLoader, MSDeviceCapabilities* pCapabilities,
                         QDevmode* pQDevmode)
    : m_pProductStringLoader(pStringLoader),
      m_pCapabilities(pCapabilities),
      m_hPrinter(hPrinter),
      m_pQDevmode(pQDevmode) {}

TrayHandler::~TrayHandler() = default;

bool TrayHandler::IsPrinterHandleValid() const { return m_hPrinter != nullptr && m_hPrinter != INVALID_HANDLE_VALUE; }

// Null without a data model, so callers must check m_pDataModelFeatureServices first, as
// UpdateTraysWithMediaTypes does.
SettingsServices* TrayHandler::GetSettingsServices() const {
  return m_pDataModelFeatureServices != nullptr ? &m_pDataModelFeatureServices->GetSettingsServices() : nullptr;
}

// The mapping is read even when the build is then skipped. With bins 257 and 258 cached and 257
// mapped, only 258 enters m_Trays.
void TrayHandler::PopulateTraysFromCache() {
  ReadTrayMappings();
  if (m_bTraysBuilt || m_bBuildingTrays || !IsPrinterHandleValid() || m_pQDevmode == nullptr) return;
  const DWORD mode = m_pCapabilities != nullptr ? m_pCapabilities->GetCachedMode() : 0xFFFFFFFF;
  MsCachedDeviceCapabilities cached(m_pQDevmode, mode);
  const std::vector<capabilities::BinCapsRecord> bins = cached.GetCachedBinData(m_hPrinter);
  ++m_dwTrayBuilds;
  // Must be set before the loop: GetTrayName can reach GetTrayMediaType, which would otherwise
  // call this method again halfway through.
  m_bBuildingTrays = true;
  for (const capabilities::BinCapsRecord& bin : bins) {
    bool fMapped = false;
    for (const _tag_InputBinRec& entry : m_MappingEntries) fMapped = fMapped || entry.wMsBinId == bin.wBinId;
    if (fMapped) continue;
    const ValueId tray(static_cast<int>(bin.dwValueId));
    // A repeated bin number keeps its first tray, as emplace does not overwrite.
    m_Trays.emplace(static_cast<DWORD>(bin.wBinId), Tray{tray, GetTrayName(tray, true)});
  }
  m_bBuildingTrays = false;
  // If no tray was added, for example because every bin is mapped, the flag stays false and a
  // later call reads the cache again.
  m_bTraysBuilt = !m_Trays.empty();
}

// Lowering the flag lets the next lookup build from the cache again; the mapping entries are kept.
void TrayHandler::ClearTrays() {
  m_bTraysBuilt = false;
  m_Trays.clear();
}

// Each source is tried only while the name is still empty: mapping, built trays, string loader,
// then the unknown-tray string.
CQString TrayHandler::GetTrayName(const ValueId& tray, bool fSkipMapping) {
  CQString name;
  if (!fSkipMapping) {
    // The loop does not stop at a match, so the last entry with this value supplies the name.
    for (const _tag_InputBinRec& entry : m_MappingEntries)
      if (static_cast<int>(entry.dwValueEnum) == tray.GetValueEnum()) name = capabilities::ReadName(entry.szName);
  }
  if (name.IsEmpty()) {
    for (const auto& [bin, known] : m_Trays) {
      if (known.value == tray) {
        name = known.name;
        break;
      }
    }
  }
  if (name.IsEmpty() && m_pProductStringLoader != nullptr) {
    int named = tray.GetValueEnum();
    // A tray value that stands for a media type is named after that media type.
    if (IsTrayMediaType(tray)) {
      const int mediaType = GetTrayMediaType(tray);
      if (mediaType != VAL_UNSPECIFIED) named = mediaType;
    }
    name = m_pProductStringLoader->GetStringForValue(named);
    // A value no model knows has no display string of its own.
    if (name.IsEmpty() && ValueId::DoesValueIdExist(named)) name = ValueId(named).GetDisplayString();
  }
  if (name.IsEmpty() && m_pProductStringLoader != nullptr) name = m_pProductStringLoader->LoadStringW(IDS_UNKNOWN_TRAY);
  return name;
}

bool TrayHandler::IsTrayMediaType(const ValueId& tray) {
  return ValueId::DoesValueIdExist(FEAT_MEDIA_TYPE, tray.GetAsVrskString());
}

// Matches by text: the tray's string is looked up among the media types. No match, or a value in
// the dynamic range, gives VAL_UNSPECIFIED.
int TrayHandler::GetTrayMediaType(const ValueId& tray) {
  if (!m_bTraysBuilt && !m_bBuildingTrays) PopulateTraysFromCache();
  ValueId mediaType;
  if (!ValueId::DoesValueIdExist(FEAT_MEDIA_TYPE, tray.GetAsVrskString(), &mediaType)) return VAL_UNSPECIFIED;
  const int eValueRet = mediaType.GetValueEnum();
  if (!Q_ASSERT(eValueRet < VAL_FIRST_DYNAMIC_ENUM_VALUE,
                u"%s caused a dynamic ValueId to be generated for FEAT_MEDIA_TYPE", tray.GetAsVrskString()))
    return VAL_UNSPECIFIED;
  return eValueRet;
}

void TrayHandler::SetMsTrayId(int trayValue, DWORD msBinId, CQString name) {
  if (name.IsEmpty() && m_pProductStringLoader != nullptr) name = m_pProductStringLoader->GetStringForValue(trayValue);
  // Needed because emplace keeps an existing key: a bin 260 holding value 5 would otherwise stay
  // at 5 when set to 7.
  m_Trays.erase(msBinId);
  m_Trays.emplace(msBinId, Tray{ValueId(trayValue), name});
  // One tray set by hand counts as a finished list, so the cache is not read for more until
  // ClearTrays.
  m_bTraysBuilt = true;
}

void TrayHandler::UpdateTraysWithMediaTypes() {
  if (!Q_ASSERT(m_pDataModelFeatureServices)) return;
  SettingsServices* pSettings = GetSettingsServices();
  // Media types are added only where setting 201 is not supported and the product data allows them
  // in trays.
  bool fAnnounce =
      !pSettings->IsSettingSupported(SettingIdentifier(201), true, true) && m_pProductStringLoader != nullptr;
  if (fAnnounce) {
    const ProductData* pProductData = &m_pProductStringLoader->GetProductData();
    // Falls back to the handler's own product data, initialized on first need and kept for later
    // calls.
    if (!m_pProductStringLoader->IsInitialized()) {
      if (!m_ProductData.IsInitialized()) m_ProductData.Initialize(m_hPrinter, CQString(), PRODUCT_DATA_MODEL_TYPE);
      pProductData = &m_ProductData;
    }
    fAnnounce = pProductData->IsMediaTypeInTraysAllowed();
  }
  if (fAnnounce) {
    std::vector<ValueId> trays;
    trays.reserve(64);
    const ListOfValuesSettingsReference mediaTypes = pSettings->GetAllowedValues(SettingIdentifier(477, 210, 175));
    for (const ValueId& mediaType : mediaTypes.GetValues()) {
      // Dynamic media types are skipped; the others need a tray value with the same text.
      if (mediaType.GetValueEnum() >= VAL_FIRST_DYNAMIC_ENUM_VALUE) continue;
      const CQString text = mediaType.GetAsVrskString();
      ValueId tray;
      if (ValueId::DoesValueIdExist(FEAT_INPUT_TRAYS_COL, text, &tray))
        trays.push_back(tray);
      else
        Q_ASSERT(false, u"%s does not exist in the FEAT_INPUT_TRAYS_COL - please update the ValueDictionary!", text);
    }
    if (!trays.empty()) {
      pSettings->AddNewValues(SettingIdentifier(192, 710), trays, true);
      pSettings->AddNewValues(SettingIdentifier(210, 193), trays, true);
    }
  }
  // Runs even if no media type was added.
  ReloadTrayMappings();
}
