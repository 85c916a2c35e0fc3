// The low-end family's job-ticket road as a printer's stored device settings
// decide it: setting 494 in the collection of installed options (926), read
// by Initialize from a printer of the sample machine, with the model file's
// settings until settings are stored.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/insertion/QPdlInsertionData.h"
#include "complugins/renps/insertion/QPSInsertionCode.h"
#include "complugins/renps/pdev/QOemPdevPs.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/DeviceSettingsManager.h"
#include "outside/Brannel/GlobalCaches.h"
#include "outside/Brannel/ProductData.h"
#include "platform/SpoolerPrinters.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/ProductOnlyWorkflow.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TextEdits.h"

namespace {

using Rule = QPSInsertionCode::GeneratorRule;

constexpr const char16_t* LOW_END_PRINTER = u"Qelvo Mono Compact";  // a model of family 11322
constexpr LONG JOB_TICKET_ROAD_ALLOWED = 8681;

class JobTicketRoad : public ::testing::Test {
 protected:
  JobTicketRoad() {
    GlobalCaches::ClearQDevmodeCaches();
    testsupport::CopySampleMachine(m_machine);
    // The printer's model speaks the job ticket, so that only the setting
    // can turn the road off.
    const std::string model = "spool/drivers/x64/3/QelvoMonoCompact2100.qmodel.json";
    m_machine.WriteFile(model, testsupport::ReplacedOnce(m_machine.ReadFile(model), "\"QCPT_SUPPORT\": \"\"",
                                                         "\"QCPT_SUPPORT\": \"1.0\""));
    m_hPrinter = testsupport::OpenPrinterWithAllAccess(LOW_END_PRINTER);
  }
  ~JobTicketRoad() override {
    if (m_hPrinter != nullptr) ClosePrinter(m_hPrinter);
  }

  // Device settings stored for the printer: with a value, the collection of
  // installed options holds setting 494 with it; fOutsideCollection puts it
  // beside the collection instead.
  void StoreSettings(std::optional<LONG> road, bool fOutsideCollection = false) {
    AttributeBytesRawList installed;
    installed.AddOptionValue(271, 7860);
    AttributeBytesRawList settings;
    if (road && !fOutsideCollection) installed.AddOptionValue(494, *road);
    if (road && fOutsideCollection) settings.AddOptionValue(494, *road);
    settings.AddCollection(DeviceSettingsManager::DEVICE_SETTINGS_COLLECTION, installed);
    ASSERT_EQ(DeviceSettingsManager::StoreDeviceSettingsInStorage(m_hPrinter, settings),
              static_cast<DWORD>(ERROR_SUCCESS));
  }

  // Initialize on the printer, as the dispatcher runs it for a job; the
  // road it settles and the rule the dispatch then takes.
  std::pair<bool, Rule> Settle() {
    ProductData product;
    EXPECT_TRUE(product.Initialize(m_hPrinter));
    EXPECT_TRUE(product.IsQCPTSupported());
    testsupport::ProductOnlyWorkflow workflow(product);
    QDevmode job(m_devmode.Get());
    auto mapper = MsFeatureManager::Create(m_hPrinter, job, 3, nullptr, nullptr, true);
    QPdlInsertionData list;
    QOemPdevPs pdev;
    QPSInsertionCode code(&workflow);
    code.Initialize(m_hPrinter, pdev, job, *mapper, list, CQString(u"ann"), nullptr, false);
    EXPECT_EQ(code.m_eControllerFamily, QPSInsertionCode::FAMILY_LOWEND);
    const Rule rule = QPSInsertionCode::ChooseGeneratorRule(code.m_eControllerFamily, code.m_csProductId,
                                                            code.m_fJobTicketRoad,
                                                            [&product] { return product.IsQCPTSupported(); });
    return {code.m_fJobTicketRoad, rule};
  }

  testsupport::TempMachineDirectory m_machine;
  devmodetest::TestDevmode m_devmode{devmodetest::CoreLayout::PostScript};
  HANDLE m_hPrinter = nullptr;
};

TEST_F(JobTicketRoad, TheStoredSettingDecidesAndEveryChangeIsRead) {
  // The model file's installed options, which have no setting 494.
  EXPECT_EQ(Settle(), std::make_pair(true, Rule::Kwrt));

  struct Case {
    const char* name;
    std::optional<LONG> road;
    bool fOutsideCollection;
    bool fJobTicketRoad;
    Rule rule;
  } cases[] = {
      {"another value refuses the road", 8682, false, false, Rule::Lowend},
      {"the allowing value", JOB_TICKET_ROAD_ALLOWED, false, true, Rule::Kwrt},
      {"unspecified refuses it too", 5001, false, false, Rule::Lowend},
      {"no setting 494 in the collection", std::nullopt, false, true, Rule::Kwrt},
      {"494 beside the collection counts for nothing", 8682, true, true, Rule::Kwrt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreSettings(c.road, c.fOutsideCollection);
    EXPECT_EQ(Settle(), std::make_pair(c.fJobTicketRoad, c.rule));
  }
}

}  // namespace
