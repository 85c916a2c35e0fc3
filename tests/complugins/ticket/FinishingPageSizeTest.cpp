// The sheet the finishing positions are worked out for: the effective media
// size when the model gives it, else the devmode's paper, written into the
// custom size when the device takes it.
#include <gtest/gtest.h>

#include "complugins/ticket/FinishingGroups.h"
#include "outside/Brannel/Dimension.h"
#include "tests/complugins/ticket/FinishingTestModel.h"

namespace {

using tickettest::FinishingModel;
using tickettest::FinishingModelSwitches;
using tickettest::Length;

// The effective size sits under 477, and the rest of its path repeats the custom size's own: (477,
// 210, 164, 172) against (210, 164, 172). Dropping the leading 477 reaches a different setting, so
// the two sets of ids keep what is read apart from what is written.
const SettingIdentifier EFFECTIVE_WIDTH(477, 210, 164, 172);
const SettingIdentifier EFFECTIVE_LENGTH(477, 210, 164, 173);
const SettingIdentifier CUSTOM_SIZE(210, 164);
const SettingIdentifier CUSTOM_WIDTH(210, 164, 172);
const SettingIdentifier CUSTOM_LENGTH(210, 164, 173);

// A public devmode with the paper's width and length.
DEVMODEW Paper(SHORT width, SHORT length) {
  // Every other member is zero, dmFields included, so the expected sizes have to come from the two
  // paper members without any field flags.
  DEVMODEW devmode{};
  devmode.dmSize = sizeof(DEVMODEW);
  devmode.dmPaperWidth = width;
  devmode.dmPaperLength = length;
  return devmode;
}

TEST(FinishingPageSize, EffectiveSizeWhenTheModelGivesIt) {
  FinishingModel model;
  FeatureServices& services = model.Services();
  // The effective size is used here with 751 at 9685 and an effective width present; the next test
  // takes away each of these in turn.
  ASSERT_TRUE(services.GetOptionFeature(SettingIdentifier(751)).SetValue(ValueId(9685)));
  // 11 x 17 inches: 2794 x 4318 tenths of a millimetre once rounded.
  ASSERT_TRUE(services.GetDimensionFeature(EFFECTIVE_WIDTH).SetValue(Dimension(11, Dimension::UNITS_INCHES)));
  ASSERT_TRUE(services.GetDimensionFeature(EFFECTIVE_LENGTH).SetValue(Dimension(17, Dimension::UNITS_INCHES)));
  // A4 differs from the effective size on both sides, so a sheet taken from the devmode would show
  // as 2100 x 2970.
  const DEVMODEW a4 = Paper(2100, 2970);
  const ticket::FinishingSheetSize sheet = ticket::ApplyFinishingPageSize(services, &a4);
  EXPECT_EQ(sheet.width, 2794);
  EXPECT_EQ(sheet.length, 4318);
  EXPECT_EQ(Length(services, CUSTOM_WIDTH), -1) << "the custom size is not written";
}

TEST(FinishingPageSize, DevmodePaperOtherwiseAndIntoTheCustomSize) {
  struct Row {
    const char* what;
    int source751;          // 0: not set
    bool fEffectiveWidth;   // the effective width is given
    bool fCustomSizeTaken;  // 753 supported
  };
  const Row rows[] = {
      {"751 not at 9685", 9684, true, true},
      {"751 not set", 0, true, true},
      {"no effective width", 9685, false, true},
      {"no custom size on the device", 9684, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FinishingModelSwitches switches;
    switches.fDevmodePaperAsCustomSize = row.fCustomSizeTaken;
    FinishingModel model(switches);
    FeatureServices& services = model.Services();
    if (row.source751 != 0) {
      ASSERT_TRUE(services.GetOptionFeature(SettingIdentifier(751)).SetValue(ValueId(row.source751)));
    }
    if (row.fEffectiveWidth) {
      // Only the width is set; the effective length has no value in any row of this table.
      ASSERT_TRUE(services.GetDimensionFeature(EFFECTIVE_WIDTH).SetValue(Dimension(2970, 6)));
    }
    const DEVMODEW a5 = Paper(1480, 2100);
    const ticket::FinishingSheetSize sheet = ticket::ApplyFinishingPageSize(services, &a5);
    EXPECT_EQ(sheet.width, 1480);
    EXPECT_EQ(sheet.length, 2100);
    // The sheet is 1480 x 2100 in each row, but it reaches the custom size only when 753 is
    // supported. The last row therefore reads -1, which Length gives for a setting without a
    // value.
    EXPECT_EQ(Length(services, CUSTOM_WIDTH), row.fCustomSizeTaken ? 1480 : -1);
    EXPECT_EQ(Length(services, CUSTOM_LENGTH), row.fCustomSizeTaken ? 2100 : -1);
    EXPECT_EQ(services.GetFeature(CUSTOM_SIZE).IsSpecified(), row.fCustomSizeTaken);
  }
}

// With 751 unset the sheet can only come from the devmode, so a null one leaves 0 x 0. The custom
// size stays unspecified although 753 is supported by default.
TEST(FinishingPageSize, NoPublicDevmodeGivesNoSheetAndWritesNothing) {
  FinishingModel model;
  FeatureServices& services = model.Services();
  const ticket::FinishingSheetSize sheet = ticket::ApplyFinishingPageSize(services, nullptr);
  EXPECT_EQ(sheet.width, 0);
  EXPECT_EQ(sheet.length, 0);
  EXPECT_FALSE(services.GetFeature(CUSTOM_SIZE).IsSpecified());
}

}  // namespace
