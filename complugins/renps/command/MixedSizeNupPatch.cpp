/*
 * Answers, for each record just taken, whether the patch goes before it, and remembers in
 * m_fDecided that a due answer was given.
 */
#include "complugins/renps/command/MixedSizeNupPatch.h"

bool MixedSizeNupPatch::IsTrigger(LONG featureId) {
  switch (featureId) {
    case 12:
    case 46:
    case 174:
    case 175:
    case 193:
      return true;
    default:
      return false;
  }
}

bool MixedSizeNupPatch::IsDueBefore(const PdlInsertion& record, QPdlInsertionData& list, DWORD dwPage) {
  if (!IsTrigger(record.iFeatUniqueId)) return false;
  const bool fLaterPageOfSetupRecord = record.dwInsertionPoint == PDL_POINT_SETUP_AND_PAGE_SETUP && dwPage != 1;
  // Once m_fDecided is set the list is not asked again, so on page 1 a second triggering record
  // gets no patch.
  const bool fFirstChange = !m_fDecided && list.HavePageLevelAttributesChangedAtPageSetup();
  if (!fLaterPageOfSetupRecord && !fFirstChange) return false;
  m_fDecided = true;
  return true;
}
