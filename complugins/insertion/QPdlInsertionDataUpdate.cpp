// Updating the insertion list: the generators' records merged into the
// stored ones by feature and insertion point, and the re-arming of records
// when an update ends.
#include "complugins/insertion/QPdlInsertionData.h"
#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"

namespace {

// The point InvalidateItem looks at.
constexpr DWORD INVALIDATE_POINT = PDL_POINT_SETUP_AND_PAGE_SETUP;

bool SameBytes(const ByteBuffer& a, const ByteBuffer& b) { return a.size() == b.size() && a == b; }

}  // namespace

// Clears the change flag so that UpdateDone() judges only this round, and opens the list:
// AddOrUpdateItem() and InvalidateItem() refuse to work in any other state.
void QPdlInsertionData::StartUpdate() {
  m_fCommandsChanged = 0;
  m_eState = UPDATINGLIST;
  Q_TRACE(DebugMessageCategory::DETAIL, u"~~~Starting PDL insertion command list update. (m_fInitialized=%u)",
          static_cast<DWORD>(m_fInitialized));
}

// Answers true when the record was appended or its bytes differ from the stored ones, false when
// nothing changed or the record was refused. The stored record is found by feature and insertion
// point together, and the incoming record's mode decides how much of it is overwritten.
bool QPdlInsertionData::AddOrUpdateItem(const PdlInsertion& rPdl) {
  if (!Q_ASSERT(m_eState == UPDATINGLIST,
                u"Coding error: AddOrUpdateItem() may only be called between StartUpdate() and UpdateDone()")) {
    return false;
  }
  Q_ASSERT(PdlInsertion::_eLowerLimit < rPdl.eMode && rPdl.eMode < PdlInsertion::_eUpperLimit,
           u"eMode value, %u, is out of range!", rPdl.eMode);

  // The first build takes every record as it comes.
  if (!m_fInitialized) {
    // No search for duplicates here: two records with the same feature and point both stay, and
    // later updates reach only the first of them.
    m_lstItems.push_back(rPdl);
    return true;
  }
  // Once the first build is over, a record with feature id 0 is refused, while the first build
  // still accepts it.
  if (rPdl.iFeatUniqueId == 0) return false;

  // Both keys must match: feature 5 at point 1 and feature 5 at point 2 are separate records.
  auto pIter = m_lstItems.begin();
  while (pIter != m_lstItems.end() &&
         (pIter->iFeatUniqueId != rPdl.iFeatUniqueId || pIter->dwInsertionPoint != rPdl.dwInsertionPoint)) {
    ++pIter;
  }
  if (pIter == m_lstItems.end()) {
    m_lstItems.push_back(rPdl);
    return true;
  }

  // The permission to change the mode is read from the stored record, not from the incoming one.
  const bool fIgnoreEmodeChange = pIter->fIgnoreEmodeChange != 0;
  Q_ASSERT(((fIgnoreEmodeChange == false && pIter->eMode == rPdl.eMode) || fIgnoreEmodeChange),
           u"Coding error: It is not valid to change the rendering mode (eMode) of a PDL insertion command once the "
           u"command has been added to the list.");

  // Compared before the switch, because afterwards the stored bytes may already be the new ones.
  const bool changed = !SameBytes(pIter->oPdl, rPdl.oPdl);
  // Replaces the stored record, keeping the page its rule last looked at,
  // armed again.
  auto replace = [&]() {
    // The assignment overwrites the whole record, so the page has to be saved first.
    const DWORD dwLastPage = pIter->dwLastPage;
    *pIter = rPdl;
    pIter->fEmitted = 0;
    pIter->dwLastPage = dwLastPage;
    pIter->fFreshFromUpdate = 0;
  };

  switch (rPdl.eMode) {
    case PDL_EMIT_ONCE:
    case PDL_EMIT_ONCE_REARMED_BY_ANY_CHANGE:
      // Only the bytes are taken over. fEmitted stays, so a record already sent is not sent again
      // through this step; for the second mode UpdateDone() decides on re-arming.
      pIter->oPdl = rPdl.oPdl;
      pIter->fFreshFromUpdate = 0;
      break;
    case PDL_EMIT_ONCE_REARMED_BY_EVERY_UPDATE:
    case PDL_EMIT_EVERY_PAGE:
    case PDL_EMIT_FIRST_PAGE:
    case PDL_EMIT_EVERY_PAGE_FROM_PAGE_2:
    case PDL_EMIT_EVERY_SIDE_FROM_PAGE_2:
    case PDL_EMIT_EVERY_SHEET_FROM_PAGE_2:
      // Replaced even when the bytes are equal, so the record is armed again and its other fields
      // are renewed too.
      replace();
      break;
    case PDL_EMIT_ONCE_REARMED_BY_CHANGE:
    case PDL_EMIT_ONCE_FROM_PAGE_2:
    case PDL_EMIT_ONCE_FROM_PAGE_3:
    case PDL_EMIT_ONCE_FROM_PAGE_2_KEPT:
    case PDL_EMIT_ONCE_FROM_PAGE_3_KEPT:
    case PDL_EMIT_ONCE_PER_PAGE_REARMED_BY_CHANGE:
      // With equal bytes the stored record is left wholly alone, including fEmitted, so repeating
      // the same command does not arm it here.
      if (changed) replace();
      break;
    default:
      // A mode-8 record, or a mode out of range, cannot be updated: the
      // stored record stays, and so nothing changed.
      Q_UNREACHABLE(u"Switch statement does not have a case for PdlInsertion::eMode=%u", rPdl.eMode);
      return false;
  }
  // Only ever set during a round: one changed record is enough, and later unchanged ones do not
  // clear it.
  if (changed) m_fCommandsChanged = 1;
  return changed;
}

// Arms a stored record again without touching its bytes. It does not set m_fCommandsChanged, so
// records re-armed by any change are unaffected by it. Only the first match at the one fixed point
// is armed.
bool QPdlInsertionData::InvalidateItem(LONG iFeatUniqueId) {
  if (!Q_ASSERT(m_eState == UPDATINGLIST,
                u"Coding error: InvalidateItem() may only be called between StartUpdate() and UpdateDone(), "
                u"while the list is being updated")) {
    return false;
  }
  bool fFound = false;
  for (PdlInsertion& item : m_lstItems) {
    if (item.iFeatUniqueId == iFeatUniqueId && item.dwInsertionPoint == INVALIDATE_POINT) {
      item.fEmitted = 0;
      fFound = true;
      break;
    }
  }
  Q_ASSERT(fFound, u"No PDL insertion data entry found for iFeatUniqueId=%d, dwInsertionPoint=%u", iFeatUniqueId,
           INVALIDATE_POINT);
  return fFound;
}

void QPdlInsertionData::UpdateDone() {
  Q_ASSERT(m_eState == UPDATINGLIST,
           u"Coding error: UpdateDone() was called without a matching StartUpdate() having been called (but it will "
           u"be executed anyway.)");
  Q_TRACE(DebugMessageCategory::DETAIL, u"~~~Entering UpdateDone. Did command(s) change?=%u",
          static_cast<DWORD>(m_fCommandsChanged));
  for (PdlInsertion& item : m_lstItems) {
    item.fFreshFromUpdate = 1;
    switch (item.eMode) {
      case PDL_EMIT_ONCE_REARMED_BY_EVERY_UPDATE:
      case PDL_EMIT_ONCE_FROM_PAGE_2:
      case PDL_EMIT_ONCE_FROM_PAGE_3:
      case PDL_EMIT_EVERY_SIDE_FROM_PAGE_2:
      case PDL_EMIT_EVERY_SHEET_FROM_PAGE_2:
      case PDL_EMIT_ONCE_FROM_PAGE_2_KEPT:
      case PDL_EMIT_ONCE_FROM_PAGE_3_KEPT:
        // These modes are armed by the update itself, even if no record's bytes changed.
        item.fEmitted = 0;
        break;
      case PDL_EMIT_ONCE_REARMED_BY_ANY_CHANGE:
        // Looks at the whole list's flag, so a change in one feature's bytes arms this record
        // although its own are the same.
        if (m_fCommandsChanged) item.fEmitted = 0;
        break;
      default:
        // The remaining modes keep the fEmitted that the merge or InvalidateItem() left.
        break;
    }
    Q_TRACE(DebugMessageCategory::DETAIL, u"~~~~~~Feature=%d, eMode=%u, dwInsertionPoint=%u", item.iFeatUniqueId,
            item.eMode, item.dwInsertionPoint);
  }
  m_eState = UPTODATE;
  // Ends the first build: from the next round on, AddOrUpdateItem() merges instead of appending
  // blindly. The change flag is cleared only now because the loop above reads it.
  m_fInitialized = 1;
  m_fCommandsChanged = 0;
  Q_TRACE(DebugMessageCategory::DETAIL, u"~~~UpdateDone(): Finished PDL insertion command list update.");
}
