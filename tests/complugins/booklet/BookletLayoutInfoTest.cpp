// The booklet layout's answer to the job annotation: every page may carry
// it, and only page 1 is the booklet's opening page, whatever the job's
// page count and form.
#include <gtest/gtest.h>

#include "complugins/booklet/BookletLayoutInfo.h"

namespace {

TEST(BookletLayoutInfoTest, EveryPageMayCarryTheAnnotationAndOnlyPageOneOpensTheBooklet) {
  struct Case {
    DWORD totalPages;
    bool fSecondForm;
    DWORD page;
    bool fOnFirstSheet;
  };
  const Case cases[] = {
      {8, false, 1, true},  {8, false, 2, false}, {8, false, 8, false},          {8, true, 1, true},
      {8, true, 5, false},  {0, false, 0, false}, {1, false, 1, true},           {3, false, 4, false},
      {0xFFFFFFFF, false, 0xFFFFFFFF, false},
  };
  for (const Case& c : cases) {
    const BookletLayoutInfo layout(c.totalPages, c.fSecondForm);
    // Starts opposite to the expected answer, so that a flag left unset shows.
    bool fOnFirstSheet = !c.fOnFirstSheet;
    EXPECT_TRUE(layout.CanPrintAnnotation(c.page, fOnFirstSheet)) << "page " << c.page << " of " << c.totalPages;
    EXPECT_EQ(fOnFirstSheet, c.fOnFirstSheet) << "page " << c.page << " of " << c.totalPages;
  }
}

}  // namespace
