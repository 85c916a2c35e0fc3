// ApplicationFeatureServices: the trays - Windows bin numbers and tray values
// answered from the stored tray mapping first, then from the trays built
// from the capability caches (TrayHandler); the mapping read and stored.
#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/featureservices/ApplicationFeatureServices.h"
#include "complugins/featureservices/TrayHandler.h"
#include "outside/Brannel/ProductStringLoader.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Coldra/CapabilitiesNode.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/SettingIdentifier.h"

namespace {

// The result points into m_MappingEntries, so it must not be kept across anything that replaces or
// reloads the mapping. When a bin is listed twice, the earlier entry counts.
const _tag_InputBinRec* FirstMappingOfBin(const TrayHandler& handler, DWORD msBinId) {
  for (const _tag_InputBinRec& entry : handler.m_MappingEntries)
    if (entry.wMsBinId == msBinId) return &entry;
  return nullptr;
}

// Several bins may be mapped to one value; the entry stored first is the one found, whatever its
// bin number.
const _tag_InputBinRec* FirstMappingOfValue(const TrayHandler& handler, int value) {
  for (const _tag_InputBinRec& entry : handler.m_MappingEntries)
    if (static_cast<int>(entry.dwValueEnum) == value) return &entry;
  return nullptr;
}

// Bins are the keys of m_Trays, so this is a direct lookup. Bins that were already mapped when the
// trays were built are left out of the map, which is why callers try the mapping first.
const TrayHandler::Tray* BuiltTrayOfBin(const TrayHandler& handler, DWORD msBinId) {
  auto it = handler.m_Trays.find(msBinId);
  return it == handler.m_Trays.end() ? nullptr : &it->second;
}

// The first built tray, in ascending bin number, of a value; its bin goes to pBin.
const TrayHandler::Tray* BuiltTrayOfValue(const TrayHandler& handler, int value, DWORD* pBin = nullptr) {
  for (const auto& [bin, tray] : handler.m_Trays) {
    if (tray.value.GetValueEnum() != value) continue;
    if (pBin != nullptr) *pBin = bin;
    return &tray;
  }
  return nullptr;
}

}  // namespace

// The common entry for lookups that need both sources, because the build also reads the stored
// mapping. Null means there is no handler at all; a handler may still come back with no trays, and
// then the next call tries the build again.
TrayHandler* ApplicationFeatureServices::GetBuiltTrayHandler() {
  TrayHandler* pTrayHandler = GetTrayHandler(false);
  if (!Q_ASSERT(pTrayHandler)) return nullptr;
  if (!pTrayHandler->m_bTraysBuilt) pTrayHandler->PopulateTraysFromCache();
  return pTrayHandler;
}

// Returns 0 for a value found in neither source. If the mapping pairs value 7 with bin 300 and a
// built tray pairs 7 with bin 261, the answer is 300, or 261 with fIgnoreMapping.
DWORD ApplicationFeatureServices::GetMsTrayId(const ValueId& tray, bool fIgnoreMapping) {
  TrayHandler* pTrayHandler = GetBuiltTrayHandler();
  if (pTrayHandler == nullptr) return 0;
  if (!fIgnoreMapping) {
    if (const _tag_InputBinRec* entry = FirstMappingOfValue(*pTrayHandler, tray.GetValueEnum())) return entry->wMsBinId;
  }
  DWORD bin = 0;
  BuiltTrayOfValue(*pTrayHandler, tray.GetValueEnum(), &bin);
  return bin;
}

// An unknown bin becomes the automatic tray rather than an error; only a missing handler gives a
// default ValueId. Callers that must tell an unknown bin apart should use GetTrayEnum.
ValueId ApplicationFeatureServices::GetTrayValueId(DWORD msBinId) {
  TrayHandler* pTrayHandler = GetBuiltTrayHandler();
  if (pTrayHandler == nullptr) return ValueId();
  // Tested ahead of the mapping, so a stored entry for this bin cannot change its value.
  if (msBinId == TrayHandler::DMBIN_AUTO) return ValueId(TrayHandler::VAL_AUTOMATIC_TRAY);
  if (const _tag_InputBinRec* entry = FirstMappingOfBin(*pTrayHandler, msBinId))
    return ValueId(static_cast<int>(entry->dwValueEnum));
  if (const TrayHandler::Tray* tray = BuiltTrayOfBin(*pTrayHandler, msBinId)) return tray->value;
  return ValueId(TrayHandler::VAL_AUTOMATIC_TRAY);
}

// The plain handler is enough here, since TrayHandler::GetTrayMediaType starts the build itself
// when it is needed.
int ApplicationFeatureServices::GetTrayMediaType(const ValueId& tray) {
  TrayHandler* pTrayHandler = GetTrayHandler(false);
  if (!Q_ASSERT(pTrayHandler)) return VAL_UNSPECIFIED;
  return pTrayHandler->GetTrayMediaType(tray);
}

// Unlike GetTrayValueId, this gives DMBIN_AUTO no special treatment and reports a bin found in
// neither source as VAL_UNSPECIFIED.
int ApplicationFeatureServices::GetTrayEnum(DWORD msBinId) {
  TrayHandler* pTrayHandler = GetBuiltTrayHandler();
  if (pTrayHandler == nullptr) return VAL_UNSPECIFIED;
  if (const _tag_InputBinRec* entry = FirstMappingOfBin(*pTrayHandler, msBinId))
    return static_cast<int>(entry->dwValueEnum);
  if (const TrayHandler::Tray* tray = BuiltTrayOfBin(*pTrayHandler, msBinId)) return tray->value.GetValueEnum();
  return VAL_UNSPECIFIED;
}

// Bin 0 skips both lookups and goes straight to the generic names below, as does a bin that
// neither source knows. A bin that is found returns its stored name even if that is empty.
CQString ApplicationFeatureServices::GetTrayName(DWORD msBinId) {
  TrayHandler* pTrayHandler = GetBuiltTrayHandler();
  if (pTrayHandler == nullptr) return CQString();
  if (msBinId != 0) {
    if (const _tag_InputBinRec* entry = FirstMappingOfBin(*pTrayHandler, msBinId))
      return capabilities::ReadName(entry->szName);
    if (const TrayHandler::Tray* tray = BuiltTrayOfBin(*pTrayHandler, msBinId)) return tray->name;
  }
  ProductStringLoader* pLoader = pTrayHandler->m_pProductStringLoader;
  if (pLoader == nullptr) return CQString();
  FeatureServices* pFeatureServices = pTrayHandler->m_pFeatureServices;
  // The generic name is that of the automatic tray when the model marks this setting as required,
  // else the unknown-tray string. Without feature services it is the latter.
  if (pFeatureServices != nullptr && pFeatureServices->GetCapabilitiesNode(SettingIdentifier(210, 193)).IsRequired())
    return pLoader->GetStringForValue(TrayHandler::VAL_AUTOMATIC_TRAY);
  return pLoader->LoadStringW(TrayHandler::IDS_UNKNOWN_TRAY);
}

CQString ApplicationFeatureServices::GetTrayName(const ValueId& tray, bool fSkipMapping) {
  TrayHandler* pTrayHandler = GetBuiltTrayHandler();
  if (pTrayHandler == nullptr) return CQString();
  return pTrayHandler->GetTrayName(tray, fSkipMapping);
}

bool ApplicationFeatureServices::IsTrayMediaType(const ValueId& value) {
  TrayHandler* pTrayHandler = GetTrayHandler(false);
  if (!Q_ASSERT(pTrayHandler)) return false;
  return pTrayHandler->IsTrayMediaType(value);
}

// Enabled means that the stored mapping has at least one entry. Only the mapping is read, so no
// trays are built for this question.
bool ApplicationFeatureServices::IsTrayMappingEnabled() {
  TrayHandler* pTrayHandler = GetTrayHandler(false);
  if (!Q_ASSERT(pTrayHandler)) return false;
  pTrayHandler->ReadTrayMappings();
  return !pTrayHandler->m_MappingEntries.empty();
}

// Replaces the caller's list with a copy, which is empty when nothing is mapped. Without a handler
// the list is left unchanged.
void ApplicationFeatureServices::GetMappedTrays(std::vector<_tag_InputBinRec>& trays) {
  TrayHandler* pTrayHandler = GetBuiltTrayHandler();
  if (pTrayHandler == nullptr) return;
  trays = pTrayHandler->m_MappingEntries;
}

// The handler's entries and driver emulation are replaced before the write, so lookups see the new
// mapping at once. Nothing here puts the old entries back when the write returns false.
bool ApplicationFeatureServices::PersistMappedTrayInformation(const CQString& driverEmulation,
                                                              const std::vector<_tag_InputBinRec>& trays) {
  TrayHandler* pTrayHandler = GetTrayHandler(false);
  if (!Q_ASSERT(pTrayHandler)) return false;
  pTrayHandler->m_MappingEntries = trays;
  pTrayHandler->m_sDriverEmulation = driverEmulation;
  return pTrayHandler->WriteTrayMappings(driverEmulation);
}

// Writes the entries the handler holds now. The driver emulation is only passed to the write;
// unlike the overload above, this one does not assign m_sDriverEmulation itself.
bool ApplicationFeatureServices::PersistMappedTrayInformation(const CQString& driverEmulation) {
  TrayHandler* pTrayHandler = GetTrayHandler(false);
  if (!Q_ASSERT(pTrayHandler)) return false;
  return pTrayHandler->WriteTrayMappings(driverEmulation);
}

// The name comes from this object's string loader. If it is empty, TrayHandler::SetMsTrayId tries
// the handler's own loader.
void ApplicationFeatureServices::SetMsTrayId(const ValueId& tray, DWORD msBinId) {
  TrayHandler* pTrayHandler = GetTrayHandler(false);
  if (!Q_ASSERT(pTrayHandler)) return;
  const CQString name =
      m_pProductStringLoader != nullptr ? m_pProductStringLoader->GetStringForValue(tray.GetValueEnum()) : CQString();
  pTrayHandler->SetMsTrayId(tray.GetValueEnum(), msBinId, name);
}

void ApplicationFeatureServices::SetMsTrayId(const ValueId& tray, DWORD msBinId, CQString name) {
  SetMsTrayId(tray.GetValueEnum(), msBinId, name);
}

// Changes the built trays, not the stored mapping. A mapping entry for the same bin still takes
// precedence in the lookups that try the mapping first.
void ApplicationFeatureServices::SetMsTrayId(int trayValue, DWORD msBinId, CQString name) {
  TrayHandler* pTrayHandler = GetTrayHandler(false);
  if (!Q_ASSERT(pTrayHandler)) return;
  pTrayHandler->SetMsTrayId(trayValue, msBinId, name);
}

void ApplicationFeatureServices::UpdateTraysWithMediaTypes() {
  TrayHandler* pTrayHandler = GetTrayHandler(false);
  if (!Q_ASSERT(pTrayHandler)) return;
  pTrayHandler->UpdateTraysWithMediaTypes();
}

// The automatic bin counts as supported even without a handler; other bins must be in the mapping
// or among the built trays.
bool ApplicationFeatureServices::IsTraySupported(DWORD msBinId) {
  if (msBinId == TrayHandler::DMBIN_AUTO) return true;
  TrayHandler* pTrayHandler = GetBuiltTrayHandler();
  if (pTrayHandler == nullptr) return false;
  return FirstMappingOfBin(*pTrayHandler, msBinId) != nullptr || BuiltTrayOfBin(*pTrayHandler, msBinId) != nullptr;
}

// The counterpart by value: the automatic tray passes without a handler, and the two sources are
// searched for the rest.
bool ApplicationFeatureServices::IsTraySupported(const ValueId& tray) {
  if (tray.GetValueEnum() == TrayHandler::VAL_AUTOMATIC_TRAY) return true;
  TrayHandler* pTrayHandler = GetBuiltTrayHandler();
  if (pTrayHandler == nullptr) return false;
  return FirstMappingOfValue(*pTrayHandler, tray.GetValueEnum()) != nullptr ||
         BuiltTrayOfValue(*pTrayHandler, tray.GetValueEnum()) != nullptr;
}

// Going through the build makes sure the mapping has been read. The emulation is reported only
// while there are entries for it to belong to.
CQString ApplicationFeatureServices::GetMappingDriverEmulation() {
  TrayHandler* pTrayHandler = GetBuiltTrayHandler();
  if (pTrayHandler == nullptr || pTrayHandler->m_MappingEntries.empty()) return CQString();
  return pTrayHandler->m_sDriverEmulation;
}

// Looks at the mapping alone, so a bin that has a built tray but no entry is also shown as
// unmapped.
CQString ApplicationFeatureServices::GetMappingEntriesDebug(DWORD msBinId) {
  TrayHandler* pTrayHandler = GetBuiltTrayHandler();
  if (pTrayHandler == nullptr) return CQString(u"No mapping debug entries");
  CQString text;
  if (const _tag_InputBinRec* entry = FirstMappingOfBin(*pTrayHandler, msBinId)) {
    text.Format(u"\"%s\" (%d) is mapped to \"%s\"", capabilities::ReadName(entry->szName), static_cast<int>(msBinId),
                ValueId(static_cast<int>(entry->dwValueEnum)).GetAsVrskString());
  } else {
    text.Format(u"Unmapped (%d)", static_cast<int>(msBinId));
  }
  return text;
}
