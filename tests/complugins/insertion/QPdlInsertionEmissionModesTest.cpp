// The pages on which a record of each emission mode is written over a run
// of pages, as the command dispatcher drives the list: the first update at
// the start of the stream (page 0), then at BEGINPAGESETUP of each page an
// update where the run has one, and the records due there. The expected
// pages were worked out by hand from the modes' rules.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/PrinterPluginModel.h"
#include "tests/complugins/insertion/InsertionListDriver.h"
#include "tests/support/ReportRecorder.h"

namespace {

using insertiontest::Drain;
using insertiontest::Record;
using insertiontest::Update;

struct PageRun {
  const char* name;
  DWORD pagesPerSheet;
  bool duplex;
  DWORD lastPage;
  // Page -> the record's bytes in an update at that page's BEGINPAGESETUP,
  // before its records are taken; page 0 is the first update.
  std::map<DWORD, std::string> updates;
  // Mode (1 to 15) -> the pages on which the record is written.
  std::map<DWORD, std::vector<DWORD>> written;
};

// The pages on which a record of the mode, at BEGINPAGESETUP, is written in
// the run (a page twice when it is written twice there).
std::vector<DWORD> PagesWritten(const PageRun& run, DWORD mode) {
  QPdlInsertionData list;
  list.SetPagesPerSheetAndDuplex(run.pagesPerSheet, run.duplex);
  std::vector<DWORD> pages;
  for (DWORD page = 0; page <= run.lastPage; ++page) {
    auto update = run.updates.find(page);
    if (update != run.updates.end()) {
      Update(list, {Record(100, update->second, PSINJECT_BEGINPAGESETUP, mode)});
    }
    if (page == 0) continue;  // the start of the stream: nothing due at page setup
    for (const std::string& bytes : Drain(list, PSINJECT_BEGINPAGESETUP, page)) {
      (void)bytes;
      pages.push_back(page);
    }
  }
  return pages;
}

const PageRun kRuns[] = {
    {"one page per sheet, the same bytes again at pages 1 and 4",
     1,
     false,
     5,
     {{0, "a"}, {1, "a"}, {4, "a"}},
     {{1, {1}},
      {2, {1, 4}},
      {3, {1}},
      {4, {1}},
      {5, {4}},
      {6, {4}},
      {7, {1, 2, 3, 4, 5}},
      {8, {1, 2, 3, 4, 5}},
      {9, {1}},
      {10, {2, 3, 4, 5}},
      {11, {2, 3, 5}},
      {12, {2, 3, 5}},
      {13, {2, 4}},
      {14, {3, 4}},
      {15, {1}}}},
    {"one page per sheet, new bytes at page 3",
     1,
     false,
     5,
     {{0, "a"}, {3, "b"}},
     {{1, {1}},
      {2, {1, 3}},
      {3, {1, 3}},
      {4, {1, 3}},
      {5, {3}},
      {6, {3}},
      {7, {1, 2, 3, 4, 5}},
      {8, {1, 2, 3, 4, 5}},
      {9, {1}},
      {10, {2, 3, 4, 5}},
      {11, {2, 4, 5}},
      {12, {2, 4, 5}},
      {13, {2, 3}},
      {14, {3}},
      {15, {1, 3}}}},
    {"two pages per sheet, duplex",
     2,
     true,
     10,
     {{0, "a"}},
     {{1, {1}},
      {2, {1}},
      {3, {1}},
      {4, {1}},
      {5, {}},
      {6, {}},
      {7, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {8, {1, 5, 9}},
      {9, {1}},
      {10, {2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {11, {3, 5, 7, 9}},
      {12, {5, 9}},
      {13, {2}},
      {14, {3}},
      {15, {1}}}},
    {"two pages per sheet, simplex",
     2,
     false,
     6,
     {{0, "a"}},
     {{7, {1, 2, 3, 4, 5, 6}}, {8, {1, 3, 5}}, {9, {1}}, {10, {2, 3, 4, 5, 6}}, {11, {3, 5}}, {12, {3, 5}}}},
    {"one page per sheet, duplex",
     1,
     true,
     6,
     {{0, "a"}},
     {{8, {1, 3, 5}}, {11, {2, 3, 4, 5, 6}}, {12, {3, 5}}}},
    {"two pages per sheet, duplex, new bytes at page 5",
     2,
     true,
     10,
     {{0, "a"}, {5, "b"}},
     {{8, {1, 5, 9}}, {11, {3, 7, 9}}, {12, {9}}, {13, {2, 5}}, {14, {3, 5}}, {15, {1, 5}}}},
};

TEST(QPdlInsertionEmissionModes, EachModeIsWrittenOnItsPages) {
  // A mode-8 record refuses updates with a report; the reports stay here.
  testsupport::ReportRecorder recorder;
  for (const PageRun& run : kRuns) {
    for (const auto& [mode, pages] : run.written) {
      EXPECT_EQ(PagesWritten(run, mode), pages) << run.name << ", mode " << mode;
    }
  }
}

TEST(QPdlInsertionEmissionModes, AnUpdatedRecordIsWrittenWithItsNewBytes) {
  for (DWORD mode : {2u, 3u, 4u, 15u}) {
    QPdlInsertionData list;
    Update(list, {Record(100, "old", PSINJECT_BEGINPAGESETUP, mode)});
    EXPECT_EQ(Drain(list, PSINJECT_BEGINPAGESETUP, 1), std::vector<std::string>{"old"}) << mode;
    Update(list, {Record(100, "new", PSINJECT_BEGINPAGESETUP, mode)});
    // Re-armed by the change, and written again on the same page but for
    // mode 15, which waits for the next page.
    const DWORD page = mode == 15 ? 2 : 1;
    EXPECT_EQ(Drain(list, PSINJECT_BEGINPAGESETUP, page), std::vector<std::string>{"new"}) << mode;
  }
  // Mode 1 takes the new bytes but is not written again.
  QPdlInsertionData list;
  Update(list, {Record(100, "old", PSINJECT_BEGINPAGESETUP, 1), Record(101, "x", PSINJECT_BEGINPAGESETUP, 1)});
  Drain(list, PSINJECT_BEGINPAGESETUP, 1);
  Update(list, {Record(100, "new", PSINJECT_BEGINPAGESETUP, 1)});
  EXPECT_TRUE(Drain(list, PSINJECT_BEGINPAGESETUP, 2).empty());
  list.ResetForNextDocument();
  EXPECT_TRUE(Drain(list, PSINJECT_BEGINPAGESETUP, 1).empty());
}

TEST(QPdlInsertionEmissionModes, PointsOfTheSystemsOwnAreDueAtTheirIndices) {
  QPdlInsertionData list;
  Update(list, {Record(1, "setup", PDL_POINT_SETUP_AND_PAGE_SETUP, PDL_EMIT_ONCE),
                Record(2, "every", PDL_POINT_SETUP_AND_PAGE_SETUP, PDL_EMIT_EVERY_PAGE),
                Record(3, "resources", PDL_POINT_DOC_RESOURCES_OR_ORIENTATION, PDL_EMIT_ONCE_REARMED_BY_CHANGE),
                Record(4, "pjl", PDL_POINT_PJL_HEADER, PDL_EMIT_ONCE),
                Record(5, "stream", PSINJECT_BEGINSTREAM, PDL_EMIT_ONCE)});
  // 5002 is written only when asked for by its own number.
  EXPECT_EQ(Drain(list, PSINJECT_BEGINSTREAM, 0), std::vector<std::string>{"stream"});
  EXPECT_EQ(Drain(list, PDL_POINT_PJL_HEADER, 0), std::vector<std::string>{"pjl"});
  // 5003 at whichever of DOCNEEDEDRES and ORIENTATION comes first.
  EXPECT_EQ(Drain(list, PSINJECT_DOCNEEDEDRES, 0), std::vector<std::string>{"resources"});
  EXPECT_TRUE(Drain(list, PSINJECT_ORIENTATION, 0).empty());
  // 5001 at BEGINSETUP and at BEGINPAGESETUP: once under mode 1, at the
  // first; under mode 7 once per page, and page 0 (before the first page)
  // is where the record starts.
  EXPECT_EQ(Drain(list, PSINJECT_BEGINSETUP, 0), std::vector<std::string>{"setup"});
  EXPECT_EQ(Drain(list, PSINJECT_BEGINPAGESETUP, 1), std::vector<std::string>{"every"});
  EXPECT_TRUE(Drain(list, PSINJECT_BEGINPAGESETUP, 1).empty());
  EXPECT_TRUE(Drain(list, PSINJECT_ENDPAGESETUP, 1).empty());
}

TEST(QPdlInsertionEmissionModes, FirstPageModeIsWrittenOnceHoweverOftenPage1IsVisited) {
  QPdlInsertionData list;
  Update(list, {Record(1, "first", PSINJECT_BEGINPAGESETUP, PDL_EMIT_FIRST_PAGE)});
  EXPECT_EQ(Drain(list, PSINJECT_BEGINPAGESETUP, 1).size(), 1u);
  EXPECT_TRUE(Drain(list, PSINJECT_BEGINPAGESETUP, 1).empty());
  Update(list, {Record(1, "first", PSINJECT_BEGINPAGESETUP, PDL_EMIT_FIRST_PAGE)});
  EXPECT_TRUE(Drain(list, PSINJECT_BEGINPAGESETUP, 1).empty());
}

TEST(QPdlInsertionEmissionModes, RecordsComeInListOrder) {
  QPdlInsertionData list;
  Update(list, {Record(3, "c", PSINJECT_ENDSTREAM, PDL_EMIT_ONCE), Record(1, "a", PSINJECT_ENDSTREAM, PDL_EMIT_ONCE),
                Record(2, "b", PSINJECT_ENDSTREAM, PDL_EMIT_ONCE)});
  EXPECT_EQ(Drain(list, PSINJECT_ENDSTREAM, 3), (std::vector<std::string>{"c", "a", "b"}));
}

}  // namespace
