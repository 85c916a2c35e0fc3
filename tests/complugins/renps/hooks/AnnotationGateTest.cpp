// Which pages get the job annotation: the job identification values, one
// page per sheet with and without a booklet, each N-up value in the
// spooler and outside it, and the spooler's two page counts.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "complugins/renps/hooks/AnnotationGate.h"

namespace {

using annotation::AnnotationPageFacts;

constexpr LONG UNSET = 5001;
constexpr LONG START_SHEET = 10184;
constexpr LONG FIRST_SHEET = 10185;
constexpr LONG EVERY_PAGE = 10186;

TEST(AnnotationGateTest, OnlyUnsetAndStartSheetIdentificationWantNoAnnotation) {
  for (const LONG value : std::initializer_list<LONG>{UNSET, START_SHEET}) {
    EXPECT_FALSE(annotation::IsAnnotationWanted(value)) << value;
  }
  for (const LONG value : std::initializer_list<LONG>{FIRST_SHEET, EVERY_PAGE, 10343, 0, -1}) {
    EXPECT_TRUE(annotation::IsAnnotationWanted(value)) << value;
  }
}

struct GateCase {
  const char* name;
  LONG identification;
  LONG nup;
  bool fBooklet;
  bool fSpooler;
  DWORD totalPages;
  DWORD pagesPrinted;
  std::vector<DWORD> pagesWithAnnotation;  // of pages 1 to lastPage
  DWORD lastPage;
};

TEST(AnnotationGateTest, PagesThatGetTheAnnotation) {
  const GateCase cases[] = {
      // One page per sheet (or unset), no booklet.
      {"first sheet, N-up unset", FIRST_SHEET, 5001, false, false, 0, 0, {1}, 5},
      {"first sheet, 1-up, spooler", FIRST_SHEET, 7240, false, true, 5, 0, {1}, 5},
      {"every page, 1-up", EVERY_PAGE, 7240, false, false, 0, 0, {1, 2, 3, 4, 5}, 5},
      {"10343, N-up unset, spooler", 10343, 5001, false, true, 5, 0, {1, 2, 3, 4, 5}, 5},
      // Booklet: asked of the booklet layout in the spooler only.
      {"booklet in the spooler, first sheet", FIRST_SHEET, 7240, true, true, 8, 0, {1}, 8},
      {"booklet in the spooler, every page", EVERY_PAGE, 5001, true, true, 8, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 8},
      {"booklet outside the spooler, first sheet", FIRST_SHEET, 7240, true, false, 0, 0, {1}, 4},
      {"booklet outside the spooler, every page", EVERY_PAGE, 7240, true, false, 0, 0, {1, 2, 3, 4}, 4},
      // N-up in the spooler.
      {"4-up, spooler, 6 pages", EVERY_PAGE, 7242, false, true, 6, 0, {4}, 6},
      {"4-up, spooler, first sheet, 6 pages", FIRST_SHEET, 7242, false, true, 6, 0, {4}, 8},
      {"4-up, spooler, one page", EVERY_PAGE, 7242, false, true, 1, 0, {1}, 1},
      {"4-up, spooler, one page, first sheet", FIRST_SHEET, 7242, false, true, 1, 0, {1, 2, 3}, 3},
      {"4-up, spooler, one page printed", EVERY_PAGE, 7242, false, true, 0, 1, {1, 2, 3}, 3},
      {"4-up, spooler, TotalPages 1 of 4", EVERY_PAGE, 7242, false, true, 1, 3, {1, 2, 3, 4, 5}, 5},
      {"4-up, spooler, TotalPages 1 of 4, first sheet", FIRST_SHEET, 7242, false, true, 1, 3, {4}, 5},
      {"2-up, spooler, 5 pages", EVERY_PAGE, 7241, false, true, 5, 0, {2, 4}, 5},
      {"6-up, spooler", EVERY_PAGE, 7243, false, true, 20, 0, {6, 12, 18}, 20},
      {"9-up, spooler", EVERY_PAGE, 7244, false, true, 20, 0, {9, 18}, 20},
      {"16-up, spooler", EVERY_PAGE, 7245, false, true, 40, 0, {16, 32}, 40},
      {"16-up, spooler, first sheet", FIRST_SHEET, 7245, false, true, 40, 0, {16}, 40},
      // N-up outside the spooler: the job's length is not known yet.
      {"2-up outside, first sheet", FIRST_SHEET, 7241, false, false, 0, 0, {1, 2}, 5},
      {"2-up outside, every page", EVERY_PAGE, 7241, false, false, 0, 0, {1, 2, 3, 4, 5}, 5},
      {"9-up outside, first sheet", FIRST_SHEET, 7244, false, false, 3, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 11},
      // A booklet flag does not change an N-up job's rule.
      {"2-up booklet, spooler", EVERY_PAGE, 7241, true, true, 4, 0, {2, 4}, 4},
      // Other N-up values: no gate at all.
      {"N-up 7246", FIRST_SHEET, 7246, false, true, 5, 0, {1, 2, 3}, 3},
      {"N-up 7239", FIRST_SHEET, 7239, true, true, 5, 0, {1, 2, 3}, 3},
  };
  for (const GateCase& c : cases) {
    std::vector<DWORD> pages;
    for (DWORD page = 1; page <= c.lastPage; ++page) {
      AnnotationPageFacts facts;
      facts.eJobIdentification = c.identification;
      facts.eNup = c.nup;
      facts.fBooklet = c.fBooklet;
      facts.fSpooler = c.fSpooler;
      facts.dwTotalPages = c.totalPages;
      facts.dwPagesPrinted = c.pagesPrinted;
      facts.dwPage = page;
      if (annotation::IsAnnotationPage(facts)) pages.push_back(page);
    }
    EXPECT_EQ(pages, c.pagesWithAnnotation) << c.name;
  }
}

TEST(AnnotationGateTest, PageCountsAtTheirLimitsDoNotWrap) {
  AnnotationPageFacts facts;
  facts.eJobIdentification = EVERY_PAGE;
  facts.eNup = 7242;
  facts.fSpooler = true;
  // A sum that would wrap to 1 in 32 bits is not a one-page job.
  facts.dwTotalPages = 0xFFFFFFFF;
  facts.dwPagesPrinted = 2;
  facts.dwPage = 3;
  EXPECT_FALSE(annotation::IsAnnotationPage(facts));
  facts.eNup = 7240;
  facts.fBooklet = true;
  facts.eJobIdentification = FIRST_SHEET;
  facts.dwPage = 1;
  EXPECT_TRUE(annotation::IsAnnotationPage(facts));
}

}  // namespace
