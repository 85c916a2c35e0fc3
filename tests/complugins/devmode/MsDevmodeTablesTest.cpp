// The MS feature and value tables: which features a driver gets, which value
// table each takes, the translations through the tables, and the features
// removed before the data model sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "complugins/devmode/MsDevmodeFeatureAndValueTables.h"
#include "complugins/devmode/MsDevmodeUsingIPrintCoreHelper.h"
#include "complugins/devmode/MsDevmodeUsingReverseEngineering.h"
#include "outside/Brannel/QelvoExceptionTypes.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/support/CoreDriverHelper.h"
#include "tests/support/ReportRecorder.h"

namespace {

using devmodetest::CoreLayout;
using devmodetest::TestDevmode;
using devmodetest::TestPrinter;

// Keeps the order of the vector and any duplicates, so comparing the result with a list checks the
// sequence as well as the membership.
std::vector<DWORD> FeatureNumbers(const MsDevmodeBase& access) {
  std::vector<DWORD> features;
  for (const MsFeatureRow& row : access.GetVectorOfFeatures()) features.push_back(row.dwFeature);
  return features;
}

// Returns the first row of the feature, or null when the driver did not get it. The row belongs to
// the access object's vector, so it is used only while that object lives.
const MsFeatureRow* Row(const MsDevmodeBase& access, DWORD feature) {
  for (const MsFeatureRow& row : access.GetVectorOfFeatures()) {
    if (row.dwFeature == feature) return &row;
  }
  return nullptr;
}

// The scan stops at the first row whose feature number is 0, so 0 cannot be used for a real
// feature and the closing row is not part of the row count. The fixed indexes pin the order:
// inserting a row before index 36 moves the checks that follow it.
TEST(MsFeatureTable, HoldsItsRowsInOrder) {
  size_t rows = 0;
  while (g_aMsFeatureTable[rows].dwFeature != 0) ++rows;
  EXPECT_EQ(rows, MS_FEATURE_TABLE_ROWS);
  EXPECT_STREQ(g_aMsFeatureTable[0].pszName, "FEAT_MS_ADV_PRINTING_FEATURES");
  EXPECT_STREQ(g_aMsFeatureTable[6].pszKeyword, "%Orientation");
  EXPECT_EQ(g_aMsFeatureTable[36].dwFeature, FEAT_MS_INTERNAL_UNI_COLOR_PRINTING_MODE);
  // Each value table ends with a row without a name; the first row is the default.
  EXPECT_EQ(GetMsValueTable(MsValueTableId::LanguageLevel25)[0].dwValueEnum, 5172u);
  // Index 10 is the closing row, so this table has ten usable rows; the next one has seven.
  EXPECT_EQ(GetMsValueTable(MsValueTableId::Resolution8a)[10].pszName, nullptr);
  EXPECT_EQ(GetMsValueTable(MsValueTableId::Resolution8b)[7].pszName, nullptr);
}

struct VectorCase {
  const char* name;
  ULONGLONG capabilities;
  CoreLayout layout;
  std::vector<DWORD> features;  // in vector order
  MsValueTableId orientation;
  MsValueTableId duplex;
  const MsValueRow* resolution;
};

class MsFeatureVector : public ::testing::TestWithParam<VectorCase> {};

// The value tables are compared by address, not by content. A row therefore has to point at the
// very table chosen for the driver, and a copy with equal rows would fail.
TEST_P(MsFeatureVector, TakesTheRowsAndValueTablesOfTheDriver) {
  const VectorCase& c = GetParam();
  TestPrinter printer(c.capabilities);
  TestDevmode dm(c.layout);
  MsDevmodeUsingReverseEngineering access(printer.Handle(), dm.Get());  // supports every feature: removes none
  EXPECT_EQ(FeatureNumbers(access), c.features);
  ASSERT_NE(Row(access, FEAT_MS_ORIENTATION), nullptr);
  EXPECT_EQ(Row(access, FEAT_MS_ORIENTATION)->pValues, GetMsValueTable(c.orientation));
  EXPECT_EQ(Row(access, FEAT_MS_INTERNAL_SIDES_IMAGED)->pValues, GetMsValueTable(c.duplex));
  EXPECT_EQ(Row(access, FEAT_MS_RESOLUTION)->pValues, c.resolution);
  EXPECT_EQ(Row(access, FEAT_MS_COPIES)->pValues, nullptr);  // an integer feature
}

// The lists differ by driver kind. Monochrome PostScript gains 28 and loses 15 and 16 against
// colour PostScript. Pcl5Mono has 31, while Pcl6Colour has 15, 16 and 34 instead. Both XPS cases
// take the same thirteen features in the same order, but their value tables follow the layout:
// Orientation3b and Duplex10b for Unidrv, Orientation3a and Duplex10a for PostScript.
INSTANTIATE_TEST_SUITE_P(
    DriverKinds, MsFeatureVector,
    ::testing::Values(
        VectorCase{"PostScriptColour", devmodetest::PS_COLOR_PPD_CORE, CoreLayout::PostScript,
                   {23, 10, 19, 20, 21, 3, 24, 27, 25, 26, 29, 11, 8, 5, 6, 4, 9, 15, 16, 12, 13, 14, 7, 17},
                   MsValueTableId::Orientation3a, MsValueTableId::Duplex10a,
                   GetMsValueTable(MsValueTableId::Resolution8a)},
        VectorCase{"PostScriptMono", devmodetest::PS_MONO_PPD, CoreLayout::PostScript,
                   {23, 10, 19, 20, 21, 3, 24, 27, 28, 25, 26, 29, 11, 8, 5, 6, 4, 9, 12, 13, 14, 7, 17},
                   MsValueTableId::Orientation3a, MsValueTableId::Duplex10a,
                   GetMsValueTable(MsValueTableId::Resolution8a)},
        VectorCase{"Pcl5Mono", devmodetest::PCL5_MONO_GPD, CoreLayout::Unidrv,
                   {23, 10, 19, 20, 21, 3, 30, 11, 8, 5, 6, 9, 12, 13, 14, 7, 17, 31, 32, 35, 33},
                   MsValueTableId::Orientation3b, MsValueTableId::Duplex10b,
                   GetMsValueTable(MsValueTableId::Resolution8b)},
        VectorCase{"Pcl6Colour", devmodetest::PCL6_COLOR_GPD, CoreLayout::Unidrv,
                   {23, 10, 19, 20, 21, 3, 30, 11, 8, 5, 6, 9, 15, 16, 12, 13, 14, 7, 17, 32, 35, 33, 34},
                   MsValueTableId::Orientation3b, MsValueTableId::Duplex10b,
                   GetMsValueTable(MsValueTableId::Resolution8c)},
        VectorCase{"XpsColourGpd", devmodetest::XPS_COLOR_GPD, CoreLayout::Unidrv,
                   {10, 3, 8, 5, 6, 9, 15, 16, 12, 13, 14, 7, 17}, MsValueTableId::Orientation3b,
                   MsValueTableId::Duplex10b, GetMsValueTable(MsValueTableId::Resolution8d)},
        VectorCase{"XpsColourPpd", devmodetest::XPS_COLOR_PPD_CORE, CoreLayout::PostScript,
                   {10, 3, 8, 5, 6, 9, 15, 16, 12, 13, 14, 7, 17}, MsValueTableId::Orientation3a,
                   MsValueTableId::Duplex10a, GetMsValueTable(MsValueTableId::Resolution8a)}),
    [](const ::testing::TestParamInfo<VectorCase>& info) { return std::string(info.param.name); });

// 0x1800 sets the bits 0x1000 and 0x800 together. Neither the negative image nor the colour mode
// may then be taken, which a test for just one of the two bits would get wrong.
TEST(MsFeatureVectorRules, ColourRowsOfAClassAreTakenOnlyOnExactlyThatClass) {
  TestPrinter printer(0x200 | 0x1800 | 0x2);
  TestDevmode dm(CoreLayout::PostScript);
  MsDevmodeUsingReverseEngineering access(printer.Handle(), dm.Get());
  const std::vector<DWORD> features = FeatureNumbers(access);
  EXPECT_EQ(std::count(features.begin(), features.end(), FEAT_MS_PS_NEGATIVE_IMAGE), 0);
  EXPECT_EQ(std::count(features.begin(), features.end(), FEAT_MS_COLOR_MODE), 0);
}

TEST(MsFeatureVectorRules, ResolutionWithoutAKnownDriverHasNoTableAndAnAssertion) {
  TestPrinter printer(0x80000 | 0x800);  // PDF, no core-driver kind
  TestDevmode dm(CoreLayout::PostScript);
  // Has to exist before the access object, because building the feature vector may already raise
  // the assertion this test looks for.
  testsupport::ReportRecorder reports;
  MsDevmodeUsingReverseEngineering access(printer.Handle(), dm.Get());
  // The resolution row is still in the vector; only its value table is null. Code that walks the
  // table of an option feature has to allow for that.
  ASSERT_NE(Row(access, FEAT_MS_RESOLUTION), nullptr);
  EXPECT_EQ(Row(access, FEAT_MS_RESOLUTION)->pValues, nullptr);
  bool sawAssertion = false;
  // Other assertions may be raised as well, so the message is looked for in all the records rather
  // than at a fixed index.
  for (const ReportRecord& record : reports.Assertions()) {
    sawAssertion |= record.message.Find(u"No value data table has been provided for this PDL") >= 0;
  }
  EXPECT_TRUE(sawAssertion);
}

// Removal before the data model, with a core driver that answers only the
// options it was given.
struct RemovalCase {
  const char* name;
  ULONGLONG capabilities;
  CoreLayout layout;
  // Pairs of feature and option keyword that the core driver will answer for.
  std::vector<std::pair<std::string, std::string>> supported;
  std::vector<DWORD> removed;
  // Also needed where nothing is removed: an empty removed list checks nothing on its own.
  std::vector<DWORD> kept;
  // Text expected in the trace; null skips that check.
  const char16_t* trace;
};

class MsFeatureRemoval : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(MsFeatureRemoval, DropsFeaturesThatCannotBeSet) {
  const RemovalCase& c = GetParam();
  TestPrinter printer(c.capabilities);
  TestDevmode dm(c.layout);
  testsupport::CoreDriverHelper core;
  // The options are stored before the access object is made, so they are in place whenever it asks
  // the core driver what can be set.
  for (const auto& [feature, option] : c.supported) core.StoreOption(nullptr, feature, option);
  testsupport::ReportRecorder reports;
  MsDevmodeUsingIPrintCoreHelper access(printer.Handle(), &core, nullptr, dm.Get());
  const std::vector<DWORD> features = FeatureNumbers(access);
  for (DWORD feature : c.removed) {
    EXPECT_EQ(std::count(features.begin(), features.end(), feature), 0) << feature;
  }
  for (DWORD feature : c.kept) {
    // A kept feature must appear exactly once, so a duplicate row fails here too.
    EXPECT_EQ(std::count(features.begin(), features.end(), feature), 1) << feature;
  }
  if (c.trace != nullptr) {
    EXPECT_TRUE(reports.HasTraceContaining(c.trace));
  }
}

// Metafile spooling decides about 21 and 23 on both driver families, but 19 and 20 depend on it
// only for PCL6; PostScript keeps them without it. The negative image (28) needs its own %Negative
// option, and having the option "False" is enough, since what counts is that it can be set. The
// XPS case offers no options at all and still keeps its features.
INSTANTIATE_TEST_SUITE_P(
    Rules, MsFeatureRemoval,
    ::testing::Values(
        RemovalCase{"PostScriptWithoutMetafileSpooling", devmodetest::PS_COLOR_PPD, CoreLayout::PostScript,
                    {}, {21, 23}, {19, 20, 24},
                    u"EMF-dependent feature, 'FEAT_MS_PAGE_ORDER' (21 as an int), is currently not settable"},
        RemovalCase{"Pcl6WithoutMetafileSpooling", devmodetest::PCL6_COLOR_GPD, CoreLayout::Unidrv, {},
                    {19, 20, 21, 23}, {32, 34}, nullptr},
        RemovalCase{"Pcl6WithMetafileSpooling", devmodetest::PCL6_COLOR_GPD, CoreLayout::Unidrv,
                    {{"%MetafileSpooling", "True"}}, {}, {19, 20, 21, 23}, nullptr},
        RemovalCase{"PostScriptMonoWithoutNegative", devmodetest::PS_MONO_PPD, CoreLayout::PostScript,
                    {{"%MetafileSpooling", "True"}}, {28}, {21, 23},
                    u"Monochrome only feature, 'FEAT_MS_PS_NEGATIVE_IMAGE' (28 as an int), is currently not "
                    u"settable"},
        RemovalCase{"PostScriptMonoWithNegative", devmodetest::PS_MONO_PPD, CoreLayout::PostScript,
                    {{"%MetafileSpooling", "True"}, {"%Negative", "False"}}, {}, {21, 23, 28}, nullptr},
        RemovalCase{"XpsKeepsItsFeatures", devmodetest::XPS_COLOR_GPD, CoreLayout::Unidrv, {}, {}, {10, 3, 8},
                    nullptr}),
    [](const ::testing::TestParamInfo<RemovalCase>& info) { return std::string(info.param.name); });

// Translations through the value tables, both ways.
struct TranslationCase {
  // Selects the driver and with it the value table, so the same feature number can have different
  // values and keywords from case to case.
  ULONGLONG capabilities;
  DWORD feature;
  DWORD msValue;
  DWORD valueEnum;
  const char* keyword;  // null: the row has none
};

class MsValueTranslation : public ::testing::TestWithParam<TranslationCase> {};

// The last argument of the keyword helpers chooses the kind of number: 0 stands for the MS value
// and 1 for the value enum. A case can pass in both directions only if its row is the first one
// with that MS value, since the search stops at the first match.
TEST_P(MsValueTranslation, MapsBothWays) {
  const TranslationCase& c = GetParam();
  TestPrinter printer(c.capabilities);
  // The layout has to fit the capabilities; bit 0x200 stands for PostScript here, as it does in
  // MappedDevmode.
  TestDevmode dm(c.capabilities & 0x200 ? CoreLayout::PostScript : CoreLayout::Unidrv);
  MsDevmodeUsingReverseEngineering access(printer.Handle(), dm.Get());
  EXPECT_EQ(access.GetValueEnumFromMsDmValue_Helper(c.feature, c.msValue), c.valueEnum);
  EXPECT_EQ(access.GetMsDmValueFromValueEnum_Helper(c.feature, c.valueEnum), c.msValue);
  if (c.keyword != nullptr) {
    EXPECT_STREQ(access.GetIPrintCoreHelperValueFromFeatureValue_Helper(c.feature, c.valueEnum, 1), c.keyword);
    EXPECT_EQ(access.GetFeatureValueFromIPrintCoreHelperValue_Helper(c.feature, c.keyword, 0), c.msValue);
    EXPECT_EQ(access.GetFeatureValueFromIPrintCoreHelperValue_Helper(c.feature, c.keyword, 1), c.valueEnum);
  }
}

// MS values are codes, not amounts: for feature 19, value 5 has the keyword "16". Resolutions are
// the packed pairs, so 26214600 is 400 * 65536 + 200. Keywords depend on the driver too:
// PostScript writes "600x1200dpi" where PCL5 has the form "Res400x200".
INSTANTIATE_TEST_SUITE_P(
    Tables, MsValueTranslation,
    ::testing::Values(TranslationCase{devmodetest::PS_COLOR_PPD, 3, 3, 5012, "RotatedLandscape"},
                      TranslationCase{devmodetest::PCL6_COLOR_GPD, 3, 2, 5011, "LANDSCAPE_CC90"},
                      TranslationCase{devmodetest::PS_COLOR_PPD, 8, 39322800, 5024, "600x1200dpi"},
                      TranslationCase{devmodetest::PCL5_COLOR_GPD, 8, 26214600, 5029, "Res400x200"},
                      // Both "Monochrome" and "CustomMono" store 1: the first row wins.
                      TranslationCase{devmodetest::PS_COLOR_PPD, 9, 1, 5971, nullptr},
                      TranslationCase{devmodetest::PS_COLOR_PPD, 10, 2, 5421, "DuplexNoTumble"},
                      TranslationCase{devmodetest::PCL6_COLOR_GPD, 10, 3, 5422, "HORIZONTAL"},
                      TranslationCase{devmodetest::PS_COLOR_PPD, 19, 5, 7245, "16"},
                      TranslationCase{devmodetest::PS_COLOR_PPD, 20, 1, 5111, "Booklet"},
                      TranslationCase{devmodetest::PS_COLOR_PPD, 25, 1, 5170, "1"},
                      // "On" is the keyword "False" for print optimisation.
                      TranslationCase{devmodetest::PCL6_COLOR_GPD, 30, 1, 5221, "False"},
                      TranslationCase{devmodetest::PCL6_COLOR_GPD, 34, 1, 5970, "24bpp"},
                      TranslationCase{devmodetest::PCL5_COLOR_GPD, 31, 1, 5230, "RASTERMODE"}));

// Several rows may share one MS value, so turning a value into a keyword gives the first of them,
// and the order of the rows is part of the behaviour. The other direction accepts each keyword:
// for feature 19 "BOOKLET" gives 0, although 0 itself turns into "1".
TEST(MsValueTranslationEdges, FirstMatchingRowWinsAndKeywordsIgnoreCase) {
  TestPrinter printer(devmodetest::PS_COLOR_PPD);
  TestDevmode dm(CoreLayout::PostScript);
  MsDevmodeUsingReverseEngineering access(printer.Handle(), dm.Get());
  // Booklet off has seven rows of MS value 0; N-up 0 is "1-Up" before "1-Up (But Booklet)".
  EXPECT_STREQ(access.GetIPrintCoreHelperValueFromFeatureValue_Helper(20, 0, 0), "1");
  EXPECT_STREQ(access.GetIPrintCoreHelperValueFromFeatureValue_Helper(19, 0, 0), "1");
  EXPECT_EQ(access.GetFeatureValueFromIPrintCoreHelperValue_Helper(10, "duplexnotumble", 1), 5421u);
  EXPECT_EQ(access.GetFeatureValueFromIPrintCoreHelperValue_Helper(19, "BOOKLET", 0), 0u);
}

// Only the step from an MS value to a value enum recovers. An unknown 7 for feature 9 gives the
// default 5970 and leaves a trace. The opposite step and both keyword lookups throw, so their
// callers have to be ready for an exception.
TEST(MsValueTranslationEdges, FailuresThrowOrFallBackToTheDefault) {
  TestPrinter printer(devmodetest::PS_COLOR_PPD);
  TestDevmode dm(CoreLayout::PostScript);
  MsDevmodeUsingReverseEngineering access(printer.Handle(), dm.Get());
  testsupport::ReportRecorder reports;
  EXPECT_EQ(access.GetValueEnumFromMsDmValue_Helper(9, 7), 5970u);
  EXPECT_TRUE(reports.HasTraceContaining(u"returning default ValueEnum to allow graceful recovery."));
  EXPECT_THROW(access.GetMsDmValueFromValueEnum_Helper(9, 9999), ExceptionMicrosoftDevmodeValueMappingFailed);
  EXPECT_THROW(access.GetFeatureValueFromIPrintCoreHelperValue_Helper(10, "Sideways", 0),
               ExceptionMicrosoftDevmodeValueMappingFailed);
  // A null keyword has its own exception type, which separates a wrong call from a keyword that is
  // merely not in the table.
  EXPECT_THROW(access.GetFeatureValueFromIPrintCoreHelperValue_Helper(10, nullptr, 0),
               ExceptionInvalidArgumentNullPointer);
  EXPECT_THROW(access.GetIPrintCoreHelperValueFromFeatureValue_Helper(10, 77, 0),
               ExceptionMicrosoftDevmodeValueMappingFailed);
  // Asking for the value table of a feature this driver does not have throws, while asking for its
  // name below returns a placeholder text, so the name can be put in a message without a check
  // first.
  EXPECT_THROW(access.GetDmValueTable_Helper(FEAT_MS_UNI_HALFTONE), ExceptionMicrosoftFeatureNotFound);
  // Integer features pass values through unchanged.
  EXPECT_EQ(access.GetValueEnumFromMsDmValue_Helper(FEAT_MS_COPIES, 12), 12u);
  EXPECT_EQ(access.GetMsDmValueFromValueEnum_Helper(FEAT_MS_COPIES, 12), 12u);
  EXPECT_EQ(access.GetMsFeatureName(FEAT_MS_UNI_HALFTONE), u"(unrecognized feature)");
  EXPECT_EQ(access.GetMsFeatureName(FEAT_MS_COPIES), u"FEAT_MS_COPIES");
}

}  // namespace
