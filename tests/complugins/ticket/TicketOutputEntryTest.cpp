// The ticket's colour resolution and output and media groups as the ticket
// builder calls them: RenBase::ResolveColorModeForTicket on the rendering
// model of the validation's wrapper (none, no model, the devmode's colour
// and rule set, the capability source), and ApplyOutputAndMediaGroups on a
// build context (items 33 and 34, the job type and page facts handed on).
#include <gtest/gtest.h>

#include "complugins/devmode/QDevmode.h"
#include "complugins/job/RenBase.h"
#include "complugins/pdev/QOemPdev.h"
#include "complugins/pdev/QOemPdevItemId.h"
#include "complugins/ticket/QpifBuildContext.h"
#include "complugins/ticket/QpifFieldGroups.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/complugins/devmode/JobSettings.h"
#include "tests/complugins/ticket/TicketFieldsModel.h"

namespace {

using namespace tickettest;

// Runs the ticket's colour resolution and its output and media groups against a model made in the
// test, then reads the settings back from that model. For colour, ColorJob supplies the printer
// and devmode, and TicketRenBase reaches the model through ModelWrapper. For the groups, a build
// context filled by hand ties the job's parts together, and the results are read from the model
// and the context. The test owns the model; the wrapper only points to it, so the model must live
// longer than the calls.
constexpr int NONE = 5001;

// The validation's wrapper over a test model; the capability source may be
// left out.
class ModelWrapper final : public WorkflowWrapperWithRenderingDataModel, public RenderingDataModelHolder {
 public:
  // The model may be null. GetFeatureServices then returns null, and so does GetCapabilitySource
  // even with its flag set, because it goes through GetFeatureServices.
  ModelWrapper(DataModelManager* pModel, bool fCapabilitySource) : m_pModel(pModel), m_fCapabilitySource(fCapabilitySource) {}
  FeatureServices* GetFeatureServices() override { return m_pModel == nullptr ? nullptr : &m_pModel->GetFeatureServices(); }
  DataModelManager* GetDataModelManager() override { return m_pModel; }
  RenderingDataModelHolder& GetDataModelHolder() override { return *this; }
  MsDevmodeValueMapper* GetMsDevmodeValueMapper() override { return nullptr; }
  FeatureServices* GetCapabilitySource() override { return m_fCapabilitySource ? GetFeatureServices() : nullptr; }

 private:
  DataModelManager* m_pModel;
  bool m_fCapabilitySource;
};

class TicketRenBase final : public RenBase {
 public:
  // Drops the borrowed wrapper before RenBase's own destructor, which runs after this body. In
  // WithoutAModelNothingHappens the wrapper is declared after the base and is already destroyed by
  // then, so its address must not remain.
  ~TicketRenBase() override { m_apWorkflowWrapperWithRenderingDataModel = nullptr; }
  HRESULT ProcessVerticalFeaturesRequiringJobRedirection(PDEVOBJ, QOemPdev*, const CQString&) override { return S_OK; }
  void InitializeDataSourceProvider() override {}
  void UseWrapper(WorkflowWrapperWithRenderingDataModel* pWrapper) { m_apWorkflowWrapperWithRenderingDataModel = pWrapper; }
};

// A job on a test printer: its devmode asks for colour or monochrome and
// may ask for the older colour rules (attribute 972 at 10301).
struct ColorJob {
  ColorJob(bool fMonochrome, bool fOlderRules) : printer(devmodetest::PS_COLOR_PPD), devmode(devmodetest::CoreLayout::PostScript) {
    AttributeBytesRawList settings;
    // Without the older rules the list is stored with no entry for 972, not with some other option
    // of it.
    if (fOlderRules) settings.AddOptionValue(972, 10301);
    devmodetest::StoreJobSettings(devmode, settings);
    // The DM_COLOR bit marks dmColor as filled in; dmColor alone does not count as a request.
    devmode.Get()->dmFields |= DM_COLOR;
    devmode.Get()->dmColor = fMonochrome ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
  }
  devmodetest::TestPrinter printer;
  devmodetest::TestDevmode devmode;
};

TEST(TicketColorEntry, ResolvesOnTheWrappersModel) {
  struct Row {
    const char* name;
    bool fMonochrome;
    bool fOlderRules;
    const char* product;
    bool fCapabilitySource;
    int expectedMode;
    int expectedEffect;
    int expectedDependent;  // 129 (NONE: un-specified)
  };
  // The rows are best read in pairs. The first two differ only in product code, which turns 673
  // from 6019 into 6018. The first and third differ only in the rule set: the older rules leave
  // 115 at 5001 and keep 129 specified at 6019. The last two differ only in the capability source,
  // without which 129 ends un-specified.
  const Row rows[] = {
      {"monochrome job, current rules", true, false, "M130", true, 6019, 5971, NONE},
      {"monochrome job, current rules, M137", true, false, "M137", true, 6018, 5971, NONE},
      {"monochrome job, older rules by the devmode", true, true, "M130", true, 6019, NONE, 6019},
      {"colour job", false, false, "M130", true, 6019, NONE, 6019},
      {"no capability source: nothing offers colour", false, false, "M130", false, 6019, NONE, NONE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row gets a new model, so settings written by one row cannot satisfy the next.
    auto model = MakeTicketModel();
    FeatureServices& services = model->GetFeatureServices();
    Set(services, SettingIdentifier(673), 6019);
    Set(services, SettingIdentifier(143), 6019);
    // No row expects 6020, so every row shows that the call either rewrote or un-specified this
    // setting. 673 starts at 6019, so only the M137 row shows it changing.
    Set(services, SettingIdentifier(129), 6020);
    ModelWrapper wrapper(model.get(), row.fCapabilitySource);
    TicketRenBase base;
    base.UseWrapper(&wrapper);
    ColorJob job(row.fMonochrome, row.fOlderRules);
    QDevmode bag(job.devmode.Get());
    // The facts not named keep their defaults, so the product is colour capable in every row, and
    // the last row's result comes from the absent capability source alone.
    ProductData product = MakeProduct({.code = row.product, .ticketLevel = "1.0"});
    CQString jobName(u"Report");

    base.ResolveColorModeForTicket(job.printer.Handle(), job.devmode.Get(), bag, &product, jobName);

    EXPECT_EQ(Value(services, SettingIdentifier(673)), row.expectedMode);
    EXPECT_EQ(Value(services, SettingIdentifier(115)), row.expectedEffect);
    // NONE stands for an un-specified 129, so presence is compared first and the value is read
    // only where one is expected.
    EXPECT_EQ(Specified(services, SettingIdentifier(129)), row.expectedDependent != NONE);
    if (row.expectedDependent != NONE) {
      EXPECT_EQ(Value(services, SettingIdentifier(129)), row.expectedDependent);
    }
  }
}

// Covers both ways to lack a model: first no wrapper at all, then a wrapper whose services and
// manager are null. Both calls must return without touching a model.
TEST(TicketColorEntry, WithoutAModelNothingHappens) {
  ColorJob job(true, false);
  QDevmode bag(job.devmode.Get());
  ProductData product = MakeProduct({.ticketLevel = "1.0"});
  CQString jobName(u"Report");
  TicketRenBase base;
  base.ResolveColorModeForTicket(job.printer.Handle(), job.devmode.Get(), bag, &product, jobName);
  ModelWrapper empty(nullptr, true);
  base.UseWrapper(&empty);
  base.ResolveColorModeForTicket(job.printer.Handle(), job.devmode.Get(), bag, &product, jobName);
  // The empty wrapper is still in place here, so a lookup without a model has to answer false.
  EXPECT_FALSE(base.IsValueAvailableForSetting(SettingIdentifier(129)));
}

TEST(TicketOutputEntry, GroupsReadTheContextAndHandOnTheirFacts) {
  auto model = MakeTicketModel();
  FeatureServices& services = model->GetFeatureServices();
  Set(services, SettingIdentifier(36), 7894);
  TicketRenBase base;
  QOemPdev pdev;
  pdev.SetItem(QOEMPDEV_ITEM_APPLICATION_NAME, CQString(u"C:\\Apps\\NOTEPAD.EXE"));
  pdev.SetItem(QOEMPDEV_ITEM_APPLICATION_VERSION, CQString(u"10.0"));
  devmodetest::TestDevmode devmode(devmodetest::CoreLayout::PostScript);
  QDevmode bag(devmode.Get());
  ByteBuffer ticket;
  ProductData product = MakeProduct({.kvdVersion = "7"});
  // Designated initialisers must follow the order in which QpifBuildContext declares its members.
  // dwJobType is left out, so the value checked below is filled in by the call.
  QpifBuildContext context{.renBase = base,
                           .pDevmode = devmode.Get(),
                           .pdev = pdev,
                           .devmode = bag,
                           .ticket = ticket,
                           .ullPdlType = 0x200,
                           .ullColorBits = 0x800,
                           .pProductData = &product,
                           .featureServices = services};

  ApplyOutputAndMediaGroups(context);

  EXPECT_EQ(context.dwJobType, 7894u);
  EXPECT_EQ(Value(services, SettingIdentifier(628)), 8837);
  // Setting 629 holds text, so it is read through GetStringFeature; the Value helper returns only
  // an int.
  CQString version;
  services.GetStringFeature(SettingIdentifier(629)).GetValue(version);
  EXPECT_EQ(version, CQString(u"10.0"));
  EXPECT_EQ(Value(services, SettingIdentifier(236)), 8630);
  EXPECT_TRUE(ticket.isEmpty()) << "the groups write settings, not the ticket";
}

}  // namespace
