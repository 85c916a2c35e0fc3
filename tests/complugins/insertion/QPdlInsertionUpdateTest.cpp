// Merging the generators' records into the list, the re-arming when an
// update ends, the page-level question, the list's life across documents
// and ResetDC, and the coding errors of calls in the wrong state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PrinterPluginModel.h"
#include "tests/complugins/insertion/InsertionListDriver.h"
#include "tests/support/ReportRecorder.h"

namespace {

using insertiontest::Drain;
using insertiontest::Record;
using insertiontest::Update;
using Texts = std::vector<std::string>;

constexpr DWORD kPageSetup = PSINJECT_BEGINPAGESETUP;
// Start of the names under which the recorder files the list's reports; AssertionsOf appends the
// bare method name.
constexpr const char* kMethod = "QPdlInsertionData::";

std::size_t AssertionsOf(const testsupport::ReportRecorder& recorder, const std::string& method) {
  return recorder.AssertionsFrom(kMethod + method).size();
}

// The first update appends every record, so x and y both stay although they share feature 5 and
// the same point. Once the list is built, a record is matched by feature and point, and the first
// match takes the new bytes: z replaces x, while y keeps its place behind it.
TEST(QPdlInsertionUpdate, TheFirstBuildAppendsAndLaterUpdatesMergeIntoTheFirstOfAKey) {
  QPdlInsertionData list;
  list.StartUpdate();
  EXPECT_TRUE(list.AddOrUpdateItem(Record(5, "x", kPageSetup, 2)));
  EXPECT_TRUE(list.AddOrUpdateItem(Record(5, "y", kPageSetup, 2)));
  EXPECT_TRUE(list.AddOrUpdateItem(Record(0, "zero", kPageSetup, 2)));
  list.UpdateDone();
  EXPECT_EQ(Drain(list, kPageSetup, 1), (Texts{"x", "y", "zero"}));

  list.StartUpdate();
  EXPECT_TRUE(list.AddOrUpdateItem(Record(5, "z", kPageSetup, 2)));
  // A record of feature 0 is ignored once the list is built.
  EXPECT_FALSE(list.AddOrUpdateItem(Record(0, "other", kPageSetup, 2)));
  // The same feature at another point is another record.
  EXPECT_TRUE(list.AddOrUpdateItem(Record(5, "end", PSINJECT_ENDPAGESETUP, 2)));
  // The same bytes again: nothing changed.
  EXPECT_FALSE(list.AddOrUpdateItem(Record(5, "z", kPageSetup, 2)));
  list.UpdateDone();
  // The records y and zero are written again although this update left them as they were: mode 2
  // is re-armed by the update itself, not by a change.
  EXPECT_EQ(Drain(list, kPageSetup, 2), (Texts{"z", "y", "zero"}));
  EXPECT_EQ(Drain(list, PSINJECT_ENDPAGESETUP, 2), Texts{"end"});
}

// Both records are written on page 1, then updated. The mode-4 record comes back when any record
// of the list changed, the other one only when its own bytes did. So new bytes y bring back both,
// while new bytes b bring back the first record alone.
TEST(QPdlInsertionUpdate, AnyChangeReArmsModeFourRecords) {
  struct Case {
    const char* name;
    std::string modeFourBytes;
    std::string otherBytes;
    // What is due on page 2, after the second update; empty when neither record was re-armed.
    Texts written;
  } cases[] = {
      {"nothing changed", "a", "x", {}},
      {"another record changed", "a", "y", {"a", "y"}},
      {"its own bytes changed", "b", "x", {"b"}},
  };
  for (const Case& c : cases) {
    QPdlInsertionData list;
    Update(list, {Record(1, "a", kPageSetup, PDL_EMIT_ONCE_REARMED_BY_ANY_CHANGE),
                  Record(2, "x", kPageSetup, PDL_EMIT_ONCE_REARMED_BY_CHANGE)});
    EXPECT_EQ(Drain(list, kPageSetup, 1), (Texts{"a", "x"})) << c.name;
    Update(list, {Record(1, c.modeFourBytes, kPageSetup, PDL_EMIT_ONCE_REARMED_BY_ANY_CHANGE),
                  Record(2, c.otherBytes, kPageSetup, PDL_EMIT_ONCE_REARMED_BY_CHANGE)});
    EXPECT_EQ(Drain(list, kPageSetup, 2), c.written) << c.name;
  }
}

TEST(QPdlInsertionUpdate, AModeEightRecordCannotBeUpdated) {
  testsupport::ReportRecorder recorder;
  QPdlInsertionData list;
  Update(list, {Record(1, "sheet", kPageSetup, PDL_EMIT_EVERY_SHEET),
                Record(2, "any", kPageSetup, PDL_EMIT_ONCE_REARMED_BY_ANY_CHANGE)});
  EXPECT_EQ(Drain(list, kPageSetup, 1), (Texts{"sheet", "any"}));
  list.StartUpdate();
  // Refused and reported; the old record stays, and nothing changed, so the
  // mode-4 record is not armed again.
  EXPECT_FALSE(list.AddOrUpdateItem(Record(1, "new", kPageSetup, PDL_EMIT_EVERY_SHEET)));
  list.UpdateDone();
  EXPECT_EQ(AssertionsOf(recorder, "AddOrUpdateItem"), 1u);
  // The mode-8 record is due again because the list starts out with one page per sheet and no
  // duplex, so page 2 begins a new sheet.
  EXPECT_EQ(Drain(list, kPageSetup, 2), Texts{"sheet"});
}

TEST(QPdlInsertionUpdate, AChangedModeIsReportedAndThenFollowed) {
  testsupport::ReportRecorder recorder;
  QPdlInsertionData list;
  Update(list, {Record(1, "a", kPageSetup, PDL_EMIT_EVERY_PAGE)});
  EXPECT_EQ(Drain(list, kPageSetup, 1), Texts{"a"});
  list.StartUpdate();
  // The answer is false with unchanged bytes, yet the new mode is taken over, as the drains below
  // show.
  EXPECT_FALSE(list.AddOrUpdateItem(Record(1, "a", kPageSetup, PDL_EMIT_ONCE_REARMED_BY_EVERY_UPDATE)));
  list.UpdateDone();
  EXPECT_EQ(AssertionsOf(recorder, "AddOrUpdateItem"), 1u);
  // Now a mode-2 record: written once after the update, then not again.
  EXPECT_EQ(Drain(list, kPageSetup, 1), Texts{"a"});
  EXPECT_TRUE(Drain(list, kPageSetup, 2).empty());

  // Once written under mode 1 to 4 or 15, a record may change its mode
  // without a report.
  recorder.Clear();
  list.StartUpdate();
  EXPECT_TRUE(list.AddOrUpdateItem(Record(1, "b", kPageSetup, PDL_EMIT_EVERY_PAGE)));
  list.UpdateDone();
  // The record was last written under mode 2, so the move to every page passes without a report,
  // unlike the move away from every page above.
  EXPECT_EQ(AssertionsOf(recorder, "AddOrUpdateItem"), 0u);
  EXPECT_EQ(Drain(list, kPageSetup, 3), Texts{"b"});
}

// The modes 0 and 16 lie just outside the range 1 to 15. Each is reported once, but its record is
// still added and then behaves like one that is written a single time: due on page 1, gone on page
// 2.
TEST(QPdlInsertionUpdate, AModeOutOfRangeIsReportedAndWrittenOnce) {
  testsupport::ReportRecorder recorder;
  QPdlInsertionData list;
  Update(list, {Record(1, "zero", kPageSetup, 0), Record(2, "sixteen", kPageSetup, 16)});
  EXPECT_EQ(AssertionsOf(recorder, "AddOrUpdateItem"), 2u);
  EXPECT_EQ(Drain(list, kPageSetup, 1), (Texts{"zero", "sixteen"}));
  EXPECT_TRUE(Drain(list, kPageSetup, 2).empty());
}

// All three records belong to feature 7 and are written at page setup on page 1. InvalidateItem
// passes over the one at the page setup point, though it comes first in the list, and re-arms just
// one of the two at 5001.
TEST(QPdlInsertionUpdate, InvalidateItemReArmsTheFirstRecordOfAFeatureAtPoint5001) {
  testsupport::ReportRecorder recorder;
  QPdlInsertionData list;
  Update(list, {Record(7, "page", kPageSetup, PDL_EMIT_ONCE), Record(7, "first", PDL_POINT_SETUP_AND_PAGE_SETUP, 1),
                Record(7, "second", PDL_POINT_SETUP_AND_PAGE_SETUP, 1)});
  EXPECT_EQ(Drain(list, kPageSetup, 1), (Texts{"page", "first", "second"}));
  list.StartUpdate();
  EXPECT_TRUE(list.InvalidateItem(7));
  // No record has feature 8: the answer is false, and the one assertion counted below belongs to
  // this call.
  EXPECT_FALSE(list.InvalidateItem(8));
  list.UpdateDone();
  EXPECT_EQ(AssertionsOf(recorder, "InvalidateItem"), 1u);
  EXPECT_EQ(Drain(list, kPageSetup, 2), Texts{"first"});
}

// The feature, the point and whether the record still waits decide the answer for the ordinary
// features. Feature -1 follows another rule: in the last row its record was written on pages 1 and
// 2 and still counts as changed, whereas the feature 12 record written on page 1 does not.
TEST(QPdlInsertionUpdate, PageLevelAttributesAreThoseStillWaitingAtPageSetup) {
  struct Case {
    const char* name;
    LONG feature;
    DWORD point;
    DWORD mode;
    std::vector<DWORD> pagesLooked;  // page setups at which the list was asked before
    bool changed;
  } cases[] = {
      {"paper size at page setup", 12, kPageSetup, PDL_EMIT_ONCE_FROM_PAGE_2_KEPT, {}, true},
      {"media at 5001", 46, PDL_POINT_SETUP_AND_PAGE_SETUP, PDL_EMIT_ONCE_FROM_PAGE_2_KEPT, {}, true},
      {"feature 174", 174, kPageSetup, PDL_EMIT_ONCE_FROM_PAGE_2_KEPT, {}, true},
      {"feature 175", 175, kPageSetup, PDL_EMIT_ONCE_FROM_PAGE_2_KEPT, {}, true},
      {"feature 193", 193, kPageSetup, PDL_EMIT_ONCE_FROM_PAGE_2_KEPT, {}, true},
      {"written already", 12, kPageSetup, PDL_EMIT_ONCE_REARMED_BY_CHANGE, {1}, false},
      {"another feature", 13, kPageSetup, PDL_EMIT_ONCE_FROM_PAGE_2_KEPT, {}, false},
      {"another point", 12, PSINJECT_ENDPAGESETUP, PDL_EMIT_ONCE_FROM_PAGE_2_KEPT, {}, false},
      {"feature -1 not looked at yet", -1, kPageSetup, PDL_EMIT_ONCE_FROM_PAGE_2_KEPT, {}, true},
      {"feature -1 looked at on page 1", -1, kPageSetup, PDL_EMIT_ONCE_FROM_PAGE_2_KEPT, {1}, false},
      {"feature -1 last looked at on page 2", -1, kPageSetup, PDL_EMIT_EVERY_PAGE, {1, 2}, true},
  };
  for (const Case& c : cases) {
    QPdlInsertionData list;
    Update(list, {Record(c.feature, "r", c.point, c.mode)});
    // Drained only for its effect on the record's state; what comes out is not checked here.
    for (DWORD page : c.pagesLooked) Drain(list, kPageSetup, page);
    EXPECT_EQ(list.HavePageLevelAttributesChangedAtPageSetup(), c.changed) << c.name;
  }
}

// One list is taken through its states in turn: not built, updating, up to date, rebuild
// requested. The recorder is not cleared in between, so each count covers all calls of that method
// so far, and moving a step can change the counts after it.
TEST(QPdlInsertionUpdate, CallsInTheWrongStateAreCodingErrors) {
  testsupport::ReportRecorder recorder;
  QPdlInsertionData list;
  // Outside an update nothing can be added or invalidated.
  EXPECT_FALSE(list.AddOrUpdateItem(Record(1, "a", kPageSetup, 1)));
  EXPECT_FALSE(list.InvalidateItem(1));
  EXPECT_EQ(AssertionsOf(recorder, "AddOrUpdateItem"), 1u);
  EXPECT_EQ(AssertionsOf(recorder, "InvalidateItem"), 1u);
  EXPECT_EQ(list.GetState(), QPdlInsertionData::NOTBUILT);
  // Draining a list that was not built gives nothing but is no coding error: the count for
  // GetNextItemToEmit below is still 1, from the call made during the update.
  EXPECT_TRUE(Drain(list, kPageSetup, 1).empty());

  // During one nothing is handed out.
  list.StartUpdate();
  EXPECT_EQ(list.GetState(), QPdlInsertionData::UPDATINGLIST);
  EXPECT_TRUE(list.AddOrUpdateItem(Record(1, "a", kPageSetup, 1)));
  // Feature 9 marks the output record, so a refused call that wrote into it would show.
  PdlInsertion out = Record(9, "untouched", 1, 1);
  EXPECT_FALSE(list.GetNextItemToEmit(kPageSetup, out, 1));
  EXPECT_EQ(out.iFeatUniqueId, 9);
  EXPECT_FALSE(list.HavePageLevelAttributesChangedAtPageSetup());
  EXPECT_EQ(AssertionsOf(recorder, "GetNextItemToEmit"), 1u);
  EXPECT_EQ(AssertionsOf(recorder, "HavePageLevelAttributesChangedAtPageSetup"), 1u);
  list.UpdateDone();
  EXPECT_EQ(AssertionsOf(recorder, "UpdateDone"), 0u);

  // An UpdateDone without StartUpdate is reported and carried out.
  list.RequestRebuild();
  list.UpdateDone();
  EXPECT_EQ(AssertionsOf(recorder, "UpdateDone"), 1u);
  EXPECT_EQ(list.GetState(), QPdlInsertionData::UPTODATE);
  EXPECT_TRUE(list.IsInitialized());
  // Record 1 is still waiting, as no earlier drain handed it out, and the request for a rebuild
  // kept it in the list.
  EXPECT_EQ(Drain(list, kPageSetup, 1), Texts{"a"});
}

TEST(QPdlInsertionUpdate, EndDocEmptiesTheListAndKeepsThePageSizes) {
  QPdlInsertionData list;
  list.SetPagesPerSheetAndDuplex(4, true);
  ASSERT_TRUE(list.AddPageSizeCapture(2, Dimension(612, Dimension::UNITS_POINTS), Dimension(792, 9)));
  Update(list, {Record(1, "a", kPageSetup, PDL_EMIT_EVERY_PAGE)});
  list.ResetForNextDocument();
  EXPECT_EQ(list.GetState(), QPdlInsertionData::NOTBUILT);
  EXPECT_FALSE(list.IsInitialized());
  // The sheet layout does not outlast the document: 4 pages per sheet with duplex falls back to 1
  // without.
  EXPECT_EQ(list.GetPagesPerSheet(), 1u);
  EXPECT_FALSE(list.IsDuplex());
  EXPECT_TRUE(list.HasPageSizeCapture(2));
  EXPECT_TRUE(Drain(list, kPageSetup, 1).empty());
  // The next document builds the list afresh: records of a key are
  // appended again.
  list.StartUpdate();
  // A list that is already built refuses feature 0, so the answer true shows that this one is
  // being built for the first time again.
  EXPECT_TRUE(list.AddOrUpdateItem(Record(0, "b", kPageSetup, 1)));
  list.UpdateDone();
  EXPECT_EQ(Drain(list, kPageSetup, 1), Texts{"b"});
}

TEST(QPdlInsertionUpdate, ResetDcHandsTheRecordsToTheNewPdevForARebuild) {
  QPdlInsertionData oldList;
  QPdlInsertionData newList;
  oldList.SetPagesPerSheetAndDuplex(2, false);
  ASSERT_TRUE(oldList.AddPageSizeCapture(3, Dimension(100, Dimension::UNITS_MILLIMETERS),
                                         Dimension(200, Dimension::UNITS_MILLIMETERS)));
  Update(oldList, {Record(1, "a", kPageSetup, PDL_EMIT_ONCE), Record(2, "b", kPageSetup, PDL_EMIT_ONCE)});
  EXPECT_EQ(Drain(oldList, kPageSetup, 1), (Texts{"a", "b"}));

  newList.TakeOverRecordsFrom(oldList);
  EXPECT_EQ(newList.GetState(), QPdlInsertionData::REBUILDREQUESTED);
  // A list that waits for its rebuild still counts as initialized, so the next update merges by
  // key instead of appending.
  EXPECT_TRUE(newList.IsInitialized());
  EXPECT_EQ(oldList.GetState(), QPdlInsertionData::NOTBUILT);
  EXPECT_FALSE(oldList.IsInitialized());
  // The page sizes and the sheet layout stay with each list.
  EXPECT_FALSE(newList.HasPageSizeCapture(3));
  EXPECT_TRUE(oldList.HasPageSizeCapture(3));
  EXPECT_EQ(newList.GetPagesPerSheet(), 1u);
  // The records keep what they were: written already, merged by key.
  newList.StartUpdate();
  // Feature 2 matches the record taken over, which accepts the new bytes. Mode 1 is not re-armed
  // by a change, so nothing is due on page 2; had the record been appended as a new one, c would
  // be written there.
  EXPECT_TRUE(newList.AddOrUpdateItem(Record(2, "c", kPageSetup, PDL_EMIT_ONCE)));
  newList.UpdateDone();
  EXPECT_TRUE(Drain(newList, kPageSetup, 2).empty());
  EXPECT_TRUE(Drain(oldList, kPageSetup, 2).empty());
}

// A count of 0 is taken as 1. With duplex a sheet then holds two pages, so the every-sheet record
// is due on pages 1 and 3.
TEST(QPdlInsertionUpdate, PagesPerSheetIsNeverZero) {
  QPdlInsertionData list;
  list.SetPagesPerSheetAndDuplex(0, true);
  EXPECT_EQ(list.GetPagesPerSheet(), 1u);
  Update(list, {Record(1, "sheet", kPageSetup, PDL_EMIT_EVERY_SHEET)});
  EXPECT_EQ(Drain(list, kPageSetup, 1), Texts{"sheet"});
  EXPECT_EQ(Drain(list, kPageSetup, 3), Texts{"sheet"});
}

}  // namespace
