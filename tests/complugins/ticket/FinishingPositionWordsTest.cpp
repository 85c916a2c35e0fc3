// The staple and punch position words over A4, A3, A5 and Letter, both
// orientations of the sheet as given, both effective orientations, every
// kind of option 840 and both kinds of sides.
#include <gtest/gtest.h>

#include <string>

#include "complugins/job/RenBase.h"

namespace {

constexpr int PORTRAIT = 5010;
constexpr int LANDSCAPE = 5011;
constexpr int SHORT_EDGE = 5422;
constexpr int LONG_EDGE = 5421;

struct Sheet {
  const char* name;
  int width;
  int length;
};
// A4 is small but not narrow, A3 not small, A5 small and narrow, Letter
// small and (at 215.9 mm) not narrow.
constexpr Sheet A4{"A4", 2100, 2970};
constexpr Sheet A3{"A3", 2970, 4200};
constexpr Sheet A5{"A5", 1480, 2100};
constexpr Sheet LETTER{"Letter", 2159, 2794};

// 'L' the left edge, 'T' top (bottom when landscape), '-' no word.
struct Row {
  Sheet sheet;
  int option840;
  int sides;
  char dualOrMulti;  // 6258, 11260 and 6295
  char punch6270;
  char otherPunch;  // 6271, 6272, 6299
  char quad;        // 6285, quad by edge
};

const Row ROWS[] = {
    // A3: top or bottom whatever the option.
    {A3, 9841, SHORT_EDGE, 'T', 'T', 'T', 'T'},
    {A3, 9841, LONG_EDGE, 'T', 'T', 'T', 'T'},
    {A3, 9842, SHORT_EDGE, 'T', 'T', 'T', 'T'},
    {A3, 9843, LONG_EDGE, 'T', 'T', 'T', 'T'},
    {A3, 5001, SHORT_EDGE, 'T', 'T', 'T', 'T'},
    // A5: left whatever the option.
    {A5, 9841, SHORT_EDGE, 'L', 'L', 'L', 'L'},
    {A5, 9841, LONG_EDGE, 'L', 'L', 'L', 'L'},
    {A5, 9842, SHORT_EDGE, 'L', 'L', 'L', 'L'},
    {A5, 9843, SHORT_EDGE, 'L', 'L', 'L', 'L'},
    {A5, 5001, LONG_EDGE, 'L', 'L', 'L', 'L'},
    // A4 and Letter: the option decides.
    {A4, 9841, SHORT_EDGE, 'T', 'T', 'L', 'L'},
    {A4, 9841, LONG_EDGE, 'L', 'L', 'L', 'L'},
    {A4, 9842, SHORT_EDGE, 'L', 'L', 'L', 'L'},
    {A4, 9842, LONG_EDGE, 'L', 'L', 'L', 'L'},
    {A4, 9843, SHORT_EDGE, 'T', 'T', 'L', 'L'},
    {A4, 9843, LONG_EDGE, 'T', 'T', 'L', 'L'},
    {A4, 5001, SHORT_EDGE, '-', 'L', 'L', 'L'},
    {A4, 9850, LONG_EDGE, '-', 'L', 'L', 'L'},
    {LETTER, 9841, SHORT_EDGE, 'T', 'T', 'L', 'L'},
    {LETTER, 9841, LONG_EDGE, 'L', 'L', 'L', 'L'},
    {LETTER, 9842, SHORT_EDGE, 'L', 'L', 'L', 'L'},
    {LETTER, 9843, LONG_EDGE, 'T', 'T', 'L', 'L'},
    {LETTER, 5001, SHORT_EDGE, '-', 'L', 'L', 'L'},
};

std::string Expected(char edge, int orientation, const char* suffix) {
  switch (edge) {
    case 'L':
      return std::string("LEFT") + suffix;
    case 'T':
      return std::string(orientation == LANDSCAPE ? "BOTTOM" : "TOP") + suffix;
    default:
      return "";
  }
}

std::string Narrow(const CQString& word) { return std::string(word.View().begin(), word.View().end()); }

TEST(FinishingPositionWords, StapleAndPunchWordsBySheetOrientationOptionAndSides) {
  for (const Row& row : ROWS) {
    for (int orientation : {PORTRAIT, LANDSCAPE}) {
      // Only the shorter and the longer side count: the sheet turned gives
      // the same words.
      for (bool turned : {false, true}) {
        const int w = turned ? row.sheet.length : row.sheet.width;
        const int l = turned ? row.sheet.width : row.sheet.length;
        SCOPED_TRACE(std::string(row.sheet.name) + (turned ? " turned" : "") + ", E " + std::to_string(orientation) +
                     ", 840 " + std::to_string(row.option840) + ", sides " + std::to_string(row.sides));
        for (int value : {6258, 11260})
          EXPECT_EQ(Narrow(RenBase::GetStaplePositionWord(value, w, l, orientation, row.option840, row.sides, true)),
                    Expected(row.dualOrMulti, orientation, "DUAL"));
        EXPECT_EQ(Narrow(RenBase::GetStaplePositionWord(6295, w, l, orientation, row.option840, row.sides, true)),
                  Expected(row.dualOrMulti, orientation, "MULTI"));
        EXPECT_EQ(Narrow(RenBase::GetStaplePositionWord(6285, w, l, orientation, row.option840, row.sides, true)),
                  Expected(row.quad, orientation, "QUAD"));
        EXPECT_EQ(Narrow(RenBase::GetStaplePositionWord(6285, w, l, orientation, row.option840, row.sides, false)),
                  "LEFTQUAD");
        for (int value : {6254, 11257})
          EXPECT_EQ(Narrow(RenBase::GetStaplePositionWord(value, w, l, orientation, row.option840, row.sides, true)),
                    orientation == LANDSCAPE ? "BOTTOMLEFT" : "TOPLEFT");
        EXPECT_EQ(Narrow(RenBase::GetPunchPositionWord(6270, w, l, orientation, row.option840, row.sides)),
                  Expected(row.punch6270, orientation, ""));
        for (int value : {6271, 6272, 6299})
          EXPECT_EQ(Narrow(RenBase::GetPunchPositionWord(value, w, l, orientation, row.option840, row.sides)),
                    Expected(row.otherPunch, orientation, ""));
      }
    }
  }
}

TEST(FinishingPositionWords, EdgesOfSmallAndNarrow) {
  struct Edge {
    int width;
    int length;
    const char* dual;  // option 840 at 5001, portrait
  };
  const Edge edges[] = {
      {2099, 2970, "LEFTDUAL"},  // narrow by a tenth of a millimetre
      {2100, 2970, ""},          // A4 exactly: small, not narrow
      {2099, 2971, "TOPDUAL"},   // a tenth too long to be small
      {1000, 2971, "TOPDUAL"},   // narrow but not small
  };
  for (const Edge& edge : edges) {
    SCOPED_TRACE(std::to_string(edge.width) + " x " + std::to_string(edge.length));
    EXPECT_EQ(Narrow(RenBase::GetStaplePositionWord(6258, edge.width, edge.length, PORTRAIT, 5001, LONG_EDGE, true)),
              edge.dual);
  }
}

TEST(FinishingPositionWords, OtherValuesGiveNoStapleWord) {
  for (int value : {5001, 6250, 6255, 6259, 6270, 6273, 11258})
    EXPECT_TRUE(RenBase::GetStaplePositionWord(value, 2970, 4200, PORTRAIT, 9843, SHORT_EDGE, true).IsEmpty())
        << value;
}

}  // namespace
