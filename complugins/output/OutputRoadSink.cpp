// The body encryption is not part of the road yet: every byte passes in the
// clear, straight to the target.
#include "complugins/output/OutputRoadSink.h"

#include "complugins/pdev/QOemPdev.h"
#include "platform/Files.h"
#include "platform/Spooler.h"

namespace outputroad {

namespace {

HRESULT WriteAll(HANDLE hTarget, const BYTE* pBuffer, DWORD dwLength, bool fToFile) {
  DWORD done = 0;
  while (done < dwLength) {
    DWORD written = 0;
    const BOOL ok = fToFile ? WriteFile(hTarget, pBuffer + done, dwLength - done, &written, nullptr)
                            : WritePrinter(hTarget, const_cast<BYTE*>(pBuffer + done), dwLength - done, &written);
    if (!ok || written == 0) return E_FAIL;
    done += written;
  }
  return S_OK;
}

}  // namespace

HRESULT WriteThroughEncryption(QOemPdev&, HANDLE hTarget, const BYTE* pBuffer, DWORD dwLength, DWORD* pdwWritten,
                               bool fToFile) {
  const HRESULT hr = WriteAll(hTarget, pBuffer, dwLength, fToFile);
  if (SUCCEEDED(hr) && pdwWritten != nullptr) *pdwWritten = dwLength;
  return hr;
}

HRESULT FinishJobThroughEncryption(QOemPdev&, HANDLE, bool) { return S_OK; }

void SerialiseOnPrinter(QOemPdev&, const CQString&) {}

void EnableEncryption(QOemPdev&, const CQString&) {}

void SetEncryptionBypass(QOemPdev&, bool) {}

void CarryEncryptionState(QOemPdev&, QOemPdev&) {}

}  // namespace outputroad
