// The data model's media handler with the services attached: page-size and
// tray questions answered by the services, as the driver's data model
// does, and by the model's own tables again once they are detached.
#include <gtest/gtest.h>

#include "complugins/capabilities/CapabilityRecords.h"
#include "outside/Coldra/MediaHandler.h"
#include "outside/Coldra/PageSizeDictionary.h"
#include "tests/complugins/featureservices/FeatureServicesFixture.h"

using namespace featureservicestest;

namespace {

class DataModelForwarding : public ::testing::Test, public FeatureServicesFixture {};

TEST_F(DataModelForwarding, TheMediaHandlerAsksTheAttachedServices) {
  auto services = MakeServices();
  Attach(*services);
  MediaHandler& media = Model().GetMediaHandler();
  media.SetApplicationFeatureServices(services.get());

  ASSERT_TRUE(
      services->PersistMappedTrayInformation(CQString(u"emulation"), {MappingEntry(2, VAL_TRAY_2, u"Mapped two")}));

  EXPECT_EQ(&media.GetPageSizeDictionary(), services->GetPageSizeDictionary(true));
  EXPECT_EQ(media.GetPageSizes(9, false).at(0).GetValueId().GetValueEnum(), VAL_A4);
  const PageSize form = media.AddNewMsForm(Dimension(100, Dimension::UNITS_MILLIMETERS),
                                           Dimension(150, Dimension::UNITS_MILLIMETERS), ValueId(VAL_UNITS_METRIC),
                                           true, 300, CQString(u"Card"));
  EXPECT_EQ(services->GetPageSizes(300, true).at(0).GetValueId(), form.GetValueId());
  EXPECT_EQ(form.GetType(), PAGE_SIZE_TYPE_MS_USER_FORM);
  EXPECT_TRUE(media.IsTrayMappingEnabled());
  EXPECT_EQ(media.GetTrayEnum(2), VAL_TRAY_2);
  EXPECT_EQ(media.GetMsTrayId(ValueId(VAL_TRAY_2), false), 2u);
  EXPECT_EQ(media.GetTrayName(ValueId(VAL_TRAY_2), true), CQString(u"Mapped two"));
  EXPECT_EQ(media.GetTrayValueId(15).GetValueEnum(), VAL_AUTO_SELECT);

  // Detached: the model's own tray table (bin 1 and 15 only) answers again.
  media.SetApplicationFeatureServices(nullptr);
  EXPECT_EQ(media.GetTrayEnum(2), VAL_UNSPECIFIED);
  EXPECT_EQ(media.GetTrayEnum(1), VAL_TRAY_1);
  EXPECT_FALSE(media.IsTrayMappingEnabled());
}

}  // namespace
