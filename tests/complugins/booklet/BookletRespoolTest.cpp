// Whole runs of the engine: the imposed job's page and pagelet lines, the
// sheet's set-up, blank pagelets, media blocks, creep, eco 2-up jobs and
// collation by the driver.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "complugins/booklet/BookletPasses.h"
#include "tests/support/BookletTestFiles.h"
#include "tests/support/BookletTestJobs.h"

namespace {

using testsupport::BookletTestJob;
using testsupport::BookletTestJobOptions;
using testsupport::BookletTestRecord;
using testsupport::MemoryBookletFiles;

// `written` tells a run that created no output file from one that left it empty; `output` is empty
// in both cases.
struct RunOutcome {
  LONG result = 0;
  bool written = false;
  std::string output;
};

// Takes the record by value, so whatever the run changes in it stays here and a test can use one
// record for several jobs.
RunOutcome Impose(const std::string& input, BookletJobRecord record) {
  MemoryBookletFiles files;
  files.files[testsupport::kBookletTestInput] = input;
  RunOutcome outcome;
  outcome.result = xProcessBookletJob(&record, files);
  // Uses find because the map's index operator would add an empty output file and make `written`
  // true for every run.
  const auto found = files.files.find(testsupport::kBookletTestOutput);
  outcome.written = found != files.files.end();
  if (outcome.written) outcome.output = found->second;
  EXPECT_EQ(files.files[testsupport::kBookletTestInput], input) << "the input is never changed";
  EXPECT_EQ(files.OpenHandles(), 0U);
  EXPECT_EQ(files.LiveBlocks(), 0U);
  return outcome;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  // Moves on by one byte after a match, so overlapping matches count as well.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The page each pagelet of the output draws, in order; 0 for a blank one.
std::vector<unsigned> Pagelets(const std::string& output) {
  std::vector<unsigned> pages;
  const std::string marker = "%%QLVPagelet: ";
  for (size_t at = output.find(marker); at != std::string::npos;) {
    const size_t next = output.find(marker, at + 1);
    // A pagelet's text runs up to the next marker, and the last one up to the end of the output,
    // trailer included.
    const std::string pagelet = output.substr(at, next == std::string::npos ? std::string::npos : next - at);
    std::smatch drawn;
    // The test job draws "(P" with the page number on each page, and this reads it back. A pagelet
    // without that text gives 0, which is how blanks show up in the expected lists.
    pages.push_back(std::regex_search(pagelet, drawn, std::regex(R"(\(P(\d+)\) show)")) ? std::stoul(drawn[1]) : 0);
    at = next;
  }
  return pages;
}

// The "%%Page:" lines the engine wrote, as their two numbers.
std::vector<std::pair<unsigned, unsigned>> PageLines(const std::string& output) {
  std::vector<std::pair<unsigned, unsigned>> lines;
  // The LF must follow the second number directly. The test job's own page lines end in CR LF, so
  // a copied one would not match and only the engine's lines are returned.
  const std::regex line(R"(%%Page: (\d+) (\d+)\n)");
  for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it) {
    lines.emplace_back(std::stoul((*it)[1]), std::stoul((*it)[2]));
  }
  return lines;
}

TEST(BookletRespool, PageletsInFoldingOrderWithBlanksAtTheEnd) {
  struct Case {
    unsigned pages;
    std::vector<unsigned> pagelets;
    std::vector<std::pair<unsigned, unsigned>> pageLines;
  };
  // Five pages are rounded up to eight slots in the order 8 1 2 7 6 3 4 5. Pages 6 to 8 do not
  // exist, which leaves 0 1 2 0 0 3 4 5. A page line gives the page in the first slot of its side,
  // or 0 if that is blank, and then the number of the side: 0 1, 2 2, 0 3, 4 4.
  const Case cases[] = {
      {1, {0, 1, 0, 0}, {{0, 1}, {0, 2}}},
      {4, {4, 1, 2, 3}, {{4, 1}, {2, 2}}},
      {5, {0, 1, 2, 0, 0, 3, 4, 5}, {{0, 1}, {2, 2}, {0, 3}, {4, 4}}},
      {8, {8, 1, 2, 7, 6, 3, 4, 5}, {{8, 1}, {2, 2}, {6, 3}, {4, 4}}},
      {12, {12, 1, 2, 11, 10, 3, 4, 9, 8, 5, 6, 7}, {{12, 1}, {2, 2}, {10, 3}, {4, 4}, {8, 5}, {6, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pages << " pages");
    BookletTestJobOptions options;
    options.pages = c.pages;
    const RunOutcome run = Impose(BookletTestJob(options), BookletTestRecord(true));
    // The answer counts the pages of the job and not the slots: 5 and not 8 for five pages.
    ASSERT_EQ(run.result, static_cast<LONG>(c.pages));
    EXPECT_EQ(Pagelets(run.output), c.pagelets);
    EXPECT_EQ(PageLines(run.output), c.pageLines);
    // Each page is copied once, with its placement after its own set-up.
    for (unsigned page = 1; page <= c.pages; ++page) {
      // The line ends tell the sources apart: CR LF lines are copied from the job, lines with a
      // bare LF are the engine's. The placement has to stand between the page's own
      // "%%BeginPageSetup" and the rest of its set-up, so that it takes effect before the page
      // saves its state and draws.
      const std::string placed = "%%BeginPageSetup\r\n%%QLVPageletSetup\n<< /PageSize [612 792] >> setpagedevice\n"
                                 "true 0 Z5DBMps\n\n/pagesave save def\r\n%%EndPageSetup\r\n"
                                 "/Helvetica findfont 72 scalefont setfont 200 360 moveto (P" +
                                 std::to_string(page) + ") show\r\npagesave restore\r\nshowpage\r\n";
      EXPECT_EQ(Count(run.output, placed), 1U) << "page " << page;
    }
    // A blank slot passes false where a drawn page passes true, sets no page size and is written
    // with bare LFs throughout. Five pages in eight slots give three of them.
    EXPECT_EQ(Count(run.output, "%%BeginPageSetup\n%%QLVPageletSetup\nfalse 0 Z5DBMps\n\n%%EndPageSetup\n\nshowpage\n\n"),
              c.pagelets.size() - c.pages);
    // The pagelet lines number 1 and 2 in turn.
    EXPECT_EQ(Count(run.output, "%%QLVPagelet: 1 of 2\nglobaldict begin /pagenum 1 def end\n"), c.pagelets.size() / 2);
    EXPECT_EQ(Count(run.output, "%%QLVPagelet: 2 of 2\nglobaldict begin /pagenum 2 def end\n"), c.pagelets.size() / 2);
  }
}

TEST(BookletRespool, PrologCarriesTheProcedureSetAndTheTrailerFollowsThePages) {
  BookletTestJobOptions options;
  options.pages = 2;
  const std::string input = BookletTestJob(options);
  const RunOutcome run = Impose(input, BookletTestRecord(true));
  ASSERT_EQ(run.result, 2);
  // The 15 is the length of "%%BeginProlog" with its CR LF, so `head` ends right after that line,
  // where the procedure set must start.
  const std::string head = input.substr(0, input.find("%%BeginProlog\r\n") + 15);
  const std::string procset =
      "%%QLV Z5DBMIncluded\r\n%%BeginResource: procset QLV_QU_PSBookletMaker 3.10\r\n"
      "/Z5DBMi { 13 { pop } repeat } bind def\r\n/Z5DBMps { pop pop } bind def\r\n%%EndResource\r\n\r\n\n";
  // Everything between the prolog's first line and page 1 must follow the procedure set unchanged.
  const std::string setup = input.substr(head.size(), input.find("%%Page: 1 1") - head.size());
  EXPECT_EQ(run.output.substr(0, head.size() + procset.size() + setup.size()), head + procset + setup);
  EXPECT_EQ(Count(run.output, "after the end"), 0U);
  // The trailer line is written by the engine and ends in a bare LF; the lines after it are copied
  // and keep their CR LF.
  const std::string tail = "%%Trailer\n%%Pages: 2\r\n%%EOF\r\n";
  EXPECT_EQ(run.output.substr(run.output.size() - tail.size()), tail);
}

TEST(BookletRespool, SheetSetUpCallAndMediaBlocks) {
  BookletJobRecord record = BookletTestRecord(true);
  record.copies = 2;
  record.isCustomSize = 1;
  record.marginX = 10;
  record.marginY = 20;
  record.gutter = 30;
  record.outlineStyle = 2;
  record.rotate180 = TRUE;
  const std::string cover = "% Optional booklet cover media\r\nuserdict /BookletCoverMediaSelOverrides known\r\n";
  const std::string body = "% Optional booklet body media\r\nuserdict /BookletBodyMediaSelOverrides known\r\n";
  // One, two and three sheets: the body block needs a second sheet, and with three it must still
  // be written only once.
  for (const unsigned pages : {4U, 5U, 12U}) {
    SCOPED_TRACE(testing::Message() << pages << " pages");
    BookletTestJobOptions options;
    options.pages = pages;
    options.width = 595;
    options.height = 842;
    const RunOutcome run = Impose(BookletTestJob(options), record);
    ASSERT_EQ(run.result, static_cast<LONG>(pages));
    // The record's values appear in this order: copies, sheet width and height after two zeros,
    // custom size, the two margins, gutter, outline style and the two rotation flags. The margins
    // and the gutter differ from each other so that a swap would show.
    const std::string call = "2 0 0 595 842 1 10 20 30 2 true false 2 Z5DBMi\n\n";
    ASSERT_EQ(Count(run.output, call), 1U);
    // On slot 1, right after the call; the body block on slot 5 only.
    const std::string pageletOne = "%%QLVPagelet: 1 of 2\nglobaldict begin /pagenum 1 def end\n";
    EXPECT_EQ(Count(run.output, pageletOne + call + cover), 1U);
    EXPECT_EQ(Count(run.output, cover), 1U);
    // Slot 5 opens the second sheet. Four pages end at slot 4, so that job has no body block,
    // while five pages already have one.
    EXPECT_EQ(Count(run.output, body), pages > 4 ? 1U : 0U);
    // Slots 5 and 6 make up side 3, hence the 3 in the page line. The literal text goes into the
    // pattern unescaped, which works only as long as it holds no characters special to a regex.
    EXPECT_EQ(std::regex_search(run.output, std::regex(R"(%%Page: \d+ 3\n)" + pageletOne + body)), pages > 4);
  }
}

TEST(BookletRespool, FlipRotationTurnsBothRotations) {
  BookletJobRecord record = BookletTestRecord(true);
  record.rotate180 = TRUE;
  record.flipRotation = TRUE;
  const RunOutcome run = Impose(BookletTestJob({}), record);
  // With rotate180 alone the flags read true false, as in the call of the test above; flipping
  // turns both over to false true.
  EXPECT_EQ(Count(run.output, "0 0 0 0 false true 2 Z5DBMi"), 1U);
}

TEST(BookletRespool, CreepGrowsTheGutterAndShiftsInnerSheets) {
  BookletJobRecord record = BookletTestRecord(true);
  record.gutter = 10;
  record.creepPerSheet = 20;
  BookletTestJobOptions options;
  options.pages = 12;
  const RunOutcome run = Impose(BookletTestJob(options), record);
  ASSERT_EQ(run.result, 12);
  // Twelve pages make three sheets. The gutter goes from 10 to 14, and the 4 added is twice the
  // innermost sheet's shift of 2 expected below.
  EXPECT_EQ(Count(run.output, " 0 0 14 0 false false 2 Z5DBMi"), 1U);
  std::vector<unsigned> shifts;
  // Only drawn pagelets pass true. Twelve pages fill all twelve slots, so no shift is missed.
  const std::regex placement(R"(true (\d+) Z5DBMps)");
  for (auto it = std::sregex_iterator(run.output.begin(), run.output.end(), placement); it != std::sregex_iterator();
       ++it) {
    shifts.push_back(std::stoul((*it)[1]));
  }
  // The four pagelets of a sheet share one shift: 0 on the outer sheet, then 1, then 2.
  EXPECT_EQ(shifts, (std::vector<unsigned>{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}));
}

TEST(BookletRespool, DriverCollationRepeatsEverySlot) {
  BookletJobRecord record = BookletTestRecord(true);
  record.copies = 3;
  record.driverCollates = TRUE;
  BookletTestJobOptions options;
  options.pages = 3;
  const RunOutcome run = Impose(BookletTestJob(options), record);
  ASSERT_EQ(run.result, 3);
  // Three pages take the four slots 4 1 2 3, and slot page 4 is blank, so one set reads 0 1 2 3.
  // The driver writes that whole set once for each of the three copies.
  EXPECT_EQ(Pagelets(run.output), (std::vector<unsigned>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}));
  // The sheet set-up call is repeated at the start of every set and still carries the full copy
  // count of 3; the trailer below comes only once.
  EXPECT_EQ(Count(run.output, "3 0 0 612 792 0 0 0 0 0 false false 2 Z5DBMi"), 3U);
  EXPECT_EQ(Count(run.output, "%%Trailer"), 1U);
}

TEST(BookletRespool, RightToLeftSwapsEachSide) {
  BookletJobRecord record = BookletTestRecord(true);
  record.rightToLeft = TRUE;
  BookletTestJobOptions options;
  options.pages = 8;
  const RunOutcome run = Impose(BookletTestJob(options), record);
  EXPECT_EQ(Pagelets(run.output), (std::vector<unsigned>{1, 8, 7, 2, 3, 6, 5, 4}));
}

TEST(BookletRespool, SheetSizeFromTheRecordWhenTheDocumentDeclaresNoneOrIsNotAsked) {
  BookletTestJobOptions none;
  // A width of 0 makes a job that declares no page size, so the sheet has to take its size from
  // the record.
  none.width = 0;
  BookletJobRecord record = BookletTestRecord(true);
  record.sheetWidth = 842;
  record.sheetHeight = 1191;
  RunOutcome run = Impose(BookletTestJob(none), record);
  EXPECT_EQ(Count(run.output, "1 0 0 842 1191 0"), 1U);
  // Without a document size no pagelet sets a page size.
  EXPECT_EQ(Count(run.output, "%%QLVPageletSetup\n<< /PageSize"), 0U);
  EXPECT_EQ(Count(run.output, "%%BeginPageSetup\r\ntrue 0 Z5DBMps\n\n"), 4U);

  // This job does declare a size, but the record says not to use it, so the call must carry the
  // record's size again.
  record.useDocumentPageSize = FALSE;
  run = Impose(BookletTestJob({}), record);
  EXPECT_EQ(Count(run.output, "1 0 0 842 1191 0"), 1U);
}

std::string EcoJob(unsigned pages, const std::string& viewing) {
  BookletTestJobOptions options;
  options.pages = pages;
  std::string job = BookletTestJob(options);
  // Puts both orientation comments into the header, ahead of the title. The job must contain
  // "%%Title": if it is not found, insert throws std::out_of_range.
  job.insert(job.find("%%Title"), "%%OID_ATT_CONTENT_ORIENTATION OID_VAL_CONTENT_ORIENTATION_PORTRAIT;\r\n" +
                                      std::string("%%ViewingOrientation: ") + viewing + "\r\n");
  return job;
}

TEST(BookletRespool, EcoTwoUpUndoneBelowTheThreshold) {
  struct Case {
    DWORD duplex;
    LONG threshold;
    unsigned pages;
    bool undone;
  };
  // The 2-up is undone only when the job has fewer pages than the threshold. With a threshold of
  // 2, one page is undone and two pages are kept, so a job exactly at the threshold stays 2-up.
  const Case cases[] = {{1, 2, 1, true}, {1, 2, 2, false}, {2, 3, 2, true}, {2, 3, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "duplex " << c.duplex << ", " << c.pages << " pages");
    BookletJobRecord record = BookletTestRecord(false);
    record.duplexMode = c.duplex;
    record.zozuzThreshold = c.threshold;
    const std::string input = EcoJob(c.pages, "0 -1 1 0");
    const RunOutcome run = Impose(input, record);
    ASSERT_EQ(run.result, static_cast<LONG>(c.pages));
    const std::string undo =
        "%QlvZozuzNup\r\n/definenup{pop pop pop pop pop pop}def\r\n/startnup{pop pop}def\r\n/finalpage{}def\r\n"
        "/qelvo$ZozuzNupUndone true def\r\n%%Page: 1 1\r\n";
    // A kept job still gets the marker, but only with the flag set to false; the 2-up operators
    // are not redefined.
    const std::string kept = "%QlvZozuzNup\r\n/qelvo$ZozuzNupUndone false def\r\n%%Page: 1 1\r\n";
    EXPECT_EQ(Count(run.output, c.undone ? undo : kept), 1U);
    // Undoing the 2-up also turns the header back: portrait becomes landscape and the matrix 0 -1
    // 1 0 becomes 1 0 0 1. A kept job has neither change.
    EXPECT_EQ(Count(run.output, "OID_VAL_CONTENT_ORIENTATION_LANDSCAPE;\r\n"), c.undone ? 1U : 0U);
    EXPECT_EQ(Count(run.output, "%%ViewingOrientation: 1 0 0 1\r\n"), c.undone ? 1U : 0U);
    EXPECT_EQ(Count(run.output, "%%BeginPageSetup"), c.pages);
    EXPECT_EQ(Count(run.output, "%%Trailer\n%%Pages"), 1U);
  }
}

TEST(BookletRespool, EcoViewingOrientationTurnedBack) {
  struct Case {
    const char* matrix;
    const char* written;
  };
  // The first three matrices each move on by a quarter turn: 0 -1 1 0 to 1 0 0 1, that one to 0 1
  // -1 0, and -1 0 0 -1 to 0 -1 1 0. The matrix 0 1 -1 0 and text that is no matrix are copied as
  // they are.
  const Case cases[] = {{"0 -1 1 0", "1 0 0 1"}, {"1 0 0 1", "0 1 -1 0"}, {"-1 0 0 -1", "0 -1 1 0"},
                        {"0 1 -1 0", "0 1 -1 0"}, {"x", "x"}};
  for (const Case& c : cases) {
    BookletJobRecord record = BookletTestRecord(false);
    // The header is rewritten only when the 2-up is undone, so this relies on the test record's
    // threshold being above one page.
    const RunOutcome run = Impose(EcoJob(1, c.matrix), record);
    EXPECT_EQ(Count(run.output, std::string("%%ViewingOrientation: ") + c.written + "\r\n"), 1U) << c.matrix;
  }
}

TEST(BookletRespool, EcoDuplexBlankSlotWritesNothing) {
  BookletJobRecord record = BookletTestRecord(false);
  // No page count is below 0, so the 2-up is kept and the pages pass through unchanged.
  record.zozuzThreshold = 0;
  BookletTestJobOptions options;
  options.pages = 3;
  const std::string input = BookletTestJob(options);
  const RunOutcome run = Impose(input, record);
  ASSERT_EQ(run.result, 3);
  // The job comes out as it went in, but for the marker and the page lines.
  std::string expected = input;
  expected.insert(expected.find("%%Page: 1 1"), "%QlvZozuzNup\r\n/qelvo$ZozuzNupUndone false def\r\n");
  // The 11 bytes replaced are "%%Trailer" with its CR LF; the engine writes that line itself, with
  // a bare LF.
  expected.replace(expected.find("%%Trailer\r\n"), 11, "%%Trailer\n");
  EXPECT_EQ(run.output, expected);
}

TEST(BookletRespool, SeparatorPageIsDropped) {
  BookletTestJobOptions options;
  options.pages = 2;
  const std::string job = BookletTestJob(options);
  const std::string separator =
      "%!PS-Adobe-3.0\n%%BeginProlog\n%%EndProlog\n%%Page: 1 1\n%%BeginPageSetup\n%%EndPageSetup\n(SEP) show\n"
      "showpage\n%!PS-Adobe-3.0 QLV Separator File End Job Begin\r\n";
  // The separator is a complete one-page document in front of the job, and its last line marks
  // where the real job begins. The output has to start there.
  const RunOutcome run = Impose(separator + job, BookletTestRecord(true));
  ASSERT_EQ(run.result, 2);
  EXPECT_EQ(run.output.substr(0, 16), job.substr(0, 16));
  EXPECT_EQ(Count(run.output, "SEP"), 0U);
  // Two pages in the four slots 4 1 2 3 give 0 1 2 0. Had the separator's page been counted, there
  // would be three drawn pagelets.
  EXPECT_EQ(Pagelets(run.output), (std::vector<unsigned>{0, 1, 2, 0}));
}

TEST(BookletRespool, BinderFileImposesTheEmbeddedDocument) {
  BookletTestJobOptions inner;
  inner.pages = 3;
  const std::string input =
      "%!PS-Adobe-3.0\r\n%%BeginProlog\r\n/outerprolog 1 def\r\n%%EndProlog\r\n%%BeginSetup\r\n/outersetup 1 def\r\n"
      "%%EndSetup\r\n%%Page: 1 1\r\n%%BeginPageSetup\r\n%%EndPageSetup\r\n%%BeginDocument: inner.ps\r\n" +
      BookletTestJob(inner) + "%%EndDocument\r\nshowpage\r\n%%Trailer\r\n%%EOF\r\n";
  const RunOutcome run = Impose(input, BookletTestRecord(true));
  // Only the three embedded pages count, not the outer page that wraps them.
  ASSERT_EQ(run.result, 3);
  EXPECT_EQ(Count(run.output, "outerprolog"), 0U);
  EXPECT_EQ(Count(run.output, "outersetup"), 0U);
  // The outer document has a prolog too, so a count of one shows that only the embedded one is
  // copied, with the procedure set placed in it once.
  EXPECT_EQ(Count(run.output, "%%BeginProlog"), 1U);
  EXPECT_EQ(Count(run.output, "%%QLV Z5DBMIncluded"), 1U);
  EXPECT_EQ(Pagelets(run.output), (std::vector<unsigned>{0, 1, 2, 3}));
}

TEST(BookletRespool, TwoTrailersEndTheOutputAfterTheLastPage) {
  BookletTestJobOptions options;
  options.pages = 2;
  std::string input = BookletTestJob(options);
  // The job already has a trailer, so this adds a second one right before the end of the file.
  input.insert(input.find("%%EOF"), "%%Trailer\r\n");
  const RunOutcome run = Impose(input, BookletTestRecord(true));
  ASSERT_EQ(run.result, 2);
  EXPECT_EQ(Count(run.output, "%%Trailer"), 0U);
  // With two pages the last of the four slots is blank, so the output stops after a blank pagelet,
  // which the engine writes with bare LFs.
  const std::string last = "%%EndPageSetup\n\nshowpage\n\n";
  EXPECT_EQ(run.output.substr(run.output.size() - last.size()), last);
}

TEST(BookletRespool, LongDscLinesAreCopiedAsData) {
  BookletTestJobOptions options;
  options.pages = 2;
  std::string input = BookletTestJob(options);
  // A page line too long to be one DSC line stays inside page 1.
  const std::string longLine = "%%Page: 9 9 " + std::string(300, 'z') + "\r\n";
  // The line has 314 bytes with its end, over the 256 that a DSC line may have. Had it been taken
  // as a page line, page 1 would be cut in two and the run would answer 3.
  input.insert(input.find("/Helvetica"), longLine);
  const RunOutcome run = Impose(input, BookletTestRecord(true));
  ASSERT_EQ(run.result, 2);
  EXPECT_EQ(Count(run.output, longLine + "/Helvetica findfont 72 scalefont setfont 200 360 moveto (P1)"), 1U);
  EXPECT_EQ(Pagelets(run.output), (std::vector<unsigned>{0, 1, 2, 0}));
}

TEST(BookletRespool, NothingWrittenForAJobWithoutPagesOrProcessedBefore) {
  BookletTestJobOptions options;
  options.pages = 0;
  RunOutcome run = Impose(BookletTestJob(options), BookletTestRecord(true));
  EXPECT_EQ(run.result, 0);
  // No output file may exist at all, so the page count has to be known before the output is
  // created.
  EXPECT_FALSE(run.written);

  const RunOutcome first = Impose(BookletTestJob({}), BookletTestRecord(true));
  // Feeds the engine its own output. It must recognise the earlier run and refuse before it
  // creates a file, or the job would be imposed twice.
  run = Impose(first.output, BookletTestRecord(true));
  EXPECT_EQ(run.result, BOOKLET_E_ALREADY_PROCESSED);
  EXPECT_FALSE(run.written);
}

}  // namespace
