// Handing out the insertion records due at an injection point on a page,
// by each record's emission mode.
//
// Every call walks the list from its start, so records passed over before
// are looked at again; each rule is written so that looking again on the
// same page changes nothing.
#include "complugins/insertion/QPdlInsertionData.h"
#include "outside/Brannel/QelvoAssert.h"
#include "platform/PrinterPluginModel.h"

namespace {

// Whether a record of the point takes part at the injection index.
bool IsDueAtIndex(DWORD dwInsertionPoint, DWORD dwIndex) {
  if (dwInsertionPoint == dwIndex) return true;
  if (dwInsertionPoint == PDL_POINT_SETUP_AND_PAGE_SETUP) {
    return dwIndex == PSINJECT_BEGINSETUP || dwIndex == PSINJECT_BEGINPAGESETUP;
  }
  if (dwInsertionPoint == PDL_POINT_DOC_RESOURCES_OR_ORIENTATION) {
    return dwIndex == PSINJECT_DOCNEEDEDRES || dwIndex == PSINJECT_ORIENTATION;
  }
  return false;
}

// Whether page p begins a sheet (or a side) of `divisor` pages. Page 0,
// before the first page, counts only when every page begins one.
bool BeginsSheet(DWORD p, DWORD divisor) { return (p - 1) % divisor == 0; }

// The features whose page-setup records make the page-level attributes
// change.
bool IsPageLevelFeature(LONG feature) {
  return feature == 12 || feature == 46 || feature == 174 || feature == 175 || feature == 193;
}

enum class Visit { Pass, Emit };

// The outcome of one record's rule at a visit: whether the record is
// written, and the changes the rule makes only after the record is handed
// out (the copy handed out does not carry them).
struct VisitResult {
  Visit visit = Visit::Pass;
  BYTE fEmittedAfter = 0;
  BYTE fIgnoreEmodeChangeAfter = 0;
  bool fSetEmittedAfter = false;
  bool fSetIgnoreAfter = false;
};

// Mode 5/6 (cancelled by an early visit) and 13/14 (not cancelled): once, on
// page `firstPage` or later.
VisitResult OnceFromPage(PdlInsertion& item, DWORD p, DWORD firstPage, bool fEarlyVisitCancels) {
  VisitResult result;
  if (item.dwLastPage == p || p < firstPage) {
    item.dwLastPage = p;
    if (fEarlyVisitCancels) item.fEmitted = 1;
  } else if (item.fEmitted == 0) {
    item.dwLastPage = p;
    result.visit = Visit::Emit;
    result.fSetEmittedAfter = true;
    result.fEmittedAfter = 1;
  } else {
    item.dwLastPage = p;
  }
  return result;
}

// Modes 11 and 12: the first page of each sheet (or side) from page 2 on,
// not at the first look after an update.
VisitResult EverySheetFromPage2(PdlInsertion& item, DWORD p, DWORD divisor) {
  VisitResult result;
  if (item.dwLastPage != p && BeginsSheet(p, divisor) && p > 1) {
    item.dwLastPage = p;
    if (item.fFreshFromUpdate == 0) {
      item.fEmitted = 1;
      result.visit = Visit::Emit;
    } else {
      item.fFreshFromUpdate = 0;
    }
  } else {
    item.dwLastPage = p;
    item.fFreshFromUpdate = 0;
  }
  return result;
}

// Applies the record's mode at page p with N and N2 pages per sheet.
VisitResult ApplyMode(PdlInsertion& item, DWORD p, DWORD n, DWORD n2) {
  VisitResult result;
  switch (item.eMode) {
    case PDL_EMIT_ONCE_FROM_PAGE_2:
      return OnceFromPage(item, p, 2, true);
    case PDL_EMIT_ONCE_FROM_PAGE_3:
      return OnceFromPage(item, p, 3, true);
    case PDL_EMIT_ONCE_FROM_PAGE_2_KEPT:
      return OnceFromPage(item, p, 2, false);
    case PDL_EMIT_ONCE_FROM_PAGE_3_KEPT:
      return OnceFromPage(item, p, 3, false);
    case PDL_EMIT_EVERY_PAGE:
      if (item.dwLastPage != p) {
        item.dwLastPage = p;
        result.visit = Visit::Emit;
      }
      return result;
    case PDL_EMIT_EVERY_SHEET:
      if (item.dwLastPage == p) return result;
      item.dwLastPage = p;
      if (BeginsSheet(p, n2)) {
        item.fEmitted = 1;
        result.visit = Visit::Emit;
      }
      return result;
    case PDL_EMIT_FIRST_PAGE:
      if (item.dwLastPage != p && p == 1) {
        item.dwLastPage = 1;
        result.visit = Visit::Emit;
      }
      return result;
    case PDL_EMIT_EVERY_PAGE_FROM_PAGE_2:
      if (item.dwLastPage != p && p >= 2) {
        item.dwLastPage = p;
        result.visit = Visit::Emit;
      }
      return result;
    case PDL_EMIT_EVERY_SIDE_FROM_PAGE_2:
      return EverySheetFromPage2(item, p, n);
    case PDL_EMIT_EVERY_SHEET_FROM_PAGE_2:
      return EverySheetFromPage2(item, p, n2);
    case PDL_EMIT_ONCE_PER_PAGE_REARMED_BY_CHANGE:
      if (item.dwLastPage != p && item.fEmitted == 0) {
        item.dwLastPage = p;
        result.visit = Visit::Emit;
        result.fSetEmittedAfter = result.fSetIgnoreAfter = true;
        result.fEmittedAfter = result.fIgnoreEmodeChangeAfter = 1;
      } else {
        item.dwLastPage = p;
      }
      return result;
    default:
      // Modes 1 to 4, and a mode out of range (stored as reported): once.
      if (item.fEmitted == 0) {
        item.fEmitted = 1;
        result.visit = Visit::Emit;
        result.fSetIgnoreAfter = true;
        result.fIgnoreEmodeChangeAfter = 1;
      }
      return result;
  }
}

}  // namespace

bool QPdlInsertionData::GetNextItemToEmit(DWORD dwInjectionIndex, PdlInsertion& rPdl, DWORD dwPage) {
  if (!Q_ASSERT(m_eState != UPDATINGLIST,
                u"Coding error: GetNextItemToEmit() may not be called between StartUpdate() and UpdateDone(), while "
                u"the list is being updated")) {
    return false;
  }
  const DWORD n = m_dwPagesPerSheet;
  const DWORD n2 = m_fDuplex ? 2 * n : n;
  for (PdlInsertion& item : m_lstItems) {
    if (!IsDueAtIndex(item.dwInsertionPoint, dwInjectionIndex)) continue;
    const VisitResult result = ApplyMode(item, dwPage, n, n2);
    if (result.visit != Visit::Emit) continue;
    rPdl = item;
    if (result.fSetEmittedAfter) item.fEmitted = result.fEmittedAfter;
    if (result.fSetIgnoreAfter) item.fIgnoreEmodeChange = result.fIgnoreEmodeChangeAfter;
    return true;
  }
  return false;
}

bool QPdlInsertionData::HavePageLevelAttributesChangedAtPageSetup() {
  if (!Q_ASSERT(m_eState != UPDATINGLIST,
                u"Coding error: HavePageLevelAttributesChangedAtPageSetup() may not be called between StartUpdate() "
                u"and UpdateDone(), while the list is being updated")) {
    return false;
  }
  for (const PdlInsertion& item : m_lstItems) {
    if (item.dwInsertionPoint != PSINJECT_BEGINPAGESETUP && item.dwInsertionPoint != PDL_POINT_SETUP_AND_PAGE_SETUP) {
      continue;
    }
    if (item.fEmitted != 0) continue;
    if (IsPageLevelFeature(item.iFeatUniqueId) || (item.iFeatUniqueId == -1 && item.dwLastPage != 1)) return true;
  }
  return false;
}
