/*
 * Plays the core driver's spool interface for a plug-in and keeps what is written to it. The
 * reference counts are constant, so the test that owns the object must keep it alive while the
 * plug-in uses it.
 */
#include "tests/support/RecordingOemDriver.h"

namespace testsupport {

HRESULT RecordingOemDriver::QueryInterface(REFIID riid, void** ppvObject) {
  if (ppvObject == nullptr) return E_POINTER;
  *ppvObject = nullptr;
  if (IsEqualIID(riid, IID_IPrintOemDriverPS)) {
    *ppvObject = static_cast<IPrintOemDriverPS*>(this);
    return S_OK;
  }
  return E_NOINTERFACE;
}

HRESULT RecordingOemDriver::DrvWriteSpoolBuf(PDEVOBJ pdevobj, PVOID pBuffer, DWORD cbSize, DWORD* pdwBytesWritten) {
  writes.push_back(Write{pdevobj, std::string(static_cast<const char*>(pBuffer), cbSize)});
  // Any answer other than S_OK reports 0 bytes written, while the last error is set only for
  // failure codes.
  if (pdwBytesWritten != nullptr) *pdwBytesWritten = answer == S_OK ? cbSize : 0;
  if (FAILED(answer)) SetLastError(failureLastError);
  return answer;
}

std::string RecordingOemDriver::Stream() const {
  std::string all;
  for (const Write& write : writes) all += write.bytes;
  return all;
}

}  // namespace testsupport
