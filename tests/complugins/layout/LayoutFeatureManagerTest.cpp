// The layout manager as the plug-in core uses it on every page (booklet mode
// and eco 2-up from the driver's bits, the print-processor bit, the process
// the job renders in and the job's settings), and as a data source and
// observer of a data model in checking mode: what it declares, its
// defaults, its constraint, the margins it keeps, and a manager destroyed
// while the model lives on.
#include "complugins/layout/LayoutFeatureManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "complugins/devmode/QDevmode.h"
#include "complugins/pdev/QOemPdev.h"
#include "complugins/pdev/QOemPdevItemId.h"
#include "outside/Brannel/AttributeBytesNameSpacesId.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/DriverLoadedContext.h"
#include "outside/Brannel/GlobalCaches.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Coldra/Condition.h"
#include "outside/Coldra/ConstraintMkIIDefinition.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/EventNotification.h"
#include "outside/Coldra/FeatureChangeNotification.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/ICapabilitiesIntegrator.h"
#include "outside/Coldra/IConstraintsIntegratorMkII.h"
#include "outside/Coldra/MediaHandler.h"
#include "outside/Coldra/NotificationBundle.h"
#include "outside/Coldra/SettingsServices.h"
#include "outside/Coldra/SourceDataIntegratorInterfaces.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/complugins/devmode/JobSettings.h"
#include "tests/support/ReportRecorder.h"

namespace {

using devmodetest::CoreLayout;
using devmodetest::TestDevmode;
using devmodetest::TestPrinter;

// Class and kind bits that every test driver carries beside the tested ones.
constexpr ULONGLONG kOtherDriverBits = 0x800 | 0x2;
// In the mode table below, mode 1 appears only with this bit. With this bit alone the plug-in
// makes the booklet in either process.
constexpr ULONGLONG kPostScript = 0x200;
// With this bit set, the table expects no booklet pending for the print processor, whatever the
// other bits say.
constexpr ULONGLONG kBit400 = 0x400;
// Set without 0x400 on a PostScript driver, this bit makes the result depend on the process: mode
// 1 in the application, 0 in the spooler.
constexpr ULONGLONG kPrintProcessorBooklet = 0x4000;

// The process the job renders in, put back afterwards.
class SpoolerContext {
 public:
  // The initializer reads the old state before the body overwrites it. The other order would save
  // the new value and restore nothing.
  explicit SpoolerContext(bool fSpooler) : m_previous(DriverLoadedContext::IsSpoolerContext()) {
    DriverLoadedContext::SetSpoolerContext(fSpooler);
  }
  // The context is set through static functions and outlives the test body. Restoring it in a
  // destructor also covers a failed ASSERT that leaves the test early, so later tests start from
  // the state they expect.
  ~SpoolerContext() { DriverLoadedContext::SetSpoolerContext(m_previous); }

 private:
  bool m_previous;
};

// A job's settings as the page start reads them; a missing value is not
// stored.
struct Job {
  // The tests fill this struct with designated initializers, which must follow the order of
  // declaration. Moving a field breaks initializers such as {.jobType = 7894, .bookletLayout =
  // 7260}. An empty optional differs from a stored false: the first leaves 216 out of the
  // settings, the second writes it.
  std::optional<bool> booklet;           // 216
  std::optional<LONG> nup;               // 215
  std::optional<LONG> eco;               // 799
  std::optional<LONG> jobType;           // 36
  std::optional<LONG> bookletLayout;     // 219
  std::optional<LONG> mediaHandling;     // 751
  // Kept apart from mediaSize so that a row can store the collection without a size in it.
  bool mediaCol = false;                 // collection 210
  // Has no effect unless mediaCol is true, because Settings reads it inside that branch.
  std::optional<LONG> mediaSize;         // 168 inside 210
  std::optional<LONG> standardMargins;   // 311
};

// Writes 216 as a boolean, 210 as a nested collection and the remaining settings as options. A
// default Job gives a list with no entries, which is still stored, unlike the fEmpty case of
// RunPageStart.
AttributeBytesRawList Settings(const Job& job) {
  AttributeBytesRawList settings;
  if (job.booklet) settings.AddBooleanValue(216, *job.booklet);
  if (job.nup) settings.AddOptionValue(215, *job.nup);
  if (job.eco) settings.AddOptionValue(799, *job.eco);
  if (job.jobType) settings.AddOptionValue(36, *job.jobType);
  if (job.bookletLayout) settings.AddOptionValue(219, *job.bookletLayout);
  if (job.mediaHandling) settings.AddOptionValue(751, *job.mediaHandling);
  if (job.standardMargins) settings.AddOptionValue(311, *job.standardMargins);
  if (job.mediaCol) {
    AttributeBytesRawList media;
    // Stored whether or not a size follows, so that a collection without 168 still has content.
    // The row "media handling, 210 without 168" therefore tests a missing size and not an empty
    // collection.
    media.AddOptionValue(193, 7165);
    if (job.mediaSize) media.AddOptionValue(168, *job.mediaSize);
    settings.AddCollection(210, media);
  }
  return settings;
}

// One page start on a printer whose driver states the bits: the manager
// after Initialize, and the two items the page start wrote.
struct PageStart {
  // Held here so that a test can go on asking the manager after RunPageStart has returned and its
  // devmode and pdev are gone.
  LayoutFeatureManager manager;
  // 99 is none of the expected modes 0, 1 and 2, so a value that was not filled in fails the
  // comparison instead of passing as "no booklet".
  DWORD bookletMode = 99;
  DWORD eco2Up = 99;
};

// Runs one complete page start: builds a devmode from the job, lets the manager read it, then
// copies the two items out of a fresh pdev. The rendering process is not a parameter; a caller to
// whom it matters sets a SpoolerContext first. With fEmpty true the job is ignored.
void RunPageStart(HANDLE hPrinter, const Job& job, PageStart& result, bool fEmpty = false) {
  // The caches are shared by the whole process while the devmode here is new on each call.
  // Clearing them first keeps one row's settings from answering for the next.
  GlobalCaches::ClearQDevmodeCaches();
  TestDevmode devmode(CoreLayout::PostScript);
  if (!fEmpty) devmodetest::StoreJobSettings(devmode, Settings(job));
  QDevmode qDevmode(devmode.Get());
  QOemPdev pdev;
  // Initialize comes first because it takes in the printer's driver facts and the job's settings,
  // on which the page start then bases the two items.
  result.manager.Initialize(hPrinter, qDevmode);
  result.manager.Handle_STARTPAGE(qDevmode, pdev);
  // Both items must exist after a page start even when their value is 0. The empty devmode and the
  // null printer handle come through here as well.
  EXPECT_TRUE(pdev.GetItem(QOEMPDEV_ITEM_BOOKLET_MODE, result.bookletMode));
  EXPECT_TRUE(pdev.GetItem(QOEMPDEV_ITEM_VARIZ_2UP, result.eco2Up));
}

// The rows cover all 16 combinations of the three driver bits and the process. Each row runs
// twice, with the booklet on and off, so that the second run shows that the mode comes from the
// job and not from the driver alone.
TEST(LayoutPageStart, BookletModeFollowsTheDriverThePrintProcessorAndTheRenderingProcess) {
  struct Row {
    bool postScript;
    bool bit400;
    bool printProcessor;
    bool spooler;
    DWORD bookletMode;
    bool pending;  // the print processor is to impose the booklet
  } rows[] = {
      // The PostScript driver makes the booklet itself without the print
      // processor's bit, wherever the job renders.
      {true, false, false, false, 1, false},
      {true, false, false, true, 1, false},
      {true, true, false, false, 1, false},
      {true, true, false, true, 1, false},
      // The print processor imposes it in the spooler; rendered in the
      // application the plug-in falls back to its own.
      {true, false, true, false, 1, true},
      {true, false, true, true, 0, true},
      // Bit 0x400 leaves nothing to the print processor.
      {true, true, true, false, 0, false},
      {true, true, true, true, 0, false},
      // Without the PostScript bit the plug-in never makes it.
      {false, false, false, false, 0, true},
      {false, false, false, true, 0, true},
      {false, false, true, false, 0, true},
      {false, false, true, true, 0, true},
      {false, true, false, false, 0, false},
      {false, true, false, true, 0, false},
      {false, true, true, false, 0, false},
      {false, true, true, true, 0, false},
  };
  for (const Row& row : rows) {
    // For example, a PostScript driver with the print-processor bit and without 0x400 gives 0x802
    // | 0x200 | 0x4000 = 0x4A02.
    const ULONGLONG bits = kOtherDriverBits | (row.postScript ? kPostScript : 0) | (row.bit400 ? kBit400 : 0) |
                           (row.printProcessor ? kPrintProcessorBooklet : 0);
    SCOPED_TRACE(testing::Message() << "driver 0x" << std::hex << bits << (row.spooler ? " spooler" : " app"));
    TestPrinter printer(bits);
    // Must be in place before RunPageStart and stays until the end of the row, so both page starts
    // see the same process.
    const SpoolerContext context(row.spooler);
    // Booklet on: N-up stays one page per sheet whatever 215 holds.
    PageStart booklet;
    // 7243 is stored on purpose: the 7240 expected below can then only come from the booklet
    // overriding the job's value.
    RunPageStart(printer.Handle(), Job{.booklet = true, .nup = 7243}, booklet);
    EXPECT_EQ(booklet.bookletMode, row.bookletMode);
    EXPECT_EQ(booklet.manager.IsPrintProcessorBookletPending(), row.pending);
    // This getter follows the driver bit alone. With 0x400 also set it stays true although nothing
    // is pending, so the two getters cannot stand in for each other.
    EXPECT_EQ(booklet.manager.IsPrintProcessorBooklet(), row.printProcessor);
    // The mask limits the check to the two bits under test, so the other bits of the driver type
    // may hold anything.
    EXPECT_EQ(booklet.manager.GetDriverType() & (kPostScript | kBit400),
              (row.postScript ? kPostScript : 0) | (row.bit400 ? kBit400 : 0));
    EXPECT_EQ(booklet.manager.GetNup(), 7240);
    // Booklet off: no booklet on any driver, and the job's N-up taken.
    PageStart plain;
    // A new PageStart brings a new manager, so nothing from the booklet run can carry over into
    // this one.
    RunPageStart(printer.Handle(), Job{.booklet = false, .nup = 7243}, plain);
    EXPECT_EQ(plain.bookletMode, 0u);
    EXPECT_FALSE(plain.manager.IsPrintProcessorBookletPending());
    EXPECT_FALSE(plain.manager.IsPsBookletAtCreateDC());
    EXPECT_EQ(plain.manager.GetNup(), 7243);
  }
}

// Two routes lead to mode 2: layout 7260, or media handling 9685 with a size in the media
// collection that is neither 6732 nor 5001. Job type 7894 closes both routes, while a job without
// a type is treated like 7890.
TEST(LayoutPageStart, SecondBookletFormComesFromTheJobTypeLayoutAndMedia) {
  struct Row {
    const char* name;
    Job job;
    bool mode2;
  } rows[] = {
      {"layout 7260", {.jobType = 7890, .bookletLayout = 7260}, true},
      {"layout 7260 without a job type", {.bookletLayout = 7260}, true},
      {"layout 7260 on a fax", {.jobType = 7894, .bookletLayout = 7260}, false},
      {"other layout", {.bookletLayout = 7261}, false},
      {"media handling with a media size", {.mediaHandling = 9685, .mediaCol = true, .mediaSize = 6430}, true},
      {"media handling with size 6732", {.mediaHandling = 9685, .mediaCol = true, .mediaSize = 6732}, false},
      {"media handling with size unset", {.mediaHandling = 9685, .mediaCol = true, .mediaSize = 5001}, false},
      {"media handling, 210 without 168", {.mediaHandling = 9685, .mediaCol = true}, false},
      {"media handling without 210", {.mediaHandling = 9685}, false},
      {"media handling on a fax", {.jobType = 7894, .mediaHandling = 9685, .mediaCol = true, .mediaSize = 6430},
       false},
      {"other media handling", {.mediaHandling = 9686, .mediaCol = true, .mediaSize = 6430}, false},
  };
  // PostScript without the print-processor bit gives mode 1 as the base, so any 2 in these rows
  // comes from the job.
  TestPrinter printer(kOtherDriverBits | kPostScript);
  // The rows below would give the same result in either process. The print-processor check at the
  // end needs the application, because in the spooler that driver gives mode 0.
  const SpoolerContext context(false);
  for (Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Set here once for the whole table, which is why the rows are not const. Without the booklet
    // the item would be 0 and the second form could not show.
    row.job.booklet = true;
    PageStart start;
    RunPageStart(printer.Handle(), row.job, start);
    EXPECT_EQ(start.manager.IsBookletMode2(), row.mode2);
    // Mode 2 takes the place of mode 1; the two are values of the same item, not separate flags.
    EXPECT_EQ(start.bookletMode, row.mode2 ? 2u : 1u);
  }
  // The print-processor fall-back signals the second form as well.
  TestPrinter printProcessor(kOtherDriverBits | kPostScript | kPrintProcessorBooklet);
  PageStart fallBack;
  RunPageStart(printProcessor.Handle(), Job{.booklet = true, .bookletLayout = 7260}, fallBack);
  EXPECT_EQ(fallBack.bookletMode, 2u);
}

// The eco item is 1 only for the pair 215 = 7241 and 799 = 9795; one of them alone gives 0. An
// N-up of 5001 counts as unset and becomes 7240.
TEST(LayoutPageStart, EcoTwoUpAndNupFromTheJob) {
  struct Row {
    const char* name;
    Job job;
    DWORD eco2Up;
    LONG nup;
  } rows[] = {
      {"2-up with eco", {.nup = 7241, .eco = 9795}, 1, 7241},
      {"2-up with another mode", {.nup = 7241, .eco = 9796}, 0, 7241},
      {"2-up without the mode", {.nup = 7241}, 0, 7241},
      {"4-up with eco", {.nup = 7243, .eco = 9795}, 0, 7243},
      {"N-up unset", {.nup = 5001, .eco = 9795}, 0, 7240},
      // A booklet keeps one page per sheet, but the eco flag reads the job.
      {"booklet with eco 2-up", {.booklet = true, .nup = 7241, .eco = 9795}, 1, 7240},
  };
  TestPrinter printer(kOtherDriverBits | kPostScript);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PageStart start;
    RunPageStart(printer.Handle(), row.job, start);
    // The two results may disagree. In the booklet row the item is 1, from the stored 7241, while
    // GetNup answers 7240, so the flag must not be derived from GetNup.
    EXPECT_EQ(start.eco2Up, row.eco2Up);
    EXPECT_EQ(start.manager.GetNup(), row.nup);
  }
}

// Three separate page starts: a stored choice for 311, a devmode without job settings, and a null
// printer handle.
TEST(LayoutPageStart, StandardMarginsChoiceAndAnEmptyDevmode) {
  TestPrinter printer(kOtherDriverBits | kPostScript);
  PageStart chosen;
  RunPageStart(printer.Handle(), Job{.standardMargins = 8011}, chosen);
  EXPECT_EQ(chosen.manager.GetUseStandardMargins(), 8011);

  // An empty devmode is reported and gives the defaults, items included.
  testsupport::ReportRecorder reports;
  PageStart empty;
  // The empty Job only fills the parameter; the last argument skips storing it. The recorder above
  // must already exist to catch the trace.
  RunPageStart(printer.Handle(), Job{}, empty, true);
  EXPECT_FALSE(reports.TracesFrom("LayoutFeatureManager::Initialize").empty());
  // The defaults are not uniform: this choice stays at the unset value 5001, whereas N-up is
  // resolved to 7240.
  EXPECT_EQ(empty.manager.GetUseStandardMargins(), 5001);
  EXPECT_EQ(empty.manager.GetNup(), 7240);
  EXPECT_FALSE(empty.manager.IsBookletMode2());
  EXPECT_EQ(empty.bookletMode, 0u);
  EXPECT_EQ(empty.eco2Up, 0u);

  // A handle that names no printer gives no driver facts: no booklet.
  PageStart noPrinter;
  // The booklet is requested here, so mode 0 follows from the driver type being 0 and not from the
  // job.
  RunPageStart(nullptr, Job{.booklet = true}, noPrinter);
  EXPECT_EQ(noPrinter.manager.GetDriverType(), 0u);
  EXPECT_EQ(noPrinter.bookletMode, 0u);
}

// --- The data-source face

// What the manager reads of a model: the margin mode (231), the controller
// family setting (285), the two settings of its constraint (23, 410) and the
// four margins (422 to 425).
std::string ModelText(bool fWithFeature23) {
  // The text is put together from pieces, with feature 23 between 410 and 422. Each optional or
  // leading piece ends in a comma and the last feature has none, so the JSON stays valid with and
  // without 23. The defaults 7366 and 5151 keep the manager's constraint from applying until a
  // test changes one of them.
  std::string text = R"json({
  "format": "qelvo-model",
  "formatVersion": 1,
  "dataModel": {
    "features": [
      { "id": 231, "name": "margin-mode", "kind": "option",
        "values": [ { "id": 7363, "name": "v7363" }, { "id": 7364, "name": "v7364" },
                    { "id": 7365, "name": "v7365" }, { "id": 7366, "name": "v7366" } ], "default": 7366 },
      { "id": 285, "name": "controller-family", "kind": "option",
        "values": [ { "id": 8430, "name": "v8430" }, { "id": 8432, "name": "v8432" },
                    { "id": 8433, "name": "v8433" } ], "default": 8433 },
      { "id": 410, "name": "finishing-mode", "kind": "option",
        "values": [ { "id": 8060, "name": "v8060" }, { "id": 8061, "name": "v8061" } ], "default": 8061 },)json";
  // Leaving 23 out lets a test see how the constraint treats a setting that the model does not
  // have.
  if (fWithFeature23)
    text += R"json(
      { "id": 23, "name": "output-mode", "kind": "option",
        "values": [ { "id": 5150, "name": "v5150" }, { "id": 5151, "name": "v5151" } ], "default": 5151 },)json";
  // The default 7 differs from every margin the manager is expected to set (0, 1152 and 1500), so
  // a margin still at 7 shows that the manager has not touched it.
  text += R"json(
      { "id": 422, "name": "margin-left", "kind": "integer", "range": [0, 100000], "default": 7 },
      { "id": 423, "name": "margin-right", "kind": "integer", "range": [0, 100000], "default": 7 },
      { "id": 424, "name": "margin-top", "kind": "integer", "range": [0, 100000], "default": 7 },
      { "id": 425, "name": "margin-bottom", "kind": "integer", "range": [0, 100000], "default": 7 }
    ]
  }
})json";
  return text;
}

// Returned by pointer so that a test can decide whether the model or the manager is destroyed
// first.
std::unique_ptr<DataModelManager> MakeModel(bool fWithFeature23 = true) {
  auto model = std::make_unique<DataModelManager>(
      DataModelDefinition::LoadFromText(ModelText(fWithFeature23), u"layout-model"));
  // Turned on before any manager registers, so that the checks cover all registrations made on
  // this model.
  model->SetStrictObserverChecks(true);
  return model;
}

// Uses EXPECT_TRUE because a fatal ASSERT cannot be used in a function that returns a value. If
// the text does not load, the product is still returned and the test goes on with a recorded
// failure.
ProductData Product(int family) {
  ProductData product;
  EXPECT_TRUE(product.InitializeFromText(R"json({ "format": "qelvo-model", "formatVersion": 1,
    "productData": { "modelName": "Layout Model", "productCode": "M200", "controllerFamily": )json" +
                                             std::to_string(family) + " } }",
                                         u"layout-product"));
  return product;
}

using Operation = ICapabilitiesIntegrator::Operation;

// Keeps the order of the values, so the comparisons made with it check the order as well as the
// content.
std::vector<int> Numbers(const std::vector<ValueId>& values) {
  std::vector<int> numbers;
  for (const ValueId& value : values) numbers.push_back(value.GetValueEnum());
  return numbers;
}

// Reads the default settings, not the current ones; CurrentInteger is the counterpart. The start
// value -1 lies outside the ranges used here, so a read that delivers nothing is noticed.
int DefaultInteger(DataModelManager& model, int feature) {
  int value = -1;
  model.GetSourceDataIntegratorInterfaces().GetDefaultSettings().GetIntegerFeature(FeatureId(feature)).GetValue(value);
  return value;
}

int DefaultOption(DataModelManager& model, int feature) {
  return model.GetSourceDataIntegratorInterfaces()
      .GetDefaultSettings()
      .GetOptionFeature(FeatureId(feature))
      .GetValue()
      .GetValueEnum();
}

// Runs both values of the second argument of InitializeForDataSource with two product families.
// The flag decides whether 216, 215, 217 and 813 are declared and whether the constraint is added;
// the family decides the default of 311, with 8432 giving 8011 and 8433 giving 8010.
TEST(LayoutDataSource, DeclaresItsFeaturesRangesAndDefaults) {
  struct Row {
    bool provides;
    int family;
    int standardMargins;  // default of 311
  } rows[] = {{false, 8433, 8010}, {false, 8432, 8011}, {true, 8433, 8010}, {true, 8432, 8011}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "provides " << row.provides << ", family " << row.family);
    const ProductData product = Product(row.family);
    auto model = MakeModel();
    LayoutFeatureManager manager;
    // Must come before the population; integrating without it is reported as an assertion, as the
    // last test of this file shows.
    manager.InitializeForDataSource(&product, row.provides);
    testsupport::ReportRecorder reports;
    model->PopulateFromSourceData({&manager}, true);
    EXPECT_TRUE(reports.Assertions().empty());

    const ICapabilitiesIntegrator& integrator = model->GetSourceDataIntegratorInterfaces().GetCapabilitiesIntegrator();
    const auto supported = integrator.GetCalls(Operation::AddSupportedFeatures);
    // Fatal, because the lines below index both calls.
    ASSERT_EQ(supported.size(), 2u);
    std::vector<int> first = {422, 423, 424, 425, 313, 312, 51, 311, 160};
    // Inserted at the front because the comparison is by order: 216, 215, 217 and 813 are declared
    // ahead of 422.
    if (row.provides) first.insert(first.begin(), {216, 215, 217, 813});
    EXPECT_EQ(supported[0].setting, SettingIdentifier(2));
    EXPECT_EQ(supported[0].numbers, first);
    EXPECT_TRUE(supported[0].flag);
    // The second call repeats four of the features named in the first and does not change with the
    // flag.
    EXPECT_EQ(supported[1].numbers, (std::vector<int>{313, 312, 51, 311}));
    EXPECT_TRUE(supported[1].flag);

    int lower = -1, upper = -1;
    const std::tuple<int, int, int> ranges[] = {{313, 0, 353}, {312, 0, 76200}, {160, 1, 999}};
    for (const auto& [feature, low, high] : ranges) {
      // Fatal, because lower and upper are shared by the loop: after a failed call they could
      // still hold the range of the feature before.
      ASSERT_TRUE(integrator.GetIntegerRange(SettingIdentifier(feature), lower, upper)) << feature;
      EXPECT_EQ(lower, low) << feature;
      EXPECT_EQ(upper, high) << feature;
    }
    SettingsServices& settings = model->GetSettingsServices();
    std::vector<ValueId> values;
    // The same vector serves several calls. The whole-list comparisons would fail if a call added
    // to the earlier content instead of replacing it.
    ASSERT_TRUE(settings.GetSupportedValues(SettingIdentifier(51), values));
    EXPECT_EQ(Numbers(values), (std::vector<int>{5460, 5461}));
    ASSERT_TRUE(settings.GetSupportedValues(SettingIdentifier(311), values));
    EXPECT_EQ(Numbers(values), (std::vector<int>{8010, 8011}));

    EXPECT_EQ(DefaultInteger(*model, 313), 0);
    EXPECT_EQ(DefaultInteger(*model, 312), 8467);
    EXPECT_EQ(DefaultOption(*model, 51), 5460);
    EXPECT_EQ(DefaultInteger(*model, 160), 100);
    EXPECT_EQ(DefaultOption(*model, 311), row.standardMargins);
    // The current settings start from these defaults.
    EXPECT_EQ(model->GetFeatureServices().GetOptionFeature(SettingIdentifier(311)).GetValue(),
              ValueId(row.standardMargins));

    const auto constraints = model->GetSourceDataIntegratorInterfaces().GetConstraintsIntegrator().GetConstraints();
    // The constraint and the four extra features exclude each other: a manager that declares the
    // features adds no constraint, and the other way round.
    if (row.provides) {
      EXPECT_TRUE(constraints.empty());
      ASSERT_TRUE(settings.GetSupportedValues(SettingIdentifier(217), values));
      EXPECT_EQ(Numbers(values), (std::vector<int>{7610, 7611}));
      ASSERT_TRUE(settings.GetSupportedValues(SettingIdentifier(215), values));
      EXPECT_EQ(Numbers(values), (std::vector<int>{7240, 7241, 7242, 7243, 7244, 7245}));
      ASSERT_TRUE(settings.GetSupportedValues(SettingIdentifier(813), values));
      EXPECT_EQ(Numbers(values), (std::vector<int>{8010, 8011}));
      // Starts as true, the opposite of the expected default, so a call that leaves it untouched
      // fails the check below.
      bool booklet = true;
      EXPECT_TRUE(model->GetSourceDataIntegratorInterfaces()
                      .GetDefaultSettings()
                      .GetBooleanFeature(FeatureId(216))
                      .GetValue(booklet));
      EXPECT_FALSE(booklet);
      // 813 follows the model's own family setting (285 defaults to 8433).
      EXPECT_EQ(DefaultOption(*model, 813), 8010);
      EXPECT_EQ(DefaultOption(*model, 215), 7240);
      EXPECT_EQ(DefaultOption(*model, 217), 7611);
    } else {
      EXPECT_EQ(constraints.size(), 1u);
      // The model text does not declare 215 either, so without the flag nobody provides it.
      EXPECT_FALSE(settings.IsSettingSupported(SettingIdentifier(215)));
    }
  }
}

// The product data says 8433 and would lead to 8010; the expected 8011 can therefore only come
// from the model's setting 285.
TEST(LayoutDataSource, FamilySettingOfTheModelChoosesTheDefaultOf813) {
  const ProductData product = Product(8433);
  auto model = MakeModel();
  // Set before the population because the default of 813 is chosen while the manager integrates.
  model->GetSourceDataIntegratorInterfaces().GetDefaultSettings().GetOptionFeature(FeatureId(285)).SetValue(
      ValueId(8432));
  LayoutFeatureManager manager;
  manager.InitializeForDataSource(&product, true);
  model->PopulateFromSourceData({&manager}, true);
  EXPECT_EQ(DefaultOption(*model, 813), 8011);
}

// The first half checks the constraint as it is declared, the second its effect on the
// capabilities. It reads: if 231 is 7363 or 7364, or 23 is 5150, then 8060 is taken out of 410.
TEST(LayoutDataSource, ConstraintTakesValue8060OutOfOption410) {
  const ProductData product = Product(8433);
  {
    auto model = MakeModel();
    LayoutFeatureManager manager;
    manager.InitializeForDataSource(&product, false);
    model->PopulateFromSourceData({&manager}, true);
    const auto constraints = model->GetSourceDataIntegratorInterfaces().GetConstraintsIntegrator().GetConstraints();
    // This check and the ones on the conditions are fatal because the code after them indexes into
    // the lists.
    ASSERT_EQ(constraints.size(), 1u);
    const std::vector<Condition>& conditions = constraints[0]->GetConditions();
    ASSERT_EQ(conditions.size(), 2u);
    ASSERT_TRUE(conditions[0].IsEitherOf());
    const std::vector<Condition> either = conditions[0].GetJoinedConditions();
    ASSERT_EQ(either.size(), 2u);
    EXPECT_EQ(either[0].GetSetting(), SettingIdentifier(231));
    EXPECT_EQ(either[0].GetComparison(), COMPARISON_IN_SET);
    EXPECT_EQ(either[0].GetValues(), (std::vector<int>{7363, 7364}));
    EXPECT_EQ(either[1].GetSetting(), SettingIdentifier(23));
    EXPECT_EQ(either[1].GetComparison(), COMPARISON_EQUAL);
    EXPECT_EQ(either[1].GetValues(), std::vector<int>{5150});
    // A model without 23 counts as meeting this half of the either-or. In the last row below, 231
    // = 7366 does not meet the first half, yet 8060 is still withdrawn because 23 is absent.
    EXPECT_EQ(either[1].GetUnsupportedFeatureTreatment(), UNSUPPORTED_FEATURE_MEETS_CONDITION);
    EXPECT_EQ(conditions[1].GetSetting(), SettingIdentifier(410));
    EXPECT_EQ(conditions[1].GetComparison(), COMPARISON_IN_SET);
    EXPECT_EQ(conditions[1].GetValues(), std::vector<int>{8060});
    // The option withdraws the value from the capabilities, which is why the second half asks the
    // capabilities of 410 and not its current value.
    EXPECT_EQ(constraints[0]->GetOptions().GetOptions(), std::vector<int>{CONSTRAINT_OPTION_REMOVE_CAPABILITY});
  }

  // And the model holds it.
  struct Row {
    bool feature23;
    int marginMode;
    int outputMode;
    bool offered;
  } rows[] = {
      {true, 7366, 5151, true}, {true, 7363, 5151, false}, {true, 7364, 5151, false},
      {true, 7365, 5151, true}, {true, 7366, 5150, false}, {false, 7366, 5151, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "231 = " << row.marginMode << ", 23 = "
                                    << (row.feature23 ? std::to_string(row.outputMode) : "absent"));
    // A new model for each row, since the row changes current settings and may leave out feature
    // 23.
    auto model = MakeModel(row.feature23);
    LayoutFeatureManager manager;
    manager.InitializeForDataSource(&product, false);
    model->PopulateFromSourceData({&manager}, true);
    FeatureServices& features = model->GetFeatureServices();
    features.GetOptionFeature(SettingIdentifier(231)).SetValue(ValueId(row.marginMode));
    // Skipped when the model has no 23; the row's output mode is then unused.
    if (row.feature23) features.GetOptionFeature(SettingIdentifier(23)).SetValue(ValueId(row.outputMode));
    EXPECT_EQ(features.GetOptionFeature(SettingIdentifier(410)).GetOptionCapabilities().ValueIsSupported(ValueId(8060)),
              row.offered);
  }
}

// Reads the current settings, where DefaultInteger reads the defaults. The margin tests need both
// because the manager keeps the two sets on different occasions.
int CurrentInteger(DataModelManager& model, int feature) {
  int value = -1;
  model.GetFeatureServices().GetIntegerFeature(SettingIdentifier(feature)).GetValue(value);
  return value;
}

// A bundle holding one event, as a notification that is not a setting change.
void SendEventBundle(LayoutFeatureManager& manager) {
  // The bundle goes straight to the manager, so the test does not depend on when the model itself
  // would deliver one.
  NotificationBundle bundle;
  bundle.Add(std::make_shared<EventNotification>(EventId(21002)));
  manager.ProcessNotification(bundle, LayoutFeatureManager::OBSERVER_NUMBER);
}

// The expected margin is 0 for mode 7366 whatever the family. For the other modes it is 1500 with
// family 8430 and 1152 with 8432 or 8433.
TEST(LayoutDataSource, MarginsFollowTheMarginModeAndTheFamilySetting) {
  struct Row {
    int marginMode;  // default of 231
    int family;      // default of 285
    int margin;
  } rows[] = {
      {7363, 8430, 1500}, {7364, 8430, 1500}, {7365, 8430, 1500}, {7363, 8433, 1152},
      {7365, 8432, 1152}, {7366, 8430, 0},    {7366, 8433, 0},
  };
  // The product family stays at 8433 for all rows, so the 1500 of the 8430 rows must come from the
  // model's setting 285.
  const ProductData product = Product(8433);
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "231 = " << row.marginMode << ", 285 = " << row.family);
    auto model = MakeModel();
    LayoutFeatureManager manager;
    manager.InitializeForDataSource(&product, false);
    model->PopulateFromSourceData({&manager}, true);
    ListOfFeaturesRef defaults = model->GetSourceDataIntegratorInterfaces().GetDefaultSettings();
    // These defaults are changed after the population. Changing 231 on its own does not move the
    // margins, as the next test shows; the bundle below does.
    defaults.GetOptionFeature(FeatureId(231)).SetValue(ValueId(row.marginMode));
    defaults.GetOptionFeature(FeatureId(285)).SetValue(ValueId(row.family));

    // A bundle with a notification that is not a setting change: the four
    // default margins and the media handler's.
    SendEventBundle(manager);
    for (int feature = 422; feature <= 425; ++feature) EXPECT_EQ(DefaultInteger(*model, feature), row.margin);
    Dimension left, top, right, bottom;
    model->GetMediaHandler().GetDefaultMargins(left, top, right, bottom);
    for (const Dimension* edge : {&left, &top, &right, &bottom}) {
      // The raw value means something only together with its unit. Device margins count 1/7200
      // inch, so 1152 is 0.16 inch.
      EXPECT_EQ(edge->GetUnits(), Dimension::UNITS_DEVICE_MARGIN);
      EXPECT_EQ(edge->GetRawValue(), row.margin);
    }

    // A change of the current left margin, as the model delivers it: the
    // four current margins go back to the margin.
    FeatureServices& features = model->GetFeatureServices();
    // The top margin is set apart first, so the loop below shows that a change of 422 resets all
    // four margins and not just the one that changed.
    features.GetIntegerFeature(SettingIdentifier(424)).SetValue(33);
    // Five above the expected margin, for example 1157 for 1152, so the check passes only if the
    // manager writes the value back.
    features.GetIntegerFeature(SettingIdentifier(422)).SetValue(row.margin + 5);
    for (int feature = 422; feature <= 425; ++feature) EXPECT_EQ(CurrentInteger(*model, feature), row.margin);
  }
}

// The manager acts on a bundle, and within it on a change of 422 in the current settings or on
// something that is no setting change. Everything sent here misses that in one respect.
TEST(LayoutDataSource, ALoneNotificationOrAnotherChangeChangesNothing) {
  const ProductData product = Product(8433);
  auto model = MakeModel();
  LayoutFeatureManager manager;
  manager.InitializeForDataSource(&product, false);
  model->PopulateFromSourceData({&manager}, true);
  ListOfFeaturesRef defaults = model->GetSourceDataIntegratorInterfaces().GetDefaultSettings();
  // With 285 at its default 8433 this mode would give 1152, so a wrong recalculation would be
  // visible in the margins.
  defaults.GetOptionFeature(FeatureId(231)).SetValue(ValueId(7363));
  FeatureServices& features = model->GetFeatureServices();
  // 44 is a marker: a reset of the current margins would overwrite it.
  features.GetIntegerFeature(SettingIdentifier(425)).SetValue(44);

  // Alone, neither an event nor the left margin's change does anything.
  manager.ProcessNotification(EventNotification(EventId(21002)), LayoutFeatureManager::OBSERVER_NUMBER);
  // Names the very change that resets the margins when it arrives in a bundle; here only the
  // wrapping is missing.
  manager.ProcessNotification(
      FeatureChangeNotification(SettingsInstanceId(23002), SettingIdentifier(422), FeatureChangeId(22003)),
      LayoutFeatureManager::OBSERVER_NUMBER);
  // In a bundle, a change of another setting or of the defaults does nothing.
  NotificationBundle others;
  // Both entries are near misses of the pair 23002 and 422: this one has the right instance with
  // another setting, the next has the right setting with the instance of the defaults.
  others.Add(std::make_shared<FeatureChangeNotification>(SettingsInstanceId(23002), SettingIdentifier(423),
                                                         FeatureChangeId(22003)));
  others.Add(std::make_shared<FeatureChangeNotification>(SettingsInstanceId(23003), SettingIdentifier(422),
                                                         FeatureChangeId(22003)));
  manager.ProcessNotification(others, LayoutFeatureManager::OBSERVER_NUMBER);
  // The margin mode's own default change, delivered by the model.
  defaults.GetOptionFeature(FeatureId(231)).SetValue(ValueId(7364));

  for (int feature = 422; feature <= 425; ++feature) EXPECT_EQ(DefaultInteger(*model, feature), 7) << feature;
  EXPECT_EQ(CurrentInteger(*model, 425), 44);
  Dimension left, top, right, bottom;
  model->GetMediaHandler().GetDefaultMargins(left, top, right, bottom);
  // The media handler's own starting margin is not fixed by this test, so it only rules out the
  // value that a recalculation would have set.
  EXPECT_NE(left.GetRawValue(), 1152);
}

// First checks what the manager registers for, then the two orders of destruction: manager before
// model, at three stages, and model before manager.
TEST(LayoutDataSource, RegistrationsAndAManagerDestroyedWhileTheModelLivesOn) {
  const ProductData product = Product(8433);
  {
    auto model = MakeModel();
    LayoutFeatureManager manager;
    manager.InitializeForDataSource(&product, false);
    model->PopulateFromSourceData({&manager}, true);
    const std::vector<ObserverRegistrationInfo> registrations =
        model->GetFeatureServices().GetRegistrations(manager);
    // Fatal because both entries are indexed. Their order is checked too: 231 in the defaults
    // comes first, then 422 in the current settings.
    ASSERT_EQ(registrations.size(), 2u);
    EXPECT_EQ(registrations[0].instanceEnum, 23003);
    EXPECT_EQ(registrations[0].setting, SettingIdentifier(231));
    EXPECT_EQ(registrations[0].changeEnum, 22003);
    EXPECT_EQ(registrations[0].number, 26018u);
    EXPECT_EQ(registrations[1].instanceEnum, 23002);
    EXPECT_EQ(registrations[1].setting, SettingIdentifier(422));
    EXPECT_EQ(registrations[1].changeEnum, 0);
    EXPECT_EQ(registrations[1].number, 26018u);
    AttributeBytesNameSpacesId nameSpace;
    AttributeBytesRawList exported;
    // The manager has no settings of its own to export: it answers false and leaves the list
    // empty.
    EXPECT_FALSE(manager.ExportSettings(nameSpace, exported));
    EXPECT_TRUE(exported.IsEmpty());
  }
  // Destroyed after registering for the integration, after the integration
  // and after the whole population: the model's later changes reach no
  // destroyed manager (the model's checking mode would end the process).
  for (int stage = 0; stage < 3; ++stage) {
    SCOPED_TRACE(stage);
    auto model = MakeModel();
    FeatureServices& features = model->GetFeatureServices();
    auto manager = std::make_unique<LayoutFeatureManager>();
    manager->InitializeForDataSource(&product, false);
    // Stage 0 only registers, stage 1 also integrates, and stage 2 runs the whole population. The
    // first two call the steps by hand in order to stop between them.
    if (stage < 2) {
      manager->RegisterForIntegrateSourceDataChanges(features);
      if (stage == 1) manager->IntegrateSourceData(model->GetSourceDataIntegratorInterfaces());
    } else {
      model->PopulateFromSourceData({manager.get()}, true);
    }
    const IObserver* observer = manager.get();
    manager.reset();
    EXPECT_EQ(features.GetRegistrationCount(*observer), 0u);
    // These two posts match the two registrations checked above, and the SetValue after them makes
    // a real change of 422. A registration left behind would be reached by one of them.
    features.PostFeatureChange(SettingsInstanceId(23003), SettingIdentifier(231), FeatureChangeId(22003));
    features.PostFeatureChange(SettingsInstanceId(23002), SettingIdentifier(422), FeatureChangeId(22003));
    features.GetIntegerFeature(SettingIdentifier(422)).SetValue(99);
  }
  // A manager that outlives its model removes nothing from a model that is
  // gone.
  auto outliving = std::make_unique<LayoutFeatureManager>();
  outliving->InitializeForDataSource(&product, false);
  {
    auto model = MakeModel();
    model->PopulateFromSourceData({outliving.get()}, true);
  }
  outliving.reset();
}

// The missing initialization is reported once and does not stop the integration, which goes on
// with the manager's initial state.
TEST(LayoutDataSource, IntegratingWithoutInitializingIsReportedAndStillIntegrates) {
  auto model = MakeModel();
  LayoutFeatureManager manager;
  testsupport::ReportRecorder reports;
  model->PopulateFromSourceData({&manager}, true);
  EXPECT_EQ(reports.AssertionsFrom("LayoutFeatureManager::IntegrateSourceData").size(), 1u);
  // Without product data the family is not 8432: standard margins.
  EXPECT_EQ(DefaultOption(*model, 311), 8010);
  // One constraint means that the manager behaves as if the second argument of
  // InitializeForDataSource had been false.
  EXPECT_EQ(model->GetSourceDataIntegratorInterfaces().GetConstraintsIntegrator().GetConstraints().size(), 1u);
}

}  // namespace
