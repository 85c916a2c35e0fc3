// The two sinks of the output road: the spooler and a file.
#include "complugins/output/PdlEncryption.h"
#include "platform/Files.h"
#include "platform/Spooler.h"
#include "platform/WinError.h"

namespace {

// Writes every byte through one write call, retrying what a call leaves
// short; a failed call, or one that takes nothing, ends it with E_FAIL.
template <typename WriteCall>
HRESULT WriteAll(const BYTE* pBytes, DWORD dwCount, DWORD* pdwCount, WriteCall&& write) {
  if (dwCount == 0) return S_OK;
  if (pBytes == nullptr) return E_POINTER;
  DWORD done = 0;
  while (done < dwCount) {
    DWORD written = 0;
    const BOOL ok = write(pBytes + done, dwCount - done, &written);
    if (written > dwCount - done) written = dwCount - done;
    done += written;
    if (pdwCount != nullptr) *pdwCount += written;
    if (!ok || written == 0) return E_FAIL;
  }
  return S_OK;
}

}  // namespace

HRESULT PDLEncryption::WriteToPrinter(HANDLE hPrinter, const BYTE* pBytes, DWORD dwCount, DWORD* pdwCount) {
  return WriteAll(pBytes, dwCount, pdwCount, [hPrinter](const BYTE* bytes, DWORD count, DWORD* written) {
    return ::WritePrinter(hPrinter, const_cast<BYTE*>(bytes), count, written);
  });
}

HRESULT PDLEncryption::WriteToFile(HANDLE hFile, const BYTE* pBytes, DWORD dwCount, DWORD* pdwCount) {
  return WriteAll(pBytes, dwCount, pdwCount, [hFile](const BYTE* bytes, DWORD count, DWORD* written) {
    return ::WriteFile(hFile, bytes, count, written, nullptr);
  });
}
