// ApplicationFeatureServices: resolutions (from the data model when it is
// attached, else from the capability caches), the default margins of the
// main dictionary, and DeviceCapabilities queries and the deletion of the
// caches passed to the capability object.
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "complugins/capabilities/MsCachedDeviceCapabilities.h"
#include "complugins/featureservices/ApplicationFeatureServices.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/PageSizeDictionary.h"
#include "outside/Coldra/SettingIdentifier.h"

using capabilities::ResolutionRecord;

namespace {

constexpr int FEAT_RESOLUTION = 94;
constexpr DWORD DEFAULT_RESOLUTION_KIND = 0;
// Also the value handed in to GetDefaultValue, so it is what GetDefaultResolution starts from on
// both of its paths.
constexpr Resolution FALLBACK_RESOLUTION(600, 600, RESOLUTION_UNITS_DOTS_PER_INCH);

// Pairs horizontal dots with the cross-feed value and vertical with the feed value, and ignores
// the units. A 600 x 1200 record matches cross-feed 600 with feed 1200, but not the two swapped.
bool SameDots(const ResolutionRecord& record, const Resolution& resolution) {
  return static_cast<int>(record.dwHorizontalDpi) == resolution.GetCrossFeedValue() &&
         static_cast<int>(record.dwVerticalDpi) == resolution.GetFeedValue();
}

}  // namespace

// Fills m_ResolutionRecords at most once with success. With m_pFeatureServices set, the flag is
// raised without reading anything, so the records stay as they are and callers must cope with an
// empty list.
void ApplicationFeatureServices::PopulateResolutionsFromCache() {
  if (m_bResolutionsPopulated || m_pFeatureServices != nullptr) {
    m_bResolutionsPopulated = true;
    return;
  }
  m_bResolutionsPopulated = false;
  if (!IsPrinterHandleValid()) return;
  QDevmode* pQDevmode = GetQDevmode(true);
  if (pQDevmode == nullptr) return;
  MsCachedDeviceCapabilities cached(pQDevmode, GetDeviceCapabilities().GetCachedMode());
  m_ResolutionRecords = cached.GetCachedResolutionInfo(m_hPrinter);
  ++m_dwResolutionCacheReads;
  // An empty read leaves the flag false, so the next call tries the cache again; the first read
  // that yields records ends the retries.
  m_bResolutionsPopulated = !m_ResolutionRecords.empty();
}

// With a capability source the cached records are never looked at. Otherwise the first record of
// the default kind wins, and 600 x 600 is returned when there is none.
Resolution ApplicationFeatureServices::GetDefaultResolution() {
  Resolution resolution = FALLBACK_RESOLUTION;
  if (m_pCapabilitySource != nullptr) {
    m_pCapabilitySource->GetFeatureList()
        .GetResolutionFeature(FeatureId(FEAT_RESOLUTION))
        .GetDefaultValue(resolution, QUIET_IF_UNSUPPORTED);
    return resolution;
  }
  PopulateResolutionsFromCache();
  for (const ResolutionRecord& record : m_ResolutionRecords) {
    if (record.dwKind == DEFAULT_RESOLUTION_KIND)
      return Resolution(static_cast<int>(record.dwHorizontalDpi), static_cast<int>(record.dwVerticalDpi),
                        RESOLUTION_UNITS_DOTS_PER_INCH);
  }
  return resolution;
}

// The data model answers only when both its services and the capability source are present. That
// path compares whole Resolution objects, while the cache path compares just the dots through
// SameDots.
bool ApplicationFeatureServices::IsResolutionSupported(Resolution resolution) {
  if (GetDataModelServicesValue() == nullptr || m_pCapabilitySource == nullptr) {
    PopulateResolutionsFromCache();
    for (const ResolutionRecord& record : m_ResolutionRecords)
      if (SameDots(record, resolution)) return true;
    return false;
  }
  for (const Resolution& supported :
       m_pCapabilitySource->GetCapabilitiesNode(SettingIdentifier(FEAT_RESOLUTION)).GetSupportedResolutions())
    if (supported == resolution) return true;
  return false;
}

// Reads the records even where IsResolutionSupported would ask the data model. The first record
// with the same dots decides, and false means either a cleared flag or no such record.
bool ApplicationFeatureServices::GetResolutionRecordFlag(Resolution resolution) {
  PopulateResolutionsFromCache();
  for (const ResolutionRecord& record : m_ResolutionRecords)
    if (SameDots(record, resolution)) return record.bOfferedByFeature8 != 0;
  return false;
}

// Without a dictionary the four outputs keep the values the caller gave them, so they should be
// set beforehand.
void ApplicationFeatureServices::GetDefaultMargins(Dimension& left, Dimension& top, Dimension& right,
                                                   Dimension& bottom) {
  if (!Q_ASSERT(m_PageSizeDictionary)) return;
  m_PageSizeDictionary->GetDefaultMargins(left, top, right, bottom);
}

void ApplicationFeatureServices::SetDefaultMargins(const Dimension& left, const Dimension& top, const Dimension& right,
                                                   const Dimension& bottom) {
  GetPageSizeDictionary(true)->SetDefaultMargins(left, top, right, bottom);
}

// The value in *pdwResult goes in along with the pointer that receives the result, so the caller
// must set it before the call. A missing devmode, an invalid printer handle or a null pdwResult
// gives E_FAIL before any query is made.
HRESULT ApplicationFeatureServices::DeviceCapabilities(WORD wCapability, void* pOutput, DWORD* pdwResult) {
  QDevmode* pQDevmode = GetQDevmode(true);
  MSDeviceCapabilities& capabilities = GetDeviceCapabilities();
  if (pQDevmode == nullptr || !IsPrinterHandleValid() || pdwResult == nullptr) return E_FAIL;
  return capabilities.GetCachedDeviceCapabilities(nullptr, m_hPrinter, nullptr, wCapability, pOutput, nullptr, nullptr,
                                                  *pdwResult, pdwResult);
}

void ApplicationFeatureServices::FinalizeDeviceCapabilities() { GetDeviceCapabilities().DeleteCapabilityCaches(); }
