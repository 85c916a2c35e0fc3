// LanFaxVerticalFeature: the per-PDEV LAN fax data. The fax dialog, in the
// application's process, hands the plug-in the recipient list, the fax
// options, an optional cover sheet and the confirmation addresses by four
// private escapes while the job is rendered; the object keeps them for the
// job-attribute lines and writes the cover sheet into the stream once, at
// the start of the prolog.
//
// Payloads (little-endian; texts UTF-16, zero-terminated within their field):
//   recipient list: a 32-bit count N, then N records of 102 bytes
//     (fax number: 94 bytes at 0; mailbox: 8 bytes at 94);
//   fax options: at least 56 bytes (confirmation at 0, resolution at 4,
//     transmission at 8, send-later byte at 12, dialling prefix 8 bytes at
//     14, account code 34 bytes at 22, then the send time from 56 on);
//   cover sheet: printer-language bytes, written unchanged;
//   confirmation e-mail: text in the process code page, no terminator.
// Each of the first three is taken once per PDEV; a second one, a payload
// shorter than it says (a recipient list under its count's records, options
// under their 56 fixed bytes), a missing input or a bad reply request gives
// E_FAIL and keeps what was held. Other escapes answer E_NOTIMPL.
//
// Concurrency: used on the PDEV's rendering thread only; no lock.
#pragma once

#include <memory>

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "platform/DeviceObject.h"
#include "platform/PrinterDdi.h"
#include "platform/PrinterPluginModel.h"
#include "platform/WinTypes.h"

class FeatureServices;
class ProductData;
class QDevmode;
class QOemPdev;

class LanFaxVerticalFeature {
 public:
  static constexpr DWORD RECIPIENT_RECORD_SIZE = 102;
  static constexpr DWORD RECIPIENT_COUNT_SIZE = 4;
  static constexpr DWORD OPTIONS_FIXED_SIZE = 56;
  // The data-model job type feature, and its LAN fax value.
  static constexpr DWORD FEATURE_JOB_TYPE = 36;
  static constexpr LONG JOB_TYPE_LAN_FAX = 7894;

  LanFaxVerticalFeature();
  ~LanFaxVerticalFeature();
  LanFaxVerticalFeature(const LanFaxVerticalFeature&) = delete;
  LanFaxVerticalFeature& operator=(const LanFaxVerticalFeature&) = delete;

  // Keeps the driver interface, the driver-type bits and the controller
  // family; reads the job type (feature 36) and, for a LAN fax job, sets
  // GCAPS_DONTJOURNAL in pDevInfo's flGraphicsCaps so that the escapes stay
  // in the job; clears the cover-sheet flags. S_OK.
  HRESULT EnablePDEVHandler(PDEVOBJ pdevobj, QDevmode& devmode, DEVINFO* pDevInfo, IPrintOemDriverPS* pDriver,
                            ULONGLONG ullDriverCapabilities, DWORD dwControllerFamily);

  // The four LAN fax escapes (FeatureEscapeCodes.h); pdevobj is the PDEV of
  // the escape's surface. S_OK, E_FAIL or E_NOTIMPL; a reply word, when
  // asked for, is 1 on S_OK and 0 otherwise.
  ULONG EscapeHandler(PDEVOBJ pdevobj, QOemPdev* pPdev, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut,
                      PVOID pvOut);

  // The start of the prolog has been reached (the cover sheet is due).
  void SetCoverSheetDue() { m_fCoverSheetDue = true; }
  // Writes the held cover sheet once through DrvWriteSpoolBuf and releases
  // it (also when the write fails): the write's result. Nothing held: E_FAIL
  // (from page 2 on the cover sheet no longer comes). Once done, E_FAIL
  // without a write. pPdev may be null (the page number is then 0).
  HRESULT WritePendingOutput(PDEVOBJ pdevobj, QOemPdev* pPdev = nullptr);

  // ResetPDEV: this (new) object takes the three buffers of old (its own
  // are freed), copies its confirmation addresses and clears its flags.
  void TakeDataFrom(LanFaxVerticalFeature& old);
  // DisablePDEV: frees the three buffers and forgets the driver interface.
  void ReleaseData();

  // The five preference value names (the per-user fax preferences).
  static constexpr const WCHAR* PREFERENCE_NAMES[5] = {u"AddDupRecPrompt", u"RemoveRecPrompt", u"PersistRecipients",
                                                      u"PersistCoversheetNotes", u"PersistConfirmationEmail"};
  const CQString& GetPreferenceName(int index) const { return m_asPreferenceNames[index]; }

  const ByteBuffer* GetCoverSheet() const { return m_pCoverSheet.get(); }
  const ByteBuffer* GetRecipients() const { return m_pRecipients.get(); }
  const ByteBuffer* GetFaxOptions() const { return m_pFaxOptions.get(); }
  const CQString& GetConfirmationEmail() const { return m_sConfirmationEmail; }
  bool IsCoverSheetDue() const { return m_fCoverSheetDue; }
  bool IsCoverSheetDone() const { return m_fCoverSheetDone; }
  LONG GetJobType() const { return m_lJobType; }
  DWORD GetControllerFamily() const { return m_dwControllerFamily; }
  ULONGLONG GetDriverCapabilities() const { return m_ullDriverCapabilities; }
  IPrintOemDriverPS* GetDriverInterface() const { return m_pDriverInterface; }

  // The user's LAN fax data file (LanFaxDataFile.cpp): the recipients, the
  // confirmation e-mail and the cover-sheet note that the fax dialog kept
  // for the user. The file itself is not read yet: ReadFaxDataFile finds no
  // data and answers false, so the job ticket adds no recipients and writes
  // nothing back. The read runs as the calling user (no impersonation is
  // dropped) and opens no connection.
  bool ReadFaxDataFile(bool fRecipients, bool fConfirmationEmail, bool fCoverSheetNote, bool fPreferences);
  // Writes the recipients read before as string settings of the job: none
  // while nothing is read.
  void BuildRecipientFeatures(FeatureServices& services, bool fDefaults, bool fCurrent);
  // Writes the object's data back to the user's data file; false (nothing
  // written) while nothing was read.
  bool WriteFaxDataFile();

  // The printer facts the plug-in core refreshes at the start of the stream.
  HANDLE m_hPrinter = nullptr;
  CQString m_sPrinterName;
  CQString m_sPreferencesKey;
  CQString m_sDriverName;
  CQString m_sPortName;
  ProductData* m_pProductData = nullptr;
  CQString m_sProductId;
  bool m_fHasJobTicketSupport = false;
  DWORD m_dwJobTicketVersion = 0;
  // The per-user fax data file and preferences.
  CQString m_sDataFilePath;
  bool m_fPersistRecipients = false;
  bool m_fPersistCoverSheetNotes = false;
  bool m_fPersistConfirmationEmail = false;
  CQString m_sCoverSheetNote;

 private:
  CQString m_asPreferenceNames[5];
  IPrintOemDriverPS* m_pDriverInterface = nullptr;
  std::unique_ptr<ByteBuffer> m_pCoverSheet;
  std::unique_ptr<ByteBuffer> m_pRecipients;
  std::unique_ptr<ByteBuffer> m_pFaxOptions;
  ULONGLONG m_ullDriverCapabilities = 0;
  bool m_fCoverSheetDue = false;
  bool m_fCoverSheetDone = false;
  CQString m_sConfirmationEmail;
  DWORD m_dwControllerFamily = 0;
  LONG m_lJobType = 0;
};
