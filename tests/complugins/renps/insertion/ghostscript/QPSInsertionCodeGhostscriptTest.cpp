// The generators' records run through Ghostscript: laid at their points in
// a DSC job with the test prolog (tests/support/GhostscriptJob.h), each job
// must run to its end with an empty operand stack, and do on the page what
// the record is for. Every test starts Ghostscript once; a machine without
// gs fails them with a message that says so.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/insertion/QPdlInsertionData.h"
#include "complugins/renps/insertion/QPSInsertionCode.h"
#include "complugins/renps/pdev/QOemPdevPs.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/CodePageConversion.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/GlobalCaches.h"
#include "outside/Brannel/ProductData.h"
#include "platform/SpoolerPrinters.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/complugins/devmode/JobSettings.h"
#include "tests/complugins/insertion/InsertionListDriver.h"
#include "tests/complugins/renps/insertion/GeneratorTestInputs.h"
#include "tests/support/GhostscriptJob.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/ProductOnlyWorkflow.h"
#include "tests/support/SavedJobSettings.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

using devmodetest::CoreLayout;
using devmodetest::TestDevmode;
using insertiontest::MappedTrays;
using testsupport::ProductOnlyWorkflow;
using insertiontest::ProductText;
using testsupport::ExpectCleanRun;
using testsupport::GhostscriptRun;
using testsupport::PostScriptJob;
using testsupport::PostScriptPage;

// Both sizes are in points and wrapped as feature blocks, so each of them also counts as one
// FEATURE line in the log of a run.
constexpr const char* kPageSizeLetter = "featurebegin{<< /PageSize [612 792] >> setpagedevice}featurecleanup\n";
constexpr const char* kPageSizeA3 = "featurebegin{<< /PageSize [842 1191] >> setpagedevice}featurecleanup\n";
// A box of 10 points at the origin.
constexpr const char* kBoxAtOrigin = "0 0 10 10 rectfill\n";
// A name that would print INJECTED if it ever started a line of its own.
constexpr char16_t kInjection[] = u"\r\n(INJECTED) print flush\r\n";

// A printer whose driver has the given name.
class NamedDriverPrinter {
 public:
  // The temporary machine is a member and therefore exists before this body adds the printer to
  // it.
  explicit NamedDriverPrinter(const std::u16string& driverName) {
    platform::PrinterDriverDescription driver = testsupport::TestDriverDescription();
    driver.name = driverName;
    driver.capabilities = devmodetest::PS_COLOR_PPD;
    platform::PrinterDefinition printer = testsupport::TestPrinterDefinition(u"Qelvo Ghostscript Test");
    // The printer refers to its driver by name, so this must be the same string that the driver
    // was given, line breaks included.
    printer.driver = driver.name;
    testsupport::AddPrinter(printer, driver);
    // A fatal assertion cannot be used in a constructor because it returns a value-less return
    // from the function; the failure is recorded and construction goes on.
    if (!OpenPrinterW(u"Qelvo Ghostscript Test", &m_hPrinter, nullptr)) ADD_FAILURE() << "the printer does not open";
  }
  ~NamedDriverPrinter() {
    // This body runs before the members are destroyed, so the handle is closed while the machine
    // that holds the printer still exists.
    if (m_hPrinter != nullptr) ClosePrinter(m_hPrinter);
  }
  // A copy would close the same handle a second time.
  NamedDriverPrinter(const NamedDriverPrinter&) = delete;
  NamedDriverPrinter& operator=(const NamedDriverPrinter&) = delete;
  HANDLE Handle() const { return m_hPrinter; }

 private:
  testsupport::TempMachineDirectory m_machine;
  HANDLE m_hPrinter = nullptr;
};

// All the records written at the point on page 1, one after the other.
std::string RecordsAt(QPdlInsertionData& list, DWORD point) {
  std::string text;
  // The records are joined with nothing between them, so each must bring its own line ends, just
  // as in a real job.
  for (const std::string& record : insertiontest::Drain(list, point, 1)) text += record;
  return text;
}

// Each edge of the box within a tenth of a point of the expected one.
void ExpectBox(const std::vector<double>& box, const std::vector<double>& expected) {
  // Without this stop a shorter list of expected edges would be read past its end. It leaves only
  // this helper; the calling test goes on.
  ASSERT_EQ(box.size(), expected.size());
  for (size_t i = 0; i < box.size(); ++i) EXPECT_NEAR(box[i], expected[i], 0.1) << "edge " << i;
}

// The CMYK coverage of each page that the inkcov device reports.
std::vector<std::vector<double>> InkCoverage(const GhostscriptRun& run) {
  // The device writes one line per page, such as "0.00000 0.00000 0.00000 1.00000 CMYK OK", which
  // becomes {0, 0, 0, 1}. The search finds the words at the end of the line and then goes back for
  // the numbers.
  std::vector<std::vector<double>> pages;
  size_t at = 0;
  while ((at = run.output.find("CMYK OK", at)) != std::string::npos) {
    // The numbers start after the line break before the match. If there is none, the match is on
    // the first line and reading starts at 0.
    const size_t start = run.output.rfind('\n', at);
    std::vector<double> inks(4);
    // A line that does not begin with four numbers is left out, so a caller has to check the
    // number of pages before it trusts the list.
    if (std::sscanf(run.output.c_str() + (start == std::string::npos ? 0 : start + 1), "%lf %lf %lf %lf", &inks[0],
                    &inks[1], &inks[2], &inks[3]) == 4) {
      pages.push_back(inks);
    }
    // Steps past the start of this match; otherwise find would return the same position for ever.
    ++at;
  }
  return pages;
}

class GeneratorRecordsInGhostscript : public ::testing::Test {
 protected:
  // Empties the process-wide devmode caches, so that the settings stored by one test do not answer
  // in the next.
  void SetUp() override { GlobalCaches::ClearQDevmodeCaches(); }

  void SetSettings(const AttributeBytesRawList& settings) { devmodetest::StoreJobSettings(m_devmode, settings); }

  // The rotation record of a job with the N-up value, as the list writes it.
  std::string RotationRecord(LONG nup, bool fRotate, DWORD point) {
    // Stays empty when nothing is written at the point, which the tests check before they build a
    // job from it.
    std::string text;
    for (const std::string& record : insertiontest::RotationRecords(m_devmode, nup, fRotate, point)) text += record;
    return text;
  }

  devmodetest::TestPrinter m_printer{devmodetest::PS_COLOR_PPD};
  TestDevmode m_devmode{CoreLayout::PostScript};
  QOemPdevPs m_pdev;
  // Pins the ANSI code page for the whole test, so that the names turn into the same bytes on each
  // machine.
  testsupport::ScopedEnvironment m_ansi{brannel::ANSI_CODE_PAGE_VARIABLE, "1252"};
};

// One job tests three records: the N-up procedure is redefined in the setup, page 1 is turned, and
// page 2 carries the OFF record and calls the procedure.
TEST_F(GeneratorRecordsInGhostscript, TheRotationRecordsTurnThePageAndTheNupProcedure) {
  const std::string on = RotationRecord(7240, true, QPSInsertionCode::PSINJECT_BEGINPAGESETUP);
  const std::string off = RotationRecord(7240, false, QPSInsertionCode::PSINJECT_BEGINPAGESETUP);
  const std::string nup = RotationRecord(7245, true, QPSInsertionCode::PSINJECT_ENDSETUP);
  // Missing records would leave a job that still runs, so their absence is caught here and not as
  // a puzzling difference in the boxes.
  ASSERT_FALSE(on.empty());
  ASSERT_FALSE(off.empty());
  ASSERT_FALSE(nup.empty());
  PostScriptJob job;
  job.beginSetup = kPageSizeLetter;
  job.endSetup = nup;
  job.pages = {PostScriptPage{on, kBoxAtOrigin},
               // The driver calls definenup with six operands, the rotation
               // the lowest of them.
               PostScriptPage{off, std::string(kBoxAtOrigin) + "90 1 2 3 4 5 qlvtest$DefineNup\n"}};
  // The bbox device reports the box around the marks of each page, which shows where the rectangle
  // really landed.
  const GhostscriptRun run = testsupport::RunGhostscript(testsupport::LayDscJob(job), "bbox");
  ExpectCleanRun(run);
  const std::vector<std::vector<double>> boxes = run.BoundingBoxes();
  ASSERT_EQ(boxes.size(), 2u) << run.Transcript();
  {
    SCOPED_TRACE("rotated, the box at the origin stands in the far corner of the Letter page");
    // The corner (0, 0) goes to (612, 792) and the corner (10, 10) to (602, 782), which are the
    // outer edges of the new box.
    ExpectBox(boxes[0], {602, 782, 612, 792});
  }
  {
    SCOPED_TRACE("the OFF record leaves the page as it is");
    // This also shows that the turn of page 1 does not carry over to page 2.
    ExpectBox(boxes[1], {0, 0, 10, 10});
  }
  // Operand 90 becomes 270; the other five must arrive unchanged and in order, which proves that
  // the two rolls cancel out.
  EXPECT_EQ(run.LogLines("NUPV "), (std::vector<std::string>{"NUPV [270 1 2 3 4 5]"}))
      << "the redefined definenup adds 180 to its rotation operand";
}

// The same fill is used on two page sizes. A fill of fixed Letter size would pass on the first
// page and leave white on the larger second one.
TEST_F(GeneratorRecordsInGhostscript, TheHighlightBackgroundFillInksWholePages) {
  AttributeBytesRawList settings;
  settings.AddOptionValue(673, 6087);
  settings.AddOptionValue(143, 11303);
  settings.AddOptionValue(1172, 11320);
  SetSettings(settings);
  ProductData data;
  ASSERT_TRUE(data.InitializeFromText(ProductText(8434, "M137", false, ""), u"fill.qmodel.json"));
  ProductOnlyWorkflow workflow(data);
  QDevmode job(m_devmode.Get());
  std::string fill;
  QPSInsertionCode(&workflow).GetBackgroundFillForHighlightColor(fill, job);
  // An empty fill would give two white pages; stopping here tells that apart from a fill that
  // draws wrongly.
  ASSERT_FALSE(fill.empty());

  PostScriptJob dscJob;
  dscJob.beginSetup = kPageSizeLetter;
  // Page 1 keeps the size from the setup. Page 2 sets A3 first and fills afterwards, because the
  // fill has to see the new page size.
  dscJob.pages = {PostScriptPage{fill, ""}, PostScriptPage{kPageSizeA3 + fill, ""}};
  // At 20 dots per inch a Letter page is only 170 by 220 pixels, which is enough for full coverage
  // and keeps the run short.
  const GhostscriptRun run = testsupport::RunGhostscript(testsupport::LayDscJob(dscJob), "inkcov", {"-r20"});
  ExpectCleanRun(run);
  // Shows that the second size was really set; without it the A3 page would prove nothing.
  EXPECT_EQ(run.LogLines("SET /PageSize"), (std::vector<std::string>{"SET /PageSize [612 792]", "SET /PageSize [842 1191]"}));
  const std::vector<std::vector<double>> pages = InkCoverage(run);
  ASSERT_EQ(pages.size(), 2u) << run.Transcript();
  for (const std::vector<double>& inks : pages) {
    // Exact comparison works because 0 and 1 are read from text without rounding. White left at an
    // edge would bring the last number below 1.
    EXPECT_EQ(inks, (std::vector<double>{0, 0, 0, 1})) << "black (11303) over the whole page";
  }
}

// Each name that reaches the job from outside carries a line break and a small program. If a break
// survived in a comment, the next line would run and INJECTED would appear in the output.
TEST_F(GeneratorRecordsInGhostscript, HostileNamesNeverRunAsPostScript) {
  const std::u16string hostile = std::u16string(u"name") + kInjection;
  // The driver's name is printed in the DSC header, so it needs a printer of its own with such a
  // name.
  NamedDriverPrinter printer(u"Qelvo Driver" + std::u16string(kInjection));
  ProductData data;
  ASSERT_TRUE(data.InitializeFromText(ProductText(8434, "M160", true, ""), u"names.qmodel.json"));
  ProductOnlyWorkflow workflow(data);

  // A saved job, so that the header holds the user, job, document and
  // saved-job names.
  AttributeBytesRawList element;
  element.AddStringValue(65, CQString(u"saved" + std::u16string(kInjection)));
  AttributeBytesRawList settings = testsupport::SavedJobSettings(7900, 5531, element);
  settings.AddStringValue(1015, CQString(u"job" + std::u16string(kInjection)));
  SetSettings(settings);

  QDevmode devmode(m_devmode.Get());
  auto mapper = MsFeatureManager::Create(printer.Handle(), devmode, 3, nullptr, nullptr, true);
  // The callback refers to the string above instead of copying it, so that string has to live as
  // long as the services do.
  MappedTrays services(printer.Handle(), &devmode, {1, 2}, CQString(u"Emulation" + std::u16string(kInjection)),
                       [&hostile](DWORD) { return CQString(hostile); });
  QPdlInsertionData list;
  QPSInsertionCode code(&workflow);
  list.StartUpdate();
  // This call has to come first: it hands over the user name and the feature services, which the
  // PJL header and the tray mapping block then use.
  code.Initialize(printer.Handle(), m_pdev, devmode, *mapper, list, CQString(u"user" + std::u16string(kInjection)),
                  &services, false);
  ASSERT_EQ(code.GeneratePJLJobHeader(printer.Handle(), m_pdev, devmode, *mapper, list), S_OK);
  code.GenerateDscHeaderComments(printer.Handle(), list, *mapper);
  list.UpdateDone();

  PostScriptJob job;
  job.pjlHeader = RecordsAt(list, QPSInsertionCode::PSINJECT_BEGINSTREAM);
  job.comments = RecordsAt(list, QPSInsertionCode::PSINJECT_COMMENTS);
  // The option goes into a feature comment while real code follows on the next line, so the block
  // must lose the line breaks and still run.
  job.beginSetup = kPageSizeLetter + QPSInsertionCode::FormatFeatureBlock(CQString(u"Duplex"), CQString(hostile),
                                                                          CQString(u"<< /Duplex false >> setpagedevice"))
                                         .ToUtf8();
  job.pages = {PostScriptPage{RecordsAt(list, QPSInsertionCode::PSINJECT_BEGINPAGESETUP), kBoxAtOrigin}};
  // These two checks make sure that the sections with the names are in the job at all. Without
  // them a job that lacks the names would pass as well.
  ASSERT_NE(job.pjlHeader.find("@PJL COMMENT DOCNAME="), std::string::npos) << job.pjlHeader;
  ASSERT_NE(job.comments.find("%%Tray Mapping Driver Emulation: "), std::string::npos) << job.comments;
  const GhostscriptRun run = testsupport::RunGhostscript(testsupport::LayDscJob(job), "nullpage");
  ExpectCleanRun(run);
  // The whole transcript is searched, so the word is found wherever the run might have written it.
  EXPECT_EQ(run.Transcript().find("INJECTED"), std::string::npos) << run.Transcript();
  // One line is for the page size and one for the Duplex block; a third would mean that something
  // else opened a block.
  EXPECT_EQ(run.LogLines("FEATURE "), (std::vector<std::string>{"FEATURE OK", "FEATURE OK"}));
  // The code after the cleaned option still ran, so removing the breaks did not pull the code into
  // the comment.
  EXPECT_EQ(run.LogLines("SET /Duplex"), (std::vector<std::string>{"SET /Duplex false"}));
}

TEST_F(GeneratorRecordsInGhostscript, ThePageDeviceModelKeepsAndAnswersEveryKey) {
  // The generator's own feature blocks (a fallback row and the non-PPD form
  // of the copies block) beside blocks of every key the generators set,
  // one key the model does not know, and one block that fails.
  AttributeBytesRawList settings;
  // 5281 is the value that the fallback row below is listed under; with a different value here the
  // row would not match.
  settings.AddOptionValue(46, 5281);
  SetSettings(settings);
  const PsFallbackRow rows[] = {
      {5281, u"Duplex", u"DuplexTumble", u"<</Duplex true /Tumble true>> setpagedevice"},
  };
  QDevmode devmode(m_devmode.Get());
  QPdlInsertionData list;
  QPSInsertionCode code(nullptr);
  list.StartUpdate();
  // No product data is given to the generator, so the block has to come from the single row passed
  // in.
  code.GenerateFeatureFromProductData(46, devmode, false, 0, rows, 1, list, QPSInsertionCode::PSINJECT_BEGINSETUP);
  list.UpdateDone();
  std::string setup = RecordsAt(list, QPSInsertionCode::PSINJECT_BEGINSETUP);
  ASSERT_FALSE(setup.empty());
  // The option 3 is written in front of the code. The stack is then 3, dict, dict, /NumCopies; "4
  // -1 roll" lifts the 3 to the top, put stores it, and one dictionary is left for setpagedevice.
  setup += QPSInsertionCode::FormatNonPpdFeatureBlock(CQString(u"NumCopies"), CQString(u"3"),
                                                      CQString(u"1 dict dup /NumCopies 4 -1 roll put setpagedevice"))
               .ToUtf8();
  setup += kPageSizeA3;
  // In the block with the details, "1 index" fetches the key just pushed, and the dictionary found
  // under it is copied before it is changed, so the page device's own one is not written to. The
  // last block leaves three operands behind when it fails, which the cleanup has to remove for the
  // stack to end up empty.
  for (const char* block : {
           "<< /HWResolution [1200 1200] >> setpagedevice",
           "<< /MediaType (Heavy \\(1\\)) /MediaColor (blue) >> setpagedevice",
           "<< /ProcessColorModel /DeviceGray /Collate true >> setpagedevice",
           "<< /PostRenderingEnhance true /PostRenderingEnhanceDetails currentpagedevice 1 index get 1 dict copy "
           "dup /Type 33 put dup /OutputMode (Fine) put >> setpagedevice",
           "<< /QlvStaple (Left) >> setpagedevice",
           "1 2 3 nosuchprocedure",
       }) {
    setup += std::string("featurebegin{") + block + "}featurecleanup\n";
  }
  PostScriptJob job;
  job.beginSetup = setup;
  // The page reads the model back.
  std::string readBack;
  for (const char* key : {"PageSize", "Duplex", "Tumble", "HWResolution", "MediaType", "MediaColor",
                          "ProcessColorModel", "NumCopies", "Collate", "QlvStaple"}) {
    // Writes the label, then the value in PostScript syntax without a line end, then the line end,
    // so each answer is one log line. The doubled backslash leaves \n for PostScript to read.
    readBack += std::string("(ANSWER /") + key + " ) qlvtest$Log currentpagedevice /" + key +
                " get ==only (\\n) print flush\n";
  }
  // This value lies one dictionary deeper, so it needs two gets and cannot go through the loop.
  readBack += "(ANSWER /OutputMode ) qlvtest$Log currentpagedevice /PostRenderingEnhanceDetails get /OutputMode get "
              "==only (\\n) print flush\n";
  job.pages = {PostScriptPage{"", readBack}};
  const GhostscriptRun run = testsupport::RunGhostscript(testsupport::LayDscJob(job), "nullpage");
  ExpectCleanRun(run);
  // The values are printed in source form, so the parentheses inside the media type come back with
  // their backslashes.
  EXPECT_EQ(run.LogLines("ANSWER "), (std::vector<std::string>{
                                         "ANSWER /PageSize [842 1191]",
                                         "ANSWER /Duplex true",
                                         "ANSWER /Tumble true",
                                         "ANSWER /HWResolution [1200 1200]",
                                         "ANSWER /MediaType (Heavy \\(1\\))",
                                         "ANSWER /MediaColor (blue)",
                                         "ANSWER /ProcessColorModel /DeviceGray",
                                         "ANSWER /NumCopies 3",
                                         "ANSWER /Collate true",
                                         "ANSWER /QlvStaple (Left)",
                                         "ANSWER /OutputMode (Fine)",
                                     }));
  // An unknown key is reported but still kept: the same key has its answer in the list above.
  EXPECT_EQ(run.LogLines("UNKNOWN "), (std::vector<std::string>{"UNKNOWN /QlvStaple"}));
  EXPECT_EQ(run.LogLines("SET /NumCopies"), (std::vector<std::string>{"SET /NumCopies 3"}));
  const std::vector<std::string> features = run.LogLines("FEATURE ");
  // One fallback row, one copies block, one page size and the six blocks of the loop make 9.
  ASSERT_EQ(features.size(), 9u) << run.Transcript();
  // The failing block was added last, so its line must be the last one. That the page's answers
  // were printed shows that the job went on after it.
  EXPECT_EQ(features.back(), "FEATURE FAILED /undefined") << "a failing block is skipped, the job goes on";
}

TEST(GhostscriptHarness, AMachineWithoutGhostscriptGetsARunThatSaysSo) {
  const testsupport::ScopedEnvironment path("PATH", "/nonexistent");
  // An empty job is enough, because Ghostscript is never started.
  const GhostscriptRun run = testsupport::RunGhostscript(testsupport::LayDscJob(PostScriptJob{}), "nullpage");
  EXPECT_NE(run.problem.find("ghostscript package"), std::string::npos) << run.problem;
  // The code must not be 0, or a caller that looks only at the exit code would take the missing
  // program for a good run.
  EXPECT_NE(run.exitCode, 0);
}

}  // namespace
