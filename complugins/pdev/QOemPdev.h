// QOemPdev: the per-device-context state of the plug-in, built by
// EnablePDEV and deleted by DisablePDEV; every later callback of the job
// reaches it through the PDEVOBJ. It carries:
//   - the item store: a map from a signed 32-bit item id (QOemPdevItemId.h)
//     to bytes, through which the plug-in's parts and the workflow library
//     (which is handed the object) pass job facts to each other;
//   - fixed members read and written by named parts (page counters, paper
//     facts, the layout state, the job password, the telemetry record, the
//     job-settings block);
//   - the PDL encryption state, once asked for.
// QOemPdevPs adds the PostScript parts.
//
// The store: a value once stored is never changed in place. Every store
// makes a new buffer held through a shared pointer, so a reader that holds
// the old value keeps it when the id is stored again. Callers reach the
// getters and setters through the table of virtual operations
// (PdevItemStore), so the workflow library uses the same store.
//
// Failure: reading an absent id is not an error (false, empty output). An
// allocation failure while storing propagates to the caller's boundary
// handler and leaves the store as it was.
//
// Concurrency: one PDEV is used only on the thread on which the driver
// calls the plug-in for its device context; nothing is locked.
#pragma once

#include <map>

#include "complugins/pdev/PdevOwnedPtr.h"
#include "complugins/pdev/QOemPdevItemId.h"
#include "complugins/pdev/QOemPdevJobState.h"
#include "complugins/pdev/TelemetryProperties.h"
#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "outside/Brannel/QlvSharedPtr.h"
#include "outside/WorkflowLibrary/PdevItemStore.h"
#include "platform/DeviceObject.h"
#include "platform/WinTypes.h"

class PDLEncryption;
class ProductData;

class QOemPdev : public PdevItemStore {
 public:
  QOemPdev();
  // Destroys, in this order: the PDL encryption state, the item store, the
  // job-settings text, the job password, the numeric and then the string
  // telemetry map. Timed as "QOemPdev::~QOemPdev" when measurement is on.
  ~QOemPdev() override;
  QOemPdev(const QOemPdev&) = delete;
  QOemPdev& operator=(const QOemPdev&) = delete;

  // The getters read the bytes form and convert: text up to its first
  // 16-bit zero or the end of the bytes, a number from the first 4 bytes
  // (zero-extended when shorter). Absent: false, value emptied or 0.
  bool GetItem(LONG id, CQString& value) override;
  bool GetItem(LONG id, DWORD& value) override;
  bool GetItem(LONG id, ByteBuffer& value) override;
  // The number form of an item, 0 when it is absent.
  DWORD GetItemNumber(LONG id) {
    DWORD value = 0;
    GetItem(id, value);
    return value;
  }
  // The number form stores 4 bytes little-endian, the text form the UTF-16
  // code units and a 16-bit zero; both through the bytes form, the one
  // primitive setter. Storing item 1 then stores an empty item 22 through
  // the table of virtual operations: the saved list state belonged to the
  // devmode being replaced.
  void SetItem(LONG id, DWORD value) override;
  void SetItem(LONG id, const CQString& value) override;
  void SetItem(LONG id, const ByteBuffer& value) override;
  void ClearItems() override;
  // ResetPDEV: this (new) state takes the job over from the old one. The
  // two exchange their item stores and telemetry records; this one takes
  // the page counters, the paper facts, the layout state (keeping its own
  // first and third tray selection and fLayoutDone), the job-settings
  // members named below, the encryption decision and password, and the
  // old one's PDL encryption stream.
  void TakeOverJobFrom(QOemPdev& old);
  void ReservedOperation() override;

  // The four private escapes (QOemPdevEscapeCodes.h): store an item, ask
  // its size, read it, store the page count. Outside callers may store only
  // the ids of IsItemSettableFromOutside; any other id is refused with
  // QLV_ESC_ANSWER_FAILED and the store stays as it was. Another escape
  // answers QLV_ESC_ANSWER_NOT_HANDLED and changes nothing. The sizes and
  // pointers are the driver's escape call's, unchanged.
  ULONG HandleOemEscape(PDEVOBJ pdevobj, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);

  // Pages started since the last drawing call (StartPage raises it with
  // m_dwPageNumber; StartDoc, EndDoc and the drawing hooks zero it).
  DWORD m_dwPageCounterBase = 0;
  // The current page, 1 for the first page of the job; 0 before it.
  DWORD m_dwPageNumber = 0;
  // The driver's page-description-language capability mask (512 is
  // PostScript); the PostScript state sets it when it is built.
  ULONGLONG m_uiDriverCapabilities = 0;
  // The printer's product data, taken from the workflow object by
  // EnablePDEV; not owned.
  ProductData* m_pProductData = nullptr;
  QOemPdevPaperFacts m_oPaperFacts;
  QOemPdevLayoutState m_oLayoutState;
  TelemetryProperties m_oTelemetry;
  // The job body is to be encrypted; decided once per job.
  BYTE m_fPdlEncryptionEnabled = 0;
  BYTE m_fPdlEncryptionDecided = 0;
  // The password of the body's encryption and of secure print.
  CQString m_sJobPassword;

  // The job-settings block, in declaration order. ResetPDEV carries
  // m_fCollationWanted, m_fPdevHandlesCopies, m_dwJobCopies, the collate
  // value and tracked media size of m_adwJobSettings, the page-set
  // counts, m_dwTrackedSidesImaged to m_adwTrackedJobFeatures and
  // m_fLastPaperCustom to m_lPreviousPaperSize; not the rest.
  // Sixteen values; QOemPdevJobSetting names the three EnablePDEV fills.
  DWORD m_adwJobSettings[JOB_SETTING_COUNT] = {};
  BYTE m_fDriverCollation = 0;
  BYTE m_fCollationWanted = 0;
  // The plug-in makes the job's copies itself (driver collation is active).
  BYTE m_fPdevHandlesCopies = 0;
  DWORD m_dwJobCopies = 1;
  ULONGLONG m_ullPdlCapabilities = 0;
  // The page-set tracking of a driver-collated job: pages counted, pages in
  // the current set.
  DWORD m_dwPagesCounted = 0;
  DWORD m_dwPagesInSet = 0;
  // The job's sides imaged and N-up values as the set tracking read them.
  DWORD m_dwTrackedSidesImaged = 5420;
  DWORD m_dwTrackedNup = 7240;
  BYTE m_fTrackedBooklet = 0;
  DWORD m_adwTrackedJobFeatures[3] = {PDEV_VALUE_UNSPECIFIED, PDEV_VALUE_UNSPECIFIED, PDEV_VALUE_UNSPECIFIED};
  LONGLONG m_allSetTrackingWords[5] = {-1, 0, 0, 0, 0};
  // The last sheet's paper after a ResetDC: custom flag, size, length,
  // width; then the previous page's paper size.
  BYTE m_fLastPaperCustom = 0;
  LONG m_lLastPaperSize = -1;
  LONG m_lLastPaperLength = -1;
  LONG m_lLastPaperWidth = -1;
  LONG m_lPreviousPaperSize = -1;
  WORD m_wPaperChanged = 0;
  // The previous page's tray and media values, and the job's integer
  // feature 160 as the set tracking read it.
  DWORD m_adwLastPageValues[4] = {PDEV_VALUE_UNSPECIFIED, PDEV_VALUE_UNSPECIFIED, PDEV_VALUE_UNSPECIFIED,
                                  PDEV_VALUE_UNSPECIFIED};
  DWORD m_dwTrackedFeature160 = 100;
  CQString m_sJobSettingsText;
  // The printer's workflow library reports the walk-up workflow.
  BYTE m_fWalkUp = 0;
  DWORD m_adwWalkUpValues[3] = {PDEV_VALUE_UNSPECIFIED, PDEV_VALUE_UNSPECIFIED, PDEV_VALUE_UNSPECIFIED};
  BYTE m_fWalkUpDecided = 0;

  // The rotation rules' page-to-page state (the short-edge landscape
  // normalization). The first-page facts are taken on page 1; the last-page
  // facts at every page; the toggle of a two-sided job changes only when the
  // page number does. The last paper starts at 0 by 0, which no paper is, so
  // the first comparison reads a value that was set. The tray and media of
  // the current page are stored by the tray and media selection.
  DWORD m_eFirstPageDuplexClass = PDEV_VALUE_UNSPECIFIED;
  DWORD m_eFirstPageFeedEdge = PDEV_VALUE_UNSPECIFIED;
  DWORD m_eLastFeedEdge = PDEV_VALUE_UNSPECIFIED;
  bool m_fSefToggle = false;
  DWORD m_uiLastPageNumber = 0;
  DWORD m_uiLastPaperWidth = 0;
  DWORD m_uiLastPaperLength = 0;
  DWORD m_eCurrentMediaType = PDEV_VALUE_UNSPECIFIED;
  DWORD m_eLastMediaType = PDEV_VALUE_UNSPECIFIED;
  DWORD m_eCurrentTray = PDEV_VALUE_UNSPECIFIED;
  DWORD m_eLastTray = PDEV_VALUE_UNSPECIFIED;

  // The job's telemetry event at the end of a document, sent only when the
  // printer's device setting 1154 is 11287 and item 59 is absent: a record
  // that the job ticket did not fill gets "NumberCopies" (dmCopies of the
  // devmode in item 1, when item 1 holds a devmode); every record gets
  // "NumberPages" (m_dwPageNumber); then the record goes to the telemetry
  // helper. Whether the helper started is not looked at. The string
  // properties of a record the ticket did not fill are the telemetry
  // record's part and stay empty here.
  void SendTelemetry(HANDLE hPrinter);

  // The PDL encryption state, made with its initial values on the first
  // call; the same state afterwards. Throws std::bad_alloc when it cannot
  // be made.
  PDLEncryption* GetPdlEncryptionState();

  // The PDL encryption state; empty until first asked for.
  PdevOwnedPtr<PDLEncryption> m_pPdlEncryption = EmptyPdevOwned<PDLEncryption>();

 private:
  std::map<LONG, QlvSharedPtr<ByteBuffer>> m_mapItems;
};
