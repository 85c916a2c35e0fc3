// The feature manager: the access strategy chosen by IPrintCoreHelper, its
// life as a data source of a data model in checking mode (features,
// values, defaults, the negative-image constraint, the copies range, the
// tray subscription, and a manager deleted at each stage), the input-bin
// normalisation; and the mapper's tray conversion, colour coupling and
// paper argument checks.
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
#include "outside/Brannel/QelvoExceptionTypes.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/ICapabilitiesIntegrator.h"
#include "outside/Coldra/IConstraintsIntegratorMkII.h"
#include "outside/Coldra/SourceDataIntegratorInterfaces.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/complugins/featureservices/FeatureServicesFixture.h"
#include "tests/support/CoreDriverHelper.h"
#include "tests/support/ReportRecorder.h"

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

  // The tray subscription alone remains, and goes after the first change.
  EXPECT_EQ(features.GetRegistrationCount(*manager), 1u);
  features.GetFeatures().GetOptionFeatureFromContext(SettingIdentifier(210, 193)).SetValue(ValueId(7147));
  EXPECT_EQ(features.GetRegistrationCount(*manager), 0u);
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
    int lower = 0, upper = 0;
    ASSERT_TRUE(model->GetSourceDataIntegratorInterfaces().GetCapabilitiesIntegrator().GetIntegerRange(
        SettingIdentifier(5), lower, upper));
    EXPECT_EQ(lower, row.lower);
    EXPECT_EQ(upper, row.upper);
  }
}

TEST_F(FeatureManager, NegativeImageConstraintOnlyWithFeature28) {
  auto manager = Make();
  auto model = MakeModel();
  model->PopulateFromSourceData({manager.get()}, true);
  const bool f28 = model->GetSourceDataIntegratorInterfaces().GetCapabilitiesIntegrator().IsSettingPresent(
      SettingIdentifier(28), true, true);
  EXPECT_EQ(model->GetSourceDataIntegratorInterfaces().GetConstraintsIntegrator().GetConstraints().size(),
            f28 ? 1u : 0u);
}

TEST_F(FeatureManager, DeletedAtAnyStageLeavesNoRegistration) {
  // After registering for the integration, after the integration, and after
  // the tray subscription: the model's later changes reach no freed manager.
  for (int stage = 0; stage < 3; ++stage) {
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

TEST_F(FeatureManager, PaperArgumentChecks) {
  auto manager = Make();
  struct Row {
    WORD id;
    WORD width;
    WORD length;
    std::u16string name;
    bool fPaperData;  // else the form name
  };
  const Row rows[] = {
      {0, 0, 2970, u"", true},
      {9, 2100, 0, u"", true},
      {9, 2100, 2970, std::u16string(32, u'x'), false},
  };
  for (const Row& row : rows) {
    const DEVMODEW before = *devmode.Get();
    if (row.fPaperData) {
      EXPECT_THROW(manager->SetMsPaperSizeFeaturesCurrentValues(25001, row.id, row.width, row.length,
                                                                CQString(row.name), false),
                   ExceptionInvalidPaperSizeData);
    } else {
      EXPECT_THROW(manager->SetMsPaperSizeFeaturesCurrentValues(25001, row.id, row.width, row.length,
                                                                CQString(row.name), false),
                   ExceptionInvalidFormName);
    }
    EXPECT_EQ(std::memcmp(&before, devmode.Get(), sizeof before), 0);
  }
  // Id 0 with both dimensions, and a name of 31 characters, are accepted.
  manager->SetMsPaperSizeFeaturesCurrentValues(25007, 0, 2100, 2970, CQString(u""), false);
  EXPECT_EQ(devmode.Get()->dmPaperSize, DMPAPER_USER);
  devmode.Get()->dmPaperSize = DMPAPER_LETTER;
  devmode.Get()->dmFields &= ~(DM_PAPERWIDTH | DM_PAPERLENGTH);
  const std::u16string name31(31, u'y');
  manager->SetMsPaperSizeFeaturesCurrentValues(25001, 9, 2100, 2970, CQString(name31), false);
  EXPECT_EQ(std::u16string(devmode.Get()->dmFormName), name31);
}

}  // namespace

namespace {

// A devmode's public settings into a data model and back into a fresh
// devmode, by the private devmode's offsets.
TEST(FeatureManagerRoundTrip, KeepsThePublicSettings) {
  for (bool fCoreHelper : {false}) {
    SCOPED_TRACE(fCoreHelper);
    // A printer whose stored bins offer bin 1, so that the devmode's tray
    // is kept.
    featureservicestest::FeatureServicesFixture printer;
    printer.StoreBins({featureservicestest::Bin(1, 7147, u"Tray 1")});
    testsupport::CoreDriverHelper helper;
    IPrintCoreHelper* pHelper = fCoreHelper ? &helper : nullptr;
    TestDevmode source(CoreLayout::PostScript);
    DEVMODEW* dm = source.Get();
    dm->dmFields |= DM_ORIENTATION | DM_DUPLEX | DM_DEFAULTSOURCE;
    dm->dmOrientation = DMORIENT_LANDSCAPE;
    dm->dmDuplex = DMDUP_VERTICAL;
    dm->dmDefaultSource = 1;
    QDevmode sourceBag(dm);
    auto manager = MsFeatureManager::Create(printer.Handle(), sourceBag, 3, pHelper, nullptr, true);
    auto model = MakeModel();
    model->PopulateFromSourceData({manager.get()}, true);
    FeatureServices& features = model->GetFeatureServices();
    features.GetOptionFeature(SettingIdentifier(46)).SetValue(ValueId(5280));
    manager->SetCurrentMsPublicAndPrivateDmSettingsInDataModel(features, 0);

    TestDevmode target(CoreLayout::PostScript);
    QDevmode targetBag(target.Get());
    auto writer = MsFeatureManager::Create(printer.Handle(), targetBag, 3, pHelper, nullptr, true);
    writer->GetCurrentSettingsAndWriteToMsDevmode(features, 0, true);
    EXPECT_EQ(target.Get()->dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(target.Get()->dmDuplex, DMDUP_VERTICAL);
    EXPECT_EQ(target.Get()->dmDefaultSource, 1);
    writer.reset();
    manager.reset();
  }
}

}  // namespace
