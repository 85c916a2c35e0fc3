// The feature manager: the access strategy chosen by IPrintCoreHelper, its
// life as a data source of a data model in checking mode (the calls it
// makes of the capabilities integrator, values, defaults, the
// negative-image constraint, the copies range, the tray subscription, and a
// manager deleted at each stage), the input-bin normalisation, the mapper's
// tray conversion and colour coupling; and a round trip through the data
// model over both access strategies.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "complugins/devmode/MsDevmodeUsingIPrintCoreHelper.h"
#include "complugins/devmode/MsDevmodeUsingReverseEngineering.h"
#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/featureservices/ApplicationFeatureServices.h"
#include "outside/Brannel/GlobalCaches.h"
#include "outside/Brannel/QelvoExceptionTypes.h"
#include "outside/Coldra/Condition.h"
#include "outside/Coldra/ConstraintMkIIDefinition.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/ICapabilitiesIntegrator.h"
#include "outside/Coldra/IConstraintsIntegratorMkII.h"
#include "outside/Coldra/SourceDataIntegratorInterfaces.h"
#include "tests/complugins/capabilities/CapabilityTestPrinter.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/complugins/featureservices/FeatureServicesFixture.h"
#include "tests/support/CoreDriverHelper.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TestFiles.h"

namespace {

using devmodetest::CoreLayout;
using devmodetest::TestDevmode;
using devmodetest::TestPrinter;

// A data model with what the manager reads: the copies range (43), sides
// (46), the trays (210/193), the negative-image condition (216), the colour
// default (247) and edge to edge (311).
std::string ModelText(const char* copiesRange) {
  return std::string(R"json({
  "format": "qelvo-model",
  "formatVersion": 1,
  "dataModel": {
    "features": [
      { "id": 43, "name": "copies-supported", "kind": "integer")json") +
         copiesRange + R"json( },
      { "id": 46, "name": "sides", "kind": "option",
        "values": [ { "id": 5280, "name": "one-sided" }, { "id": 5281, "name": "two-sided-long-edge" } ],
        "default": "one-sided" },
      { "id": 210, "name": "media-col", "kind": "list-of-features",
        "features": [
          { "id": 193, "name": "media-source", "kind": "option",
            "values": [ { "id": 7165, "name": "auto-select" }, { "id": 7147, "name": "tray-1" } ],
            "default": "auto-select" }
        ] },
      { "id": 216, "name": "negative-image-allowed", "kind": "boolean", "default": true },
      { "id": 247, "name": "colour-device", "kind": "boolean", "default": true }
    ],
    "trays": [
      { "value": "auto-select", "bin": 15, "name": "Automatically select" },
      { "value": "tray-1", "bin": 1, "name": "Tray 1" }
    ]
  }
})json";
}

std::unique_ptr<DataModelManager> MakeModel(const char* copiesRange = R"(, "range": [1, 999], "default": 1)") {
  auto model = std::make_unique<DataModelManager>(
      DataModelDefinition::LoadFromText(ModelText(copiesRange), u"feature-manager-model"));
  model->SetStrictObserverChecks(true);
  return model;
}

class FeatureManager : public ::testing::Test {
 protected:
  FeatureManager() : printer(devmodetest::PS_COLOR_PPD), devmode(CoreLayout::PostScript), qdm(devmode.Get()) {}
  std::unique_ptr<MsFeatureManager> Make(IPrintCoreHelper* pHelper = nullptr) {
    return MsFeatureManager::Create(printer.Handle(), qdm, 3, pHelper, nullptr, true);
  }
  TestPrinter printer;
  TestDevmode devmode;
  QDevmode qdm;
};

TEST_F(FeatureManager, CreateChoosesTheAccessStrategy) {
  auto withoutHelper = Make();
  EXPECT_NE(dynamic_cast<MsDevmodeUsingReverseEngineering*>(&withoutHelper->GetAccessObject()), nullptr);
  testsupport::CoreDriverHelper helper;
  auto withHelper = Make(&helper);
  EXPECT_NE(dynamic_cast<MsDevmodeUsingIPrintCoreHelper*>(&withHelper->GetAccessObject()), nullptr);
  // Each manager answers trays and paper through services of its own.
  EXPECT_EQ(withHelper->GetApplicationFeatureServices(), &withHelper->GetOwnApplicationFeatureServices());
  EXPECT_NE(withHelper->GetApplicationFeatureServices(), withoutHelper->GetApplicationFeatureServices());
  EXPECT_EQ(withHelper->GetOwnApplicationFeatureServices().m_pDevmode, devmode.Get());
}

using Operation = ICapabilitiesIntegrator::Operation;

// The MS features of the manager's vector with the exported flag, in order.
std::vector<int> ExportedFeatures(const MsFeatureManager& manager) {
  std::vector<int> exported;
  for (const MsFeatureRow& row : manager.GetAccessObject().GetVectorOfFeatures())
    if (row.fExported) exported.push_back(static_cast<int>(row.dwFeature));
  return exported;
}

TEST_F(FeatureManager, IntegratesItsFeaturesThroughTheCapabilitiesIntegrator) {
  auto manager = Make();
  auto model = MakeModel();
  model->PopulateFromSourceData({manager.get()}, true);
  const ICapabilitiesIntegrator& integrator = model->GetSourceDataIntegratorInterfaces().GetCapabilitiesIntegrator();

  // The exported features, registered under 2 and then marked selectable.
  const std::vector<int> exported = ExportedFeatures(*manager);
  ASSERT_FALSE(exported.empty());
  std::vector<ICapabilitiesIntegrator::Call> registrations;
  for (const ICapabilitiesIntegrator::Call& call : integrator.GetCalls())
    if (call.operation == Operation::AddSupportedFeatures || call.operation == Operation::AddSelectableFeatures)
      registrations.push_back(call);
  ASSERT_EQ(registrations.size(), 2u);
  EXPECT_EQ(registrations[0].operation, Operation::AddSupportedFeatures);
  EXPECT_EQ(registrations[1].operation, Operation::AddSelectableFeatures);
  for (const ICapabilitiesIntegrator::Call& call : registrations) {
    EXPECT_EQ(call.setting, SettingIdentifier(2));
    EXPECT_EQ(call.numbers, exported);
    EXPECT_TRUE(call.flag);
  }

  // Each exported option feature offers the values of its table, in order.
  std::vector<int> offered;
  for (const ICapabilitiesIntegrator::Call& call : integrator.GetCalls(Operation::SetSupportedValues)) {
    offered.push_back(call.setting.GetLeafFeatureEnum());
    const MsFeatureRow* row = manager->GetAccessObject().FindFeatureRow(static_cast<DWORD>(call.setting.GetLeafFeatureEnum()));
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->pValues, nullptr);
    std::vector<int> values;
    for (const MsValueRow* value = row->pValues; value->pszName != nullptr; ++value)
      values.push_back(static_cast<int>(value->dwValueEnum));
    EXPECT_EQ(call.numbers, values) << row->pszName;
    EXPECT_TRUE(call.flag);
  }
  std::vector<int> options;
  for (const MsFeatureRow& row : manager->GetAccessObject().GetVectorOfFeatures())
    if (row.fExported && row.pValues != nullptr) options.push_back(static_cast<int>(row.dwFeature));
  EXPECT_EQ(offered, options);

  // The presence of feature 28 asked with true, true.
  const auto presence = integrator.GetCalls(Operation::IsSettingPresent);
  ASSERT_EQ(presence.size(), 1u);
  EXPECT_EQ(presence[0].setting, SettingIdentifier(28));
  EXPECT_TRUE(presence[0].flag);
  EXPECT_TRUE(presence[0].secondFlag);
}

TEST_F(FeatureManager, TakesPartInTheDataModel) {
  auto manager = Make();
  auto model = MakeModel();
  model->PopulateFromSourceData({manager.get()}, true);
  FeatureServices& features = model->GetFeatureServices();

  // Exported MS features are features of the model, with their values and
  // defaults.
  for (const MsFeatureRow& row : manager->GetAccessObject().GetVectorOfFeatures()) {
    if (!row.fExported) continue;
    EXPECT_TRUE(features.IsFeatureSupported(SettingIdentifier(static_cast<int>(row.dwFeature)), true)) << row.pszName;
  }
  int scale = 0, copies = 0;
  EXPECT_TRUE(features.GetIntegerFeature(SettingIdentifier(4)).GetDefaultValue(scale));
  EXPECT_TRUE(features.GetIntegerFeature(SettingIdentifier(5)).GetDefaultValue(copies));
  EXPECT_EQ(scale, 100);
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(features.GetOptionFeature(SettingIdentifier(9)).GetDefaultValue().GetValueEnum(), 5970);

  // The copies range follows the device's range; scale 10 to 400.
  ICapabilitiesIntegrator& integrator = model->GetSourceDataIntegratorInterfaces().GetCapabilitiesIntegrator();
  int lower = 0, upper = 0;
  ASSERT_TRUE(integrator.GetIntegerRange(SettingIdentifier(5), lower, upper));
  EXPECT_EQ(lower, 1);
  EXPECT_EQ(upper, 999);
  ASSERT_TRUE(integrator.GetIntegerRange(SettingIdentifier(4), lower, upper));
  EXPECT_EQ(lower, 10);
  EXPECT_EQ(upper, 400);

  // The tray subscription alone remains. The first change of the tray puts
  // the devmode's tray back (its bin, which the printer does not offer, was
  // made automatic) and ends the subscription; a second change stays.
  const std::vector<ObserverRegistrationInfo> registrations = features.GetRegistrations(*manager);
  ASSERT_EQ(registrations.size(), 1u);
  EXPECT_EQ(registrations[0].instanceEnum, 23002);
  EXPECT_EQ(registrations[0].setting, SettingIdentifier(210, 193));
  EXPECT_EQ(registrations[0].changeEnum, 22003);
  EXPECT_EQ(registrations[0].number, 26019u);
  OptionFeatureRef tray = features.GetFeatures().GetOptionFeatureFromContext(SettingIdentifier(210, 193));
  tray.SetValue(ValueId(7147));
  EXPECT_EQ(features.GetRegistrationCount(*manager), 0u);
  EXPECT_EQ(tray.GetValue(), ValueId(7165));
  tray.SetValue(ValueId(7147));
  EXPECT_EQ(tray.GetValue(), ValueId(7147));
}

TEST_F(FeatureManager, CopiesRangeFromTheDevice) {
  struct Row {
    const char* range;
    int lower;
    int upper;
  };
  for (const Row& row : {Row{"", 1, 9999}, Row{R"(, "range": [0, 20000], "default": 1)", 1, 9999},
                         Row{R"(, "range": [5, 50], "default": 5)", 5, 50}}) {
    SCOPED_TRACE(row.range);
    auto manager = Make();
    auto model = MakeModel(row.range);
    model->PopulateFromSourceData({manager.get()}, true);
    const ICapabilitiesIntegrator& integrator =
        model->GetSourceDataIntegratorInterfaces().GetCapabilitiesIntegrator();
    // The device's range of 43 asked once, then copies and scale set.
    const auto queries = integrator.GetCalls(Operation::GetIntegerRange);
    ASSERT_FALSE(queries.empty());
    EXPECT_EQ(queries[0].setting, SettingIdentifier(43));
    const auto ranges = integrator.GetCalls(Operation::SetIntegerRange);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].setting, SettingIdentifier(5));
    EXPECT_EQ(ranges[0].lower, row.lower);
    EXPECT_EQ(ranges[0].upper, row.upper);
    EXPECT_EQ(ranges[1].setting, SettingIdentifier(4));
    EXPECT_EQ(ranges[1].lower, 10);
    EXPECT_EQ(ranges[1].upper, 400);
    int lower = 0, upper = 0;
    ASSERT_TRUE(integrator.GetIntegerRange(SettingIdentifier(5), lower, upper));
    EXPECT_EQ(lower, row.lower);
    EXPECT_EQ(upper, row.upper);
  }
}

TEST_F(FeatureManager, NegativeImageConstraintOnlyWithFeature28) {
  // A monochrome PostScript driver has feature 28, a colour one not.
  for (ULONGLONG driver : {devmodetest::PS_MONO_PPD, devmodetest::PS_COLOR_PPD}) {
    SCOPED_TRACE(driver);
    TestPrinter driverPrinter(driver);
    auto manager = MsFeatureManager::Create(driverPrinter.Handle(), qdm, 3, nullptr, nullptr, true);
    const bool f28 = manager->GetAccessObject().FindFeatureRow(FEAT_MS_PS_NEGATIVE_IMAGE) != nullptr;
    EXPECT_EQ(f28, driver == devmodetest::PS_MONO_PPD);
    auto model = MakeModel();
    model->PopulateFromSourceData({manager.get()}, true);
    const auto presence =
        model->GetSourceDataIntegratorInterfaces().GetCapabilitiesIntegrator().GetCalls(Operation::IsSettingPresent);
    ASSERT_EQ(presence.size(), 1u);
    EXPECT_EQ(presence[0].answer, f28);
    const auto constraints = model->GetSourceDataIntegratorInterfaces().GetConstraintsIntegrator().GetConstraints();
    if (!f28) {
      EXPECT_TRUE(constraints.empty());
      continue;
    }
    // Booklet (216) on, and negative image (28) Off: the second condition
    // names the value constrained.
    ASSERT_EQ(constraints.size(), 1u);
    const std::vector<Condition>& conditions = constraints[0]->GetConditions();
    ASSERT_EQ(conditions.size(), 2u);
    EXPECT_EQ(conditions[0].GetSetting(), SettingIdentifier(216));
    EXPECT_EQ(conditions[0].GetComparison(), 27001);
    EXPECT_TRUE(conditions[0].IsBooleanTest());
    EXPECT_EQ(conditions[0].GetValues(), std::vector<int>{1});
    EXPECT_EQ(conditions[1].GetSetting(), SettingIdentifier(28));
    EXPECT_EQ(conditions[1].GetComparison(), 27001);
    EXPECT_FALSE(conditions[1].IsBooleanTest());
    EXPECT_EQ(conditions[1].GetValues(), std::vector<int>{5200});
    EXPECT_TRUE(constraints[0]->GetOptions().GetOptions().empty());
    // And the model holds it: with booklet on, Off is constrained.
    FeatureServices& features = model->GetFeatureServices();
    OptionFeatureRef negative = features.GetOptionFeature(SettingIdentifier(28));
    features.GetBooleanFeature(SettingIdentifier(216)).SetValue(false);
    EXPECT_TRUE(negative.GetOptionCapabilities().ValueIsSupported(ValueId(5200)));
    features.GetBooleanFeature(SettingIdentifier(216)).SetValue(true);
    EXPECT_FALSE(negative.GetOptionCapabilities().ValueIsSupported(ValueId(5200)));
  }
}

TEST_F(FeatureManager, DeletedAtAnyStageLeavesNoRegistration) {
  // After registering for the integration, after the integration, and after
  // the tray subscription: the model's later changes reach no freed manager.
  // Then also after the one tray notification, and after the data model
  // ended the subscription itself.
  for (int stage = 0; stage < 5; ++stage) {
    SCOPED_TRACE(stage);
    auto model = MakeModel();
    FeatureServices& features = model->GetFeatureServices();
    auto manager = Make();
    manager->RegisterForIntegrateSourceDataChanges(features);
    if (stage >= 1) manager->IntegrateSourceData(model->GetSourceDataIntegratorInterfaces());
    if (stage >= 2) {
      manager->UpdateCurrentSettings(features);
      manager->RegisterForCurrentSettingsChanges(features);
    }
    if (stage == 3)
      features.PostFeatureChange(SettingsInstanceId(23002), SettingIdentifier(210, 193), FeatureChangeId(22003));
    if (stage == 4) manager->UnregisterForCurrentSettingsChanges(features);
    const IObserver* observer = manager.get();
    manager.reset();
    EXPECT_EQ(features.GetRegistrationCount(*observer), 0u);
    features.PostFeatureChange(SettingsInstanceId(23004), SettingIdentifier(43), FeatureChangeId(22003));
    features.PostFeatureChange(SettingsInstanceId(23002), SettingIdentifier(210, 193), FeatureChangeId(22003));
  }
}

TEST_F(FeatureManager, InputBinNormalisation) {
  auto manager = Make();
  struct Row {
    SHORT bin;
    SHORT expected;
  };
  // Bin 15 is left without asking; a bin the services do not offer becomes 15.
  for (const Row& row : {Row{15, 15}, Row{999, 15}, Row{-3, 15}}) {
    devmode.Get()->dmDefaultSource = row.bin;
    manager->NormalizeAndMakeDevmodeInputBinValid();
    EXPECT_EQ(devmode.Get()->dmDefaultSource, row.expected) << row.bin;
  }
}

// Services whose tray answer for every bin is given.
class FixedTrayServices : public ApplicationFeatureServices {
 public:
  FixedTrayServices(HANDLE hPrinter, QDevmode* pQDevmode, int tray)
      : ApplicationFeatureServices(hPrinter, pQDevmode), m_tray(tray) {}
  ValueId GetTrayValueId(DWORD /*msBinId*/) override { return ValueId(m_tray); }

 private:
  int m_tray;
};

TEST_F(FeatureManager, InputBinToTrayValue) {
  auto manager = Make();
  struct Row {
    int answer;  // the services' tray value
    bool fThrows;
  };
  // 0 and the unspecified value are the services' "no tray".
  for (const Row& row : {Row{7147, false}, Row{7165, false}, Row{0, true}, Row{5001, true}}) {
    SCOPED_TRACE(row.answer);
    FixedTrayServices services(printer.Handle(), &qdm, row.answer);
    manager->SetApplicationFeatureServices(&services);
    if (row.fThrows)
      EXPECT_THROW(manager->GetValuEnumFromMsInputBinId(4), ExceptionMicrosoftDevmodeValueMappingFailed);
    else
      EXPECT_EQ(manager->GetValuEnumFromMsInputBinId(4), row.answer);
  }
  manager->SetApplicationFeatureServices(nullptr);
  EXPECT_THROW(manager->GetValuEnumFromMsInputBinId(15), ExceptionMicrosoftDevmodeValueMappingFailed);
}

TEST_F(FeatureManager, ColourModeCoupling) {
  auto manager = Make();
  const bool f34 = manager->GetAccessObject().FindFeatureRow(FEAT_MS_INTERNAL_UNI_COLOR_PRINTING_MODE) != nullptr;
  manager->SetMsOptionFeatureValue(FEAT_MS_COLOR_MODE, 5971);
  EXPECT_EQ(manager->GetMsOptionFeatureValue(FEAT_MS_COLOR_MODE), 5971u);
  manager->SetMsOptionFeatureValue(FEAT_MS_COLOR_MODE, 5970);
  EXPECT_EQ(manager->GetMsOptionFeatureValue(FEAT_MS_COLOR_MODE), 5970u);
  // Without a row of 34 on this driver only feature 9 changes.
  EXPECT_FALSE(f34);
}

}  // namespace

namespace {

// A devmode's settings into the sample colour printer's data model and back
// into a fresh devmode, over each access strategy, on a colour PCL5 driver
// (whose colour printing mode follows the colour mode).
TEST(FeatureManagerRoundTrip, KeepsTheSettingsOverBothAccessStrategies) {
  const DataModelDefinition sampleModel = DataModelDefinition::LoadFromText(
      testsupport::ReadWholeFile(testsupport::SampleDriverFile("QelvoColourOffice4500.qmodel.json")),
      u"QelvoColourOffice4500.qmodel.json");
  for (bool fCoreHelper : {false, true}) {
    SCOPED_TRACE(fCoreHelper ? "through IPrintCoreHelper" : "by the private devmode's offsets");
    GlobalCaches::ClearQDevmodeCaches();
    // A printer whose stored bins offer bins 1 and 2, so that the devmode's
    // tray is kept.
    platform::PrinterDriverDescription driver = testsupport::TestDriverDescription();
    driver.capabilities = devmodetest::PCL5_COLOR_GPD;
    capabilitytest::CapabilityTestPrinter printer(driver);
    featureservicestest::StoreBins(
        printer, {featureservicestest::Bin(1, 7147, u"Tray 1"), featureservicestest::Bin(2, 7123, u"Tray 2")});
    testsupport::CoreDriverHelper helper;
    IPrintCoreHelper* pHelper = fCoreHelper ? &helper : nullptr;

    TestDevmode source(CoreLayout::Unidrv);
    DEVMODEW* dm = source.Get();
    dm->dmFields |= DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_YRESOLUTION;
    dm->dmOrientation = DMORIENT_LANDSCAPE;
    dm->dmDuplex = DMDUP_VERTICAL;
    dm->dmDefaultSource = 2;
    dm->dmColor = DMCOLOR_MONOCHROME;
    dm->dmPrintQuality = 300;
    dm->dmYResolution = 300;
    dm->dmPaperSize = DMPAPER_LETTER;
    std::memset(dm->dmFormName, 0, sizeof dm->dmFormName);
    std::memcpy(dm->dmFormName, u"Letter", sizeof(u"Letter"));
    QDevmode sourceBag(dm);
    auto manager = MsFeatureManager::Create(printer.Handle(), sourceBag, 3, pHelper, nullptr, true);
    DataModelManager model(sampleModel);
    model.SetStrictObserverChecks(true);
    model.PopulateFromSourceData({manager.get()}, true);
    FeatureServices& features = model.GetFeatureServices();
    manager->SetCurrentMsPublicAndPrivateDmSettingsInDataModel(features, 0);

    TestDevmode target(CoreLayout::Unidrv);
    QDevmode targetBag(target.Get());
    auto writer = MsFeatureManager::Create(printer.Handle(), targetBag, 3, pHelper, nullptr, true);
    // The fresh devmode starts in colour, in both colour features.
    writer->SetMsOptionFeatureValue(FEAT_MS_COLOR_MODE, 5970);
    ASSERT_EQ(writer->GetMsOptionFeatureValue(FEAT_MS_INTERNAL_UNI_COLOR_PRINTING_MODE), 5970u);
    writer->GetCurrentSettingsAndWriteToMsDevmode(features, 0, true);
    const DEVMODEW& out = *target.Get();
    // Features that the core driver keeps as options go to it through
    // IPrintCoreHelper (for the driver's current devmode); the others, and
    // all of them by the offsets, into the devmode.
    if (fCoreHelper) {
      EXPECT_EQ(helper.StoredOption(nullptr, "Orientation"), "LANDSCAPE_CC90");
      EXPECT_EQ(helper.StoredOption(nullptr, "Duplex"), "VERTICAL");
      EXPECT_EQ(helper.StoredOption(nullptr, "Resolution"), "Res300x300");
    } else {
      EXPECT_EQ(out.dmOrientation, DMORIENT_LANDSCAPE);
      EXPECT_EQ(out.dmDuplex, DMDUP_VERTICAL);
      EXPECT_EQ(out.dmPrintQuality, 300);
      EXPECT_EQ(out.dmYResolution, 300);
    }
    EXPECT_EQ(out.dmDefaultSource, 2);
    EXPECT_EQ(out.dmColor, DMCOLOR_MONOCHROME);
    EXPECT_EQ(writer->GetMsOptionFeatureValue(FEAT_MS_INTERNAL_UNI_COLOR_PRINTING_MODE), 5971u);
    EXPECT_EQ(out.dmPaperSize, DMPAPER_LETTER);
    EXPECT_EQ(std::u16string(out.dmFormName), u"Letter");
    writer.reset();
    manager.reset();
  }
}

}  // namespace
