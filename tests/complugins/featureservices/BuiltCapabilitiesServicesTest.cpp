// The services over capability records built from a data model and
// written to the printer's store: what the builders made is what the
// services answer.
#include <gtest/gtest.h>

#include "complugins/featureservices/ApplicationFeatureServices.h"
#include "tests/complugins/capabilities/ModelDrivenCapabilitiesTest.h"
#include "tests/complugins/devmode/DevmodeFixture.h"

namespace {

class BuiltCapabilitiesServices : public capabilitytest::ModelDrivenCapabilitiesTest {
 protected:
  void BuildAndStore() {
    Load();
    m_object->SetForceCapabilityCacheWrites(true);
    m_model->PopulateFromSourceData({m_object.get()}, true);
    m_object->UpdateCapabilities(0xFFFFFFFF);
    m_object->WriteChangedCapabilityCaches();
  }
  devmodetest::TestDevmode m_devmode{devmodetest::CoreLayout::PostScript, devmodetest::POSTSCRIPT_CORE_SIZE};
};

TEST_F(BuiltCapabilitiesServices, TheBuiltDefaultResolutionIsReadBack) {
  BuildAndStore();
  ApplicationFeatureServices services(nullptr, nullptr, m_devmode.Get(), m_printer.Handle());
  // 600 across, 1200 down, in dots per inch.
  EXPECT_EQ(services.GetDefaultResolution(), Resolution(600, 1200, RESOLUTION_UNITS_DOTS_PER_INCH));
  EXPECT_TRUE(services.IsResolutionSupported(Resolution(1200, 600)));
}

TEST_F(BuiltCapabilitiesServices, TheBuiltBinsBecomeTheTrays) {
  BuildAndStore();
  ApplicationFeatureServices services(nullptr, nullptr, m_devmode.Get(), m_printer.Handle());
  EXPECT_EQ(services.GetTrayValueId(15).GetValueEnum(), 7165);
  // Every bin the builders stored is a tray of the services.
  std::vector<capabilities::BinCapsRecord> bins;
  ASSERT_TRUE(SUCCEEDED(m_object->GetInputBinDataCachedDeviceCapabilitiesVector(m_printer.Handle(), bins)));
  ASSERT_FALSE(bins.empty());
  for (const capabilities::BinCapsRecord& bin : bins) {
    EXPECT_TRUE(services.IsTraySupported(DWORD{bin.wBinId})) << bin.wBinId;
    if (bin.wBinId != 15) {
      EXPECT_EQ(services.GetTrayEnum(bin.wBinId), static_cast<int>(bin.dwValueId)) << bin.wBinId;
    }
  }
}

}  // namespace
