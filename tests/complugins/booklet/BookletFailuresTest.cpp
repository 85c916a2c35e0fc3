// Every open, read, seek, tell, write and allocation of a run made to fail
// in turn: each answers its code, closes and releases what it took, and
// never touches the input.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "complugins/booklet/BookletPasses.h"
#include "tests/support/BookletTestFiles.h"
#include "tests/support/BookletTestJobs.h"
#include "tests/support/TestFiles.h"

namespace {

using testsupport::BookletCall;
using testsupport::BookletTestJob;
using testsupport::BookletTestJobOptions;
using testsupport::BookletTestRecord;
using testsupport::MemoryBookletFiles;

// The expected table and the clean-run check both build on this count. Five pages need eight
// slots, so the runs below cover drawn pages as well as blank slots.
constexpr unsigned kPages = 5;

std::string Input() {
  BookletTestJobOptions options;
  options.pages = kPages;
  return BookletTestJob(options);
}

// Counts the calls of one kind in a run without faults, which gives the callers the upper limit
// for `nth`. The check on the result makes sure the count comes from a run that got to its end; a
// run that stopped early would leave later calls untested.
unsigned CleanCalls(BookletCall call, const std::string& input) {
  MemoryBookletFiles files;
  files.files[testsupport::kBookletTestInput] = input;
  BookletJobRecord record = BookletTestRecord(true);
  EXPECT_EQ(xProcessBookletJob(&record, files), static_cast<LONG>(kPages));
  return files.Calls(call);
}

// Runs with the `nth` call of the kind failing; the run's answer.
LONG RunFailing(BookletCall call, unsigned nth, const std::string& input,
                const std::function<void(MemoryBookletFiles&)>& more = {}) {
  MemoryBookletFiles files;
  files.files[testsupport::kBookletTestInput] = input;
  // Calls are counted from 1, so `nth` 0 matches no call. Tests that pass 0 leave the fault to
  // `more` alone.
  files.FailCall(call, nth);
  // Has to come before the run starts, since `more` arms faults or limits on this run's own file
  // set.
  if (more) more(files);
  BookletJobRecord record = BookletTestRecord(true);
  const LONG result = xProcessBookletJob(&record, files);
  // These four checks hold for whichever call failed, so every test that goes through here also
  // tests the clean-up: input unchanged, no handle open, no block held, and no closed output
  // handle left behind in the record.
  EXPECT_EQ(files.files[testsupport::kBookletTestInput], input);
  EXPECT_EQ(files.OpenHandles(), 0U);
  EXPECT_EQ(files.LiveBlocks(), 0U);
  EXPECT_EQ(record.outputFile, INVALID_HANDLE_VALUE);
  return result;
}

TEST(BookletFailures, EachCallInTurnAnswersItsCode) {
  const std::string input = Input();
  // The limit of two scan reads in the table depends on this. A job larger than one block would
  // take more reads to scan, and the third read would no longer belong to the copier.
  ASSERT_LT(input.size(), BOOKLET_BLOCK_BYTES);
  // The scan reads the job in one block and finds its end with a second
  // read; 5 pages take 5 page seeks (3 slots are blank) and one to the
  // trailer.
  const std::map<BookletCall, std::function<LONG(unsigned)>> expected = {
      {BookletCall::Allocate,
       [](unsigned nth) {
         // Allocations 1 to 3 belong to the entry, the 4th is the scan's line buffer and the next
         // is the respool's. This holds for a small job only: with 150 pages, allocations 5 and 6
         // grow the scan's tables instead, as TableGrowth shows.
         return nth <= 3 ? BOOKLET_E_NO_MEMORY
                         : nth == 4 ? BOOKLET_E_SCAN_NO_LINE_BUFFER : BOOKLET_E_RESPOOL_NO_LINE_BUFFER;
       }},
      {BookletCall::OpenInput, [](unsigned nth) { return nth == 1 ? BOOKLET_E_SCAN_OPEN : BOOKLET_E_RESPOOL_OPEN; }},
      {BookletCall::CreateOutput, [](unsigned) { return BOOKLET_E_RESPOOL_CREATE; }},
      {BookletCall::Read, [](unsigned nth) { return nth <= 2 ? BOOKLET_E_SCAN_READ : BOOKLET_E_COPIER_READ; }},
      {BookletCall::Tell,
       [](unsigned nth) { return nth <= kPages ? BOOKLET_E_SCAN_PAGE_POSITION : BOOKLET_E_SCAN_TRAILER_POSITION; }},
      {BookletCall::Seek,
       [](unsigned nth) { return nth <= kPages ? BOOKLET_E_PAGE_SEEK : BOOKLET_E_RESPOOL_TRAILER_SEEK; }},
  };
  // Write and SeekToEnd are left out of the table and have tests of their own: one of the writes
  // answers a different code, and the end seek is tested with a job that has no trailer.
  for (const auto& [call, code] : expected) {
    const unsigned calls = CleanCalls(call, input);
    // Without this, a kind of call that the run does not make would pass with nothing checked.
    ASSERT_GT(calls, 0U);
    for (unsigned nth = 1; nth <= calls; ++nth) {
      EXPECT_EQ(RunFailing(call, nth, input), code(nth)) << "call kind " << static_cast<int>(call) << ", nth " << nth;
    }
  }
}

// Every write is tried twice, once failing outright and once writing fewer bytes than asked,
// because the two must answer different codes. The write of the procedure set is the exception and
// has its own code.
TEST(BookletFailures, EveryWriteFailureEndsTheRun) {
  const std::string input = Input();
  const unsigned writes = CleanCalls(BookletCall::Write, input);
  unsigned procset = 0;
  for (unsigned nth = 1; nth <= writes; ++nth) {
    const LONG failed = RunFailing(BookletCall::Write, nth, input);
    if (failed == BOOKLET_E_RESPOOL_PROCSET) {
      ++procset;
    } else {
      EXPECT_EQ(failed, BOOKLET_E_WRITE_FAILED) << "write " << nth;
    }
    // Allocate with 0 makes no allocation fail; the short write armed in the callback is the only
    // fault of this run.
    const LONG shortened = RunFailing(BookletCall::Allocate, 0, input, [nth](MemoryBookletFiles& files) {
      files.ShortWriteAt(nth);
    });
    // The procedure set's code is accepted for a short write too, but only the failing runs above
    // add to `procset`, so the final count of 1 is not doubled.
    if (shortened != BOOKLET_E_RESPOOL_PROCSET) {
      EXPECT_EQ(shortened, BOOKLET_E_WRITE_SHORT) << "write " << nth;
    }
  }
  EXPECT_EQ(procset, 1U) << "the procedure set is written once";
}

TEST(BookletFailures, JobWithoutTrailerAndItsEndSeek) {
  BookletTestJobOptions options;
  options.pages = kPages;
  // With no trailer to seek to, the respool goes to the end of the input instead, which is the
  // only way these tests reach the end seek.
  options.trailer = false;
  const std::string input = BookletTestJob(options);
  EXPECT_EQ(RunFailing(BookletCall::SeekToEnd, 1, input), BOOKLET_E_RESPOOL_END_SEEK);
}

TEST(BookletFailures, TableGrowth) {
  BookletTestJobOptions options;
  // Enough pages to outgrow the tables' first size. With five pages the 5th allocation would be
  // the respool's line buffer and answer another code.
  options.pages = 150;
  const std::string input = BookletTestJob(options);
  // Allocations 1 to 4 are the entry's and the scan's line buffer; 5 and 6
  // grow the offsets and the sizes.
  EXPECT_EQ(RunFailing(BookletCall::Allocate, 5, input), BOOKLET_E_SCAN_SETUP);
  EXPECT_EQ(RunFailing(BookletCall::Allocate, 6, input), BOOKLET_E_SCAN_SIZES_GROW);
}

TEST(BookletFailures, SeparatorAndBinderReads) {
  const std::string separator = "%!PS-Adobe-3.0 QLV Separator File End Job Begin\r\n";
  const std::string withSeparator = separator + Input();
  // Reads: two in the scan, then the separator's.
  EXPECT_EQ(RunFailing(BookletCall::Read, 3, withSeparator), BOOKLET_E_RESPOOL_SEPARATOR);

  // Page 1 of the outer document embeds another one. Unlike the binder job that succeeds in the
  // respool tests, the embedded document has no "%%BeginProlog" of its own, and the run must
  // answer the binder code.
  const std::string binder =
      "%!PS-Adobe-3.0\r\n%%BeginProlog\r\n%%EndProlog\r\n%%Page: 1 1\r\n%%BeginPageSetup\r\n%%EndPageSetup\r\n"
      "%%BeginDocument: inner.ps\r\n%!PS-Adobe-3.0\r\n%%Page: 1 1\r\n%%BeginPageSetup\r\n%%EndPageSetup\r\n"
      "%%EndDocument\r\n";
  MemoryBookletFiles files;
  files.files[testsupport::kBookletTestInput] = binder;
  BookletJobRecord record = BookletTestRecord(true);
  EXPECT_EQ(xProcessBookletJob(&record, files), BOOKLET_E_RESPOOL_BINDER);
}

TEST(BookletFailures, MissingProcedureSet) {
  MemoryBookletFiles files;
  files.files[testsupport::kBookletTestInput] = Input();
  BookletJobRecord record = BookletTestRecord(true);
  // No procedure set is found under this id. The answer is the same code as for a procedure set
  // that cannot be written.
  record.procsetResourceId = 107;
  EXPECT_EQ(xProcessBookletJob(&record, files), BOOKLET_E_RESPOOL_PROCSET);
}

TEST(BookletFailures, DiskFullOnTheSecondOfThreeSheets) {
  BookletTestJobOptions options;
  options.pages = 12;
  const std::string input = BookletTestJob(options);
  MemoryBookletFiles clean;
  clean.files[testsupport::kBookletTestInput] = input;
  BookletJobRecord record = BookletTestRecord(true);
  ASSERT_EQ(xProcessBookletJob(&record, clean), 12);
  const std::string& imposed = clean.files[testsupport::kBookletTestOutput];
  // Twelve pages fill three sheets of two sides each, in the order 12 1, 2 11, 10 3, 4 9 and so
  // on. The third page line, labelled with page 10, therefore opens the second sheet.
  const size_t sheetTwo = imposed.find("%%Page: 10 3");
  ASSERT_NE(sheetTwo, std::string::npos);

  const LONG result = RunFailing(BookletCall::Allocate, 0, input, [&](MemoryBookletFiles& files) {
    // Room for the whole first sheet and 100 bytes of the second, so the disk fills up in the
    // middle of a sheet and not at a boundary.
    files.LimitWrittenBytes(sheetTwo + 100);
  });
  EXPECT_EQ(result, BOOKLET_E_WRITE_FAILED);
}

TEST(BookletFailures, RealFilesThroughThePlatform) {
  // The seed and the address of a local variable go into the name, which makes a clash with
  // another run's folder less likely.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("booklet-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                "-" + std::to_string(reinterpret_cast<std::uintptr_t>(&folder)));
  std::filesystem::create_directories(folder);
  const std::string input = Input();
  testsupport::WriteWholeFile(folder / "job.ps", input);
  // The record keeps bare pointers into these two strings, so they must outlive both runs that use
  // it.
  const std::u16string in = (folder / "job.ps").u16string();
  const std::u16string out = (folder / "imposed.ps").u16string();

  BookletJobRecord record = BookletTestRecord(true);
  record.inputPath = in.c_str();
  record.outputPath = out.c_str();
  EXPECT_EQ(xProcessBookletJob(&record), static_cast<LONG>(kPages));

  // The same job in memory gives the reference: equal bytes on disk show that the in-memory files
  // used by the other tests behave like the platform's.
  MemoryBookletFiles memory;
  memory.files[testsupport::kBookletTestInput] = input;
  BookletJobRecord inMemory = BookletTestRecord(true);
  ASSERT_EQ(xProcessBookletJob(&inMemory, memory), static_cast<LONG>(kPages));
  EXPECT_EQ(testsupport::ReadWholeFile(folder / "imposed.ps"), memory.files[testsupport::kBookletTestOutput]);
  EXPECT_EQ(testsupport::ReadWholeFile(folder / "job.ps"), input);

  record.inputPath = u"/nonexistent/booklet/job.ps";
  EXPECT_EQ(xProcessBookletJob(&record), BOOKLET_E_SCAN_OPEN);
  std::filesystem::remove_all(folder);
}

}  // namespace
