// The staple and punch group on a data model: each position word written
// as its finishing value, tab stock, the punch position items, and the
// products the group leaves alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "complugins/ticket/FinishingGroups.h"
#include "tests/complugins/ticket/FinishingTestModel.h"

namespace {

using tickettest::FinishingModel;
using tickettest::MakeProduct;
using tickettest::ProductSwitches;

// Orientation values handed to the group as the effective orientation. The sheet sizes below are
// in tenths of a millimetre, width before height: A4 is 210 by 297 mm, and the letter tab sheet at
// 2286 by 2794 is 9 by 11 inches, one inch wider than letter paper.
constexpr int PORTRAIT = 5010;
constexpr int LANDSCAPE = 5011;
constexpr ticket::FinishingSheetSize A4{2100, 2970};
constexpr ticket::FinishingSheetSize A3{2970, 4200};
constexpr ticket::FinishingSheetSize A5{1480, 2100};
constexpr ticket::FinishingSheetSize LETTER_TAB{2286, 2794};
constexpr ticket::FinishingSheetSize A4_TAB{2230, 2970};

// Gathers what the group is told about the job. The tests below vary the sheet, the orientation
// and option 840 and leave sides at its default, so they run with 5421.
ticket::FinishingJobFacts Facts(ticket::FinishingSheetSize sheet, int orientation, int option840, int sides = 5421) {
  ticket::FinishingJobFacts facts;
  facts.sheet = sheet;
  facts.effectiveOrientation = orientation;
  facts.option840 = option840;
  facts.sides = sides;
  return facts;
}

// Runs one finishing value through the group per row. A row whose expected value equals its start
// value covers either a position that keeps the number or a case where no position applies.
TEST(StapleAndPunchPositions, EachStapleWordBecomesItsValue) {
  struct Row {
    const char* what;
    int value;
    ticket::FinishingSheetSize sheet;
    int orientation;
    int option840;
    int expected;
  };
  // Sheet, orientation and option 840 pick the value together: 6285 on landscape A4 with 9843
  // becomes 6291, but on landscape A3 with 5001 it becomes 6294. 11257 and 11260 have results of
  // their own: where 6254 turns into 6255, 11257 turns into 11258.
  const Row rows[] = {
      {"TOPLEFT", 6254, A4, PORTRAIT, 9842, 6254},
      {"TOPLEFT keeps 11257", 11257, A4, PORTRAIT, 9842, 11257},
      {"BOTTOMLEFT without option", 6254, A4, LANDSCAPE, 5001, 6254},
      {"BOTTOMLEFT without option keeps 11257", 11257, A4, LANDSCAPE, 5001, 11257},
      {"BOTTOMLEFT with option", 6254, A4, LANDSCAPE, 9842, 6255},
      {"BOTTOMLEFT with option, 11257", 11257, A4, LANDSCAPE, 9843, 11258},
      {"LEFTDUAL", 6258, A5, PORTRAIT, 5001, 6258},
      {"LEFTDUAL keeps 11260", 11260, A5, LANDSCAPE, 5001, 11260},
      {"TOPDUAL", 6258, A3, PORTRAIT, 5001, 6259},
      {"TOPDUAL, 11260", 11260, A3, PORTRAIT, 5001, 11259},
      {"BOTTOMDUAL", 6258, A3, LANDSCAPE, 5001, 6261},
      {"BOTTOMDUAL, 11260", 11260, A3, LANDSCAPE, 5001, 11261},
      {"LEFTQUAD", 6285, A4, LANDSCAPE, 9843, 6291},
      {"TOPQUAD", 6285, A3, PORTRAIT, 5001, 6292},
      {"BOTTOMQUAD", 6285, A3, LANDSCAPE, 5001, 6294},
      {"LEFTMULTI", 6295, A4, PORTRAIT, 9842, 6295},
      {"TOPMULTI", 6295, A4, PORTRAIT, 9843, 6296},
      {"BOTTOMMULTI", 6295, A4, LANDSCAPE, 9843, 6298},
      {"no word: option outside the three", 6258, A4, PORTRAIT, 9850, 6258},
      {"no word: multi", 6295, A4, LANDSCAPE, 5001, 6295},
      {"not a staple", 6273, A3, LANDSCAPE, 9843, 6273},
  };
  const ProductData product = MakeProduct({});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new model for each row, because the group rewrites the list in place and a value left by
    // the row before would become the next input.
    FinishingModel model;
    model.SetFinishings({row.value});
    ticket::ApplyStapleAndPunchPositions(model.Services(), &product,
                                         Facts(row.sheet, row.orientation, row.option840));
    // Compares the whole list, so an appended item would fail the row as well as a wrong value.
    EXPECT_EQ(model.Finishings(), std::vector<int>{row.expected});
  }
}

TEST(StapleAndPunchPositions, DualStapleOnTabStockOfALongEdgeOnlyProductStaysLeftDual) {
  struct Row {
    const char* what;
    bool fLefOnly;
    ticket::FinishingSheetSize sheet;
    int value;
    int orientation;
    int expected;
  };
  // The first and fifth rows differ in the product flag alone: letter tab, 6258, portrait gives
  // 6258 with the flag and 6259 without it. The last row swaps width and height, and the top edge
  // applies again.
  const Row rows[] = {
      {"letter tab, top", true, LETTER_TAB, 6258, PORTRAIT, 6258},
      {"letter tab, bottom, 11260", true, LETTER_TAB, 11260, LANDSCAPE, 11260},
      {"A4 tab, top, 11260", true, A4_TAB, 11260, PORTRAIT, 11260},
      {"A4 tab, bottom", true, A4_TAB, 6258, LANDSCAPE, 6258},
      {"letter tab on a product that feeds either way", false, LETTER_TAB, 6258, PORTRAIT, 6259},
      // The tab sizes are taken as given: the same sheet turned is no tab.
      {"letter tab turned", true, {2794, 2286}, 6258, PORTRAIT, 6259},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FinishingModel model;
    model.SetFinishings({row.value});
    ProductSwitches switches;
    switches.fMediaLefOnly = row.fLefOnly;
    // The product is built inside the loop because the flag under test is part of it.
    const ProductData product = MakeProduct(switches);
    // Option 9843 puts dual staples of these small, wide sheets on the top
    // or bottom edge.
    ticket::ApplyStapleAndPunchPositions(model.Services(), &product, Facts(row.sheet, row.orientation, 9843));
    EXPECT_EQ(model.Finishings(), std::vector<int>{row.expected});
  }
}

TEST(StapleAndPunchPositions, PunchItemsStayAndGainAPositionItemBehindTheList) {
  const ProductData product = MakeProduct({});
  FinishingModel model;
  // Three punches around one dual staple, so that rewriting in place and appending at the end show
  // in the same list.
  model.SetFinishings({6270, 6258, 6271, 6299});
  // A4, option 9843: 6270 goes to the top edge, the other punches stay left;
  // the dual staple becomes the top dual staple. The position items follow
  // the list's items in the order of their punches, each punch once.
  ticket::ApplyStapleAndPunchPositions(model.Services(), &product, Facts(A4, PORTRAIT, 9843));
  // 6258 becomes 6259 where it stood and adds nothing. The punches 6270, 6271 and 6299 stay and
  // append 6267, 6266 and 6266, which makes seven items of four. The second 6266 is kept, because
  // the position items are not merged when two punches share an edge.
  EXPECT_EQ(model.Finishings(), (std::vector<int>{6270, 6259, 6271, 6299, 6267, 6266, 6266}));
  EXPECT_TRUE(model.FinishingsSpecified());

  // Landscape A3: bottom for every punch.
  FinishingModel landscape;
  // A second model, because the first one already carries appended position items.
  landscape.SetFinishings({6272});
  ticket::ApplyStapleAndPunchPositions(landscape.Services(), &product, Facts(A3, LANDSCAPE, 5001));
  EXPECT_EQ(landscape.Finishings(), (std::vector<int>{6272, 6268}));
}

// The list holds a dual staple and a punch, so neither a rewritten value nor an appended item
// could go unnoticed. The last part passes no product at all, which must also leave the list as it
// was.
TEST(StapleAndPunchPositions, ProductsWithAFinisherTypeOrWithoutTheTicketRoadAreLeftAlone) {
  ProductSwitches finisher;
  finisher.fFinisherType = true;
  ProductSwitches noTicket;
  noTicket.fQcpt = false;
  for (const ProductSwitches& switches : {finisher, noTicket}) {
    const ProductData product = MakeProduct(switches);
    FinishingModel model;
    model.SetFinishings({6258, 6270});
    ticket::ApplyStapleAndPunchPositions(model.Services(), &product, Facts(A3, PORTRAIT, 9843));
    EXPECT_EQ(model.Finishings(), (std::vector<int>{6258, 6270}));
  }
  FinishingModel model;
  model.SetFinishings({6258});
  ticket::ApplyStapleAndPunchPositions(model.Services(), nullptr, Facts(A3, PORTRAIT, 9843));
  EXPECT_EQ(model.Finishings(), std::vector<int>{6258});
}

}  // namespace
