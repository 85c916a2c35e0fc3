// The orientation a page takes on the sheet: turned by the two- and six-up
// layouts, turned back by a sheet wider than long, kept by the others.
#include <gtest/gtest.h>

#include "outside/Fenlow/MediaUtilities.h"

namespace {

constexpr int P = 5010;
constexpr int L = 5011;

TEST(MediaUtilities, TurnsForTwoAndSixUpUnlessTheSheetLiesAcross) {
  struct Row {
    int orientation;
    int nup;
    LONG width;
    LONG length;
    int expected;
  };
  const Row rows[] = {
      {P, 7241, 2100, 2970, L}, {L, 7241, 2100, 2970, P}, {P, 7243, 2100, 2970, L}, {L, 7243, 2100, 2970, P},
      {L, 7243, 2970, 2100, L}, {P, 7241, 2970, 2100, P},
      // A square sheet is not wider than long: the layout turns the page.
      {L, 7241, 2100, 2100, P},
      // One, four, nine and sixteen pages per sheet, and an unset value.
      {L, 7240, 2100, 2970, L}, {P, 7242, 2100, 2970, P}, {L, 7244, 2100, 2970, L}, {P, 7245, 2100, 2970, P},
      {L, 5001, 2100, 2970, L},
      // Not an orientation: answered as given.
      {5001, 7241, 2100, 2970, 5001},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(MediaUtilities::GetEffectiveOrientation(row.orientation, row.nup, 5110, row.width, row.length),
              row.expected)
        << row.orientation << " " << row.nup << " " << row.width << "x" << row.length;
  }
}

TEST(MediaUtilities, PlacementKindDoesNotChangeTheAnswer) {
  for (int placement : {0, 5110, 5111, -1}) {
    EXPECT_EQ(MediaUtilities::GetEffectiveOrientation(L, 7243, placement, 2100, 2970), P) << placement;
  }
}

}  // namespace
