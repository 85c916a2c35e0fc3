/*
 * Answers whether an annotation may print, and flags page 1.
 */
#include "complugins/booklet/BookletLayoutInfo.h"

bool BookletLayoutInfo::CanPrintAnnotation(DWORD dwPage, bool& fOnFirstSheet) const {
  fOnFirstSheet = dwPage == 1;
  return true;
}
