// A core PostScript driver's service interface for tests: every
// DrvWriteSpoolBuf is kept (the PDEV and the bytes), and the answer can be
// set to a failure. The other operation answers E_NOTIMPL.
#pragma once

#include <string>
#include <vector>

#include "platform/PrinterPluginModel.h"
#include "platform/WinError.h"

namespace testsupport {

class RecordingOemDriver final : public IPrintOemDriverPS {
 public:
  struct Write {
    PDEVOBJ pdevobj;
    std::string bytes;
  };

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE DrvGetDriverSetting(PVOID, LPCSTR, PVOID, DWORD, PDWORD, PDWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DrvWriteSpoolBuf(PDEVOBJ pdevobj, PVOID pBuffer, DWORD cbSize,
                                             DWORD* pdwBytesWritten) override;

  // Every write so far, and all their bytes one after the other.
  std::vector<Write> writes;
  std::string Stream() const;
  // The answer of the next writes (S_OK until set); a failed write is
  // still recorded, and leaves failureLastError as the thread's last error.
  HRESULT answer = S_OK;
  DWORD failureLastError = 0;
};

}  // namespace testsupport
