/*
 * Swaps portrait and landscape for two-up and six-up layouts unless the sheet is wider than long.
 */
#include "outside/Fenlow/MediaUtilities.h"

int MediaUtilities::GetEffectiveOrientation(int orientation, int nNup, int /*placement*/, LONG paperWidth,
                                            LONG paperLength) {
  if (orientation != ORIENTATION_PORTRAIT && orientation != ORIENTATION_LANDSCAPE) return orientation;
  const bool fTurnedByLayout = nNup == NUP_TWO_PAGES || nNup == NUP_SIX_PAGES;
  // A square sheet does not count as across: 5010 with 7241 on 100 by 100 gives 5011.
  const bool fSheetAcross = paperWidth > paperLength;
  if (!fTurnedByLayout || fSheetAcross) return orientation;
  return orientation == ORIENTATION_PORTRAIT ? ORIENTATION_LANDSCAPE : ORIENTATION_PORTRAIT;
}
