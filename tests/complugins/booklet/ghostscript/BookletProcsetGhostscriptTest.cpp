// The booklet procedure set alone, run through Ghostscript on small imposed
// jobs laid by hand the way the booklet engine lays them: the set in the
// prolog, one Z5DBMi call before the first pagelet, and each pagelet's page
// setup opened by its Z5DBMps call.
//
// The harness's test prolog comes before the set, where a printer's own
// procedures would be: the set keeps its setpagedevice (which logs every key
// it applies) and a showpage that logs each sheet that really comes out.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/Resources.h"
#include "tests/support/GhostscriptJob.h"
#include "tests/support/ResourceBytes.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TestFiles.h"

namespace {

using testsupport::ExpectCleanRun;
using testsupport::GhostscriptRun;
using Box = std::vector<double>;

// The procedure set as this program carries it (resource 106 of type
// PSPROC), up to its closing NUL.
std::string ProcsetText() {
  const std::string bytes = testsupport::ResourceBytes(nullptr, MAKEINTRESOURCEW(106), u"PSPROC");
  return bytes.substr(0, bytes.find('\0'));
}

// The 13 operands of Z5DBMi, deepest first. The default sheet is 800 x 1300
// points; with these margins and gutter each pagelet's area is 615 x 780.
struct SheetCall {
  int copies = 1;
  int collate = 0;
  int duplex = 0;
  int width = 800;
  int height = 1300;
  int customSize = 0;
  int marginX = 10;
  int marginY = 20;
  int gutter = 30;
  int outline = 0;
  bool rotate180 = false;
  bool rotatePagelets180 = false;
  int pageletsPerSide = 2;

  std::string Text() const {
    return std::to_string(copies) + " " + std::to_string(collate) + " " + std::to_string(duplex) + " " +
           std::to_string(width) + " " + std::to_string(height) + " " + std::to_string(customSize) + " " +
           std::to_string(marginX) + " " + std::to_string(marginY) + " " + std::to_string(gutter) + " " +
           std::to_string(outline) + " " + (rotate180 ? "true" : "false") + " " +
           (rotatePagelets180 ? "true" : "false") + " " + std::to_string(pageletsPerSide) + " Z5DBMi\n\n";
  }
};

struct Pagelet {
  bool blank = false;
  int creepShift = 0;
  std::string pageSize = "[615 780]";  // the pagelet's own size request; empty for none
  std::string pageSetup;               // the document's page setup, after the placement
  std::string body = "0 0 10 10 rectfill";
  std::string pageEnd = "showpage";
};

// One or more sheet sides after a Z5DBMi call (none when call is empty).
struct Section {
  std::string beforeCall;
  std::string call;
  std::vector<Pagelet> pagelets;
};

std::string PageletText(const Pagelet& pagelet, int number) {
  const std::string shift = std::to_string(pagelet.creepShift);
  if (pagelet.blank) {
    return "%%BeginPageSetup\n%%QLVPageletSetup\nfalse " + shift + " Z5DBMps\n\n%%EndPageSetup\n\nshowpage\n\n";
  }
  std::string text = "%%Page: " + std::to_string(number) + " " + std::to_string(number) + "\n%%BeginPageSetup\n";
  if (!pagelet.pageSize.empty()) {
    text += "%%QLVPageletSetup\n<< /PageSize " + pagelet.pageSize + " >> setpagedevice\n";
  }
  text += "true " + shift + " Z5DBMps\n\n" + pagelet.pageSetup + "\n%%EndPageSetup\n" + pagelet.body + "\n" +
          pagelet.pageEnd + "\n";
  return text;
}

// Logs each sheet that the printer's own showpage puts out, with the page
// size the page device holds then.
constexpr const char* kSheetLog =
    "/showpage { (SHEET ) qlvtest$Log currentpagedevice /PageSize get qlvtest$LogValue (\\n) print flush showpage }"
    " bind def\n";

std::string ImposedJob(const std::vector<Section>& sections, const std::string& documentSetup = std::string(),
                       const std::string& printerProcedures = std::string()) {
  std::string job = "%!PS-Adobe-3.0\n";
  job += testsupport::ReadWholeFile(testsupport::SourceDirectory() / "tests/support/ghostscript/TestProlog.ps");
  job += kSheetLog + printerProcedures + "\n%%BeginProlog\n" + ProcsetText() + "\n%%EndProlog\n%%BeginSetup\n" +
         documentSetup + "\n%%EndSetup\n";
  int number = 0;
  for (const Section& section : sections) {
    job += section.beforeCall + "\n" + section.call;
    for (const Pagelet& pagelet : section.pagelets) job += PageletText(pagelet, ++number);
  }
  return job + "%%Trailer\nqlvtest$EndJob\n%%EOF\n";
}

std::set<std::string> AsSet(const std::vector<std::string>& lines) { return {lines.begin(), lines.end()}; }

void ExpectBoxNear(const Box& box, const Box& expected, double tolerance) {
  ASSERT_EQ(box.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(box[i], expected[i], tolerance) << "edge " << i;
}

// Each row is one sheet; the bbox device reports what was drawn on it, in
// sheet coordinates (portrait, 800 x 1300). The pagelets lie across the
// sheet: the first (left) one in the upper half, the second in the lower.
// A pagelet's page draws a 10-point square at its own origin, so the box
// shows where the page's lower left corner went and which way it faces.
TEST(BookletProcsetInGhostscript, PlacesEachPageletInItsHalfOfTheSheet) {
  SheetCall plain;
  SheetCall turned = plain;
  turned.rotate180 = true;
  SheetCall pageletsTurned = plain;
  pageletsTurned.rotatePagelets180 = true;
  SheetCall bordered = plain;
  bordered.outline = 2;
  SheetCall folded = plain;
  folded.outline = 1;
  Pagelet blank;
  blank.blank = true;
  const Pagelet square;
  Pagelet shifted = square;
  shifted.creepShift = 2;
  Pagelet shiftedBlank = blank;
  shiftedBlank.creepShift = 2;
  Pagelet noSize = square;
  noSize.pageSize.clear();
  Pagelet twiceAsLarge = square;
  twiceAsLarge.pageSize = "[1230 1560]";
  Pagelet halfAsHigh = square;
  halfAsHigh.pageSize = "[615 390]";
  Pagelet driverScaled = square;
  driverScaled.body = "0 0 5 5 rectfill";
  // A page saved after its placement and restored after its showpage, as
  // some producers end their pages.
  Pagelet savedPage = square;
  savedPage.pageSetup = "/qlvtest$PageSave save def";
  savedPage.pageEnd = "showpage qlvtest$PageSave restore";
  Pagelet emptyPage = square;
  emptyPage.body.clear();

  struct Row {
    const char* what;
    Section section;
    Box expected;
    double tolerance = 0.1;
  };
  const Row rows[] = {
      // First: no page has asked for a size yet, so the source page is
      // 612 x 792, scaled by 780/792 and centred across.
      {"source size by default", {"", plain.Text(), {noSize, blank}}, {10, 1264.02, 19.85, 1273.86}},
      {"left pagelet", {"", plain.Text(), {square, blank}}, {10, 1270, 20, 1280}},
      {"right pagelet", {"", plain.Text(), {blank, square}}, {10, 625, 20, 635}},
      {"left pagelet, creep shift 2", {"", plain.Text(), {shifted, shiftedBlank}}, {10, 1268, 20, 1278}},
      {"right pagelet, creep shift 2", {"", plain.Text(), {shiftedBlank, shifted}}, {10, 627, 20, 637}},
      {"sheet turned, left", {"", turned.Text(), {square, blank}}, {780, 20, 790, 30}},
      {"sheet turned, right", {"", turned.Text(), {blank, square}}, {780, 665, 790, 675}},
      {"pagelets turned, left", {"", pageletsTurned.Text(), {square, blank}}, {780, 665, 790, 675}},
      {"pagelets turned, right", {"", pageletsTurned.Text(), {blank, square}}, {780, 20, 790, 30}},
      {"larger page scaled down", {"", plain.Text(), {twiceAsLarge, blank}}, {10, 1275, 15, 1280}},
      {"lower page centred", {"", plain.Text(), {halfAsHigh, blank}}, {205, 1270, 215, 1280}},
      {"driver's scale kept", {"2 2 scale", plain.Text(), {driverScaled, blank}}, {10, 1270, 20, 1280}},
      {"pages saved and restored after showpage", {"", plain.Text(), {savedPage, savedPage}}, {10, 625, 20, 1280}},
      {"both pagelets blank", {"", plain.Text(), {blank, blank}}, {0, 0, 0, 0}},
      {"border around a page, none around a blank",
       {"", bordered.Text(), {emptyPage, blank}},
       {10.25, 665.25, 789.75, 1279.75},
       0.3},
      {"fold line", {"", folded.Text(), {blank, blank}}, {0, 649.75, 800, 650.25}, 0.3},
  };
  std::vector<Section> sections;
  for (const Row& row : rows) sections.push_back(row.section);

  const GhostscriptRun run = testsupport::RunGhostscript(ImposedJob(sections), "bbox");
  ExpectCleanRun(run);
  const std::vector<Box> boxes = run.BoundingBoxes();
  ASSERT_EQ(boxes.size(), std::size(rows)) << "one sheet per two pagelets\n" << run.Transcript();
  for (size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(rows[i].what);
    ExpectBoxNear(boxes[i], rows[i].expected, rows[i].tolerance);
  }
  const std::vector<std::string> sheets = run.LogLines("SHEET ");
  EXPECT_EQ(AsSet(sheets), std::set<std::string>{"SHEET [800 1300]"}) << run.Transcript();
}

// Z5DBMi sets the sheet's page device once, with the keys the document's
// setup asked for and its own; a request before it is only collected, one
// after it is dropped.
TEST(BookletProcsetInGhostscript, SetsThePageDeviceOnceFromTheCallAndTheDocumentSetup) {
  struct Row {
    const char* what;
    std::string documentSetup;
    SheetCall call;
    std::set<std::string> applied;
  };
  SheetCall copiesCollated;
  copiesCollated.copies = 3;
  copiesCollated.collate = 1;
  copiesCollated.customSize = 1;
  SheetCall simplex;
  simplex.duplex = 1;
  simplex.copies = 0;
  SheetCall shortEdge;
  shortEdge.duplex = 2;
  SheetCall longEdge;
  longEdge.duplex = 3;
  SheetCall negativeCount;
  negativeCount.collate = 1;
  negativeCount.pageletsPerSide = -2;
  negativeCount.customSize = -1;
  const std::string setup = "<< /MediaType (Plain) /Duplex true /Tumble true >> setpagedevice";
  const Row rows[] = {
      {"copies, collate, custom size",
       setup,
       copiesCollated,
       {"SET /MediaType (Plain)", "SET /Duplex true", "SET /Tumble true", "SET /NumCopies 3", "SET /Collate true",
        "SET /PageSize [800 1300]", "SET /CustomPageSize true"}},
      {"simplex, no copy count", "", simplex, {"SET /Duplex false", "SET /PageSize [800 1300]",
                                               "SET /CustomPageSize false"}},
      {"duplex, short edge",
       "",
       shortEdge,
       {"SET /Duplex true", "SET /Tumble true", "SET /NumCopies 1", "SET /PageSize [800 1300]",
        "SET /CustomPageSize false"}},
      {"duplex, long edge",
       "",
       longEdge,
       {"SET /Duplex true", "SET /Tumble false", "SET /NumCopies 1", "SET /PageSize [800 1300]",
        "SET /CustomPageSize false"}},
      {"negative pagelet count: no collation; custom size taken out",
       "<< /CustomPageSize true >> setpagedevice",
       negativeCount,
       {"SET /NumCopies 1", "SET /PageSize [800 1300]"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Pagelet lateRequest;
    lateRequest.pageSetup = "<< /Duplex false /MediaType (Heavy) >> setpagedevice";
    const Section section{"(CALL\\n) qlvtest$Log", row.call.Text(), {lateRequest, Pagelet{}}};
    const GhostscriptRun run = testsupport::RunGhostscript(ImposedJob({section}, row.documentSetup), "nullpage");
    ExpectCleanRun(run);
    const std::vector<std::string> log = run.Log();
    ASSERT_FALSE(log.empty()) << run.Transcript();
    EXPECT_EQ(log.front(), "CALL") << "nothing reaches the page device before Z5DBMi\n" << run.Transcript();
    EXPECT_EQ(AsSet(run.LogLines("SET ")), row.applied) << run.Transcript();
    EXPECT_EQ(run.LogLines("SET ").size(), row.applied.size()) << "each key once\n" << run.Transcript();
    // Two pagelets per side, whatever the sign of the count.
    EXPECT_EQ(run.LogLines("SHEET ").size(), 1u) << run.Transcript();
  }
}

// A printer that refuses one key: the whole request fails, and each key is
// then applied alone inside its own feature block, so that every other key
// still takes effect.
TEST(BookletProcsetInGhostscript, RetriesOneValueAtATimeWhenAKeyFails) {
  const std::string noDuplexUnit =
      "/qlvtest$ModelSetPageDevice /setpagedevice load def\n"
      "/setpagedevice { dup /Duplex known { errordict /configurationerror get exec } if"
      " qlvtest$ModelSetPageDevice } bind def\n";
  SheetCall call;
  call.copies = 2;
  const Section section{"", call.Text(), {Pagelet{}, Pagelet{}}};
  const GhostscriptRun run = testsupport::RunGhostscript(
      ImposedJob({section}, "<< /Duplex true /Tumble true >> setpagedevice", noDuplexUnit), "nullpage");
  ExpectCleanRun(run);
  EXPECT_NE(run.output.find("ERROR: setpagedevice failed, retrying one value at a time."), std::string::npos)
      << run.Transcript();
  EXPECT_EQ(run.LogLines("FEATURE FAILED").size(), 1u) << run.Transcript();
  EXPECT_EQ(run.LogLines("FEATURE OK").size(), 4u) << run.Transcript();
  EXPECT_EQ(AsSet(run.LogLines("SET ")), (std::set<std::string>{"SET /Tumble true", "SET /NumCopies 2",
                                                                 "SET /PageSize [800 1300]",
                                                                 "SET /CustomPageSize false"}))
      << run.Transcript();
  EXPECT_EQ(run.LogLines("SHEET "), std::vector<std::string>{"SHEET [800 1300]"}) << run.Transcript();
}

// A page printed although Z5DBMi never ran still comes out, one sheet per
// showpage, and the printer is told why the layout is missing.
TEST(BookletProcsetInGhostscript, ShowpageWithoutTheSheetCallPrintsThePageAsItIs) {
  std::string job = ImposedJob({}, "<< /Duplex true >> setpagedevice");
  job.insert(job.find("%%Trailer"), "%%Page: 1 1\nshowpage\n%%Page: 2 2\nshowpage\n");
  const GhostscriptRun run = testsupport::RunGhostscript(job, "nullpage");
  ExpectCleanRun(run);
  EXPECT_EQ(run.LogLines("SHEET ").size(), 2u) << run.Transcript();
  EXPECT_NE(run.output.find("Z5DBM sp: Failed."), std::string::npos) << run.Transcript();
  EXPECT_TRUE(run.LogLines("SET ").empty()) << "the request is only collected\n" << run.Transcript();
}

}  // namespace
