// The services the host, as the core PostScript driver, publishes to its
// plug-in: IPrintOemDriverPS, through which the plug-in writes into the
// device stream, and IPrintCoreHelper, through which it reads and sets the
// driver's own options (features and options of the driver's PPD).
//
// Both are reference counted; the host holds one reference of its own and
// checks at the end that the plug-in gave back every one it took.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/PrintCoreHelper.h"
#include "platform/PrinterPluginModel.h"

namespace driverhost {

class DriverServicePS final : public IPrintOemDriverPS {
 public:
  DriverServicePS() = default;
  DriverServicePS(const DriverServicePS&) = delete;
  DriverServicePS& operator=(const DriverServicePS&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE DrvGetDriverSetting(PVOID pdriverobj, LPCSTR Feature, PVOID pOutput, DWORD cbSize,
                                                PDWORD pcbNeeded, PDWORD pdwOptionsReturned) override;
  HRESULT STDMETHODCALLTYPE DrvWriteSpoolBuf(PDEVOBJ pdevobj, PVOID pBuffer, DWORD cbSize,
                                             DWORD* pdwBytesWritten) override;

  // References held beyond the host's own.
  LONG OutstandingReferences() const { return m_cRef - 1; }
  // What the plug-in wrote into the device stream.
  const std::vector<BYTE>& DeviceStream() const { return m_deviceStream; }

 private:
  LONG m_cRef = 1;
  std::vector<BYTE> m_deviceStream;
};

class DriverCoreHelper final : public IPrintCoreHelper {
 public:
  // The driver's options as its PPD defaults them.
  DriverCoreHelper();
  DriverCoreHelper(const DriverCoreHelper&) = delete;
  DriverCoreHelper& operator=(const DriverCoreHelper&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // The option of a feature the driver knows; E_INVALIDARG for another.
  HRESULT STDMETHODCALLTYPE GetOption(const DEVMODEW* pDevmode, DWORD cbSize, LPCSTR pszFeatureRequested,
                                      LPCSTR* ppszOption) override;
  // Sets options of known features; pairs of unknown features are skipped.
  HRESULT STDMETHODCALLTYPE SetOptions(DEVMODEW* pDevmode, DWORD cbSize, BOOL bResolveConflicts,
                                       const PRINT_FEATURE_OPTION* pFOPairs, DWORD cPairs, DWORD* pcPairsWritten,
                                       DWORD* pdwResult) override;

  LONG OutstandingReferences() const { return m_cRef - 1; }

 private:
  LONG m_cRef = 1;
  std::map<std::string, std::string> m_options;
};

}  // namespace driverhost
