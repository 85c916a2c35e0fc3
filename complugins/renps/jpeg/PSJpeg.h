// PSJpeg: the JPEG pass of one PDEV, which would hold a page's output and
// re-encode its images before sending it. The pass itself is not built: it
// is always off (m_fJpegEnabled stays false), so the document and page
// hooks' calls into it do nothing but keep its page flags, and its direct
// write hands bytes straight to the plug-in's own WritePrinter callback,
// the road every output buffer of the plug-in takes.
#pragma once

#include "platform/DeviceObject.h"
#include "platform/PrinterDdi.h"
#include "platform/PrinterPluginModel.h"
#include "platform/WinTypes.h"

class PSJpeg {
 public:
  // EnablePDEV: keeps the plug-in whose WritePrinter the direct write
  // calls (not a reference of its own: the plug-in outlives its PDEVs).
  // The pass stays off.
  void ProcessEnablePDEV(IPrintOemPS2* pPlugin) { m_pPlugin = pPlugin; }

  bool IsEnabled() const { return m_fJpegEnabled != 0; }
  // Sends what was held of the page (all of it when fFlushData); nothing
  // while the pass is off.
  void ProcessAndSendBufferedPageData(PDEVOBJ pdevobj, bool fFlushData);
  // EndDoc: clears the in-page flag, drops the page file and turns the pass
  // off for the rest of the PDEV's life.
  void EndPass();
  // Writes bytes past the pass: clears the in-page flag and hands them to
  // the plug-in's WritePrinter. E_FAIL without a plug-in.
  HRESULT WriteDirect(PDEVOBJ pdevobj, const BYTE* pBytes, DWORD cbBytes);

  // The image drawing hooks (CopyBits, StretchBlt, StretchBltROP) call this
  // before (fStart true) and after (false) the core driver's function, with
  // the call's source surface. A marker pair would enclose the image's
  // bytes, but only while the pass is on, for the outermost hooked call
  // (nesting count 0) and a source surface of a format the pass can
  // re-encode; the pass is never on, so nothing is written.
  void ProcessGraphicsCall(PDEVOBJ pdevobj, SURFOBJ* psoSrc, bool fStart);
  // After the core driver's function: lowers the nesting count that the
  // hook raised before it. A count that drops below 0 is reported and left
  // as it is.
  void DecRef();

  BYTE m_fJpegEnabled = 0;
  // Between StartDoc (or a StartPage) and the page's end.
  BYTE m_fInPage = 0;
  // How many hooked image drawing calls are running on this PDEV: a call
  // the core driver makes from inside another one sees a count above 0.
  // The hooks raise it right before the core driver's function; StartPage
  // sets it to 0.
  LONG m_iProcessingGraphicsCallRef = 0;

 private:
  IPrintOemPS2* m_pPlugin = nullptr;
};
