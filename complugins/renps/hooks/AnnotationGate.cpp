#include "complugins/renps/hooks/AnnotationGate.h"

#include <cstdint>

#include "complugins/booklet/BookletLayoutInfo.h"
#include "complugins/devmode/PagesPerSheet.h"

namespace annotation {

namespace {

bool OnePagePerSheet(const AnnotationPageFacts& facts) {
  const bool fFirstSheetOnly = facts.eJobIdentification == JOB_IDENTIFICATION_FIRST_SHEET;
  if (facts.fBooklet && facts.fSpooler) {
    // The sum is the job's length; it cannot pass 32 bits for a real job,
    // and is held at the largest count if a spooler ever says so.
    const std::uint64_t total = std::uint64_t{facts.dwTotalPages} + facts.dwPagesPrinted;
    const BookletLayoutInfo layout(total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(total), false);
    bool fOnFirstSheet = false;
    if (!layout.CanPrintAnnotation(facts.dwPage, fOnFirstSheet)) return false;
    return !fFirstSheetOnly || fOnFirstSheet;
  }
  return !fFirstSheetOnly || facts.dwPage == 1;
}

bool SeveralPagesPerSheet(const AnnotationPageFacts& facts, DWORD pagesPerSheet) {
  const bool fFirstSheetOnly = facts.eJobIdentification == JOB_IDENTIFICATION_FIRST_SHEET;
  if (!facts.fSpooler) return !(fFirstSheetOnly && facts.dwPage > pagesPerSheet);
  if (std::uint64_t{facts.dwTotalPages} + facts.dwPagesPrinted == 1) return true;
  if (fFirstSheetOnly) return facts.dwPage == pagesPerSheet;
  if (facts.dwTotalPages == 1) return true;
  return facts.dwPage % pagesPerSheet == 0;
}

}  // namespace

bool IsAnnotationWanted(LONG eJobIdentification) {
  return eJobIdentification != JOB_IDENTIFICATION_UNSPECIFIED && eJobIdentification != JOB_IDENTIFICATION_START_SHEET;
}

bool IsAnnotationPage(const AnnotationPageFacts& facts) {
  if (facts.eNup == NUP_UNSPECIFIED || facts.eNup == NUP_1) return OnePagePerSheet(facts);
  if (facts.eNup >= NUP_2 && facts.eNup <= NUP_16) {
    return SeveralPagesPerSheet(facts, GetPagesPerSheet(static_cast<DWORD>(facts.eNup)));
  }
  return true;
}

}  // namespace annotation
