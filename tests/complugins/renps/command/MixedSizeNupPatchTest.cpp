// When the mixed-size N-up patch is due before a record of the page setup.
#include <gtest/gtest.h>

#include "complugins/insertion/QPdlInsertionData.h"
#include "complugins/renps/command/MixedSizeNupPatch.h"
#include "platform/PrinterPluginModel.h"

namespace {

// Checks, record by record, whether a patch object reports itself due before the record just taken
// from an insertion list. DueBeforeEach loads the records between StartUpdate and UpdateDone, then
// draws them at BEGINPAGESETUP and asks one patch object about each, so state in the list or the
// patch carries from one record to the next. The tables pair such lists and a page number with the
// answers expected.
PdlInsertion Record(LONG feature, DWORD point) {
  PdlInsertion record;
  record.iFeatUniqueId = feature;
  record.dwInsertionPoint = point;
  record.eMode = PDL_EMIT_ONCE_REARMED_BY_CHANGE;
  const std::string text = "% feature " + std::to_string(feature) + "\n";
  record.oPdl.setWithLpbyte(reinterpret_cast<const BYTE*>(text.data()), static_cast<DWORD>(text.size()));
  return record;
}

// For each record the list hands out at BEGINPAGESETUP on the page, in
// order, whether one patch object finds the patch due before it.
std::vector<bool> DueBeforeEach(const std::vector<PdlInsertion>& records, DWORD page) {
  QPdlInsertionData list;
  list.StartUpdate();
  for (const PdlInsertion& record : records) list.AddOrUpdateItem(record);
  list.UpdateDone();
  MixedSizeNupPatch patch;
  std::vector<bool> due;
  PdlInsertion taken;
  // Each record leaves the list before the question is put, so the patch judges by what is still
  // waiting. With 12, 46 and 193 on page 1, the first question is asked while 46 and 193 remain.
  while (list.GetNextItemToEmit(PSINJECT_BEGINPAGESETUP, taken, page))
    due.push_back(patch.IsDueBefore(taken, list, page));
  return due;
}

TEST(MixedSizeNupPatch, TriggersAreThePageLevelFeatures) {
  for (LONG feature : {12, 46, 174, 175, 193}) EXPECT_TRUE(MixedSizeNupPatch::IsTrigger(feature)) << feature;
  // The refused ids include direct neighbours of the triggers, such as 11 and 13 around 12, so a
  // range test in place of the exact ids would fail here.
  for (LONG feature : {0, -1, 11, 13, 45, 176, 192, 194})
    EXPECT_FALSE(MixedSizeNupPatch::IsTrigger(feature)) << feature;
}

TEST(MixedSizeNupPatch, DueOncePerCallThroughThePageLevelTestAndForEverySetupRecordAfterPageOne) {
  struct Case {
    const char* what;
    std::vector<PdlInsertion> records;
    DWORD page;
    std::vector<bool> due;
  } cases[] = {
      {"no trigger", {Record(11, PSINJECT_BEGINPAGESETUP), Record(13, PSINJECT_BEGINPAGESETUP)}, 2, {false, false}},
      {"a trigger with another page-level record waiting: once",
       {Record(12, PSINJECT_BEGINPAGESETUP), Record(46, PSINJECT_BEGINPAGESETUP), Record(193, PSINJECT_BEGINPAGESETUP)},
       1,
       {true, false, false}},
      {"the last trigger, nothing left waiting", {Record(12, PSINJECT_BEGINPAGESETUP)}, 1, {false}},
      {"setup records after page 1: before each",
       {Record(12, PDL_POINT_SETUP_AND_PAGE_SETUP), Record(174, PDL_POINT_SETUP_AND_PAGE_SETUP)},
       3,
       {true, true}},
      {"the last setup record on page 1", {Record(175, PDL_POINT_SETUP_AND_PAGE_SETUP)}, 1, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DueBeforeEach(c.records, c.page), c.due);
  }
}

}  // namespace
