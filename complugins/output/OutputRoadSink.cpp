// The road's calls on the PDEV's PDL-encryption state (PdlEncryption.h),
// which the per-PDEV state makes on first request.
#include "complugins/output/OutputRoadSink.h"

#include "complugins/output/PdlEncryption.h"
#include "complugins/pdev/QOemPdev.h"

namespace outputroad {

HRESULT WriteThroughEncryption(QOemPdev& pdev, HANDLE hTarget, const BYTE* pBuffer, DWORD dwLength, DWORD* pdwWritten,
                               bool fToFile) {
  // The state's sinks add to the count they are given: the road hands a
  // zeroed count of its own and sets the caller's only on success.
  DWORD written = 0;
  const HRESULT hr = pdev.GetPdlEncryptionState()->HandleWritePrinter(hTarget, pBuffer, dwLength, &written, fToFile);
  if (SUCCEEDED(hr) && pdwWritten != nullptr) *pdwWritten = written;
  return hr;
}

HRESULT FinishJobThroughEncryption(QOemPdev& pdev, HANDLE hTarget, bool fToFile) {
  return pdev.GetPdlEncryptionState()->FinishJob(hTarget, fToFile);
}

void SerialiseOnPrinter(QOemPdev& pdev, const CQString& printerName) {
  if (!printerName.IsEmpty()) pdev.GetPdlEncryptionState()->SetPrinterName(printerName);
}

void EnableEncryption(QOemPdev& pdev, const CQString& password) {
  PDLEncryption* pState = pdev.GetPdlEncryptionState();
  pState->SetPassword(password);
  pState->SetEnabled(true);
}

void SetEncryptionBypass(QOemPdev& pdev, bool fBypass) { pdev.GetPdlEncryptionState()->SetBypass(fBypass); }

}  // namespace outputroad
