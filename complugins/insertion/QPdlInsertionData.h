// QPdlInsertionData: the PDEV's list of insertion records. The generators
// run again whenever the job's settings may have changed; the list merges
// what they produce into the records it has, and at each PostScript
// injection point hands out, in list order, the records that are due there
// on the current page under their emission modes (PdlInsertion.h).
//
// Calling order at an injection point: optionally
// UpdateDevmodePaperSizeFromPSInjection, StartUpdate, any number of
// AddOrUpdateItem (and InvalidateItem), UpdateDone; then GetNextItemToEmit
// until it answers false. A call in the wrong state is a coding error: it is
// reported through the assertion handler and answers false without a change
// (UpdateDone alone is carried out anyway).
//
// States: 0 not built (at creation and after each document), 1 up to date,
// 2 updating, 4 rebuild requested (the next injection point runs the
// generators).
//
// The list also keeps the page sizes that applications announce in their
// own PostScript (captures), until the PDEV is deleted.
//
// Concurrency: used only on the driver's thread for the PDEV; no lock.
#pragma once

#include <list>
#include <vector>

#include "complugins/insertion/PageSizeCaptureTargets.h"
#include "complugins/insertion/PdlInsertion.h"
#include "outside/Brannel/Dimension.h"
#include "platform/WinTypes.h"

class QPdlInsertionData {
 public:
  enum ListState : DWORD {
    NOTBUILT = 0,
    UPTODATE = 1,
    UPDATINGLIST = 2,
    REBUILDREQUESTED = 4,
  };

  // A page size announced for a page.
  struct PageSizeCapture {
    DWORD dwPage = 0;
    Dimension width;
    Dimension length;
  };

  QPdlInsertionData();
  // Destroys the captures, then every record, then the list.
  ~QPdlInsertionData();
  QPdlInsertionData(const QPdlInsertionData&) = delete;
  QPdlInsertionData& operator=(const QPdlInsertionData&) = delete;

  // Begins an update: no record has changed yet.
  void StartUpdate();
  // Adds a record or merges it into the first stored record of the same
  // feature and point. True when a record was appended or a stored record's
  // bytes changed; false when nothing was stored or the bytes were the
  // same. Before the first complete update every record is appended; after
  // it a record of feature 0 is ignored.
  bool AddOrUpdateItem(const PdlInsertion& rPdl);
  // During an update: re-arms the first record of the feature at point
  // 5001. False (reported) when there is none.
  bool InvalidateItem(LONG iFeatUniqueId);
  // Ends the update and re-arms the records whose modes ask for it.
  void UpdateDone();

  // The next record due at the injection index on page dwPage, copied into
  // rPdl; false when none is due. Call it until it answers false, writing
  // each record as it comes.
  bool GetNextItemToEmit(DWORD dwInjectionIndex, PdlInsertion& rPdl, DWORD dwPage);
  // Whether a page-level record of the page setup (features 12, 46, 174,
  // 175, 193, or -1 past page 1) is still waiting to be written.
  bool HavePageLevelAttributesChangedAtPageSetup();

  // Keeps a page size announced for the page, when both lengths are finite,
  // above 0 and fit the devmode's 16-bit paper fields (1 to 32767 tenths of
  // a millimetre once rounded); anything else is reported and not kept, so
  // no later conversion can overflow. Answers whether it was kept.
  bool AddPageSizeCapture(DWORD dwPage, const Dimension& width, const Dimension& length);
  // The same, as the only size of the page: when kept, the sizes kept
  // before for the page are dropped and this one goes to the end; when not,
  // they stay.
  bool ReplacePageSizeCapture(DWORD dwPage, const Dimension& width, const Dimension& length);
  // Whether a page size was kept for the page.
  bool HasPageSizeCapture(DWORD dwPage) const;
  const std::vector<PageSizeCapture>& GetPageSizeCaptures() const { return m_vecPageSizeCaptures; }
  // Before an update: when the job's paper (dmPaperSize) is a custom size
  // and a page size was kept for page dwPage, gives the first such one to
  // the devmode mapping as the custom size. A missing devmode mapping is
  // reported and nothing is done.
  void UpdateDevmodePaperSizeFromPSInjection(PageSizeTypeQuery& featureServices, LONG lPaperSize,
                                             MsPaperSizeFeatureSetter* pMsFeatureManager, DWORD dwPage);

  // Pages per sheet (never 0: 0 is taken as 1) and whether the job is
  // duplex, written by the generators before each update.
  void SetPagesPerSheetAndDuplex(DWORD dwPagesPerSheet, bool fDuplex);
  DWORD GetPagesPerSheet() const { return m_dwPagesPerSheet; }
  bool IsDuplex() const { return m_fDuplex != 0; }

  ListState GetState() const { return m_eState; }
  bool IsInitialized() const { return m_fInitialized != 0; }
  // The StartPage hook's request to run the generators at the next
  // injection point.
  void RequestRebuild() { m_eState = REBUILDREQUESTED; }
  // ResetPDEV: takes over the old PDEV's records, state and initialized
  // flag, handing it this list's own, and then asks for a rebuild. The page
  // sizes, pages per sheet and duplex flag stay with each list.
  void TakeOverRecordsFrom(QPdlInsertionData& old);
  // EndDoc: every record destroyed, state 0, not initialized, 1 page per
  // sheet, simplex. The page sizes stay.
  void ResetForNextDocument();

 private:
  ListState m_eState = NOTBUILT;
  BYTE m_fInitialized = 0;
  BYTE m_fCommandsChanged = 0;
  std::list<PdlInsertion> m_lstItems;
  std::vector<PageSizeCapture> m_vecPageSizeCaptures;
  DWORD m_dwPagesPerSheet = 1;
  BYTE m_fDuplex = 0;
};
