// The tray handler: trays built from the cached bins under the mapping,
// tray names from the mapping, the built trays, the product and the data
// model, media types of trays, bindings made by callers, and the
// announcement of trays named for media types.
#include <gtest/gtest.h>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/featureservices/TrayHandler.h"
#include "outside/Coldra/DataModelDefinition.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/SettingsServices.h"
#include "tests/complugins/featureservices/FeatureServicesFixture.h"
#include "tests/support/ReportRecorder.h"

using namespace featureservicestest;

namespace {

class TrayHandlerTest : public ::testing::Test, public FeatureServicesFixture {
 protected:
  void SetUp() override { loader = MakeLoader(); }
  // The services' own handler, with the stored mapping written first.
  TrayHandler& HandlerWithMapping(const std::vector<_tag_InputBinRec>& mapping) {
    services = MakeServices(loader.get());
    if (!mapping.empty()) {
      EXPECT_TRUE(services->PersistMappedTrayInformation(CQString(u"emulation"), mapping));
    }
    return *services->GetTrayHandler(true);
  }
  std::unique_ptr<ProductStringLoader> loader;
  std::unique_ptr<ApplicationFeatureServices> services;
};

TEST_F(TrayHandlerTest, BuiltTraysLeaveOutMappedBinsAndKeepTheFirstRecordOfABin) {
  StoreBins({Bin(1, VAL_TRAY_1, u"Cached one"), Bin(3, VAL_BYPASS_TRAY, u"Bypass"), Bin(3, VAL_TRAY_2, u"Other"),
             Bin(2, VAL_TRAY_1, u"Cached two")});
  TrayHandler& handler = HandlerWithMapping(
      {MappingEntry(1, VAL_TRAY_2, u"Mapped"), MappingEntry(5, VAL_TRAY_1, u"First"),
       MappingEntry(6, VAL_TRAY_1, u"Second")});
  handler.PopulateTraysFromCache();
  ASSERT_EQ(handler.m_Trays.size(), 2u);
  EXPECT_EQ(handler.m_Trays.at(3).value.GetValueEnum(), VAL_BYPASS_TRAY);
  EXPECT_EQ(handler.m_Trays.at(2).value.GetValueEnum(), VAL_TRAY_1);
  // Named by the handler without the mapping: the product's name of tray-1.
  EXPECT_EQ(handler.m_Trays.at(2).name, CQString(u"Upper tray"));
  EXPECT_TRUE(handler.m_bTraysBuilt);

  // The mapping first, its last entry of a value winning; then the built trays.
  EXPECT_EQ(handler.GetTrayName(ValueId(VAL_TRAY_1), false), CQString(u"Second"));
  EXPECT_EQ(handler.GetTrayName(ValueId(VAL_TRAY_1), true), CQString(u"Upper tray"));
  EXPECT_EQ(handler.GetTrayName(ValueId(VAL_BYPASS_TRAY), false), handler.m_Trays.at(3).name);

  // Built once.
  handler.PopulateTraysFromCache();
  EXPECT_EQ(handler.GetTrayBuilds(), 1u);
}

TEST_F(TrayHandlerTest, NoCachedBinsAreTriedAgain) {
  TrayHandler& handler = HandlerWithMapping({});
  handler.PopulateTraysFromCache();
  EXPECT_FALSE(handler.m_bTraysBuilt);
  StoreBins({Bin(4, VAL_TRAY_2, u"Lower")});
  handler.PopulateTraysFromCache();
  EXPECT_TRUE(handler.m_bTraysBuilt);
  EXPECT_EQ(handler.m_Trays.count(4), 1u);
}

TEST_F(TrayHandlerTest, NamesOfTraysKnownNowhere) {
  TrayHandler& handler = HandlerWithMapping({});
  struct Row {
    int value;
    const char16_t* expected;
  };
  const Row rows[] = {
      {VAL_TRAY_1, u"Upper tray"},  // the product's name
      {VAL_TRAY_2, u"tray-2"},      // the value's display string
      {VAL_PLAIN, u"Plain paper"},  // a media type's product name
      {7999, u"Unknown tray"},      // no name anywhere: product string 2218
  };
  for (const Row& row : rows) EXPECT_EQ(handler.GetTrayName(ValueId(row.value), true), CQString(row.expected));

  TrayHandler bare(Handle(), nullptr, nullptr, nullptr);
  EXPECT_TRUE(bare.GetTrayName(ValueId(7999), true).IsEmpty());
}

TEST_F(TrayHandlerTest, MediaTypesOfTrays) {
  TrayHandler& handler = HandlerWithMapping({});
  EXPECT_TRUE(handler.IsTrayMediaType(ValueId(VAL_LABELS_TRAY)));
  EXPECT_EQ(handler.GetTrayMediaType(ValueId(VAL_LABELS_TRAY)), VAL_LABELS_TRAY);
  EXPECT_FALSE(handler.IsTrayMediaType(ValueId(VAL_TRAY_1)));
  EXPECT_EQ(handler.GetTrayMediaType(ValueId(VAL_TRAY_1)), VAL_UNSPECIFIED);

  // A media type the data model numbered at run time is refused.
  DataModelDefinition::LoadFromText(R"json({ "format": "qelvo-model", "formatVersion": 1, "dataModel": {
      "features": [ { "id": 175, "name": "media-type", "kind": "option",
                      "values": [ { "id": 12001, "name": "run-time-media" } ] } ] } })json",
                                    u"run-time-media-model");
  testsupport::ReportRecorder reports;
  EXPECT_EQ(handler.GetTrayMediaType(ValueId(12001)), VAL_UNSPECIFIED);
  EXPECT_EQ(reports.Assertions().size(), 1u);
}

TEST_F(TrayHandlerTest, BindingABinReplacesItAndNamesItFromTheProduct) {
  TrayHandler& handler = HandlerWithMapping({});
  handler.SetMsTrayId(VAL_TRAY_2, 3, CQString(u"Old"));
  handler.SetMsTrayId(VAL_TRAY_1, 3, CQString());
  ASSERT_EQ(handler.m_Trays.size(), 1u);
  EXPECT_EQ(handler.m_Trays.at(3).value.GetValueEnum(), VAL_TRAY_1);
  EXPECT_EQ(handler.m_Trays.at(3).name, CQString(u"Upper tray"));
  EXPECT_TRUE(handler.m_bTraysBuilt);
  // A binding counts as built: the caches do not build over it.
  StoreBins({Bin(3, VAL_TRAY_2, u"Cached")});
  handler.PopulateTraysFromCache();
  EXPECT_EQ(handler.m_Trays.at(3).value.GetValueEnum(), VAL_TRAY_1);
}

TEST_F(TrayHandlerTest, TraysNamedForMediaTypesAreAnnouncedAndTheMappingPruned) {
  struct Row {
    const char* name;
    bool fMediaTypeInTrays;
    std::size_t announcements;
  };
  for (const Row& row : {Row{"allowed", true, 2}, Row{"not allowed by the product", false, 0}}) {
    loader = MakeLoader(u"Custom size (%s)", row.fMediaTypeInTrays);
    TrayHandler& handler =
        HandlerWithMapping({MappingEntry(1, VAL_TRAY_1, u"Kept"), MappingEntry(4, VAL_TRAY_2, u"T2")});
    // An entry of a tray the data model does not offer (the stored mapping
    // is current, so the reload keeps what memory holds).
    handler.ReadTrayMappings();
    handler.m_MappingEntries.insert(handler.m_MappingEntries.begin() + 1, MappingEntry(2, 7999, u"Not offered"));
    DataModelManager model(TestModel());
    services->SetDatamodelServices(&model.GetFeatureServices(), nullptr, &model.GetFeatureServices(), &model);
    testsupport::ReportRecorder reports;
    services->UpdateTraysWithMediaTypes();

    const auto calls = model.GetSettingsServices().GetNewValuesCalls();
    ASSERT_EQ(calls.size(), row.announcements) << row.name;
    if (row.announcements != 0) {
      EXPECT_EQ(calls[0].setting, SettingIdentifier(192, 710));
      EXPECT_EQ(calls[1].setting, SettingIdentifier(210, 193));
      EXPECT_EQ(calls[1].values, std::vector<ValueId>{ValueId(VAL_LABELS_TRAY)});
      // plain and envelope have no tray of their name.
      EXPECT_EQ(reports.Assertions().size(), 2u) << row.name;
    }
    EXPECT_EQ(model.GetFeatureServices().GetTrayMappingsReloadedCount(), 1u) << row.name;
    ASSERT_EQ(handler.m_MappingEntries.size(), 2u) << row.name;
    EXPECT_EQ(handler.m_MappingEntries[0].wMsBinId, 1) << row.name;
    EXPECT_EQ(handler.m_MappingEntries[1].wMsBinId, 4) << row.name;
    services.reset();
  }
}

TEST_F(TrayHandlerTest, WithoutTheDataModelNothingIsAnnounced) {
  TrayHandler& handler = HandlerWithMapping({MappingEntry(1, VAL_TRAY_1, u"Kept")});
  testsupport::ReportRecorder reports;
  handler.UpdateTraysWithMediaTypes();
  EXPECT_EQ(reports.Assertions().size(), 1u);
  EXPECT_TRUE(handler.m_MappingEntries.empty()) << "nothing was reloaded";
}

}  // namespace
