#include "complugins/renps/jpeg/PSJpeg.h"

#include "outside/Brannel/QelvoAssert.h"
#include "platform/WinError.h"

void PSJpeg::ProcessAndSendBufferedPageData(PDEVOBJ /*pdevobj*/, bool /*fFlushData*/) {
  // Nothing is ever held while the pass is off.
}

void PSJpeg::EndPass() {
  m_fInPage = 0;
  m_fJpegEnabled = 0;
}

HRESULT PSJpeg::WriteDirect(PDEVOBJ pdevobj, const BYTE* pBytes, DWORD cbBytes) {
  m_fInPage = 0;
  if (m_pPlugin == nullptr) return E_FAIL;
  DWORD written = 0;
  return m_pPlugin->WritePrinter(pdevobj, const_cast<BYTE*>(pBytes), cbBytes, &written);
}

void PSJpeg::ProcessGraphicsCall(PDEVOBJ /*pdevobj*/, SURFOBJ* /*psoSrc*/, bool /*fStart*/) {
  // Markers are written only while the pass is on, and it never is.
}

void PSJpeg::DecRef() {
  --m_iProcessingGraphicsCallRef;
  Q_ASSERT(m_iProcessingGraphicsCallRef >= 0);
}
