// The folding order of the booklet's slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "complugins/booklet/BookletPasses.h"
#include "tests/support/BookletTestJobs.h"

namespace {

// Slots count from 1, so the page of slot n is at index n - 1 of the result.
std::vector<DWORD> Order(const BookletJobRecord& record, DWORD slots) {
  std::vector<DWORD> pages;
  for (DWORD slot = 1; slot <= slots; ++slot) pages.push_back(xGetPageForPagelet(&record, slots, slot));
  return pages;
}

TEST(BookletPageOrder, EverySlotCountGivesAPermutationWhoseSidesFoldTogether) {
  for (const BOOL rightToLeft : {FALSE, TRUE}) {
    BookletJobRecord record = testsupport::BookletTestRecord(true);
    record.rightToLeft = rightToLeft;
    // A folded sheet carries four pages, two on each side, so slot counts go up in fours.
    for (DWORD slots = 4; slots <= 64; slots += 4) {
      SCOPED_TRACE(testing::Message() << slots << " slots, right to left " << rightToLeft);
      const std::vector<DWORD> pages = Order(record, slots);
      std::vector<DWORD> sorted = pages;
      std::sort(sorted.begin(), sorted.end());
      std::vector<DWORD> expected(slots);
      // Comparing the sorted pages with 1 to `slots` shows in one step that no page is missing,
      // repeated or out of range.
      std::iota(expected.begin(), expected.end(), 1U);
      EXPECT_EQ(sorted, expected);
      // The two pages of a side face each other when the booklet is folded.
      for (DWORD side = 0; side < slots / 2; ++side) {
        // With 8 slots the sides are 8 1, 2 7, 6 3 and 4 5, and each pair adds up to 9.
        EXPECT_EQ(pages[2 * side] + pages[2 * side + 1], slots + 1) << "side " << side + 1;
      }
    }
  }
}

TEST(BookletPageOrder, KnownBookletsAndTheirMirrorImages) {
  struct Case {
    DWORD slots;
    BOOL rightToLeft;
    std::vector<DWORD> pages;
  };
  // Right to left swaps the two pages within each side and leaves the order of the sides alone: 8
  // 1 becomes 1 8, and 2 7 becomes 7 2.
  const Case cases[] = {
      {4, FALSE, {4, 1, 2, 3}},
      {8, FALSE, {8, 1, 2, 7, 6, 3, 4, 5}},
      {8, TRUE, {1, 8, 7, 2, 3, 6, 5, 4}},
      {12, FALSE, {12, 1, 2, 11, 10, 3, 4, 9, 8, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    BookletJobRecord record = testsupport::BookletTestRecord(true);
    record.rightToLeft = c.rightToLeft;
    EXPECT_EQ(Order(record, c.slots), c.pages) << c.slots << " slots, right to left " << c.rightToLeft;
  }
}

// A record made with FALSE is an eco job, where nothing is folded and slot n simply holds page n.
TEST(BookletPageOrder, EcoModeKeepsTheSlotOrder) {
  const BookletJobRecord record = testsupport::BookletTestRecord(false);
  EXPECT_EQ(Order(record, 4), (std::vector<DWORD>{1, 2, 3, 4}));
}

}  // namespace
