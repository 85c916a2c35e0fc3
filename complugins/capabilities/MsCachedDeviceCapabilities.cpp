/*
 * Reads a printer's stored paper, resolution and input-bin records through one owned
 * MSDeviceCapabilities object, which gets the cached mode before a getter can run. Each getter has
 * that object fill a local vector, then looks at the HRESULT only to choose between a trace and an
 * assertion. The HRESULT itself never reaches the caller, who sees just the vector.
 */
#include "complugins/capabilities/MsCachedDeviceCapabilities.h"

#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"

using namespace capabilities;

MsCachedDeviceCapabilities::MsCachedDeviceCapabilities(QDevmode* pQDevmode, DWORD cachedMode, CapabilityBuild build)
    : m_pCapabilities(std::make_unique<MSDeviceCapabilities>(build)), m_pQDevmode(pQDevmode) {
  m_pCapabilities->SetCachedMode(cachedMode);
}

MsCachedDeviceCapabilities::~MsCachedDeviceCapabilities() = default;

std::vector<PaperCapsRecord> MsCachedDeviceCapabilities::GetCachedPaperInfo(HANDLE hPrinter) {
  std::vector<PaperCapsRecord> vFormsInfoRec;
  const HRESULT result = m_pCapabilities->GetPaperDatabaseCachedDeviceCapabilitiesVector(hPrinter, vFormsInfoRec);
  // E_FAIL stands for caches that do not exist yet, a normal state that deserves a trace and no
  // more. Another failure code, E_INVALIDARG for example, matches neither branch and goes by
  // silently.
  if (result == E_FAIL) {
    Q_TRACE(DebugMessageCategory::INFO,
            u"MsCachedDeviceCapabilities::GetPaperDatabaseCachedDeviceCapabilitiesVector(): Failed, "
            u"MsDeviceCapabilities caches are not available yet.");
  } else if (SUCCEEDED(result)) {
    Q_ASSERT(vFormsInfoRec.size() > 0,
             u"GetCachedPaperInfo(): Error: Cache was found, but contained no data for QLV_DC_PAPER_DATABASE.");
  }
  return vFormsInfoRec;
}

std::vector<ResolutionRecord> MsCachedDeviceCapabilities::GetCachedResolutionInfo(HANDLE hPrinter) {
  std::vector<ResolutionRecord> vResolutionData;
  const HRESULT result = m_pCapabilities->GetResolutionEnumsCachedDeviceCapabilitiesVector(hPrinter, vResolutionData);
  if (result == E_FAIL) {
    Q_TRACE(DebugMessageCategory::INFO,
            u"MsCachedDeviceCapabilities::GetCachedResolutionInfo((): Failed, MsDeviceCapabilities caches are not "
            u"available yet.");
  } else if (SUCCEEDED(result)) {
    // The size is tested only after success, because an empty vector is the expected outcome of a
    // failure.
    Q_ASSERT(vResolutionData.size() > 0,
             u"GetCachedResolutionInfo((): Error: Cache was found, but contained no data for QLV_DC_ENUMRESOLUTIONS.");
  }
  return vResolutionData;
}

std::vector<BinCapsRecord> MsCachedDeviceCapabilities::GetCachedBinData(HANDLE hPrinter) {
  std::vector<BinCapsRecord> vData;
  const HRESULT result = m_pCapabilities->GetInputBinDataCachedDeviceCapabilitiesVector(hPrinter, vData);
  if (result == E_FAIL) {
    Q_TRACE(DebugMessageCategory::INFO,
            u"MsCachedDeviceCapabilities::GetCachedBinNames(): Failed, MsDeviceCapabilities caches are not available "
            u"yet.");
  } else if (SUCCEEDED(result)) {
    Q_ASSERT(vData.size() > 0, u"GetCachedBinNames(): Error: Cache was found, but contained no data for DC_BINNAMES.");
  }
  // No branch returns early or clears the vector, so whatever the call put there goes back.
  return vData;
}
