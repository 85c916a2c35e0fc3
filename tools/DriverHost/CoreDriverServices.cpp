/*
 * Implements the two interfaces the plug-in calls back on: one appends its bytes to a stream, the
 * other serves a small in-memory table of driver options. Bytes go to the attached job buffer if
 * there is one, else to the service's own stream, so their place in the output follows from when
 * the plug-in writes.
 */
#include "tools/DriverHost/CoreDriverServices.h"

namespace driverhost {

HRESULT STDMETHODCALLTYPE DriverServicePS::DrvGetDriverSetting(PVOID, LPCSTR, PVOID, DWORD, PDWORD, PDWORD) {
  return E_NOTIMPL;
}

// Takes the whole buffer or fails; a null buffer is accepted only with size 0, which appends
// nothing.
HRESULT STDMETHODCALLTYPE DriverServicePS::DrvWriteSpoolBuf(PDEVOBJ, PVOID pBuffer, DWORD cbSize,
                                                            DWORD* pdwBytesWritten) {
  if (pBuffer == nullptr && cbSize != 0) return E_INVALIDARG;
  const auto* bytes = static_cast<const BYTE*>(pBuffer);
  std::vector<BYTE>& stream = m_pOutput != nullptr ? *m_pOutput : m_deviceStream;
  stream.insert(stream.end(), bytes, bytes + cbSize);
  if (pdwBytesWritten != nullptr) *pdwBytesWritten = cbSize;
  return S_OK;
}

DriverCoreHelper::DriverCoreHelper()
    : m_options{{"PageSize", "Letter"},         {"InputSlot", "AutoSelect"},  {"Duplex", "None"},
                {"Collate", "True"},            {"ColorModel", "CMYK"},       {"Resolution", "600dpi"},
                {"%Orientation", "Portrait"},   {"%PagePerSheet", "1"},       {"%PageOrder", "FrontToBack"},
                {"%MetafileSpooling", "True"},  {"%OutputFormat", "Speed"},   {"%Negative", "False"}} {}

HRESULT STDMETHODCALLTYPE DriverCoreHelper::GetOption(const DEVMODEW*, DWORD, LPCSTR pszFeatureRequested,
                                                      LPCSTR* ppszOption) {
  if (pszFeatureRequested == nullptr || ppszOption == nullptr) return E_INVALIDARG;
  // The text handed out belongs to the map entry, so the caller must not free it, and it holds
  // only until SetOptions changes that feature.
  auto it = m_options.find(pszFeatureRequested);
  if (it == m_options.end()) return E_INVALIDARG;
  *ppszOption = it->second.c_str();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DriverCoreHelper::SetOptions(DEVMODEW*, DWORD, BOOL, const PRINT_FEATURE_OPTION* pFOPairs,
                                                       DWORD cPairs, DWORD* pcPairsWritten, DWORD* pdwResult) {
  if (pFOPairs == nullptr && cPairs != 0) return E_INVALIDARG;
  DWORD written = 0;
  for (DWORD i = 0; i < cPairs; ++i) {
    const PRINT_FEATURE_OPTION& pair = pFOPairs[i];
    if (pair.pszFeature == nullptr || pair.pszOption == nullptr) continue;
    auto it = m_options.find(pair.pszFeature);
    if (it == m_options.end()) continue;
    it->second = pair.pszOption;
    ++written;
  }
  if (pcPairsWritten != nullptr) *pcPairsWritten = written;
  if (pdwResult != nullptr) *pdwResult = SETOPTIONS_RESULT_NO_CONFLICT;
  // Pairs already stored stay stored on failure: three pairs with one unknown feature give 2
  // written and E_FAIL.
  return written == cPairs ? S_OK : E_FAIL;
}

}  // namespace driverhost
