// Identifiers of the data model: setting paths and their matching parts,
// and values looked up by name among those a feature offers.
#include <gtest/gtest.h>

#include "outside/Coldra/SettingIdentifier.h"
#include "outside/Coldra/ValueId.h"
#include "tests/outside/Coldra/TestModel.h"

TEST(SettingIdentifierTest, PathsKeepFeaturesAndItemIndices) {
  SettingIdentifier path(477, 210, 168);
  EXPECT_EQ(path.GetDepth(), 3);
  EXPECT_EQ(path.GetLeafFeatureEnum(), 168);
  EXPECT_TRUE(path.Contains(210));
  EXPECT_FALSE(path.Contains(2));

  SettingIdentifier indexed(FeatureId(192), 0u);
  EXPECT_TRUE(indexed.PushFeature(855));
  EXPECT_EQ(indexed.GetItemIndex(0), 0);
  EXPECT_EQ(indexed.GetItemIndex(1), SettingIdentifier::NO_INDEX);
  EXPECT_EQ(indexed.GetLeafFeatureEnum(), 855);

  SettingIdentifier full(1, 2, 3, 4, 5);
  EXPECT_FALSE(full.PushFeature(6)) << "a sixth feature is refused";
  EXPECT_EQ(full.GetDepth(), 5);
}

TEST(SettingIdentifierTest, TheRootFeatureTwoNamesTheSameSetting) {
  EXPECT_EQ(SettingIdentifier(2, 210, 193).WithoutRoot(), SettingIdentifier(210, 193));
  EXPECT_EQ(SettingIdentifier(2).WithoutRoot().GetDepth(), 0);
  EXPECT_EQ(SettingIdentifier(210, 2).WithoutRoot(), SettingIdentifier(210, 2)) << "only a leading 2 is the root";
}

TEST(ValueIdTest, ValuesOfAFeatureByName) {
  coldratest::SmallModel();
  struct Row {
    int feature;
    const char16_t* name;
    int expected;  // 5001: none
  };
  const Row rows[] = {
      {193, u"tray-1", 7147},        // an option inside a collection
      {710, u"tray-1", 7147},        // the same value offered by a list's items
      {175, u"tray-1", 5001},        // a name the feature does not offer
      {193, u"no-such-value", 5001},
      {46, u"one-sided", 5420},
  };
  for (const Row& row : rows) {
    ValueId value(1);
    const bool fExists = ValueId::DoesValueIdExist(row.feature, CQString(row.name), &value);
    EXPECT_EQ(fExists, row.expected != 5001) << row.feature;
    EXPECT_EQ(value.GetValueEnum(), fExists ? row.expected : 1) << row.feature;
  }
}
