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

#include "platform/Interlocked.h"
#include "platform/PrintCoreHelper.h"
#include "platform/PrinterPluginModel.h"

namespace driverhost {

// One interface that the host publishes, with its reference count. The host
// owns the object; the count only tells whether the plug-in gave back the
// references it took.
template <typename Interface>
class HostPublishedInterface : public Interface {
 public:
  HostPublishedInterface() = default;
  HostPublishedInterface(const HostPublishedInterface&) = delete;
  HostPublishedInterface& operator=(const HostPublishedInterface&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override {
    if (ppvObject == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, platform::IidOf<Interface>())) {
      *ppvObject = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_cRef)); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(InterlockedDecrement(&m_cRef)); }

  // References held beyond the host's own.
  LONG OutstandingReferences() const { return m_cRef - 1; }

 private:
  LONG m_cRef = 1;
};

class DriverServicePS final : public HostPublishedInterface<IPrintOemDriverPS> {
 public:
  HRESULT STDMETHODCALLTYPE DrvGetDriverSetting(PVOID pdriverobj, LPCSTR Feature, PVOID pOutput, DWORD cbSize,
                                                PDWORD pcbNeeded, PDWORD pdwOptionsReturned) override;
  HRESULT STDMETHODCALLTYPE DrvWriteSpoolBuf(PDEVOBJ pdevobj, PVOID pBuffer, DWORD cbSize,
                                             DWORD* pdwBytesWritten) override;

  // What the plug-in wrote into the device stream while no job's output
  // buffer was attached.
  const std::vector<BYTE>& DeviceStream() const { return m_deviceStream; }
  // During a print job the plug-in's writes go into the job's output
  // buffer, which the host hands to the plug-in's WritePrinter after the
  // call that wrote them, as the driver flushes its own buffer; null
  // detaches it.
  void AttachOutput(std::vector<BYTE>* pOutput) { m_pOutput = pOutput; }

 private:
  std::vector<BYTE> m_deviceStream;
  std::vector<BYTE>* m_pOutput = nullptr;
};

class DriverCoreHelper final : public HostPublishedInterface<IPrintCoreHelper> {
 public:
  // The driver's options as its PPD defaults them.
  DriverCoreHelper();

  // The option of a feature the driver knows; E_INVALIDARG for another.
  HRESULT STDMETHODCALLTYPE GetOption(const DEVMODEW* pDevmode, DWORD cbSize, LPCSTR pszFeatureRequested,
                                      LPCSTR* ppszOption) override;
  // Sets options of known features; pairs of unknown features are skipped.
  HRESULT STDMETHODCALLTYPE SetOptions(DEVMODEW* pDevmode, DWORD cbSize, BOOL bResolveConflicts,
                                       const PRINT_FEATURE_OPTION* pFOPairs, DWORD cPairs, DWORD* pcPairsWritten,
                                       DWORD* pdwResult) override;

 private:
  std::map<std::string, std::string> m_options;
};

}  // namespace driverhost
