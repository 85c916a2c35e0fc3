// The feature services of the two builds on the same printer, devmode and
// stored records: the plug-in's answer DeviceCapabilities queries from the
// records; the job tracker's keep no devmode, answer every query with
// E_FAIL and still hold a capability object of the tracker's build.
#include <gtest/gtest.h>

#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "complugins/featureservices/ApplicationFeatureServices.h"
#include "tests/complugins/featureservices/FeatureServicesFixture.h"

namespace {

using namespace featureservicestest;

class JobTrackerServicesTest : public ::testing::Test, public FeatureServicesFixture {};

TEST_F(JobTrackerServicesTest, OnlyThePluginsServicesAnswerDeviceCapabilities) {
  StoreBins({Bin(1, VAL_TRAY_1, u"Tray 1")});
  for (const CapabilityBuild build : {CapabilityBuild::Plugin, CapabilityBuild::JobTracker}) {
    const bool plugin = build == CapabilityBuild::Plugin;
    SCOPED_TRACE(plugin ? "plug-in" : "job tracker");
    ApplicationFeatureServices services(nullptr, nullptr, Devmode(), Handle(), build);
    EXPECT_EQ(services.GetQDevmode(true) != nullptr, plugin);
    for (const WORD index : {WORD{1} /* DC_FIELDS */, WORD{22} /* DC_COLLATE */, WORD{6} /* DC_BINS */}) {
      SCOPED_TRACE(index);
      DWORD answer = 0;
      const HRESULT result = services.DeviceCapabilities(index, nullptr, &answer);
      if (plugin) {
        EXPECT_NE(result, E_FAIL);
      } else {
        EXPECT_EQ(result, E_FAIL);
      }
      ASSERT_NE(services.GetDeviceCapabilitiesIfMade(), nullptr);
      EXPECT_EQ(services.GetDeviceCapabilitiesIfMade()->GetBuild(), build);
    }
    EXPECT_EQ(services.GetQDevmode(true) != nullptr, plugin) << "asked to reload";
  }
}

}  // namespace
