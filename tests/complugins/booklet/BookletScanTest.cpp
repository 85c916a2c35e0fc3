// The scan pass: pages, sizes, the trailer, separator pages, binder files
// and embedded documents, and what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "complugins/booklet/BookletPasses.h"
#include "tests/support/BookletTestFiles.h"
#include "tests/support/BookletTestJobs.h"

namespace {

using testsupport::MemoryBookletFiles;

// What a scan found: its result, the page table and the record's flags.
struct ScanOutcome {
  LONG result = 0;
  std::vector<LONGLONG> offsets;  // one per page, then the trailer entry
  std::vector<DWORD> sizes;       // one per page
  DWORD separatorLine = 0;
  BOOL binderFound = FALSE;
};

// Runs the scan alone over `input`, with the tables the entry would set up.
ScanOutcome Scan(const std::string& input) {
  // The tables live in the record, so the scan can swap them for larger ones. Everything after the
  // call therefore reads and frees them through the record instead of keeping the first pointers.
  MemoryBookletFiles files;
  files.files[testsupport::kBookletTestInput] = input;
  BookletJobRecord record = testsupport::BookletTestRecord(true);
  record.tableCapacity = BOOKLET_TABLE_STEP;
  record.blockState.block = static_cast<BYTE*>(files.Allocate(BOOKLET_BLOCK_BYTES));
  // One slot beyond the capacity, because the trailer's offset is stored after the last page's: 3
  // pages use entries 0 to 2, and entry 3 is the trailer.
  record.pageOffsets = static_cast<LONGLONG*>(files.Allocate((BOOKLET_TABLE_STEP + 1) * sizeof(LONGLONG)));
  record.pageSizes = static_cast<DWORD*>(files.Allocate((BOOKLET_TABLE_STEP + 1) * sizeof(DWORD)));
  ScanOutcome outcome;
  outcome.result = xScanFileForPages(&record, files);
  // A result of zero or below counts as no pages. The copies below then take one offset entry and
  // no sizes, so a refused job never leads to a read with a negative length.
  const LONG pages = outcome.result > 0 ? outcome.result : 0;
  outcome.offsets.assign(record.pageOffsets, record.pageOffsets + pages + 1);
  outcome.sizes.assign(record.pageSizes, record.pageSizes + pages);
  outcome.separatorLine = record.separatorLine;
  outcome.binderFound = record.binderFound;
  files.Release(record.blockState.block);
  files.Release(record.pageOffsets);
  files.Release(record.pageSizes);
  // Checked on each call, so each test here, refusals included, also proves that the scan closed
  // its handles and left no block besides the three released above.
  EXPECT_EQ(files.OpenHandles(), 0U);
  EXPECT_EQ(files.LiveBlocks(), 0U);
  return outcome;
}

// The setup text goes in directly before the end-of-setup line, so it must bring its own line end
// or it would merge with that keyword.
std::string Page(unsigned number, const std::string& setup = "") {
  const std::string n = std::to_string(number);
  return "%%Page: " + n + " " + n + "\n%%BeginPageSetup\n" + setup + "%%EndPageSetup\n(P" + n + ") show showpage\n";
}

// The pages stand between the document setup and the trailer. With the defaults the document size
// is 612 x 792 and one trailer line is followed by the end-of-file line.
std::string Job(const std::string& pages, const std::string& setup = "<< /PageSize [612 792] >> setpagedevice\n",
                const std::string& trailer = "%%Trailer\n%%EOF\n") {
  return "%!PS-Adobe-3.0\n%%BeginProlog\n/x 1 def\n%%EndProlog\n%%BeginSetup\n" + setup + "%%EndSetup\n" + pages +
         trailer;
}

// Width in the upper 16 bits, height in the lower 16: 612 x 792 is 612 * 65536 + 792 = 40108824. A
// height above 65535 would run into the width.
constexpr DWORD Size(DWORD width, DWORD height) { return width << 16 | height; }

// The text that the offset of page `index` (from 0) points at.
std::string At(const std::string& input, const ScanOutcome& outcome, size_t index, size_t length) {
  // The checked access makes a wrong index throw instead of reading past the copied table.
  return input.substr(static_cast<size_t>(outcome.offsets.at(index)), length);
}

TEST(BookletScan, PagesTheirSizesAndTheTrailer) {
  const std::string input = Job(Page(1) + Page(2, "<< /PageSize [842 595] >> setpagedevice\n") + Page(3));
  const ScanOutcome outcome = Scan(input);
  ASSERT_EQ(outcome.result, 3);
  // A page's offset points just past its page line, so the 17 characters found there are the
  // begin-setup keyword and its line end.
  for (size_t page = 0; page < 3; ++page) EXPECT_EQ(At(input, outcome, page, 17), "%%BeginPageSetup\n");
  // Entry 3 follows the same rule: it points past the trailer line, at the text that comes next.
  EXPECT_EQ(At(input, outcome, 3, 5), "%%EOF");
  // Page 1 keeps the document's size, page 3 repeats page 2's.
  EXPECT_EQ(outcome.sizes, (std::vector<DWORD>{Size(612, 792), Size(842, 595), Size(842, 595)}));
  // Line numbers start at 1, so 0 can stand for no separator.
  EXPECT_EQ(outcome.separatorLine, 0U);
  EXPECT_FALSE(outcome.binderFound);
}

TEST(BookletScan, SizesFromSetupsSkipInputSlotBlocksAndTheLastOneWins) {
  struct Case {
    const char* name;
    std::string documentSetup;
    std::string pageSetup;
    DWORD pageOne;
  };
  // A page's own size replaces the document's. Fractions are cut, not rounded: 841.9 gives 841.
  // Each number must fit the 16 bits it is packed into, so 65535 is kept and 65536 is not. A size
  // that can't be used leaves 0, the value for a page without a size.
  const Case cases[] = {
      {"document only", "<< /PageSize [595 842] >> setpagedevice\n", "", Size(595, 842)},
      {"page replaces document", "<< /PageSize [595 842] >> setpagedevice\n", "/PageSize [300 400]\n",
       Size(300, 400)},
      {"last of two wins", "<</PageSize [100 200]>>setpagedevice\n<</PageSize[ 595  842 ]>>setpagedevice\n", "",
       Size(595, 842)},
      {"input slot block skipped",
       "<</PageSize [595 842]>>setpagedevice\n%%BeginFeature: *QInputSlot Tray1\n<</PageSize [1 1]>>setpagedevice\n"
       "%%EndFeature\n",
       "", Size(595, 842)},
      {"fraction ignored", "/PageSize [595.3 841.9]\n", "", Size(595, 841)},
      {"too large counts as none", "<< /PageSize [99999999999 5] >> setpagedevice\n", "", 0},
      {"above 65535 counts as none", "<< /PageSize [65536 5] >> setpagedevice\n", "", 0},
      {"largest kept", "<< /PageSize [65535 5] >> setpagedevice\n", "", Size(65535, 5)},
      {"zero counts as none", "<< /PageSize [0 792] >> setpagedevice\n", "", 0},
      {"no closing bracket", "<< /PageSize [612 792 >> setpagedevice\n", "", 0},
      {"no bracket", "/PageSize 612 792\n", "", 0},
  };
  for (const Case& c : cases) {
    // The second page never has a size of its own; it is there so that the page count also shows
    // the odd setup text did not upset the scan.
    const ScanOutcome outcome = Scan(Job(Page(1, c.pageSetup) + Page(2), c.documentSetup));
    ASSERT_EQ(outcome.result, 2) << c.name;
    EXPECT_EQ(outcome.sizes[0], c.pageOne) << c.name;
  }
}

TEST(BookletScan, KeywordsAfterBlanksAndCtrlDAndPageLinesInAnyCase) {
  // Blanks and Ctrl-D stand before the header and the prolog and setup keywords, while the two
  // page lines start their lines and differ only in case. The size 500 x 600 is found only if the
  // indented setup lines are recognised.
  const std::string input =
      "\x04%!PS-Adobe-3.0\n \t%%BeginProlog\n%%EndProlog\n\x04 %%BeginSetup\n/PageSize [500 600]\n  %%EndSetup\n"
      "%%page: 1 1\n %%BeginPageSetup\n%%EndPageSetup\nshowpage\n%%PAGE: 2 2\n%%BeginPageSetup\n%%EndPageSetup\n"
      "%%Trailer\n";
  const ScanOutcome outcome = Scan(input);
  EXPECT_EQ(outcome.result, 2);
  EXPECT_EQ(outcome.sizes[0], Size(500, 600));
}

TEST(BookletScan, PageLinesTheCopierCannotSeeAreNotPages) {
  // A page line longer than one DSC line, or one that does not start its
  // line, stays part of the page before it.
  const std::string longLine = "%%Page: 2 2 " + std::string(300 - 13, 'x') + "\n";
  // Four page lines, two pages. The second line has 12 + 287 + 1 = 300 bytes and the third starts
  // with a blank, so only 1 and 4 count. The blank that is allowed before other keywords is not
  // allowed here.
  const std::string input = Job(Page(1) + longLine + "%%BeginPageSetup\n%%EndPageSetup\n" + " %%Page: 3 3\n" +
                                "%%BeginPageSetup\n%%EndPageSetup\n" + Page(4));
  const ScanOutcome outcome = Scan(input);
  ASSERT_EQ(outcome.result, 2);
  EXPECT_EQ(At(input, outcome, 1, 17), "%%BeginPageSetup\n");
  // The 12 characters before the offset are the page line itself, which shows that the second page
  // found is number 4 and not one of the two hidden ones.
  EXPECT_EQ(input.substr(static_cast<size_t>(outcome.offsets[1]) - 12, 12), "%%Page: 4 4\n");

  // 256 bytes with its line end is still one line.
  const std::string longest = "%%Page: 2 2 " + std::string(256 - 14, 'y') + "\r\n";
  // 12 + 242 + 2 = 256. Checking the sum here keeps the next expectation exactly on the limit if
  // the text is ever changed.
  ASSERT_EQ(longest.size(), 256U);
  EXPECT_EQ(Scan(Job(Page(1) + longest + "%%BeginPageSetup\n%%EndPageSetup\n")).result, 2);
}

TEST(BookletScan, APageCountsOnlyAfterThePreviousPageReachedItsSetup) {
  // Three page lines give two pages, because the first page never reaches a page setup before the
  // next page line arrives.
  const std::string input = Job("%%Page: 1 1\nno setup here\n" + Page(2) + Page(3));
  EXPECT_EQ(Scan(input).result, 2);
}

TEST(BookletScan, SeparatorPageBeforeTheJob) {
  const std::string separator =
      "%!PS-Adobe-3.0\n%%BeginProlog\n%%EndProlog\n%%Page: 1 1\n%%BeginPageSetup\n%%EndPageSetup\nshowpage\n"
      "%!PS-Adobe-3.0 QLV Separator File End Job Begin\r\n";
  const std::string input = separator + Job(Page(1) + Page(2));
  const ScanOutcome outcome = Scan(input);
  // The input has three page lines, but the one in front of the separator line belongs to the
  // separator and is left out.
  ASSERT_EQ(outcome.result, 2);
  EXPECT_EQ(outcome.separatorLine, 8U);
  EXPECT_EQ(At(input, outcome, 0, 17), "%%BeginPageSetup\n");
  EXPECT_GT(outcome.offsets[0], static_cast<LONGLONG>(separator.size()));

  // Only the first separator line counts.
  const ScanOutcome twice = Scan(separator + separator + Job(Page(1)));
  EXPECT_EQ(twice.separatorLine, 8U);
}

TEST(BookletScan, BinderFileTakesTheEmbeddedDocumentsPages) {
  const std::string embedded =
      "%%BeginDocument: inner.ps\n%!PS-Adobe-3.0\n%%BeginProlog\n%%EndProlog\n%%BeginSetup\n"
      "/PageSize [400 500]\n%%EndSetup\n" +
      Page(1) + Page(2) + Page(3) + "%%Trailer\n%%EndDocument\n";
  const std::string input = Job("%%Page: 1 1\n%%BeginPageSetup\n%%EndPageSetup\n" + embedded);
  const ScanOutcome outcome = Scan(input);
  // The outer page holds the embedded document and is not added to its three pages; adding it
  // would give 4.
  ASSERT_EQ(outcome.result, 3);
  EXPECT_TRUE(outcome.binderFound);
  EXPECT_EQ(input.substr(static_cast<size_t>(outcome.offsets[0]) - 12, 12), "%%Page: 1 1\n");
  // The outer page line has the same text as the inner first one, so only the position, past the
  // embedded document's name, tells which was taken.
  EXPECT_GT(outcome.offsets[0], static_cast<LONGLONG>(input.find("inner.ps")));
}

TEST(BookletScan, NestedEmbeddedDocumentsHideTheirPages) {
  const std::string input =
      Job(Page(1) + "%%BeginDocument: a.eps\n%%Creator: x\n%%BeginDocument: b.eps\n%%Page: 1 1\n%%EndDocument\n"
                    "%%Page: 2 2\n%%EndDocument\n" +
          Page(2) + "%%BeginDocument: c.eps\n%%Page: 9 9\n%%EndDocument\n" + Page(3));
  const ScanOutcome outcome = Scan(input);
  EXPECT_EQ(outcome.result, 3);
  EXPECT_FALSE(outcome.binderFound);
}

TEST(BookletScan, EmbeddedDocumentSetupGivesTheNextPagesSize) {
  const std::string input =
      Job(Page(1) + Page(2) +
          "%%BeginDocument: a.ps\n%!PS-Adobe-3.0\n%%BeginSetup\n/PageSize [300 300]\n%%EndSetup\n%%EndDocument\n" +
          Page(3));
  const ScanOutcome outcome = Scan(input);
  ASSERT_EQ(outcome.result, 3);
  EXPECT_FALSE(outcome.binderFound);
  // The embedded setup comes after page 2, so it changes page 3 only, which would otherwise have
  // kept 612 x 792.
  EXPECT_EQ(outcome.sizes[2], Size(300, 300));
}

TEST(BookletScan, TrailerEntry) {
  // The trailer entry stays 0 both without a trailer line and with two of them, so a reader must
  // take 0 as no usable trailer and not as a position.
  const ScanOutcome none = Scan(Job(Page(1), "", "%%EOF\n"));
  EXPECT_EQ(none.offsets[1], 0);
  const ScanOutcome two = Scan(Job(Page(1), "", "%%Trailer\n%%Trailer\n%%EOF\n"));
  EXPECT_EQ(two.offsets[1], 0);
}

TEST(BookletScan, ManyPagesGrowTheTable) {
  std::string pages;
  for (unsigned page = 1; page <= 250; ++page) pages += Page(page);
  const std::string input = Job(pages);
  const ScanOutcome outcome = Scan(input);
  ASSERT_EQ(outcome.result, 250);
  // The page number and line end just before each offset are compared: for page 250 that is the 4
  // characters "250" and a line end. This shows that entries written before the table grew were
  // carried over in order.
  for (size_t page = 0; page < 250; ++page) {
    ASSERT_EQ(input.substr(static_cast<size_t>(outcome.offsets[page]) - 1 - std::to_string(page + 1).size(),
                           std::to_string(page + 1).size() + 1),
              std::to_string(page + 1) + "\n");
  }
  // The trailer entry has to move with the table too; it is entry 250, right after the last page.
  EXPECT_EQ(At(input, outcome, 250, 5), "%%EOF");
  EXPECT_EQ(outcome.sizes[249], Size(612, 792));
}

TEST(BookletScan, RefusalsAndBrokenStructure) {
  struct Case {
    const char* name;
    std::string input;
    LONG result;
  };
  // Two kinds of refusal: 0 where no page is found or the header or prolog is absent, and a
  // separate code for a job that was already processed or a setup section that never ends.
  const Case cases[] = {
      {"no page", Job(""), 0},
      {"no header", "%%BeginProlog\n%%EndProlog\n" + Page(1), 0},
      {"no prolog", "%!PS-Adobe-3.0\n" + Page(1), 0},
      {"processed before", "%!PS-Adobe-3.0\n%%BeginProlog\n%%QLV Z5DBMIncluded\n" + Page(1),
       BOOKLET_E_ALREADY_PROCESSED},
      {"setup without end", "%!PS-Adobe-3.0\n%%BeginProlog\n%%BeginSetup\n" + Page(1), BOOKLET_E_SCAN_SETUP},
      {"page setup without end", Job("%%Page: 1 1\n%%BeginPageSetup\nshowpage\n"), BOOKLET_E_SCAN_PAGE_SETUP},
      {"embedded setup without end",
       Job(Page(1) + Page(2) + "%%BeginDocument: x\n%!PS-Adobe-3.0\n%%Page: 1 1\n"), BOOKLET_E_SCAN_EMBEDDED_SETUP},
      {"empty", "", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Scan(c.input).result, c.result) << c.name;
}

}  // namespace
