// The booklet feature: the engine's record from the job's settings, its
// devmode, its per-PDEV items and the model's margins; and the imposition
// of a redirect file in place: the job file replaced only by a finished
// imposed file, the PJL end after a ResetDC, and every failure leaving the
// job file as it was, no imposed file behind and the flag set.
#include "complugins/booklet/QelvoPsBookletVerticalFeature.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "complugins/booklet/BookletRespoolServices.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/output/RedirectFiles.h"
#include "complugins/pdev/PdevState.h"
#include "complugins/pdev/QOemPdev.h"
#include "complugins/pdev/QOemPdevItemId.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/DeviceSettingsManager.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/GlobalCaches.h"
#include "outside/Brannel/ProductData.h"
#include "platform/FileSystem.h"
#include "platform/MachineDirectory.h"
#include "platform/PathArguments.h"
#include "platform/Spooler.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/complugins/devmode/JobSettings.h"
#include "tests/support/BookletTestJobs.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

using devmodetest::CoreLayout;
using devmodetest::TestDevmode;

// What the plug-in core would give, set by each test; the engine runs for
// real on the test program's procedure set unless a result is forced.
class TestServices final : public BookletRespoolServices {
 public:
  bool customSize = false;
  // Handed out by address, so the feature clears this very byte and a test can read the outcome
  // here.
  BYTE resetDc = 0;
  // When set, the engine is not started and this value is returned as its result; when empty, the
  // real engine runs.
  std::optional<LONG> forcedResult;
  std::optional<BookletJobRecord> lastRecord;
  int runs = 0;

  bool IsCustomPageSize(HANDLE, QDevmode&) override { return customSize; }
  BYTE* ResetDcFlag(PDEVOBJ) override { return &resetDc; }
  // In Windows a null module handle stands for the program itself, which is where the test's
  // procedure set is found.
  HMODULE ProcsetModule() override { return nullptr; }
  LONG RunEngine(BookletJobRecord& record) override {
    // Counted before the forced result is looked at, so a forced failure also counts as a run.
    ++runs;
    lastRecord = record;
    return forcedResult ? *forcedResult : BookletRespoolServices::RunEngine(record);
  }
};

// A Letter job (duplex, 3 copies) on a PostScript printer of a model whose
// margins file gives Letter 12, 14, 12 and 20 points.
class BookletFeature : public ::testing::Test {
 public:  // the rows of a table arrange through the fixture
  void SetUp() override {
    // The caches are shared by the whole process, so settings cached by an earlier test have to go
    // before this one begins.
    GlobalCaches::ClearQDevmodeCaches();
    testsupport::AddPrinter(testsupport::TestPrinterDefinition(u"Booklet Printer"));
    m_hPrinter = testsupport::OpenPrinterWithAllAccess(u"Booklet Printer");
    UseModel(false);
    // The line gives the edges of the printable area. The right and upper edges lie 612 - 601 = 11
    // and 792 - 779 = 13 points inside the sheet, and each margin comes out one point larger than
    // its distance: 12, 14, 12 and 20.
    m_machine.WriteFile("models/Test.margins.ini", "[PostScript]\n612x792=11 19 601 779\n");
  }
  void TearDown() override { ClosePrinter(m_hPrinter); }

  // Writes the model file and loads it again, so a row can change the collation flag halfway
  // through a test. A failed assertion in here ends only this helper, not the test that called it.
  void UseModel(bool fRequiresDriverCollation) {
    m_machine.WriteFile(
        "models/Test.qmodel.json",
        std::string(R"({ "format": "qelvo-model", "formatVersion": 1, "productData": { "modelName": "Booklet", )"
                    R"("productCode": "M198", "controllerFamily": 8430, "flags": { "requiresDriverCollation": )") +
            (fRequiresDriverCollation ? "true" : "false") +
            R"( }, "paths": { "16": "Test.margins.ini" } }, "dataModel": { "features": [] } })");
    // Starts from an empty object so that nothing of the model loaded before remains.
    m_product = ProductData();
    ASSERT_TRUE(m_product.InitializeFromFile(CQString(m_machine.WindowsPath("models/Test.qmodel.json"))));
  }
  // Stores the device's own collation setting with the printer, not with the job. In the rows
  // below, 8312 is a device without collation and 8313 one that collates.
  void SetDeviceCollation(LONG value) {
    AttributeBytesRawList options;
    options.AddOptionValue(267, value);
    AttributeBytesRawList settings;
    settings.AddCollection(926, options);
    ASSERT_EQ(DeviceSettingsManager::StoreDeviceSettingsInStorage(m_hPrinter, settings), ERROR_SUCCESS);
  }
  // The job's settings and its device context over a fresh devmode.
  void MakeJob(const AttributeBytesRawList& settings) {
    // Replacing the devmode frees the old one, so the device context, which points into it, is
    // filled again further down. The items in the state object are not touched and stay as the
    // last caller set them.
    m_devmode = std::make_unique<TestDevmode>(CoreLayout::PostScript);
    devmodetest::StoreJobSettings(*m_devmode, settings);
    DEVMODEW& dm = *m_devmode->Get();
    // Letter, with the sides in tenths of a millimetre: 215.9 mm and 279.4 mm are 8.5 and 11
    // inches, or 612 and 792 points.
    dm.dmPaperSize = 1;
    dm.dmPaperWidth = 2159;
    dm.dmPaperLength = 2794;
    // Duplex along the long edge; 1 would be one-sided printing.
    dm.dmDuplex = 2;
    dm.dmCopies = 3;
    m_pdev = DEVOBJ{};
    m_pdev.dwSize = sizeof(DEVOBJ);
    m_pdev.hPrinter = m_hPrinter;
    m_pdev.pPublicDM = m_devmode->Get();
    m_pdev.pOEMDM = m_devmode->BlockBytes();
    // The items are reached through this handle, so changes a test makes to the state object after
    // this call are still seen.
    m_pdev.pdevOEM = PdevHandleOf(&m_state);
  }
  BookletJobRecord Record() {
    // Zeroed first, so a field that the feature leaves alone reads as zero and can be checked as
    // such.
    BookletJobRecord record{};
    QelvoPsBookletVerticalFeature::FillJobRecord(m_product, &m_pdev, m_state, m_services, record);
    return record;
  }

  // The redirect folder and a job file in it holding the text.
  std::filesystem::path Folder() const { return platform::CurrentUserRedirectFolder(); }
  // Creates the file through the product's own redirect code, which puts it in the folder where
  // job files are accepted, and then fills it under its native path. The returned path keeps the
  // Windows form that the feature expects.
  CQString WriteJobFile(const std::string& text) {
    const CQString path = outputroad::CreateRedirectFile();
    EXPECT_FALSE(path.IsEmpty());
    std::filesystem::path native;
    platform::ToNativePath(path, native);
    testsupport::WriteWholeFile(native, text);
    return path;
  }
  std::string ReadJobFile(const CQString& path) const {
    std::filesystem::path native;
    platform::ToNativePath(path, native);
    return testsupport::ReadWholeFile(native);
  }
  // The tests count the folder's entries, so files of an earlier row have to be gone before a new
  // job file is written.
  void ClearFolder() const {
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) std::filesystem::remove(entry.path());
  }
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) names.push_back(entry.path().filename());
    return names;
  }

  // Declared first, so the directory is made before the members below and removed after them.
  testsupport::TempMachineDirectory m_machine;
  testsupport::ReportRecorder m_reports;
  HANDLE m_hPrinter = nullptr;
  ProductData m_product;
  std::unique_ptr<TestDevmode> m_devmode;
  QOemPdev m_state;
  DEVOBJ m_pdev{};
  TestServices m_services;
};

// What a row checks of a record.
struct Facts {
  // The defaults are the record of a plain booklet job on the fixture's Letter sheet. A row
  // changes only the fields in which it differs, so a new field needs a default that fits this
  // job.
  BOOL isBooklet = TRUE;
  BOOL isZozuzNup = FALSE;
  BOOL useDocumentPageSize = TRUE;
  DWORD sheetWidth = 612;
  DWORD sheetHeight = 792;
  DWORD isCustomSize = 0;
  DWORD marginX = 12;
  DWORD marginY = 20;
  // Twice the 20 points of the vertical margin.
  DWORD gutter = 40;
  DWORD creepPerSheet = 0;
  BOOL flipRotation = FALSE;
  DWORD outlineStyle = 0;
  BOOL rotate180 = TRUE;
  DWORD zozuzPageletsPerSide = 1;
  LONG zozuzThreshold = 0;
  BOOL driverCollates = FALSE;
  BOOL rightToLeft = FALSE;
  // Compares all fields, so a field added here is checked without further code.
  bool operator==(const Facts&) const = default;
};

// The values are matched by position and have to follow the order of the fields above. Neighbours
// of the same type, such as the two margins, could be swapped without a complaint from the
// compiler.
Facts FactsOf(const BookletJobRecord& r) {
  return Facts{r.isBooklet,       r.isZozuzNup,    r.useDocumentPageSize,  r.sheetWidth,
               r.sheetHeight,     r.isCustomSize,  r.marginX,              r.marginY,
               r.gutter,          r.creepPerSheet, r.flipRotation,         r.outlineStyle,
               r.rotate180,       r.zozuzPageletsPerSide, r.zozuzThreshold, r.driverCollates,
               r.rightToLeft};
}

// The test framework finds this by its name and the argument's type, and prints a record that
// differs as readable fields instead of raw bytes.
void PrintTo(const Facts& f, std::ostream* os) {
  *os << "booklet " << f.isBooklet << " eco " << f.isZozuzNup << " docSize " << f.useDocumentPageSize << " sheet "
      << f.sheetWidth << "x" << f.sheetHeight << " custom " << f.isCustomSize << " margins " << f.marginX << "/"
      << f.marginY << " gutter " << f.gutter << " creep " << f.creepPerSheet << " flip " << f.flipRotation
      << " outline " << f.outlineStyle << " rot " << f.rotate180 << " eco " << f.zozuzPageletsPerSide << "/"
      << f.zozuzThreshold << " collates " << f.driverCollates << " rtl " << f.rightToLeft;
}

TEST_F(BookletFeature, TheRecordComesFromTheSettingsTheDevmodeTheItemsAndTheMargins) {
  struct Row {
    const char* name;
    // Runs after the job has been made, so it can fill the settings list and also change the
    // devmode, the items, the model or the services.
    std::function<void(AttributeBytesRawList&, BookletFeature&)> arrange;
    std::function<void(Facts&)> expect;
    // True when the feature must report exactly one assertion, while still giving a usable record.
    bool fAssertion = false;
  };
  const auto none = [](AttributeBytesRawList&, BookletFeature&) {};
  const std::vector<Row> rows = {
      {"booklet, all unset", none, [](Facts&) {}},
      {"custom sheet", [](AttributeBytesRawList&, BookletFeature& t) { t.m_services.customSize = true; },
       [](Facts& f) { f.isCustomSize = 1; }},
      {"fit to a chosen A3 paper",
       [](AttributeBytesRawList& s, BookletFeature& t) {
         // Booklet mode 2 fits the pages to a chosen paper, where mode 1 keeps the document's page
         // size. Without a chosen paper, as in the next row, mode 2 falls back to the document's
         // size and reports an assertion.
         t.m_state.SetItem(QOEMPDEV_ITEM_BOOKLET_MODE, DWORD{2});
         AttributeBytesRawList media;
         media.AddPaperSizeValues(164, Dimension(297, Dimension::UNITS_MILLIMETERS),
                                 Dimension(420, Dimension::UNITS_MILLIMETERS));
         AttributeBytesRawList effective;
         // The chosen paper lies two levels deep: the size is in collection 210, which is itself
         // inside collection 477.
         effective.AddCollection(210, media);
         s.AddCollection(477, effective);
       },
       [](Facts& f) {
         f.useDocumentPageSize = FALSE;
         // Rounded to the nearest point: 297 mm is 841.9 and becomes 842, 420 mm is 1190.6 and
         // becomes 1191.
         f.sheetWidth = 842;
         f.sheetHeight = 1191;
       }},
      {"fit without a chosen paper",
       [](AttributeBytesRawList&, BookletFeature& t) { t.m_state.SetItem(QOEMPDEV_ITEM_BOOKLET_MODE, DWORD{2}); },
       [](Facts&) {}, true},
      {"no margins", [](AttributeBytesRawList& s, BookletFeature&) { s.AddOptionValue(813, 8011); },
       [](Facts& f) { f.marginX = f.marginY = f.gutter = 0; }},
      {"no margins, a gutter of 2.54 mm and creep of 1 point",
       [](AttributeBytesRawList& s, BookletFeature&) {
         // The printer's margins are switched off here, so the gutter below can come only from its
         // own setting.
         s.AddOptionValue(813, 8011);
         // Both lengths are in thousandths of a millimetre: 2540 is 2.54 mm and 353 is 0.353 mm.
         s.AddIntegerValue(312, 2540);
         s.AddIntegerValue(313, 353);
       },
       [](Facts& f) {
         f.marginX = f.marginY = 0;
         // 2.54 mm is 7.2 points and gives 7 whole points. Creep keeps a finer unit, tenths of a
         // point, so about 1 point is stored as 10.
         f.gutter = 7;
         f.creepPerSheet = 10;
       }},
      {"standard margins", [](AttributeBytesRawList& s, BookletFeature&) { s.AddOptionValue(813, 8010); },
       [](Facts&) {}},
      {"unknown margins value", [](AttributeBytesRawList& s, BookletFeature&) { s.AddOptionValue(813, 8012); },
       [](Facts& f) { f.marginX = f.marginY = f.gutter = 0; }, true},
      {"negative margins",
       [](AttributeBytesRawList&, BookletFeature& t) {
         // A printable area 5 points larger than the sheet on each side. The margins would fall
         // below zero and are held at 0, which matters because the record's fields are unsigned.
         t.m_machine.WriteFile("models/Test.margins.ini", "[PostScript]\n612x792=-5 -5 617 797\n");
       },
       [](Facts& f) { f.marginX = f.marginY = f.gutter = 0; }},
      {"flip, borders, right to left",
       [](AttributeBytesRawList& s, BookletFeature&) {
         s.AddOptionValue(51, 5461);
         s.AddOptionValue(217, 7610);
         s.AddOptionValue(950, 10240);
       },
       [](Facts& f) {
         f.flipRotation = TRUE;
         f.outlineStyle = 2;
         f.rightToLeft = TRUE;
       }},
      {"rotation applied by a generator",
       [](AttributeBytesRawList&, BookletFeature& t) {
         // Once a generator has turned the pages, the engine must not turn them again, so the half
         // turn that is on by default goes off.
         t.m_state.SetItem(QOEMPDEV_ITEM_INTERNAL_ROTATION_APPLIED, DWORD{1});
       },
       [](Facts& f) { f.rotate180 = FALSE; }},
      {"eco 2-up, duplex",
       [](AttributeBytesRawList&, BookletFeature& t) {
         // The fixture sets booklet mode for each row, so it has to be switched off here before
         // the 2-up item can take effect.
         t.m_state.SetItem(QOEMPDEV_ITEM_BOOKLET_MODE, DWORD{0});
         t.m_state.SetItem(QOEMPDEV_ITEM_VARIZ_2UP, DWORD{1});
       },
       [](Facts& f) {
         f.isBooklet = FALSE;
         f.isZozuzNup = TRUE;
         f.zozuzPageletsPerSide = 2;
         // Two pagelets per side give a threshold of 3 in duplex; the next row has the same layout
         // on one side and gets 2.
         f.zozuzThreshold = 3;
       }},
      {"eco 2-up, simplex",
       [](AttributeBytesRawList&, BookletFeature& t) {
         t.m_state.SetItem(QOEMPDEV_ITEM_BOOKLET_MODE, DWORD{0});
         t.m_state.SetItem(QOEMPDEV_ITEM_VARIZ_2UP, DWORD{1});
         // Changes the devmode that the device context already points to, so the job need not be
         // made again.
         t.m_devmode->Get()->dmDuplex = 1;
       },
       [](Facts& f) {
         f.isBooklet = FALSE;
         f.isZozuzNup = TRUE;
         f.zozuzPageletsPerSide = 2;
         f.zozuzThreshold = 2;
       }},
      {"booklet and eco 2-up: booklet",
       [](AttributeBytesRawList&, BookletFeature& t) { t.m_state.SetItem(QOEMPDEV_ITEM_VARIZ_2UP, DWORD{1}); },
       [](Facts& f) {
         // Booklet wins when both are asked for, yet the 2-up values are still filled in. Only the
         // flag tells which layout applies.
         f.zozuzPageletsPerSide = 2;
         f.zozuzThreshold = 3;
       }},
      {"driver collation, normal print, device without collation",
       [](AttributeBytesRawList& s, BookletFeature& t) {
         // The driver collates only when three things agree: the model requires it, the device
         // does not collate and the job is a normal print. Each of the three rows after this one
         // takes away a single condition and expects no driver collation.
         t.UseModel(true);
         t.SetDeviceCollation(8312);
         s.AddOptionValue(36, 7890);
       },
       [](Facts& f) { f.driverCollates = TRUE; }},
      {"driver collation, device collates",
       [](AttributeBytesRawList& s, BookletFeature& t) {
         t.UseModel(true);
         t.SetDeviceCollation(8313);
         s.AddOptionValue(36, 7890);
       },
       [](Facts&) {}},
      {"driver collation, secure print",
       [](AttributeBytesRawList& s, BookletFeature& t) {
         t.UseModel(true);
         s.AddOptionValue(36, 7891);
       },
       [](Facts&) {}},
      {"no driver collation asked", [](AttributeBytesRawList& s, BookletFeature&) { s.AddOptionValue(36, 7890); },
       [](Facts&) {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows share one fixture, so whatever an earlier row may have changed is put back first:
    // model, margins, device setting, services and items.
    UseModel(false);
    m_machine.WriteFile("models/Test.margins.ini", "[PostScript]\n612x792=11 19 601 779\n");
    SetDeviceCollation(8312);
    m_services.customSize = false;
    m_state.SetItem(QOEMPDEV_ITEM_BOOKLET_MODE, DWORD{1});
    m_state.SetItem(QOEMPDEV_ITEM_VARIZ_2UP, DWORD{0});
    m_state.SetItem(QOEMPDEV_ITEM_INTERNAL_ROTATION_APPLIED, DWORD{0});
    AttributeBytesRawList settings;
    // Made with empty settings at first, because a row may need the devmode and the device context
    // to exist.
    MakeJob(settings);
    row.arrange(settings, *this);
    // The list was empty when the job was made, so what the row added has to be stored in the
    // devmode now.
    devmodetest::StoreJobSettings(*m_devmode, settings);
    // Without this the feature could be given the settings cached before the row's changes were
    // stored.
    GlobalCaches::ClearQDevmodeCaches();
    // Drops the reports made during the arrangement, so that only those of filling the record are
    // counted.
    m_reports.Clear();
    const BookletJobRecord record = Record();
    Facts expected;
    row.expect(expected);
    EXPECT_EQ(FactsOf(record), expected);
    EXPECT_EQ(record.procsetResourceId, 106);
    EXPECT_EQ(record.duplexMode, static_cast<DWORD>(m_devmode->Get()->dmDuplex));
    EXPECT_EQ(record.copies, 3u);
    // The same in every row, unlike the 2-up count of pagelets, which is 1 unless that item is
    // set.
    EXPECT_EQ(record.pageletsPerSide, 2u);
    EXPECT_EQ(record.pageCount, 0u) << "the engine's fields stay zero";
    EXPECT_EQ(m_reports.Assertions().size(), row.fAssertion ? 1u : 0u);
  }
}

class BookletJobFileRespool : public BookletFeature {
 public:
  void SetUp() override {
    // The base set-up comes first, because the job needs the open printer handle.
    BookletFeature::SetUp();
    MakeJob(AttributeBytesRawList());
    m_state.SetItem(QOEMPDEV_ITEM_BOOKLET_MODE, DWORD{1});
    m_job = testsupport::BookletTestJob({.pages = 5});
    m_path = WriteJobFile(m_job);
  }
  HRESULT Run() {
    return QelvoPsBookletVerticalFeature::PostProcessAndRespoolPSAdvLayoutJob(m_product, &m_pdev, m_path,
                                                                             m_services);
  }
  // The job file as it was and alone in the folder.
  void ExpectJobFileUntouched() {
    // Compares the whole content, so a job file that was cut short or partly overwritten fails as
    // well.
    EXPECT_EQ(ReadJobFile(m_path), m_job);
    EXPECT_EQ(FolderEntries().size(), 1u) << "no imposed file is left behind";
  }

  std::string m_job;
  CQString m_path;
};

TEST_F(BookletJobFileRespool, TheImposedJobTakesTheJobFilesPlace) {
  for (const BYTE resetDc : {BYTE{0}, BYTE{1}}) {
    SCOPED_TRACE(resetDc ? "after a ResetDC" : "no ResetDC");
    // Removes the file written by the set-up or the previous round; otherwise the count of one
    // file at the end could not hold.
    ClearFolder();
    m_path = WriteJobFile(m_job);
    m_services.resetDc = resetDc;
    ASSERT_EQ(Run(), S_OK);
    const std::string imposed = ReadJobFile(m_path);
    // The mark by which the scan refuses a job that was already processed, so an imposed file
    // can't be imposed a second time.
    EXPECT_NE(imposed.find("%%QLV Z5DBMIncluded"), std::string::npos);
    EXPECT_NE(imposed.find("Z5DBMi"), std::string::npos);
    // The length is 9 + 8 + 1 + 9 = 27: the exit sequence, the end-of-job command, a carriage
    // return and the exit sequence again.
    const std::string pjlEnd("\x1B%-12345X@PJL EOJ\r\x1B%-12345X", 27);
    const bool fEndsWithPjl = imposed.size() > pjlEnd.size() && imposed.ends_with(pjlEnd);
    // The sequence must be at the very end after a ResetDC and must be absent there otherwise.
    EXPECT_EQ(fEndsWithPjl, resetDc != 0);
    EXPECT_EQ(m_services.resetDc, 0) << "the flag is cleared";
    EXPECT_EQ(FolderEntries().size(), 1u) << "the imposed file became the job file";
  }
}

TEST_F(BookletJobFileRespool, NeitherBookletNorEcoTouchesNothing) {
  m_state.SetItem(QOEMPDEV_ITEM_BOOKLET_MODE, DWORD{0});
  m_services.resetDc = 1;
  // A code of its own lets the caller tell a job that needs no imposition from one where it
  // failed, which gives E_FAIL.
  EXPECT_EQ(Run(), E_NOTIMPL);
  EXPECT_EQ(m_services.runs, 0);
  ExpectJobFileUntouched();
  // The flag is cleared only along with a finished imposition, so it is still there for whoever
  // handles the job next.
  EXPECT_EQ(m_services.resetDc, 1);
}

TEST_F(BookletJobFileRespool, AFailureLeavesTheJobFileTheFlagAndNoImposedFile) {
  struct Case {
    const char* name;
    std::function<void(BookletJobFileRespool&)> arrange;
    // Tells failures found before the engine starts from those that come during or after its run.
    bool fEngineRuns;
  } cases[] = {
      {"engine failure", [](BookletJobFileRespool& t) { t.m_services.forcedResult = -202; }, true},
      {"a job without pages",
       [](BookletJobFileRespool& t) {
         // The set-up's job has pages, so the file is replaced by one without them. The job text
         // is replaced too, because the untouched check compares against it.
         t.ClearFolder();
         t.m_job = testsupport::BookletTestJob({.pages = 0});
         t.m_path = t.WriteJobFile(t.m_job);
       },
       true},
      // A read-only job file is not replaced.
      {"rename refused", [](BookletJobFileRespool& t) { SetFileAttributesW(t.m_path, FILE_ATTRIBUTE_READONLY); }, true},
      {"no public devmode", [](BookletJobFileRespool& t) { t.m_pdev.pPublicDM = nullptr; }, false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearFolder();
    m_job = testsupport::BookletTestJob({.pages = 5});
    m_path = WriteJobFile(m_job);
    // The last row clears this pointer, so each row starts by setting it again.
    m_pdev.pPublicDM = m_devmode->Get();
    // Also drops a forced result and sets the run count back to 0. The flag has to be set after
    // this line, since the new object starts with it cleared.
    m_services = TestServices{};
    m_services.resetDc = 1;
    c.arrange(*this);
    EXPECT_EQ(Run(), E_FAIL);
    EXPECT_EQ(m_services.runs, c.fEngineRuns ? 1 : 0);
    // Lifts the read-only attribute of the rename row before the file is compared and later
    // removed.
    SetFileAttributesW(m_path, FILE_ATTRIBUTE_NORMAL);
    ExpectJobFileUntouched();
    EXPECT_EQ(m_services.resetDc, 1) << "the flag stays set";
  }
}

TEST_F(BookletJobFileRespool, OnlyAPlainJobFileOfTheRedirectFolderIsImposed) {
  // A file outside the folder, and a link in the folder that leads to it.
  m_machine.WriteFile("elsewhere/job.ps", m_job);
  // An ordinary, readable job file: the refusal below can come only from where it lies, not from
  // its content.
  const CQString outside(m_machine.WindowsPath("elsewhere/job.ps"));
  ClearFolder();
  // The name is inside the folder but the content is not, so a check of the path text alone would
  // let it through.
  std::filesystem::create_symlink(m_machine.Path("elsewhere/job.ps"), Folder() / "job-link.prn");
  CQString link = outputroad::RedirectFolder();
  link += u"job-link.prn";
  for (const CQString& path : {outside, link}) {
    SCOPED_TRACE(testing::Message() << path.GetLength());
    EXPECT_EQ(QelvoPsBookletVerticalFeature::PostProcessAndRespoolPSAdvLayoutJob(m_product, &m_pdev, path, m_services),
              E_FAIL);
    // Refused before the engine starts, so nothing outside the folder is imposed.
    EXPECT_EQ(m_services.runs, 0);
    EXPECT_EQ(m_machine.ReadFile("elsewhere/job.ps"), m_job);
    // The link is still there and alone: it was not replaced by an imposed file, and none was left
    // beside it.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"job-link.prn"});
  }
}

}  // namespace
