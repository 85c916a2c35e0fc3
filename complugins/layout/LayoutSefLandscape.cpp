// The short-edge landscape normalization: page by page, whether a landscape
// page fed short edge first must be turned so that the pages of a job come
// out the same way up. Page 1 records the first page's feed edge and duplex
// class; every page records the last page's facts; the toggle of a
// two-sided job alternates while paper, feed edge, tray and media stay as
// they were, and any change of them clears it.
#include "complugins/devmode/MsDevmodeFeatureAndValueTables.h"
#include "complugins/devmode/MsDevmodeValueMapper.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/layout/LayoutFeatureManager.h"
#include "complugins/layout/LayoutRotationInputs.h"
#include "complugins/pdev/QOemPdev.h"

using namespace layoutrotation;

namespace {

// The duplex class of the first page: feature 840, or derived from the
// sides imaged when 840 leaves it open.
DWORD FirstPageDuplexClass(DWORD eClass, DWORD eDuplex, bool fShortEdgeFeed) {
  if (eClass != VAL_CLASS_DERIVED && eClass != VAL_NOT_SET) return eClass;
  switch (eDuplex) {
    case VAL_ONE_SIDED:
    case VAL_LONG_EDGE_DUPLEX:
      return fShortEdgeFeed ? VAL_CLASS_SHORT : VAL_CLASS_LONG;
    case VAL_SHORT_EDGE_DUPLEX:
      return VAL_CLASS_SHORT;
    default:
      return VAL_NOT_SET;
  }
}

}  // namespace

bool LayoutFeatureManager::IsRotate180NeededForSefLandscape(bool fShortEdgeFeed, QDevmode& job,
                                                            MsDevmodeValueMapper& mapper, QOemPdev& pdev) {
  const DWORD eDuplex = mapper.GetMsOptionFeatureValue(FEAT_MS_INTERNAL_SIDES_IMAGED);
  DWORD eFirstOrientation = VAL_NOT_SET;
  if (!pdev.GetItem(QOEMPDEV_ITEM_FIRST_PAGE_ORIENTATION, eFirstOrientation)) eFirstOrientation = VAL_NOT_SET;
  const DWORD eFeed = GetFeedEdge(fShortEdgeFeed, job);
  const DWORD eOrientation = GetOrientation(job, mapper);
  const ULONGLONG paper = GetPaperSizeFromAttributeBytes(job, mapper);
  const DWORD dwWidth = static_cast<DWORD>(PaperWidthOf(paper));
  const DWORD dwLength = static_cast<DWORD>(PaperLengthOf(paper));
  const DWORD dwPage = pdev.m_dwPageNumber;
  const bool fTwoSided = eDuplex == VAL_LONG_EDGE_DUPLEX || eDuplex == VAL_SHORT_EDGE_DUPLEX;

  if (dwPage == 1) {
    pdev.m_eFirstPageFeedEdge = eFeed;
    pdev.m_eFirstPageDuplexClass = FirstPageDuplexClass(
        static_cast<DWORD>(job.GetOptionValueFromAttributeBytes(FEAT_DUPLEX_CLASS)), eDuplex, fShortEdgeFeed);
    pdev.SetItem(QOEMPDEV_ITEM_ROTATION_REBUILD, 1);
    pdev.SetItem(QOEMPDEV_ITEM_ROTATION_STATE, fShortEdgeFeed ? 1 : 0);
  } else if (dwPage >= 2) {
    if (fTwoSided) {
      if (dwPage != pdev.m_uiLastPageNumber) {
        const bool fSameAsLastPage = dwWidth == pdev.m_uiLastPaperWidth && dwLength == pdev.m_uiLastPaperLength &&
                                     eFeed == pdev.m_eLastFeedEdge && pdev.m_eCurrentTray == pdev.m_eLastTray &&
                                     pdev.m_eCurrentMediaType == pdev.m_eLastMediaType;
        pdev.m_fSefToggle = fSameAsLastPage ? !pdev.m_fSefToggle : false;
      }
      pdev.SetItem(QOEMPDEV_ITEM_ROTATION_REBUILD, 1);
    } else {
      pdev.SetItem(QOEMPDEV_ITEM_ROTATION_REBUILD, 0);
    }
  }

  bool fRotate = false;
  if (dwPage >= 2) {
    const bool fToggle = pdev.m_fSefToggle;
    const bool fSameOrientation = eOrientation == eFirstOrientation;
    const bool fOneSidedShortClass = eDuplex == VAL_ONE_SIDED && pdev.m_eFirstPageDuplexClass == VAL_CLASS_SHORT;
    if (eFeed == pdev.m_eFirstPageFeedEdge) {
      fRotate = !fSameOrientation && (eDuplex == VAL_SHORT_EDGE_DUPLEX || fOneSidedShortClass);
    } else if (eDuplex == VAL_SHORT_EDGE_DUPLEX) {
      fRotate = (eFeed == VAL_LONG_EDGE_FIRST && fToggle) || (eFeed == VAL_SHORT_EDGE_FIRST && !fToggle);
    } else if (fOneSidedShortClass) {
      fRotate = false;
    } else if (eFeed == VAL_LONG_EDGE_FIRST) {
      fRotate = (fSameOrientation && !fToggle) || (!fSameOrientation && fToggle);
    } else if (eFeed == VAL_SHORT_EDGE_FIRST) {
      fRotate = (fSameOrientation && fToggle) || (!fSameOrientation && !fToggle);
    }
  }

  pdev.m_eLastFeedEdge = eFeed;
  pdev.m_uiLastPaperWidth = dwWidth;
  pdev.m_uiLastPaperLength = dwLength;
  pdev.m_uiLastPageNumber = dwPage;
  pdev.m_eLastTray = pdev.m_eCurrentTray;
  pdev.m_eLastMediaType = pdev.m_eCurrentMediaType;
  return fRotate;
}
