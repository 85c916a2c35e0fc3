// Jobs imposed by the booklet engine with the procedure set, rendered by
// Ghostscript: the sheet sides that come out, their size, which page lands
// on which half of each side (read back with pdftotext and compared with
// the order psbook gives the same job), blank halves, creep, and the eco
// 2-up undo. The inputs are jobs whose page k prints "P<k>": our own, and
// the same pages as independent producers write them (a PDF made here,
// turned back into PostScript by ps2write and by pdftocairo).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "complugins/booklet/BookletEngine.h"
#include "tests/support/GhostscriptJob.h"
#include "tests/support/NumberedPageJob.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TestFiles.h"

namespace {

using testsupport::ExpectCleanRun;
using testsupport::GhostscriptRun;
using testsupport::NumberedPageJob;
using testsupport::NumberedPageJobShape;
using testsupport::PdfTextLayout;
using testsupport::ToolRun;

// The sheet of these checks: tabloid, portrait, so that a letter page fills
// each half without scaling.
constexpr double kSheetWidth = 792;
constexpr double kSheetHeight = 1224;

// The page numbers on one sheet side: the left pagelet (upper half of the
// portrait sheet, as the set turns the sheet) and the right one; 0 for an
// empty half, -1 for a half that shows two pages.
struct Side {
  int left = 0;
  int right = 0;
  bool operator==(const Side&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Side& side) {
  return out << "[" << side.left << " " << side.right << "]";
}

std::string TestProlog() {
  return testsupport::ReadWholeFile(testsupport::SourceDirectory() / "tests/support/ghostscript/TestProlog.ps");
}

// A numbered job with the harness's prolog ahead of its own, so that a run
// logs its operand stack at the end.
NumberedPageJobShape LoggedJob(int pages) {
  NumberedPageJobShape shape;
  shape.pages = pages;
  shape.beforeProlog = TestProlog();
  shape.trailer = "qlvtest$EndJob";
  return shape;
}

// The record as the booklet feature fills it for a booklet on tabloid
// sheets, without margins, gutter or creep; the procedure set comes from
// this program's own resources.
BookletJobRecord BookletRecord() {
  BookletJobRecord record{};
  record.moduleHandle = nullptr;
  record.procsetResourceId = 106;
  record.duplexMode = 2;
  record.isBooklet = TRUE;
  record.copies = 1;
  record.sheetWidth = static_cast<DWORD>(kSheetWidth);
  record.sheetHeight = static_cast<DWORD>(kSheetHeight);
  record.pageletsPerSide = 2;
  return record;
}

class ImposedJobInGhostscript : public ::testing::Test {
 protected:
  // Runs the engine over the job; the imposed file's bytes. The engine's
  // answer goes to *result.
  std::string Impose(const std::string& job, BookletJobRecord record, LONG* result) {
    m_folder.WriteFile("job.ps", job);
    std::filesystem::remove(m_folder.Path("imposed.ps"));
    const std::u16string input = m_folder.WindowsPath("job.ps");
    const std::u16string output = m_folder.WindowsPath("imposed.ps");
    record.inputPath = input.c_str();
    record.outputPath = output.c_str();
    *result = xProcessBookletJob(&record);
    return m_folder.ReadFile("imposed.ps");
  }

  // Impose, expecting success for all the job's pages.
  std::string ImposeAll(const std::string& job, const BookletJobRecord& record, int pages) {
    LONG result = 0;
    std::string imposed = Impose(job, record, &result);
    EXPECT_EQ(result, pages);
    return imposed;
  }

  // The imposed job rendered to PDF (without Ghostscript turning pages by
  // their text) and read back.
  PdfTextLayout Render(const std::string& imposed, bool logsStack = true) {
    const GhostscriptRun run = testsupport::RunGhostscript(imposed, "pdfwrite", {"-dAutoRotatePages=/None"});
    if (logsStack) {
      ExpectCleanRun(run);
    } else {
      EXPECT_TRUE(run.problem.empty() && run.exitCode == 0) << run.Transcript();
    }
    m_folder.WriteFile("imposed.pdf", run.output);
    PdfTextLayout layout = testsupport::ReadPdfTextLayout(m_folder.Path("imposed.pdf"));
    EXPECT_TRUE(layout.run.Succeeded()) << layout.run.Transcript();
    return layout;
  }

  // The order psbook gives the job's pages, two pages per sheet side: the
  // page labels in turn, 0 for a page psbook adds to fill the last sheet.
  std::vector<Side> PsbookSides(const std::string& job) {
    m_folder.WriteFile("psbook-input.ps", job);
    const ToolRun run = testsupport::RunTool("psbook", {"-q", m_folder.Path("psbook-input.ps").string()});
    EXPECT_TRUE(run.Succeeded()) << run.Transcript();
    std::vector<int> labels;
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
      if (!line.starts_with("%%Page:")) continue;
      std::istringstream fields(line.substr(7));
      std::string label;
      fields >> label;
      labels.push_back(label == "*" ? 0 : std::stoi(label));
    }
    std::vector<Side> sides;
    for (size_t i = 0; i + 1 < labels.size(); i += 2) sides.push_back({labels[i], labels[i + 1]});
    return sides;
  }

  testsupport::TempMachineDirectory m_folder;
};

// Which page shows on each half of each side, by where its number stands.
std::vector<Side> SidesOf(const PdfTextLayout& layout) {
  std::vector<Side> sides(layout.pageSizes.size());
  for (const testsupport::PdfWord& word : layout.words) {
    if (word.text.size() < 2 || word.text[0] != 'P') continue;
    const int number = std::stoi(word.text.substr(1));
    const double middle = (word.yMin + word.yMax) / 2;
    int& half = middle < layout.pageSizes[word.page].second / 2 ? sides[word.page].left : sides[word.page].right;
    half = half == 0 ? number : -1;
  }
  return sides;
}

// The sides that psbook's order gives, each side read from right to left
// when the booklet is.
std::vector<Side> Swapped(std::vector<Side> sides) {
  for (Side& side : sides) std::swap(side.left, side.right);
  return sides;
}

// Every side is a sheet of the record's size.
void ExpectSheetSides(const PdfTextLayout& layout, size_t count) {
  EXPECT_EQ(layout.pageSizes.size(), count);
  for (const auto& [width, height] : layout.pageSizes) {
    EXPECT_NEAR(width, kSheetWidth, 0.5);
    EXPECT_NEAR(height, kSheetHeight, 0.5);
  }
}

// A half without a page holds no mark at all: the bbox of each side stays
// inside the halves that hold a page (in PostScript's upward coordinates the
// left pagelet is the upper half).
void ExpectBlankHalvesEmpty(const std::string& imposed, const std::vector<Side>& sides) {
  const GhostscriptRun run = testsupport::RunGhostscript(imposed, "bbox");
  ExpectCleanRun(run);
  const std::vector<std::vector<double>> boxes = run.BoundingBoxes();
  ASSERT_EQ(boxes.size(), sides.size()) << run.Transcript();
  for (size_t i = 0; i < sides.size(); ++i) {
    SCOPED_TRACE("side " + std::to_string(i + 1));
    const std::vector<double>& box = boxes[i];
    if (sides[i].left == 0 && sides[i].right == 0) {
      EXPECT_EQ(box, (std::vector<double>{0, 0, 0, 0}));
    } else if (sides[i].left == 0) {
      EXPECT_LE(box[3], kSheetHeight / 2 + 0.5);
    } else if (sides[i].right == 0) {
      EXPECT_GE(box[1], kSheetHeight / 2 - 0.5);
    }
  }
}

TEST_F(ImposedJobInGhostscript, PutsThePagesInPsbooksOrderOnSheetsOfTheRecordsSize) {
  for (const int pages : {1, 4, 5, 8, 12, 50}) {
    for (const bool rightToLeft : {false, true}) {
      SCOPED_TRACE(std::to_string(pages) + (rightToLeft ? " pages, right to left" : " pages, left to right"));
      const std::string job = NumberedPageJob(LoggedJob(pages));
      BookletJobRecord record = BookletRecord();
      record.rightToLeft = rightToLeft;
      const std::string imposed = ImposeAll(job, record, pages);
      const PdfTextLayout layout = Render(imposed);
      const size_t sideCount = 2 * ((pages + 3) / 4);
      ExpectSheetSides(layout, sideCount);
      const std::vector<Side> expected = rightToLeft ? Swapped(PsbookSides(job)) : PsbookSides(job);
      ASSERT_EQ(expected.size(), sideCount);
      EXPECT_EQ(SidesOf(layout), expected);
      ExpectBlankHalvesEmpty(imposed, expected);
    }
  }
}

// The same pages through independent producers: a PDF made from our job,
// written back as PostScript by Ghostscript's ps2write and by pdftocairo.
TEST_F(ImposedJobInGhostscript, ImposesThePostScriptOfIndependentProducers) {
  const int pages = 6;
  NumberedPageJobShape shape;
  shape.pages = pages;
  const GhostscriptRun pdf = testsupport::RunGhostscript(NumberedPageJob(shape), "pdfwrite");
  ASSERT_EQ(pdf.exitCode, 0) << pdf.Transcript();
  m_folder.WriteFile("pages.pdf", pdf.output);

  const GhostscriptRun ps2write = testsupport::RunGhostscript(pdf.output, "ps2write");
  ASSERT_EQ(ps2write.exitCode, 0) << ps2write.Transcript();
  const ToolRun cairo = testsupport::RunTool("pdftocairo", {"-ps", m_folder.Path("pages.pdf").string(), "-"});
  ASSERT_TRUE(cairo.Succeeded()) << cairo.Transcript();

  const struct {
    const char* producer;
    std::string job;
  } producers[] = {{"ps2write", ps2write.output}, {"pdftocairo", cairo.output}};
  for (const auto& [producer, job] : producers) {
    SCOPED_TRACE(producer);
    const std::string imposed = ImposeAll(job, BookletRecord(), pages);
    const PdfTextLayout layout = Render(imposed, false);
    ExpectSheetSides(layout, 4);
    EXPECT_EQ(SidesOf(layout), PsbookSides(job));
  }
}

// Three sheets with 2 points of creep per sheet (20 tenths): the pages of
// the second sheet move 1 point towards the fold, those of the third 2.
TEST_F(ImposedJobInGhostscript, ShiftsEachSheetsPagesByItsCreep) {
  BookletJobRecord record = BookletRecord();
  record.creepPerSheet = 20;
  const std::string imposed = ImposeAll(NumberedPageJob(LoggedJob(12)), record, 12);
  const PdfTextLayout layout = Render(imposed);
  ExpectSheetSides(layout, 6);
  // Where each half's number starts, along the sheet's long edge (the text
  // runs down the portrait sheet, so it starts at yMin).
  std::vector<double> leftStart(6, -1), rightStart(6, -1);
  for (const testsupport::PdfWord& word : layout.words) {
    const bool left = (word.yMin + word.yMax) / 2 < kSheetHeight / 2;
    (left ? leftStart : rightStart)[word.page] = word.yMin;
  }
  const double shifts[] = {0, 0, 1, 1, 2, 2};
  for (size_t side = 0; side < 6; ++side) {
    SCOPED_TRACE("side " + std::to_string(side + 1));
    EXPECT_NEAR(leftStart[side] - leftStart[0], shifts[side], 0.05) << "towards the fold: down the sheet";
    EXPECT_NEAR(rightStart[0] - rightStart[side], shifts[side], 0.05) << "towards the fold: up the sheet";
  }
}

// With the engine repeating the job for each copy, every copy is a whole
// booklet: the side sequence three times over.
TEST_F(ImposedJobInGhostscript, RepeatsTheWholeBookletForEachCopyWhenTheDriverCollates) {
  BookletJobRecord record = BookletRecord();
  record.driverCollates = TRUE;
  record.copies = 3;
  const std::string job = NumberedPageJob(LoggedJob(5));
  const PdfTextLayout layout = Render(ImposeAll(job, record, 5));
  std::vector<Side> expected;
  for (int copy = 0; copy < 3; ++copy) {
    for (const Side& side : PsbookSides(job)) expected.push_back(side);
  }
  ExpectSheetSides(layout, expected.size());
  EXPECT_EQ(SidesOf(layout), expected);
}

// A printer without a duplex unit refuses the whole page-device request of
// the sheet call; the set applies the keys one at a time instead and the
// booklet still prints on its sheets.
TEST_F(ImposedJobInGhostscript, SheetCallRetriesKeyByKeyWhenThePrinterRefusesOne) {
  NumberedPageJobShape shape = LoggedJob(4);
  shape.beforeProlog +=
      "\n/qlvtest$ModelSetPageDevice /setpagedevice load def\n"
      "/setpagedevice { dup /Duplex known { errordict /configurationerror get exec } if"
      " qlvtest$ModelSetPageDevice } bind def\n";
  std::string job = NumberedPageJob(shape);
  job.insert(job.find("%%EndSetup"), "<< /Duplex true /Tumble true >> setpagedevice\n");
  const std::string imposed = ImposeAll(job, BookletRecord(), 4);
  const GhostscriptRun run = testsupport::RunGhostscript(imposed, "nullpage");
  ExpectCleanRun(run);
  EXPECT_NE(run.output.find("ERROR: setpagedevice failed, retrying one value at a time."), std::string::npos)
      << run.Transcript();
  EXPECT_EQ(run.LogLines("FEATURE FAILED").size(), 1u) << run.Transcript();
  EXPECT_EQ(run.LogLines("SET /PageSize [792 1224]").size(), 1u) << run.Transcript();
  EXPECT_EQ(run.LogLines("SET /Tumble true").size(), 1u) << run.Transcript();
  const PdfTextLayout layout = Render(imposed);
  ExpectSheetSides(layout, 2);
  EXPECT_EQ(SidesOf(layout), PsbookSides(job));
}

// Eco 2-up: the driver laid the job out 2-up with its N-up procedures (and
// the turned viewing orientation that the undo turns back). Below the
// threshold the engine neutralises them, so they never run; from the
// threshold on they run on every page as the driver meant.
TEST_F(ImposedJobInGhostscript, EcoUndoNeutralisesTheNupProceduresOnlyBelowTheThreshold) {
  struct Row {
    const char* what;
    int pages;
    DWORD duplexMode;
    bool undone;
  };
  const Row rows[] = {
      {"simplex, 1 page below 2", 1, 1, true},
      {"simplex, 2 pages at 2", 2, 1, false},
      {"duplex, 1 page below 2", 1, 2, true},
      {"duplex, 3 pages above 2", 3, 2, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    NumberedPageJobShape shape = LoggedJob(row.pages);
    shape.beforeProlog +=
        "\n%%ViewingOrientation: 0 -1 1 0"
        "\n/definenup { 6 { pop } repeat (NUP DEFINED\\n) qlvtest$Log } def\n"
        "/startnup { pop pop (NUP STARTED\\n) qlvtest$Log } def\n";
    shape.pageSetup =
        "1 2 3 4 5 6 definenup 7 8 startnup\n"
        "(UNDONE ) qlvtest$Log qelvo$ZozuzNupUndone qlvtest$LogValue (\\n) print";
    BookletJobRecord record = BookletRecord();
    record.isBooklet = FALSE;
    record.isZozuzNup = TRUE;
    record.duplexMode = row.duplexMode;
    record.zozuzPageletsPerSide = 2;
    record.zozuzThreshold = 2;
    const std::string imposed = ImposeAll(NumberedPageJob(shape), record, row.pages);
    const GhostscriptRun run = testsupport::RunGhostscript(imposed, "nullpage");
    ExpectCleanRun(run);
    const size_t runs = row.undone ? 0u : static_cast<size_t>(row.pages);
    EXPECT_EQ(run.LogLines("NUP DEFINED").size(), runs) << run.Transcript();
    EXPECT_EQ(run.LogLines("NUP STARTED").size(), runs) << run.Transcript();
    EXPECT_EQ(run.LogLines("UNDONE "),
              std::vector<std::string>(row.pages, row.undone ? "UNDONE true" : "UNDONE false"))
        << run.Transcript();
  }
}

}  // namespace
