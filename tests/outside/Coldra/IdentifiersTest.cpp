// Identifiers of the data model: setting paths and their matching parts.
#include <gtest/gtest.h>

#include "outside/Coldra/SettingIdentifier.h"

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
