// The Z-fold positions (every row both ways, the values that report), the
// custom fold sizes, the fold option check and finishing against a fold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "complugins/ticket/FinishingGroups.h"
#include "outside/Brannel/Dimension.h"
#include "tests/complugins/ticket/FinishingTestModel.h"
#include "tests/support/ReportRecorder.h"

namespace {

using tickettest::FinishingModel;
using tickettest::FinishingModelSwitches;
using tickettest::Length;

constexpr int PORTRAIT = 5010;
constexpr int LANDSCAPE = 5011;
constexpr int FAMILY = 8433;

// Only the orientation and the feed edge are set; the other facts keep their defaults, so the
// cases differ in these two alone.
ticket::FinishingJobFacts ShortEdgeFed(int orientation, bool fShortEdgeFeed = true) {
  ticket::FinishingJobFacts facts;
  facts.effectiveOrientation = orientation;
  facts.fShortEdgeFeed = fShortEdgeFeed;
  return facts;
}

// --- Z-fold positions

TEST(ZFoldPositions, EveryRowBothWaysWithTheFoldBeforeOrAfter) {
  struct Row {
    int value;
    int landscape;
    int portrait;
  };
  // Among 6254 to 6257 the two orientations undo each other: landscape takes 6254 to 6255 and
  // portrait takes 6255 back to 6254. A change to one column therefore needs the matching change
  // in the other.
  const Row rows[] = {
      {6254, 6255, 6256}, {6255, 6257, 6254}, {6256, 6254, 6257}, {6257, 6256, 6255}, {6258, 6261, 6259},
      {6260, 6259, 6261}, {6262, 6265, 6263}, {6264, 6263, 6265}, {6266, 6268, 6267}, {6269, 6267, 6268},
      {6291, 6294, 6292}, {6293, 6292, 6294}, {6295, 6298, 6296}, {6297, 6296, 6298},
  };
  for (const Row& row : rows) {
    // Either value counts as a Z-fold, and the fold item itself must come out unchanged.
    for (int fold : {6273, 6274}) {
      SCOPED_TRACE(std::to_string(row.value) + " with " + std::to_string(fold));
      // The item stands before the fold in the landscape run and after it in
      // the portrait one: the table applies to every item of the list.
      FinishingModel landscape;
      landscape.SetFinishings({row.value, fold});
      ticket::ApplyZFoldPositions(landscape.Services(), FAMILY, ShortEdgeFed(LANDSCAPE));
      EXPECT_EQ(landscape.Finishings(), (std::vector<int>{row.landscape, fold}));

      // A second model is needed because the call rewrites the list in place.
      FinishingModel portrait;
      portrait.SetFinishings({fold, row.value});
      ticket::ApplyZFoldPositions(portrait.Services(), FAMILY, ShortEdgeFed(PORTRAIT));
      EXPECT_EQ(portrait.Finishings(), (std::vector<int>{fold, row.portrait}));
    }
  }
}

// The list holds both a value and the value it turns into, so a slip in the order of reading and
// writing shows in the result.
TEST(ZFoldPositions, EachItemIsTurnedOnceNotChained) {
  // 6254 -> 6256 and 6256 -> 6257 in portrait: a second lookup of the
  // written value would give 6257 for the first item.
  FinishingModel model;
  model.SetFinishings({6254, 6256, 6273});
  ticket::ApplyZFoldPositions(model.Services(), FAMILY, ShortEdgeFed(PORTRAIT));
  EXPECT_EQ(model.Finishings(), (std::vector<int>{6256, 6257, 6273}));
}

TEST(ZFoldPositions, TopAndBottomValuesAreReportedAndKept) {
  struct Row {
    int value;
    const char16_t* start;  // how the message begins: which selection it is about
  };
  // These ten values are results of the table above without a row of their own. In portrait 6258
  // becomes 6259, so running the group again over its own output would report that item.
  const Row rows[] = {
      {6259, u"Staple"}, {6261, u"Staple"}, {6263, u"Staple"},     {6265, u"Staple"},
      {6292, u"Staple"}, {6294, u"Staple"}, {6296, u"Staple"},     {6298, u"Staple"},
      {6267, u"Hole punch"}, {6268, u"Hole punch"},
  };
  for (const Row& row : rows) {
    for (int orientation : {PORTRAIT, LANDSCAPE}) {
      SCOPED_TRACE(std::to_string(row.value) + " at " + std::to_string(orientation));
      FinishingModel model;
      // The value under test stands between the fold and a 6254 that can be turned, which shows
      // whether the loop continues past it.
      model.SetFinishings({6273, row.value, 6254});
      testsupport::ReportRecorder reports;
      ticket::ApplyZFoldPositions(model.Services(), FAMILY, ShortEdgeFed(orientation));
      // The group goes on after the report: the item behind is still turned.
      EXPECT_EQ(model.Finishings(), (std::vector<int>{6273, row.value, orientation == LANDSCAPE ? 6255 : 6256}));
      const auto assertions = reports.Assertions();
      // Must be fatal: the lines below read the first entry, which does not exist when nothing was
      // reported.
      ASSERT_EQ(assertions.size(), 1u);
      // The report names GenerateQpif as its method although the group is called directly here.
      EXPECT_EQ(assertions[0].method, "RenBase::GenerateQpif");
      EXPECT_EQ(assertions[0].file, "complugins\\RenBase");
      EXPECT_TRUE(assertions[0].message.View().starts_with(row.start));
    }
  }
}

TEST(ZFoldPositions, LeftAloneWithoutZFoldShortEdgeFeedOrOnFamily8432) {
  struct Row {
    const char* what;
    std::vector<int> list;
    bool fShortEdgeFeed;
    int family;
  };
  // Each row breaks one condition and keeps the other two, so every condition is shown to be
  // enough by itself to leave the list alone. The first list holds 6254, 6258 and 6266, all of
  // which would be turned if a fold were present.
  const Row rows[] = {
      {"no Z-fold item", {6254, 6258, 6266}, true, FAMILY},
      {"long edge fed", {6254, 6273}, false, FAMILY},
      {"family 8432", {6254, 6274}, true, 8432},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FinishingModel model;
    // The row's values are in a vector, which SetFinishings does not take, so the items are added
    // directly. The list itself is not marked as specified here.
    ListOfValuesRef list = model.Services().GetListOfValues(SettingIdentifier(144));
    for (int value : row.list) list.CreateOptionFeature().SetValue(ValueId(value), true, false);
    testsupport::ReportRecorder reports;
    ticket::ApplyZFoldPositions(model.Services(), row.family, ShortEdgeFed(PORTRAIT, row.fShortEdgeFeed));
    EXPECT_EQ(model.Finishings(), row.list);
    // Leaving the list alone must also be silent.
    EXPECT_TRUE(reports.Assertions().empty());
  }
}

// --- Fold sizes

void SetOption(FeatureServices& services, const SettingIdentifier& setting, int value) {
  // A failed ASSERT leaves only this helper; the calling test is marked as failed and runs on.
  ASSERT_TRUE(services.GetOptionFeature(setting).SetValue(ValueId(value), true, false));
}
void SetLength(FeatureServices& services, const SettingIdentifier& setting, int tenths) {
  ASSERT_TRUE(services.GetDimensionFeature(setting).SetValue(Dimension(tenths, Dimension::UNITS_TENTHS_OF_MILLIMETER)));
}
TEST(FoldSizeCopies, CustomFoldSizeIsCopiedAndFinishingDropped) {
  // The same kind setting stands in three places. The first two can be the source of a copy; the
  // third belongs to the fold size that the copies are written into.
  const SettingIdentifier selectionKind(209, 769, 1100);
  const SettingIdentifier separatorKind(739, 1100);
  const SettingIdentifier currentKind(209, 1103, 1100);
  struct Row {
    const char* what;
    int selection;  // (209, 769, 1100); 0: not set
    int separator;  // (739, 1100)
    int current;    // (209, 1103, 1100)
    int width;      // expected (209, 1103, 1104); -1: none
    int length;     // expected (209, 1103, 1105)
    // Finishing is dropped when any of the three kinds is 11181, also when only the third is and
    // nothing is copied.
    bool fFinishingsKept;
  };
  // The fold selection's size is 1000 x 2000, the separator's 1500 x 2500;
  // the separator's copy comes second and wins.
  const Row rows[] = {
      {"fold selection custom", 11181, 0, 0, 1000, 2000, false},
      {"separator custom", 0, 11181, 0, 1500, 2500, false},
      {"both custom", 11181, 11181, 0, 1500, 2500, false},
      {"only the job's fold size custom", 11180, 11182, 11181, -1, -1, false},
      {"no custom fold", 11180, 11182, 11180, -1, -1, true},
      {"nothing set", 0, 0, 0, -1, -1, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FinishingModel model;
    FeatureServices& services = model.Services();
    // The list has to be specified beforehand, or the check at the end could not tell a dropped
    // list from one never set.
    model.SetFinishings({6254});
    // Both sources have their sizes in every row, so it is the kind alone that decides whether a
    // size is copied. With kinds 11180 and 11182 the sizes are present and the target still reads
    // -1.
    SetLength(services, SettingIdentifier(209, 769, 1117), 1000);
    SetLength(services, SettingIdentifier(209, 769, 1118), 2000);
    SetLength(services, SettingIdentifier(739, 1117), 1500);
    SetLength(services, SettingIdentifier(739, 1118), 2500);
    // 0 leaves the kind without a value; it is not written as an option.
    if (row.selection != 0) SetOption(services, selectionKind, row.selection);
    if (row.separator != 0) SetOption(services, separatorKind, row.separator);
    if (row.current != 0) SetOption(services, currentKind, row.current);
    ticket::ApplyFoldSizeCopies(services);
    // For "both custom" the target first gets 1000 x 2000 and then 1500 x 2500, so swapping the
    // two copies would fail this row.
    EXPECT_EQ(Length(services, SettingIdentifier(209, 1103, 1104)), row.width);
    EXPECT_EQ(Length(services, SettingIdentifier(209, 1103, 1105)), row.length);
    EXPECT_EQ(model.FinishingsSpecified(), row.fFinishingsKept);
  }
}

TEST(FoldSizeCopies, CustomFoldValueThatIsNotSpecifiedCopiesNothingButDropsFinishing) {
  FinishingModel model;
  FeatureServices& services = model.Services();
  model.SetFinishings({6254});
  SetLength(services, SettingIdentifier(209, 769, 1117), 1000);
  ASSERT_TRUE(services.GetOptionFeature(SettingIdentifier(209, 769, 1100)).SetValue(ValueId(11181), true, false));
  // The mark is taken away after 11181 was written. The group must go by what the setting now
  // reads as, so there is no copy and the finishing list stays specified.
  ASSERT_TRUE(services.GetFeature(SettingIdentifier(209, 769, 1100)).SetIsSpecified(false, false));
  ticket::ApplyFoldSizeCopies(services);
  EXPECT_EQ(Length(services, SettingIdentifier(209, 1103, 1104)), -1);
  // An unspecified option reads as 5001, so it is no custom fold either.
  EXPECT_TRUE(model.FinishingsSpecified());
}

// The settings are those of a custom fold that would be copied and would drop finishing; only the
// unsupported (926, 1109) holds both back.
TEST(FoldSizeCopies, NothingWithoutTheFoldSizesInstalled) {
  FinishingModelSwitches switches;
  switches.fFoldSizes = false;
  FinishingModel model(switches);
  FeatureServices& services = model.Services();
  model.SetFinishings({6254});
  SetLength(services, SettingIdentifier(209, 769, 1117), 1000);
  SetOption(services, SettingIdentifier(209, 769, 1100), 11181);
  ticket::ApplyFoldSizeCopies(services);
  EXPECT_EQ(Length(services, SettingIdentifier(209, 1103, 1104)), -1);
  EXPECT_TRUE(model.FinishingsSpecified());
}

// --- Fold option check and finishing against fold

TEST(FoldOptionCheck, AFoldOptionTheDeviceDoesNotOfferIsDroppedOnFamily8433) {
  struct Row {
    const char* what;
    bool f979;
    int family;
    int option;  // (209, 146); 0: not set
    bool fKept;
  };
  // 10602 is a legal value of (209, 146) that is absent from the offered 10600 and 10601. The
  // first row drops it; the last two show that another family, or a device without list 979, keeps
  // the same value.
  const Row rows[] = {
      {"not offered", true, 8433, 10602, false},
      {"offered", true, 8433, 10601, true},
      {"not offered, other family", true, 8432, 10602, true},
      {"not offered, no list 979 on the device", false, 8433, 10602, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FinishingModelSwitches switches;
    switches.fOfferedFoldOptions = row.f979;
    FinishingModel model(switches);
    FeatureServices& services = model.Services();
    // The list is filled only where the device supports it; the last row tests its absence, not an
    // empty list.
    if (row.f979) {
      ListOfValuesRef offered = services.GetListOfValues(SettingIdentifier(979));
      for (int value : {10600, 10601}) offered.CreateOptionFeature().SetValue(ValueId(value), true, false);
    }
    SetOption(services, SettingIdentifier(209, 146), row.option);
    ticket::ApplyFoldOptionCheck(services, row.family);
    EXPECT_EQ(services.GetOptionFeature(SettingIdentifier(209, 146)).IsSpecified(), row.fKept);
  }
}

TEST(FinishingAgainstFold, AnyFoldOfTheJobsOwnDropsFinishing) {
  struct Row {
    const char* what;
    bool fFolder;
    int set;  // 759, 758, 771 or 0
    bool fKept;
  };
  // Each of the three settings is enough by itself to drop finishing. The last row sets 758 as the
  // second one does, but without the folder (926, 757) the finishing stays.
  const Row rows[] = {
      {"fold dimension", true, 759, false},
      {"fold option", true, 758, false},
      {"fold place", true, 771, false},
      {"no fold", true, 0, true},
      {"fold option, no folder installed", false, 758, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FinishingModelSwitches switches;
    switches.fFolder = row.fFolder;
    FinishingModel model(switches);
    FeatureServices& services = model.Services();
    model.SetFinishings({6258, 6270});
    // At most one of these is set in a row, so a group that looked at only one or two of them
    // would fail.
    if (row.set == 759) SetLength(services, SettingIdentifier(209, 769, 759), 1400);
    if (row.set == 758) SetOption(services, SettingIdentifier(209, 769, 758), 10501);
    if (row.set == 771) SetOption(services, SettingIdentifier(209, 769, 771), 10510);
    ticket::ApplyFinishingAgainstFold(services);
    // The whole list loses its specified mark, staple and punch items alike.
    EXPECT_EQ(model.FinishingsSpecified(), row.fKept);
  }
}

}  // namespace
