// The media-type values of products M123 and M128 (every pair of the
// translation, values outside it, each scope of feature 272 and the two
// lists), the separator sheets' size, and the media value copy with the
// products that skip it.
#include <gtest/gtest.h>

#include <string>

#include "complugins/job/RenBase.h"
#include "outside/Brannel/Dimension.h"
#include "tests/complugins/ticket/OutputFieldsJob.h"

namespace {

using namespace tickettest;
using namespace qpifoutput;

// Used in two ways: as a row input it means the feature is not set, and as an expected value it is
// what an unspecified option reads as.
constexpr int NONE = 5001;

TEST(QpifMediaFields, EveryMediaTypePairAndValuesOutsideThem) {
  // In the order of the product's table: three pairs a line.
  const int pairs[][2] = {
      {6803, 10376},  {6822, 10363},  {6853, 10367},  {6805, 10374},  {6832, 10350}, {6854, 10375},
      {6814, 10360},  {6833, 10349},  {6856, 10368},  {6815, 10370},  {6834, 10351}, {6857, 10369},
      {6816, 10371},  {6838, 10347},  {6859, 10373},  {6817, 10346},  {6839, 10358}, {6863, 10362},
      {6818, 10348},  {6840, 10379},  {6869, 10378},  {6819, 10364},  {6841, 10380}, {6878, 10366},
      {6820, 10372},  {6842, 10381},  {6885, 10377},  {6821, 10359},  {6843, 10382}, {6888, 10353},
      {6844, 10383},  {6851, 10365},  {6889, 10354},  {10294, 10356}, {10396, 10361}, {10398, 10352},
      {10400, 10355}, {10401, 10357},
  };
  // The results lie between 10346 and 10383 and none of them is also an input, so translating
  // twice equals translating once: 6803 gives 10376, and 10376 stays 10376. A new pair should keep
  // the two sides apart. The streamed value names the failing pair.
  for (const auto& pair : pairs) EXPECT_EQ(RenBase::TranslateMediaTypeValue(pair[0]), pair[1]) << pair[0];
  // Neighbours of table values, the device values themselves and the
  // unspecified value pass unchanged.
  for (int outside : {6800, 6802, 6804, 6823, 6890, 10293, 10295, 10397, 10399, 10402, 10376, 10357, NONE, 0, -1})
    EXPECT_EQ(RenBase::TranslateMediaTypeValue(outside), outside) << outside;
}

// The two paths differ only in their first number. The list items are read with the same tail, 210
// and 175, looked up inside each item.
const SettingIdentifier FIRST_MEDIA_TYPE(197, 210, 175);
const SettingIdentifier SECOND_MEDIA_TYPE(198, 210, 175);

// Media types: 6803 in 197 and 198; list 200 holds 6805 and plain paper,
// list 199 holds 10294.
void PrepareMediaTypes(FeatureServices& services, int scope) {
  // Both slots start from the same value, so afterwards the one reading 10376 is the one the scope
  // reached.
  Set(services, FIRST_MEDIA_TYPE, 6803);
  Set(services, SECOND_MEDIA_TYPE, 6803);
  if (scope != NONE) Set(services, SettingIdentifier(272), scope);
  ListOfValuesRef listA = services.GetListOfValues(SettingIdentifier(200));
  // The order matters, since the test reads these items back by index: 6805 at 0 has a pair, 6800
  // at 1 has none and must come through unchanged.
  for (int value : {6805, 6800})
    listA.CreateListOfFeatures().GetOptionFeatureFromContext(SettingIdentifier(210, 175)).SetValue(ValueId(value));
  services.GetListOfValues(SettingIdentifier(199))
      .CreateListOfFeatures()
      .GetOptionFeatureFromContext(SettingIdentifier(210, 175))
      .SetValue(ValueId(10294));
}

// The index counts items in the order they were created; an item whose type was never set reads as
// NONE.
int ListItemType(const FeatureServices& services, int list, unsigned int index) {
  return services.GetListOfValues(SettingIdentifier(list))
      .GetListOfFeatures(index)
      .GetOptionFeatureFromContext(SettingIdentifier(210, 175))
      .GetValue()
      .GetValueEnum();
}

TEST(QpifMediaFields, MediaTypeTranslationByProductAndScope) {
  struct Row {
    const char* product;
    int scope;
    bool fFirst;
    bool fSecond;
    bool fLists;
  };
  // The scope chooses between the two slots: 7761 the first, 7762 the second, 7763 and 7764 both,
  // 7760 or no scope neither. The lists follow the product alone, so M123 with 7760 still turns
  // 6805 into 10374 and 10294 into 10356. M130 and M127 use the widest scope to show that nothing
  // changes for them.
  const Row rows[] = {
      {"M123", 7761, true, false, true},   {"M123", 7762, false, true, true}, {"M123", 7763, true, true, true},
      {"M123", 7764, true, true, true},    {"M123", 7760, false, false, true}, {"M123", NONE, false, false, true},
      {"M128", 7763, true, true, true},    {"M130", 7764, false, false, false}, {"M127", 7764, false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.product) + " / " + std::to_string(row.scope));
    OutputFieldsJob job({.code = row.product});
    FeatureServices& services = job.Services();
    PrepareMediaTypes(services, row.scope);

    ApplyMediaTypeTranslation(job.Inputs());

    EXPECT_EQ(Value(services, FIRST_MEDIA_TYPE), row.fFirst ? 10376 : 6803);
    EXPECT_EQ(Value(services, SECOND_MEDIA_TYPE), row.fSecond ? 10376 : 6803);
    EXPECT_EQ(ListItemType(services, 200, 0), row.fLists ? 10374 : 6805);
    EXPECT_EQ(ListItemType(services, 200, 1), 6800);
    EXPECT_EQ(ListItemType(services, 199, 0), row.fLists ? 10356 : 10294);
  }
}

TEST(QpifMediaFields, UnsetMediaTypesStayUnset) {
  OutputFieldsJob job({.code = "M123"});
  FeatureServices& services = job.Services();
  // Scope 7764 reaches both slots, so their staying unspecified comes from having no value, not
  // from being out of scope.
  Set(services, SettingIdentifier(272), 7764);
  // An item without a media type checks the same rule inside a list.
  services.GetListOfValues(SettingIdentifier(200)).CreateListOfFeatures();
  ApplyMediaTypeTranslation(job.Inputs());
  EXPECT_FALSE(Specified(services, FIRST_MEDIA_TYPE));
  EXPECT_FALSE(Specified(services, SECOND_MEDIA_TYPE));
  EXPECT_EQ(ListItemType(services, 200, 0), NONE);
}

// Returns -1 when the dimension has no value, which cannot be confused with a real width or
// length.
LONG Tenths(const FeatureServices& services, const SettingIdentifier& setting) {
  Dimension value;
  if (!services.GetDimensionFeature(setting).GetValue(value)) return -1;
  return value.GetValue(Dimension::UNITS_TENTHS_OF_MILLIMETER).GetIntValue(0.499999);
}

// The width and length paths below extend this one, so the size can be specified while neither
// measure has a value.
const SettingIdentifier SEPARATOR_SIZE(739, 743, 210, 164);
const SettingIdentifier SEPARATOR_WIDTH(739, 743, 210, 164, 172);
const SettingIdentifier SEPARATOR_LENGTH(739, 743, 210, 164, 173);

TEST(QpifMediaFields, SeparatorSheetsOfNoNamedSizeTakeTheJobsPaper) {
  struct Row {
    const char* name;
    int kind;       // (739, 740)
    int namedSize;  // (739, 743, 210, 168)
    bool fJobPaper; // (477, 210, 164) given
    bool fWritten;
  };
  // The first row meets every condition: kind 9666, no named size and a job paper to copy from.
  // Each later row changes one of them, and no measures may be written.
  const Row rows[] = {
      {"own media, no size", 9666, NONE, true, true},
      {"blank separators", 9667, NONE, true, false},
      {"a named size", 9666, 6436, true, false},
      {"no job paper to take", 9666, NONE, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OutputFieldsJob job;
    FeatureServices& services = job.Services();
    Set(services, SettingIdentifier(739, 740), row.kind);
    if (row.namedSize != NONE) Set(services, SettingIdentifier(739, 743, 210, 168), row.namedSize);
    if (row.fJobPaper) {
      // Width and length differ, 148 mm by 210 mm, so a swap of the two would show up in the
      // checks.
      services.GetDimensionFeature(SettingIdentifier(2, 477, 210, 164, 172))
          .SetValue(Dimension(1480, Dimension::UNITS_TENTHS_OF_MILLIMETER), true, false);
      services.GetDimensionFeature(SettingIdentifier(2, 477, 210, 164, 173))
          .SetValue(Dimension(2100, Dimension::UNITS_TENTHS_OF_MILLIMETER), true, false);
    }

    ApplySeparatorMediaSize(job.Inputs());

    EXPECT_EQ(Tenths(services, SEPARATOR_WIDTH), row.fWritten ? 1480 : -1);
    EXPECT_EQ(Tenths(services, SEPARATOR_LENGTH), row.fWritten ? 2100 : -1);
    // The size itself is marked as soon as the kind is 9666 and no size is named, even without a
    // job paper. The last row therefore expects a specified size whose width and length both read
    // -1.
    const bool fSizeMarked = row.fWritten || (row.kind == 9666 && row.namedSize == NONE);
    EXPECT_EQ(Specified(services, SEPARATOR_SIZE), fSizeMarked);
  }
}

TEST(QpifMediaFields, SeparatorSizeNeedsSeparatorSheets) {
  // With feature 739 left out of the model, the call must return without marking a size.
  OutputFieldsJob job({}, {739});
  ApplySeparatorMediaSize(job.Inputs());
  EXPECT_FALSE(Specified(job.Services(), SEPARATOR_SIZE));
}

TEST(QpifMediaFields, MediaValueCopyExceptOnThreeProducts) {
  struct Row {
    const char* product;
    int start;  // (210, 177); NONE: unspecified
    int expected;
  };
  // The copy fills only an unspecified target: M130 without a start value takes 6753, but with
  // 6751 it keeps 6751. M127, M124 and M122 stay unspecified although the source holds a value.
  const Row rows[] = {
      {"M130", NONE, 6753}, {"M123", NONE, 6753}, {"M130", 6751, 6751},
      {"M127", NONE, NONE}, {"M124", NONE, NONE}, {"M122", NONE, NONE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.product) + " / " + std::to_string(row.start));
    OutputFieldsJob job({.code = row.product});
    FeatureServices& services = job.Services();
    // The source value is set for every row, so a target left at NONE is due to the product and
    // not to a missing source.
    Set(services, SettingIdentifier(210, 163), 6753);
    if (row.start != NONE) Set(services, SettingIdentifier(210, 177), row.start);
    ApplyMediaValueCopy(job.Inputs());
    EXPECT_EQ(Value(services, SettingIdentifier(210, 177)), row.expected);
  }
}

}  // namespace
