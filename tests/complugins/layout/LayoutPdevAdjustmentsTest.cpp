// The driver's PDEV adjustments (paper margins from the model's margins file
// or the device's margin settings, the PCL printable area through its 16-byte
// buffer, true colour for booklet jobs), the fit-to-paper condition and the
// N-up patch written at the end of the setup section, on printers whose
// drivers state the PostScript or a PCL bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "complugins/devmode/QDevmode.h"
#include "complugins/layout/LayoutFeatureManager.h"
#include "complugins/pdev/QOemPdev.h"
#include "complugins/pdev/QOemPdevItemId.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/DeviceSettingsManager.h"
#include "outside/Brannel/GlobalCaches.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/QelvoExceptionTypes.h"
#include "platform/PrinterPluginModel.h"
#include "platform/Spooler.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/complugins/devmode/JobSettings.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/ProductOnlyWorkflow.h"
#include "tests/support/RecordingOemDriver.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

using devmodetest::CoreLayout;
using devmodetest::TestDevmode;

constexpr ULONGLONG kPostScriptDriver = 0x200 | 0x800 | 0x2;
constexpr ULONGLONG kPcl6Driver = 0x40 | 0x800 | 0x8;

// Letter in micrometres, as the driver hands the imageable rectangle over.
constexpr RECTL kLetter{0, 0, 215900, 279400};
// Whole points in micrometres, rounded.
LONG Micrometres(int points) { return static_cast<LONG>(std::lround(points * 25400.0 / 72)); }

// A job's settings; a missing value is not stored.
struct Job {
  // Designated initialisers must follow declaration order, so moving a field here breaks the
  // tables that set several. An empty optional is also not the same as 5001, which some tables
  // store as the unset value.
  std::optional<LONG> standardMargins;  // 311
  std::optional<bool> booklet;          // 216
  std::optional<LONG> nup;              // 215
  std::optional<LONG> nupBorders;       // 217
  std::optional<LONG> fitLayout;        // 219
  std::optional<LONG> percent;          // 160
  std::optional<LONG> mediaHandling;    // 751
  std::optional<LONG> jobType;          // 36
  std::optional<LONG> outputPaper;      // 168 in 210 in 477
};

AttributeBytesRawList Settings(const Job& job) {
  AttributeBytesRawList settings;
  if (job.standardMargins) settings.AddOptionValue(311, *job.standardMargins);
  if (job.booklet) settings.AddBooleanValue(216, *job.booklet);
  if (job.nup) settings.AddOptionValue(215, *job.nup);
  if (job.nupBorders) settings.AddOptionValue(217, *job.nupBorders);
  if (job.fitLayout) settings.AddOptionValue(219, *job.fitLayout);
  if (job.percent) settings.AddIntegerValue(160, *job.percent);
  if (job.mediaHandling) settings.AddOptionValue(751, *job.mediaHandling);
  if (job.jobType) settings.AddOptionValue(36, *job.jobType);
  // A job without an output paper gets no collection 477 at all, not an empty one. With a paper
  // the lists are built from the inside out, 210 around 168 and 477 around 210.
  if (job.outputPaper) {
    AttributeBytesRawList media;
    media.AddOptionValue(168, *job.outputPaper);
    AttributeBytesRawList effective;
    effective.AddCollection(210, media);
    settings.AddCollection(477, effective);
  }
  return settings;
}

// A machine with two printers of one model: one on a PostScript driver, one
// on a PCL6 driver. The model names a margins file that each test writes.
class PdevAdjustments : public ::testing::Test {
 protected:
  void SetUp() override {
    // The caches are global to the process, so entries from an earlier test could otherwise answer
    // for this test's printers and devmodes.
    GlobalCaches::ClearQDevmodeCaches();
    AddPrinter(u"Adjust PS", kPostScriptDriver);
    AddPrinter(u"Adjust PCL", kPcl6Driver);
    m_hPostScript = testsupport::OpenPrinterWithAllAccess(u"Adjust PS");
    m_hPcl = testsupport::OpenPrinterWithAllAccess(u"Adjust PCL");
    // Path 16 names the margins file relative to the model, which is why the margins are written
    // into the same models directory. The file need not exist yet when the product is loaded; the
    // tests write it afterwards.
    m_machine.WriteFile("models/Test.qmodel.json",
                        R"({ "format": "qelvo-model", "formatVersion": 1, "productData": { "modelName": "Adjust", )"
                        R"("productCode": "M198", "controllerFamily": 8430, "paths": { "16": "Test.margins.ini" } }, )"
                        R"("dataModel": { "features": [] } })");
    ASSERT_TRUE(m_product.InitializeFromFile(CQString(m_machine.WindowsPath("models/Test.qmodel.json"))));
  }
  void TearDown() override {
    ClosePrinter(m_hPostScript);
    ClosePrinter(m_hPcl);
  }

  void AddPrinter(const std::u16string& name, ULONGLONG capabilities) {
    platform::PrinterDriverDescription driver = testsupport::TestDriverDescription();
    driver.name = name + u" Driver";
    driver.capabilities = capabilities;
    platform::PrinterDefinition printer = testsupport::TestPrinterDefinition(name);
    printer.driver = driver.name;
    testsupport::AddPrinter(printer, driver);
  }
  // Some tests rewrite the file halfway and expect the next call to follow the new text, so a
  // result remembered from an earlier read would fail them.
  void WriteMargins(const std::string& text) { m_machine.WriteFile("models/Test.margins.ini", text); }
  // The device's margin settings, in 1/7200 inch.
  void SetDeviceMargins(HANDLE hPrinter, LONG left, LONG right, LONG top, LONG bottom) {
    AttributeBytesRawList settings;
    settings.AddIntegerValue(422, left);
    settings.AddIntegerValue(423, right);
    settings.AddIntegerValue(424, top);
    settings.AddIntegerValue(425, bottom);
    ASSERT_EQ(DeviceSettingsManager::StoreDeviceSettingsInStorage(hPrinter, settings), ERROR_SUCCESS);
  }

  // A Letter job at 600 by 300 dpi with the settings, and a device context
  // on the printer over it.
  struct JobContext {
    // The DEVOBJ holds raw pointers into the devmode beside it, so the two have to live and stay
    // in place together. MakeJob therefore returns the pair on the heap, where handing over the
    // unique_ptr does not move it.
    TestDevmode devmode{CoreLayout::PostScript};
    DEVOBJ pdev{};
  };
  std::unique_ptr<JobContext> MakeJob(HANDLE hPrinter, const Job& job) {
    auto context = std::make_unique<JobContext>();
    devmodetest::StoreJobSettings(context->devmode, Settings(job));
    DEVMODEW& dm = *context->devmode.Get();
    // 1 is DMPAPER_LETTER, and the sides are in tenths of a millimetre: 2159 x 2794 is 8.5 x 11
    // inches.
    dm.dmPaperSize = 1;
    dm.dmPaperWidth = 2159;
    dm.dmPaperLength = 2794;
    dm.dmOrientation = DMORIENT_PORTRAIT;
    // The two resolutions differ, so a mix-up of the axes changes the results in device units.
    dm.dmPrintQuality = 600;
    dm.dmYResolution = 300;
    dm.dmColor = DMCOLOR_COLOR;
    context->pdev.dwSize = sizeof(DEVOBJ);
    context->pdev.hPrinter = hPrinter;
    context->pdev.pPublicDM = context->devmode.Get();
    context->pdev.pOEMDM = context->devmode.BlockBytes();
    return context;
  }

  testsupport::TempMachineDirectory m_machine;
  testsupport::ReportRecorder m_reports;
  HANDLE m_hPostScript = nullptr;
  HANDLE m_hPcl = nullptr;
  ProductData m_product;
  // Declared after m_product because its initialiser uses it; members are initialised in
  // declaration order. The temporary directory comes first and so is destroyed last.
  testsupport::ProductOnlyWorkflow m_workflow{m_product};
};

TEST_F(PdevAdjustments, PaperMarginsMoveInwardsOnlyForStandardMarginsAndAWholeBuffer) {
  // Letter: left 12, top 14, right 12, bottom 20 points.
  WriteMargins("[PostScript]\n612x792=11 19 601 779\n");
  // A missing 311 acts like 8010, while 8011 and 8012 leave the rectangle alone. The size has to
  // be exactly the 16 bytes of four LONGs: larger is refused as well as smaller.
  struct Case {
    const char* name;
    Job job;
    DWORD size;
    bool fAdjusted;
  } cases[] = {
      {"standard margins", {.standardMargins = 8010}, 16, true},
      {"standard margins unset", {}, 16, true},
      {"no standard margins", {.standardMargins = 8011}, 16, false},
      {"another value", {.standardMargins = 8012}, 16, false},
      {"a 12-byte buffer", {.standardMargins = 8010}, 12, false},
      {"a 20-byte buffer", {.standardMargins = 8010}, 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto job = MakeJob(m_hPostScript, c.job);
    QDevmode devmode(job->devmode.Get());
    PDEV_ADJUST_PAPER_MARGIN buffer{kLetter};
    BOOL done = FALSE;
    // A refused size or setting is not an error: the call returns S_OK in all rows, and the done
    // flag tells whether the rectangle was changed.
    EXPECT_EQ(LayoutFeatureManager::Handle_GetPDEVAdjustment_PAPER_MARGIN(m_workflow, devmode, &job->pdev, &buffer,
                                                                          c.size, &done),
              S_OK);
    // The file's box 11 19 601 779 on a 612 x 792 page leaves 11 left, 19 bottom, 612 - 601 = 11
    // right and 792 - 779 = 13 top; the expected margins are one point more each. 12 points are
    // 4233 micrometres, so left becomes 4233 and right 215900 - 4233 = 211667. The top uses the
    // file's fourth number, because its y axis runs upwards while the rectangle's runs downwards.
    const RECTL expected = c.fAdjusted ? RECTL{Micrometres(12), Micrometres(14), 215900 - Micrometres(12),
                                               279400 - Micrometres(20)}
                                       : kLetter;
    EXPECT_EQ(buffer.rcImageableArea.left, expected.left);
    EXPECT_EQ(buffer.rcImageableArea.top, expected.top);
    EXPECT_EQ(buffer.rcImageableArea.right, expected.right);
    EXPECT_EQ(buffer.rcImageableArea.bottom, expected.bottom);
    EXPECT_EQ(done, c.fAdjusted ? TRUE : FALSE);
  }
  auto job = MakeJob(m_hPostScript, {});
  QDevmode devmode(job->devmode.Get());
  BOOL done = FALSE;
  EXPECT_EQ(LayoutFeatureManager::Handle_GetPDEVAdjustment_PAPER_MARGIN(m_workflow, devmode, &job->pdev, nullptr, 16,
                                                                        &done),
            S_OK);
  EXPECT_FALSE(done);
}

TEST_F(PdevAdjustments, PaperMarginsWithoutAnEntryOrWithANegativeOneAndWithoutADevmode) {
  auto job = MakeJob(m_hPostScript, {.standardMargins = 8010});
  QDevmode devmode(job->devmode.Get());
  // No entry for Letter: the device's settings, 0.1, 0.2, 0.3 and 0.4 inch.
  WriteMargins("[PostScript]\n595x842=10 20 580 830\n");
  SetDeviceMargins(m_hPostScript, 720, 1440, 2160, 2880);
  PDEV_ADJUST_PAPER_MARGIN buffer{kLetter};
  BOOL done = FALSE;
  EXPECT_EQ(LayoutFeatureManager::Handle_GetPDEVAdjustment_PAPER_MARGIN(m_workflow, devmode, &job->pdev, &buffer, 16,
                                                                        &done),
            S_OK);
  // From 1/7200 inch to micrometres the factor is 25400 / 7200: 720 gives 2540, 1440 gives 5080,
  // 2160 gives 7620 and 2880 gives 10160. No extra point is added to the device's settings, unlike
  // the file's margins.
  EXPECT_EQ(buffer.rcImageableArea.left, 2540);
  EXPECT_EQ(buffer.rcImageableArea.top, 7620);
  EXPECT_EQ(buffer.rcImageableArea.right, 215900 - 5080);
  EXPECT_EQ(buffer.rcImageableArea.bottom, 279400 - 10160);
  EXPECT_TRUE(done);

  // A negative margin moves its edge outwards, as the file says.
  WriteMargins("[PostScript]\n612x792=-5 -5 617 797\n");
  buffer = PDEV_ADJUST_PAPER_MARGIN{kLetter};
  EXPECT_EQ(LayoutFeatureManager::Handle_GetPDEVAdjustment_PAPER_MARGIN(m_workflow, devmode, &job->pdev, &buffer, 16,
                                                                        &done),
            S_OK);
  // The box reaches 5 points past the page on the left and, with 617 - 612, on the right, so the
  // edges land outside the page instead of being held at it.
  EXPECT_LT(buffer.rcImageableArea.left, 0);
  EXPECT_GT(buffer.rcImageableArea.right, kLetter.right);

  // A bag bound to no devmode: E_FAIL, the buffer as it was.
  m_reports.Clear();
  QDevmode unbound;
  buffer = PDEV_ADJUST_PAPER_MARGIN{kLetter};
  done = FALSE;
  EXPECT_EQ(LayoutFeatureManager::Handle_GetPDEVAdjustment_PAPER_MARGIN(m_workflow, unbound, &job->pdev, &buffer, 16,
                                                                        &done),
            E_FAIL);
  EXPECT_EQ(buffer.rcImageableArea.right, kLetter.right);
  EXPECT_FALSE(done);
  EXPECT_FALSE(m_reports.Assertions().empty());
}

TEST_F(PdevAdjustments, ImageableAreaComesFromThePclSectionThroughAWholeBufferOnly) {
  WriteMargins("[PCL6]\n215900x279400=201000 268000 {4000 5000} {202000 269000 6000 7000}\n");
  struct Case {
    const char* name;
    HANDLE hPrinter;
    bool fProduct;
    DWORD size;
    HRESULT result;
    std::array<LONG, 4> expected;
    bool done;
    bool found;
  };
  // The starting values are the whole Letter page in device units: origin 0, 0, then 8.5 x 600 =
  // 5100 and 11 x 300 = 3300. The last two numbers are a width and a height, not a right and
  // bottom edge.
  const std::array<LONG, 4> start{0, 0, 5100, 3300};
  // The entry is in micrometres, and x is taken at 600 dpi, y at 300: 4000 * 600 / 25400 = 94.49
  // gives 94, 5000 * 300 / 25400 = 59.06 gives 59, 201000 gives 4748 and 268000 gives 3165. The
  // second braced group does not enter the result for this job.
  const Case cases[] = {
      // 4 and 5 mm at 600 and 300 dpi; 201 by 268 mm.
      {"PCL6 entry", m_hPcl, true, 16, S_OK, {94, 59, 4748, 3165}, true, true},
      {"without product data", m_hPcl, false, 16, S_OK, start, false, false},
      // Neither PCL bit and no 4 mm margins: no answer.
      {"PostScript driver", m_hPostScript, true, 16, S_OK, start, false, false},
      {"an 8-byte buffer", m_hPcl, true, 8, S_OK, start, false, false},
      {"a 12-byte buffer", m_hPcl, true, 12, S_OK, start, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto job = MakeJob(c.hPrinter, {});
    QDevmode devmode(job->devmode.Get());
    // Exactly the stated size, so that a read or write past it is caught.
    std::vector<BYTE> buffer(c.size);
    std::memcpy(buffer.data(), start.data(), std::min<std::size_t>(c.size, sizeof start));
    BOOL done = FALSE;
    bool found = false;
    // Without product data, a PCL bit or a whole buffer the call still returns S_OK; done and
    // found both stay false.
    EXPECT_EQ(LayoutFeatureManager::Handle_GetPDEVAdjustment_PDEV_ADJUST_IMAGEABLE_ORIGIN_AREA_TYPE(
                  c.fProduct ? &m_product : nullptr, devmode, &job->pdev, buffer.data(), c.size, &done, &found),
              c.result);
    // The answer begins as the starting values, so the LONGs beyond a short buffer compare equal
    // and the check covers the bytes that buffer really holds.
    std::array<LONG, 4> answer = start;
    std::memcpy(answer.data(), buffer.data(), std::min<std::size_t>(c.size, sizeof answer));
    EXPECT_EQ(answer, c.expected);
    EXPECT_EQ(done, c.done ? TRUE : FALSE);
    EXPECT_EQ(found, c.found);
  }

  auto job = MakeJob(m_hPcl, {});
  QDevmode devmode(job->devmode.Get());
  std::array<LONG, 4> buffer = start;
  bool found = false;
  m_reports.Clear();
  EXPECT_EQ(LayoutFeatureManager::Handle_GetPDEVAdjustment_PDEV_ADJUST_IMAGEABLE_ORIGIN_AREA_TYPE(
                &m_product, devmode, &job->pdev, buffer.data(), 16, nullptr, &found),
            S_OK);
  EXPECT_EQ(buffer, start) << "no done flag: nothing changed";
  EXPECT_EQ(m_reports.Assertions().size(), 1u);
  BOOL done = FALSE;
  EXPECT_EQ(LayoutFeatureManager::Handle_GetPDEVAdjustment_PDEV_ADJUST_IMAGEABLE_ORIGIN_AREA_TYPE(
                &m_product, devmode, &job->pdev, nullptr, 16, &done, &found),
            S_OK);
  QDevmode unbound;
  EXPECT_EQ(LayoutFeatureManager::Handle_GetPDEVAdjustment_PDEV_ADJUST_IMAGEABLE_ORIGIN_AREA_TYPE(
                &m_product, unbound, &job->pdev, buffer.data(), 16, &done, &found),
            E_FAIL);
  EXPECT_EQ(buffer, start);
  EXPECT_FALSE(done);
}

TEST_F(PdevAdjustments, TrueColourFollowsTheDevmodeForBookletJobsOnly) {
  // The done flag reports a real change, not just a matching job: a monochrome booklet whose value
  // is already FALSE gives false. The one change in these rows is from TRUE to FALSE; a colour
  // booklet that starts TRUE keeps it.
  struct Case {
    const char* name;
    std::optional<bool> booklet;
    SHORT colour;
    BOOL before;
    BOOL after;
    bool done;
  } cases[] = {
      {"monochrome booklet", true, DMCOLOR_MONOCHROME, TRUE, FALSE, true},
      {"monochrome booklet, already mono", true, DMCOLOR_MONOCHROME, FALSE, FALSE, false},
      {"colour booklet", true, DMCOLOR_COLOR, TRUE, TRUE, false},
      {"monochrome, no booklet", false, DMCOLOR_MONOCHROME, TRUE, TRUE, false},
      {"monochrome, booklet unset", std::nullopt, DMCOLOR_MONOCHROME, TRUE, TRUE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto job = MakeJob(m_hPostScript, {.booklet = c.booklet});
    job->devmode.Get()->dmColor = c.colour;
    QDevmode devmode(job->devmode.Get());
    PDEV_USE_TRUE_COLOR buffer{c.before};
    BOOL done = FALSE;
    EXPECT_EQ(LayoutFeatureManager::Handle_PSCRIPT_GetPDEVAdjustment_PDEV_USE_TRUE_COLOR_TYPE(&job->pdev, devmode,
                                                                                             &buffer, 4, &done),
              S_OK);
    EXPECT_EQ(buffer.bUseTrueColor, c.after);
    EXPECT_EQ(done, c.done ? TRUE : FALSE);
  }
  auto job = MakeJob(m_hPostScript, {.booklet = true});
  job->devmode.Get()->dmColor = DMCOLOR_MONOCHROME;
  QDevmode devmode(job->devmode.Get());
  PDEV_USE_TRUE_COLOR buffer{TRUE};
  BOOL done = FALSE;
  // Unlike the margin and area handlers, this one treats a wrong size or a null buffer as an
  // error; 4 is the size of the one BOOL.
  EXPECT_EQ(LayoutFeatureManager::Handle_PSCRIPT_GetPDEVAdjustment_PDEV_USE_TRUE_COLOR_TYPE(&job->pdev, devmode,
                                                                                           &buffer, 3, &done),
            E_FAIL);
  EXPECT_EQ(LayoutFeatureManager::Handle_PSCRIPT_GetPDEVAdjustment_PDEV_USE_TRUE_COLOR_TYPE(&job->pdev, devmode,
                                                                                           nullptr, 4, &done),
            E_FAIL);
  // This comes last because it changes the context the calls above use. The job is a monochrome
  // booklet with a TRUE value, which would otherwise be switched off.
  job->pdev.pOEMDM = nullptr;
  EXPECT_EQ(LayoutFeatureManager::Handle_PSCRIPT_GetPDEVAdjustment_PDEV_USE_TRUE_COLOR_TYPE(&job->pdev, devmode,
                                                                                           &buffer, 4, &done),
            S_OK);
  EXPECT_EQ(buffer.bUseTrueColor, TRUE) << "without the plug-in's devmode nothing changes";
  EXPECT_FALSE(done);
}

TEST_F(PdevAdjustments, FitToPaperConditionOnThePostScriptDriverOneUpWithoutBooklet) {
  // Three settings can meet the condition. 219 = 7262 does unless the percentage is 100, with a
  // missing percentage counting as met. 219 = 7260 does except on job type 7894. 751 = 9685 does
  // with an output paper stored, other than 6732 or the unset 5001, and again not on 7894. The
  // scaled case is not affected by the job type.
  struct Case {
    const char* name;
    Job job;
    bool fBookletItem;
    bool fPostScript;
    bool expected;
  } cases[] = {
      {"scaled to 80 percent", {.fitLayout = 7262, .percent = 80}, false, true, true},
      {"scaled to 100 percent", {.fitLayout = 7262, .percent = 100}, false, true, false},
      {"scaled, percentage absent", {.fitLayout = 7262}, false, true, true},
      {"fit to output paper", {.fitLayout = 7260}, false, true, true},
      {"fit to output paper on a fax", {.fitLayout = 7260, .jobType = 7894}, false, true, false},
      {"output paper by media handling", {.mediaHandling = 9685, .outputPaper = 6430}, false, true, true},
      {"media handling, paper 6732", {.mediaHandling = 9685, .outputPaper = 6732}, false, true, false},
      {"media handling, paper unset", {.mediaHandling = 9685, .outputPaper = 5001}, false, true, false},
      {"media handling without a paper", {.mediaHandling = 9685}, false, true, false},
      {"media handling on a fax", {.mediaHandling = 9685, .jobType = 7894, .outputPaper = 6430}, false, true, false},
      {"scaled on a fax", {.fitLayout = 7262, .percent = 80, .jobType = 7894}, false, true, true},
      {"scaled, 2-up", {.nup = 7241, .fitLayout = 7262, .percent = 80}, false, true, false},
      {"scaled, N-up unset", {.nup = 5001, .fitLayout = 7262, .percent = 80}, false, true, true},
      {"scaled, booklet job", {.fitLayout = 7262, .percent = 80}, true, true, false},
      {"scaled, PCL driver", {.fitLayout = 7262, .percent = 80}, false, false, false},
      {"nothing asked", {}, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HANDLE hPrinter = c.fPostScript ? m_hPostScript : m_hPcl;
    auto job = MakeJob(hPrinter, c.job);
    QDevmode devmode(job->devmode.Get());
    QOemPdev pdev;
    // The booklet veto comes from the PDEV item here, not from setting 216 in the devmode, so it
    // is put on the PDEV directly.
    if (c.fBookletItem) pdev.SetItem(QOEMPDEV_ITEM_BOOKLET_MODE, DWORD{1});
    // An N-up of 7241, the booklet item or a PCL printer turns the scaled case off; a missing N-up
    // or 5001 does not.
    EXPECT_EQ(LayoutFeatureManager::IsLayoutConditionMet(hPrinter, devmode, pdev), c.expected);
  }
}

TEST_F(PdevAdjustments, NupPatchAtTheEndOfSetup) {
  // Letter: left 12, top 14, right 12, bottom 20 points.
  WriteMargins("[PostScript]\n612x792=11 19 601 779\n");
  // The 20 is the largest of the four margins 12, 14, 12 and 20, in points. The comparison is byte
  // for byte, so the leading and trailing CR LF are part of what the call must write.
  const std::string patch20 = "\r\n%QLV Nup Margin Patch\r\n/papermarg_nup 20 def\r\n";
  const std::string bordersOff = "\r\n%QLV Disable Nup Borders\r\n/framenup false def\r\n";
  // 7610 writes the margin patch if 311 is 8010 or missing, and nothing if it is 8011. 7611 or a
  // missing 217 writes the border text instead, even with 311 missing. One-up, booklet and PCL
  // jobs write nothing.
  struct Case {
    const char* name;
    Job job;
    bool fPostScript;
    std::string expected;
  } cases[] = {
      {"2-up, patch, standard margins", {.standardMargins = 8010, .nup = 7241, .nupBorders = 7610}, true, patch20},
      {"4-up, patch, margins unset", {.nup = 7243, .nupBorders = 7610}, true, patch20},
      {"2-up, patch, no standard margins", {.standardMargins = 8011, .nup = 7241, .nupBorders = 7610}, true, ""},
      {"2-up, borders off", {.standardMargins = 8010, .nup = 7241, .nupBorders = 7611}, true, bordersOff},
      {"2-up, 217 unset", {.nup = 7241}, true, bordersOff},
      {"one-up", {.standardMargins = 8010, .nup = 7240, .nupBorders = 7610}, true, ""},
      {"N-up unset", {.nupBorders = 7610}, true, ""},
      {"booklet keeps one-up", {.booklet = true, .nup = 7241, .nupBorders = 7610}, true, ""},
      {"2-up on a PCL driver", {.nup = 7241, .nupBorders = 7610}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto job = MakeJob(c.fPostScript ? m_hPostScript : m_hPcl, c.job);
    QDevmode devmode(job->devmode.Get());
    testsupport::RecordingOemDriver driver;
    LayoutFeatureManager manager;
    manager.Handle_PSINJECT_ENDSETUP(devmode, &job->pdev, &driver, m_product);
    EXPECT_EQ(driver.Stream(), c.expected);
    // The writes have to go to the DEVOBJ that was passed in, so the pointer is compared and not
    // just the text.
    for (const auto& write : driver.writes) EXPECT_EQ(write.pdevobj, &job->pdev);
  }
}

TEST_F(PdevAdjustments, NupPatchWritesANegativeLargestMarginAsZeroAndIgnoresAFailedWrite) {
  auto job = MakeJob(m_hPostScript, {.nup = 7241, .nupBorders = 7610});
  QDevmode devmode(job->devmode.Get());
  WriteMargins("[PostScript]\n612x792=-5 -5 617 797\n");
  testsupport::RecordingOemDriver driver;
  LayoutFeatureManager manager;
  manager.Handle_PSINJECT_ENDSETUP(devmode, &job->pdev, &driver, m_product);
  // The box overshoots the page by 5 points on all four sides, so even the largest margin is below
  // zero and is written as 0. The paper margin handler, by contrast, lets the same file move its
  // edges outwards.
  EXPECT_EQ(driver.Stream(), "\r\n%QLV Nup Margin Patch\r\n/papermarg_nup 0 def\r\n");

  WriteMargins("[PostScript]\n612x792=11 19 601 779\n");
  testsupport::RecordingOemDriver failing;
  // A driver that answers E_FAIL does not stop the job: the failure is not turned into an
  // exception.
  failing.answer = E_FAIL;
  EXPECT_NO_THROW(manager.Handle_PSINJECT_ENDSETUP(devmode, &job->pdev, &failing, m_product));
  EXPECT_EQ(failing.writes.size(), 1u) << "written once, the failure not retried";
}

TEST_F(PdevAdjustments, NupPatchWithoutADeviceContextOrDriverInterfaceThrows) {
  // 2-up with 7611 is a job that does write, so the exceptions come from the null pointers and not
  // from a job with nothing to write.
  auto job = MakeJob(m_hPostScript, {.nup = 7241, .nupBorders = 7611});
  QDevmode devmode(job->devmode.Get());
  testsupport::RecordingOemDriver driver;
  LayoutFeatureManager manager;
  EXPECT_THROW(manager.Handle_PSINJECT_ENDSETUP(devmode, nullptr, &driver, m_product),
               ExceptionInvalidArgumentNullPointer);
  EXPECT_THROW(manager.Handle_PSINJECT_ENDSETUP(devmode, &job->pdev, nullptr, m_product),
               ExceptionInvalidArgumentNullPointer);
  // The first call had a working driver and a null device context; an empty record shows that the
  // pointer check comes before the write.
  EXPECT_TRUE(driver.writes.empty());
}

}  // namespace
