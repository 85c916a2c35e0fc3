// WatermarkVerticalFeature: the per-PDEV watermark relay. A sender outside
// the system hands the plug-in ready-made printer-language fragments by
// the private escape QLV_ESC_WATERMARK; the object keeps them and writes
// each into the spool stream at its point of the document: the setup part
// once per document (end of the document setup, or of the first page
// setup), the per-page part on every page (or on page 1 only), the end
// part at the end of the document.
//
// A record (the escape's payload has the same header, offsets counted
// from the payload's start), little-endian 32-bit words:
//
//   0  size in bytes (not read from a payload)   4  flags
//   8  per-page part offset   12 its length      16 end part offset
//   20 end part length        24 setup part offset 28 setup part length
//   32 the parts' bytes
//
// Flags: 0x10 the per-page part goes at the end of the page setup (else at
// the end of the page); 0x20 page 1 only; 0x80, 0x2000 and 0x2000000 all
// set: odd pages get the operand "true " (else "false "), even pages the
// other, for the PostScript driver (driver-type bit 0x200).
//
// A payload shorter than its header, or whose parts do not lie within it
// (offset plus length, with no overflow), is refused with E_FAIL and the
// records held before stay. Writes go through the core driver's
// DrvWriteSpoolBuf; a refused write changes no state.
//
// Concurrency: used on the PDEV's rendering thread only; no lock.
#pragma once

#include <memory>

#include "outside/Brannel/ByteBuffer.h"
#include "platform/DeviceObject.h"
#include "platform/PrinterDdi.h"
#include "platform/PrinterPluginModel.h"
#include "platform/WinTypes.h"

class QDevmode;
class QOemPdev;

class WatermarkVerticalFeature {
 public:
  static constexpr DWORD RECORD_HEADER_SIZE = 32;
  static constexpr DWORD FLAG_AT_PAGE_SETUP = 0x10;
  static constexpr DWORD FLAG_FIRST_PAGE_ONLY = 0x20;
  static constexpr DWORD FLAGS_ODD_PAGES_TRUE = 0x80 | 0x2000 | 0x2000000;
  static constexpr ULONGLONG DRIVER_TYPE_POSTSCRIPT = 0x200;
  // The data-model feature of the job's watermark setting.
  static constexpr DWORD FEATURE_WATERMARK = 155;

  // The part selectors of SendToPrinter.
  enum Part : DWORD { PART_PER_PAGE = 0, PART_SETUP = 1, PART_END = 2, PART_OPERAND = 3 };

  WatermarkVerticalFeature();
  virtual ~WatermarkVerticalFeature();
  WatermarkVerticalFeature(const WatermarkVerticalFeature&) = delete;
  WatermarkVerticalFeature& operator=(const WatermarkVerticalFeature&) = delete;

  // Keeps the driver interface and the driver-type bits, reads the job's
  // watermark setting (feature 155, 0 when absent) and, when it is above 0,
  // sets GCAPS_DONTJOURNAL in pDevInfo's flGraphicsCaps; clears the two
  // document flags. S_OK.
  HRESULT EnablePDEVHandler(PDEVOBJ pdevobj, QDevmode& devmode, DEVINFO* pDevInfo, IPrintOemDriverPS* pDriver,
                            ULONGLONG ullDriverCapabilities);

  // Writes one part of record through DrvWriteSpoolBuf; true when the
  // driver answered S_OK. False for no record or an empty part.
  bool SendToPrinter(PDEVOBJ pdevobj, const ByteBuffer* record, DWORD part);
  // Writes the per-page part when it is due at this point of the page
  // (atPageSetup: the end of the page setup; else the end of the page),
  // preceded by the parity operand for the PostScript driver. True when
  // the per-page part was written.
  bool DoWatermark(PDEVOBJ pdevobj, QOemPdev* pPdev, bool atPageSetup);

  // QLV_ESC_WATERMARK; E_NOTIMPL for every other escape, with nothing
  // changed. pdevobj is the PDEV of the escape's surface. Answers 1, or
  // E_FAIL for a missing or malformed payload or a bad reply request; a
  // reply word, when asked for, is 0.
  ULONG EscapeHandler(PDEVOBJ pdevobj, QOemPdev* pPdev, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut,
                      PVOID pvOut);

  // The injection points and the end of the document.
  void CommandHandler_PSINJECT_ENDSETUP(PDEVOBJ pdevobj);
  void CommandHandler_PSINJECT_ENDPAGESETUP(PDEVOBJ pdevobj, QOemPdev* pPdev);
  void CommandHandler_PSINJECT_SHOWPAGE(PDEVOBJ pdevobj, QOemPdev* pPdev);
  void HandleEndDoc(PDEVOBJ pdevobj);

  // ResetPDEV: this (new) object takes both records of old (its own are
  // freed) and clears its document flags.
  void TakeDataFrom(WatermarkVerticalFeature& old);
  // DisablePDEV: frees the records and forgets the driver interface.
  void ReleaseData();

  bool IsSetupSent() const { return m_fSetupSent; }
  bool IsPageSetupSeen() const { return m_fPageSetupSeen; }
  LONG GetWatermarkSetting() const { return m_lWatermarkSetting; }
  const ByteBuffer* GetPageRecord() const { return m_pPageRecord.get(); }
  const ByteBuffer* GetSetupRecord() const { return m_pSetupRecord.get(); }
  IPrintOemDriverPS* GetDriverInterface() const { return m_pDriverInterface; }

 private:
  bool m_fSetupSent = false;
  bool m_fPageSetupSeen = false;
  LONG m_lWatermarkSetting = 0;
  ULONGLONG m_ullDriverCapabilities = 0;
  std::unique_ptr<ByteBuffer> m_pPageRecord;
  std::unique_ptr<ByteBuffer> m_pSetupRecord;
  IPrintOemDriverPS* m_pDriverInterface = nullptr;
};
