// Whether the rendering data model's capabilities for a setting list one
// of the two values the colour resolution looks for, and the answers
// without a model or without its capability source.
#include <gtest/gtest.h>

#include "complugins/workflow/WorkflowWrapperWithRenderingDataModel.h"
#include "tests/complugins/ticket/JobFieldsFixture.h"

namespace {

// A rendering data model as the user-interface library hands it back,
// over the fixture's model; the capability source may be taken away.
class TestRenderingModel final : public WorkflowWrapperWithRenderingDataModel, private RenderingDataModelHolder {
 public:
  explicit TestRenderingModel(FeatureServices* pSource) : m_pSource(pSource) {}
  FeatureServices* GetFeatureServices() override { return m_pSource; }
  DataModelManager* GetDataModelManager() override { return nullptr; }
  RenderingDataModelHolder& GetDataModelHolder() override { return *this; }

 private:
  MsDevmodeValueMapper* GetMsDevmodeValueMapper() override { return nullptr; }
  FeatureServices* GetCapabilitySource() override { return m_pSource; }
  FeatureServices* m_pSource;
};

TEST(RenBaseValueAvailability, OneOfTheTwoValuesAmongTheCapabilities) {
  tickettest::JobFieldsFixture fixture;
  EXPECT_FALSE(fixture.Base().IsValueAvailableForSetting(SettingIdentifier(1201))) << "no rendering model";

  TestRenderingModel model(&fixture.Services());
  fixture.Base().LendRenderingModel(&model);
  EXPECT_TRUE(fixture.Base().IsValueAvailableForSetting(SettingIdentifier(1201)));
  EXPECT_TRUE(fixture.Base().IsValueAvailableForSetting(SettingIdentifier(1202)));
  EXPECT_FALSE(fixture.Base().IsValueAvailableForSetting(SettingIdentifier(1203)));
  EXPECT_FALSE(fixture.Base().IsValueAvailableForSetting(SettingIdentifier(4321))) << "a setting the model lacks";

  TestRenderingModel withoutSource(nullptr);
  fixture.Base().LendRenderingModel(&withoutSource);
  EXPECT_FALSE(fixture.Base().IsValueAvailableForSetting(SettingIdentifier(1201)));
}

}  // namespace
