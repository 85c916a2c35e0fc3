// The fit-to-page initialisation line at BEGINSETUP: the target sheet of the
// job's effective media in points, the scale of the fit mode, the
// placement code of each placement value and orientation, the custom-size
// flag, the reports of the impossible combinations, and nothing at all
// while the procedure set is not active.
#include "complugins/renps/fittopage/QelvoPsFitToNewPaperSize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/pdev/PdevState.h"
#include "complugins/pdev/QOemPdevItemId.h"
#include "complugins/renps/pdev/QOemPdevPs.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/GlobalCaches.h"
#include "tests/complugins/capabilities/CapabilityTestPrinter.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/complugins/devmode/JobSettings.h"
#include "tests/support/RecordingOemDriver.h"
#include "tests/support/ReportRecorder.h"

namespace {

// Stores a job's fit-to-page settings in a devmode, runs the BEGINSETUP handler and compares the
// text sent to the driver with the expected line. The fixture joins a printer, a devmode and a
// per-device state through m_pdevobj; Store replaces the settings and Written runs the handler.
// Parsed settings are cached both globally and in the state, so each change has to clear the one
// and renew the other before the next run. Two tests skip the fixture and call the rounding and
// the line formatter directly.
constexpr LONG kFit100 = 7261;
constexpr LONG kManual = 7262;
constexpr LONG kFitInto = 7260;
constexpr const char* kMethod = "QelvoPsFitToNewPaperSize::Handle_PSINJECT_BEGINSETUP";

// The twelve operands are target width, target length, custom-size flag, four zeros, three false
// values, scale and placement. The PostScript operator "where" leaves a dictionary when the name
// is defined, which "pop" removes; when it is not defined, the line does nothing.
std::string Line(const std::string& operands) {
  return "%%QLVFitToPageInit\r\n/QlvQuFtpInit where {pop " + operands + " QlvQuFtpInit} if\r\n";
}

// What a job asks for; an unset member leaves its feature out.
struct JobSettings {
  std::optional<LONG> fitMode;
  std::optional<Dimension> width;
  std::optional<Dimension> length;
  bool fMediaCollection = true;
  std::optional<LONG> scale;
  std::optional<LONG> placement;
};

// A Letter job (no paper database stored, so its size counts as found) on
// a PDEV whose procedure set went out with the prolog (item 18 is 1).
class FitToNewPaperSize : public ::testing::Test {
 public:  // the rows of a table arrange through the fixture
  void SetUp() override {
    // The global caches outlive a test, so settings parsed for an earlier one must not be found
    // again.
    GlobalCaches::ClearQDevmodeCaches();
    DEVMODEW* dm = m_devmode.Get();
    // A devmode member counts only when its bit in dmFields is set, so the size and the
    // orientation are announced before they are filled in.
    dm->dmFields |= DM_PAPERSIZE | DM_ORIENTATION;
    dm->dmPaperSize = 1;
    // Devmode sizes are in tenths of a millimetre: 2159 by 2794 is 215.9 by 279.4 mm, or 8.5 by 11
    // inches.
    dm->dmPaperWidth = 2159;
    dm->dmPaperLength = 2794;
    dm->dmOrientation = DMORIENT_PORTRAIT;
    m_pdevobj.dwSize = sizeof(DEVOBJ);
    m_pdevobj.hPrinter = m_printer.Handle();
    m_pdevobj.pPublicDM = m_devmode.Get();
    m_pdevobj.pOEMDM = m_devmode.BlockBytes();
    NewPdevState();
  }

  // A fresh per-PDEV state with item 18 set: the job's parsed settings are
  // cached in the state, so each new job gets one.
  void NewPdevState() {
    // The assignment destroys the former state, so pdevOEM is left pointing at freed memory until
    // it is set again two lines down.
    m_state = std::make_unique<QOemPdevPs>();
    m_state->SetItem(QOEMPDEV_ITEM_FIT_TO_PAGE_ACTIVE, DWORD{1});
    m_pdevobj.pdevOEM = PdevHandleOf(m_state.get());
  }

  void Store(const JobSettings& job) {
    AttributeBytesRawList settings;
    if (job.fitMode) settings.AddOptionValue(219, *job.fitMode);
    if (job.scale) settings.AddIntegerValue(160, *job.scale);
    if (job.placement) settings.AddOptionValue(161, *job.placement);
    // The paper size sits two levels deep, in collection 210 inside collection 477. Without sides
    // the collections are still stored but hold no size, which is a different case from leaving
    // them out.
    if (job.fMediaCollection) {
      AttributeBytesRawList media;
      // A size needs both sides; a job with one side set is stored as having none.
      if (job.width && job.length) media.AddPaperSizeValues(164, *job.width, *job.length);
      AttributeBytesRawList effective;
      effective.AddCollection(210, media);
      settings.AddCollection(477, effective);
    }
    devmodetest::StoreJobSettings(m_devmode, settings);
    // The new settings are in the devmode by now. Clearing the caches and renewing the state
    // afterwards makes the next run read them afresh.
    GlobalCaches::ClearQDevmodeCaches();
    NewPdevState();
  }

  // What the handler writes for the job.
  std::string Written() {
    QDevmode job(m_devmode.Get());
    auto mapper = MsFeatureManager::Create(m_printer.Handle(), job, 3, nullptr, nullptr, true);
    // The recording driver collects across calls, so it is emptied first and the result holds this
    // run's text alone.
    m_driver.writes.clear();
    QelvoPsFitToNewPaperSize::Handle_PSINJECT_BEGINSETUP(&m_driver, &m_pdevobj, *m_state, *mapper);
    return m_driver.Stream();
  }

  static Dimension Mm(double value) { return Dimension(value, Dimension::UNITS_MILLIMETERS); }
  // Unit code 9 takes the value as points: 612 by 792 goes into the line unchanged.
  static Dimension Points(double value) { return Dimension(value, 9); }

  capabilitytest::CapabilityTestPrinter m_printer;
  devmodetest::TestDevmode m_devmode{devmodetest::CoreLayout::PostScript};
  std::unique_ptr<QOemPdevPs> m_state;
  DEVOBJ m_pdevobj{};
  testsupport::RecordingOemDriver m_driver;
};

TEST_F(FitToNewPaperSize, WritesTheTargetScaleAndPlacementOfEachFitMode) {
  struct Row {
    const char* what;
    JobSettings job;
    const char* operands;
  };
  // A point is 1/72 inch, so 210 mm is 210 / 25.4 * 72 = 595.28 and gives 595, while 297 mm is
  // 841.89 and gives 842. The fit-into mode sends -1 as its scale, and the two modes with a
  // percentage send that number.
  const Row rows[] = {
      {"scale 100 onto A4, sides rounded to whole points", {kFit100, Mm(210), Mm(297), true, {}, 7467},
       "595 842 0 0 0 0 0 false false false 100 5"},
      {"manual 75", {kManual, Mm(210), Mm(297), true, 75, 7461}, "595 842 0 0 0 0 0 false false false 75 4"},
      {"fit into the target", {kFitInto, Points(612), Points(792), true, {}, {}},
       "612 792 0 0 0 0 0 false false false -1 1"},
      {"an exact half point rounds down", {kFit100, Points(100.5), Points(200.6), true, {}, {}},
       "100 201 0 0 0 0 0 false false false 100 1"},
      {"manual without a target keeps the document's size", {kManual, {}, {}, true, 50, {}},
       "-1 -1 0 0 0 0 0 false false false 50 1"},
      {"manual without the media collection", {kManual, Mm(210), Mm(297), false, 120, {}},
       "-1 -1 0 0 0 0 0 false false false 120 1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    testsupport::ReportRecorder reports;
    Store(row.job);
    EXPECT_EQ(Written(), Line(row.operands));
    // A manual scale without a target is a legal job, so these rows must raise no assertion,
    // unlike the impossible combinations tested further down.
    EXPECT_TRUE(reports.AssertionsFrom(kMethod).empty());
  }
}

TEST_F(FitToNewPaperSize, EachPlacementValueGivesItsCodeForPortraitAndLandscape) {
  struct Row {
    std::optional<LONG> placement;
    int portrait;
    int landscape;
  };
  // Landscape moves the codes in two cycles, 1 to 7 to 9 to 3 and 4 to 8 to 6 to 2, while 5 stays.
  // A job without a placement gets the same codes as 7469.
  const Row rows[] = {{7461, 4, 8}, {7462, 7, 9}, {7463, 3, 1}, {7464, 6, 2}, {7465, 9, 3},
                      {7466, 2, 4}, {7467, 5, 5}, {7468, 8, 6}, {7469, 1, 7}, {std::nullopt, 1, 7}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.placement.value_or(0));
    for (const bool fLandscape : {false, true}) {
      // The orientation is changed before Store, whose clearing of the caches makes the handler
      // see it.
      m_devmode.Get()->dmOrientation = fLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
      Store({kFit100, Mm(210), Mm(297), true, {}, row.placement});
      const int expected = fLandscape ? row.landscape : row.portrait;
      EXPECT_EQ(Written(), Line("595 842 0 0 0 0 0 false false false 100 " + std::to_string(expected)))
          << (fLandscape ? "landscape" : "portrait");
    }
  }
}

TEST_F(FitToNewPaperSize, TheCustomFlagIsSetWhenThePaperDatabaseLacksTheJobsSize) {
  Store({kFit100, Mm(210), Mm(297), true, {}, 7467});
  EXPECT_EQ(Written(), Line("595 842 0 0 0 0 0 false false false 100 5")) << "Letter, no database: found";

  // A database that holds only A4: the job's Letter is a custom size.
  capabilities::PaperCapsRecord a4{};
  // The database sides are in tenths of a millimetre too, so 2100 by 2970 is 210 by 297 mm.
  a4.wPaperId = 9;
  a4.lWidth = 2100;
  a4.lLength = 2970;
  a4.dwValueId = 6436;
  a4.dwPageSizeType = 25001;
  capabilities::WriteName(a4.szName, u"A4");
  capabilities::PaperCapsValue value;
  value.records = {a4};
  m_printer.Store(u"QPaperCaps", value.Write(capabilities::PaperCapsLayout(),
                                             capabilitytest::CapabilityTestPrinter::ExpectedSeed())
                                     .bytes());
  // The database was stored after the first run, so what that run cached has to go before the
  // handler is asked again.
  GlobalCaches::ClearQDevmodeCaches();
  NewPdevState();
  // The target is A4, which the database does hold, and the flag is still 1. It speaks of the
  // document's own size, Letter, and not of the sheet printed on.
  EXPECT_EQ(Written(), Line("595 842 1 0 0 0 0 false false false 100 5"));
}

// A target that is not finite or lies outside 1 to 14,400 points counts as
// not specified: both sides -1, and a fit mode other than manual reports it.
// (A stored NaN or infinity makes the whole settings list unreadable, so
// the job then also loses its fit mode; the sides are -1 all the same.)
TEST_F(FitToNewPaperSize, AnUnusableTargetCountsAsNotSpecified) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    const char* what;
    Dimension width;
    Dimension length;
  };
  const Row rows[] = {
      {"NaN width", Points(nan), Points(842)},
      {"10^9 length", Points(595), Points(1e9)},
      {"infinite", Points(std::numeric_limits<double>::infinity()), Points(842)},
      {"zero", Points(0), Points(842)},
      {"negative", Points(-595), Points(842)},
      {"just above 200 inches", Points(14400.4), Points(842)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    testsupport::ReportRecorder reports;
    Store({kFit100, row.width, row.length, true, {}, {}});
    const std::string written = Written();
    // The comparison stops before the scale and placement, because the rows with NaN or infinity
    // also lose their fit mode and need not end like the others.
    const std::string prefix = "%%QLVFitToPageInit\r\n/QlvQuFtpInit where {pop -1 -1 0 0 0 0 0 false false false ";
    EXPECT_EQ(written.rfind(prefix, 0), 0u) << written;
    // A missing target is reported once per job, whichever way the sides were unusable.
    EXPECT_EQ(reports.AssertionsFrom(kMethod).size(), 1u);
  }
  Store({kFit100, Points(1), Points(14400), true, {}, {}});
  EXPECT_EQ(Written(), Line("1 14400 0 0 0 0 0 false false false 100 1")) << "the bounds themselves are kept";
}

TEST(FitToPageTarget, SidesOutsideOneTo14400PointsAreNotSpecified) {
  const struct {
    double points;
    int expected;
  } rows[] = {{std::numeric_limits<double>::quiet_NaN(), -1},
              {std::numeric_limits<double>::infinity(), -1},
              {-std::numeric_limits<double>::infinity(), -1},
              {1e9, -1},
              {0.99, -1},
              {1.0, 1},
              {595.5, 595},
              {595.6, 596},
              {14400.0, 14400},
              {14400.4, -1}};
  // The range is tested before rounding: 0.99 and 14400.4 are refused although they would round to
  // 1 and 14400. An exact half goes down, so 595.5 gives 595 and 595.6 gives 596.
  for (const auto& row : rows) {
    EXPECT_EQ(QelvoPsFitToNewPaperSize::TargetSideInPoints(row.points), row.expected) << row.points;
  }
}

TEST_F(FitToNewPaperSize, TheImpossibleCombinationsAreReportedAndTheLineStillWritten) {
  {
    testsupport::ReportRecorder reports;
    // Fitting into a target needs a target. The collection is there but empty, so both sides are
    // -1, and so is the scale, as in a normal job of this mode.
    Store({kFitInto, {}, {}, true, {}, {}});
    EXPECT_EQ(Written(), Line("-1 -1 0 0 0 0 0 false false false -1 1"));
    const auto assertions = reports.AssertionsFrom(kMethod);
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_EQ(assertions[0].expression, CQString(u"eFitForceMode == VAL_MANUAL_SCALE"));
    EXPECT_NE(assertions[0].message.Find(u"FEAT_EFFECTIVE_COL/FEAT_MEDIA_COL/FEAT_MEDIA_SIZE is unspecified"), -1);
  }
  {
    testsupport::ReportRecorder reports;
    // Here the target is good but the manual mode has no percentage to use. The scale falls back
    // to -1 and the rest of the line is written as usual.
    Store({kManual, Mm(210), Mm(297), true, {}, 7467});
    EXPECT_EQ(Written(), Line("595 842 0 0 0 0 0 false false false -1 5"));
    const auto assertions = reports.AssertionsFrom(kMethod);
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_EQ(assertions[0].expression, CQString(u"unreachable code"));
    EXPECT_NE(assertions[0].message.Find(u"FEAT_SCALING_FIT_TO is unspecified"), -1);
  }
}

TEST_F(FitToNewPaperSize, NothingIsWrittenUnlessTheProcedureSetIsActive) {
  Store({kFit100, Mm(210), Mm(297), true, {}, 7467});
  // The item must be exactly 1. The value 2 shows that a test for "not zero" would be wrong, and
  // the first case leaves the item out.
  for (const std::optional<DWORD> item : {std::optional<DWORD>{}, std::optional<DWORD>{0}, std::optional<DWORD>{2}}) {
    // A new state is made for each case, so the value 1 set by Store is gone and an absent item is
    // really absent.
    m_state = std::make_unique<QOemPdevPs>();
    if (item) m_state->SetItem(QOEMPDEV_ITEM_FIT_TO_PAGE_ACTIVE, *item);
    m_pdevobj.pdevOEM = PdevHandleOf(m_state.get());
    EXPECT_EQ(Written(), "") << (item ? std::to_string(*item) : "absent");
  }
}

TEST(FitToPageInitLine, TheLongestLineFitsItsBuffer) {
  QelvoPsFitToNewPaperSize::InitValues values;
  // The smallest int takes 11 characters, sign included, the longest an int can print. It is
  // written as a subtraction because 2147483648 does not fit an int literal.
  values.targetWidth = -2147483647 - 1;
  values.targetLength = -2147483647 - 1;
  values.customSize = 1;
  values.scale = -2147483647 - 1;
  values.placement = 9;
  const std::string line = QelvoPsFitToNewPaperSize::InitLine(values);
  EXPECT_LE(line.size(), 255u);
  // The line end comes last, so finding it shows that the text was not cut short to fit.
  EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
}

}  // namespace
