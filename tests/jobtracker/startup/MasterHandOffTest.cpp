// The running instance's side of a hand-off: what WM_COPYDATA does to the
// tracker's jobs.
#include <gtest/gtest.h>

#include "jobtracker/startup/JobTrackerCopyData.h"
#include "jobtracker/startup/Master.h"
#include "jobtracker/tracker/TrackerDlg.h"
#include "platform/ui/WindowMessages.h"

namespace {

// Master is used without Initialize, so the dialog is put in by hand. The refusal flag is a global
// that outlives a test, so it is cleared before and after each one.
class MasterHandOffTest : public ::testing::Test {
 protected:
  MasterHandOffTest() {
    g_bRefuseHandOff = false;
    master.m_pTrackerDlg = new TrackerDlg();
  }
  ~MasterHandOffTest() override { g_bRefuseHandOff = false; }

  // Sends the record straight to the window procedure and returns its answer. The record is gone
  // afterwards, so the tests look at the jobs when the sender's memory no longer exists.
  LRESULT Hand(std::u16string_view tag, std::u16string_view name) {
    jobtracker::JobTrackerCopyData record;
    record.Fill(tag, name);
    return master.WndProcHandler(nullptr, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record.copyData));
  }

  const std::vector<TrackedJob>& Jobs() const { return master.m_pTrackerDlg->TrackedJobs(); }

  Master master;
};

TEST_F(MasterHandOffTest, JobIsAddedWithEmptyOwnerWindow) {
  EXPECT_EQ(Hand(u"T1", u"Report.pdf"), TRUE);
  ASSERT_EQ(Jobs().size(), 1u);
  EXPECT_EQ(Jobs()[0].tag.Str(), u"T1");
  EXPECT_EQ(Jobs()[0].displayName.Str(), u"Report.pdf");
  EXPECT_TRUE(Jobs()[0].ownerWindow.IsEmpty());
}

TEST_F(MasterHandOffTest, OneNonBlankFieldIsEnough) {
  EXPECT_EQ(Hand(u"  ", u"Doc"), TRUE);
  // An empty field counts like one of blanks: the other field alone is enough to add a job.
  EXPECT_EQ(Hand(u"Tag", u""), TRUE);
  EXPECT_EQ(Jobs().size(), 2u);
}

TEST_F(MasterHandOffTest, BothBlankIsTakenButAddsNothing) {
  // TRUE says that the hand-off was taken, not that a job was added.
  EXPECT_EQ(Hand(u"", u" \t"), TRUE);
  EXPECT_TRUE(Jobs().empty());
}

TEST_F(MasterHandOffTest, RefusedAfterFailedSetUp) {
  // The record is a good one, so the flag alone must cause the refusal.
  g_bRefuseHandOff = true;
  EXPECT_EQ(Hand(u"T1", u"Doc"), FALSE);
  EXPECT_TRUE(Jobs().empty());
}

TEST_F(MasterHandOffTest, RecordOverTheSizeLimitIsRefused) {
  jobtracker::JobTrackerCopyData record;
  record.Fill(u"T1", u"Doc");
  // The data stays intact and just the stated size is one byte over 4096, so the size check is
  // what refuses it.
  record.copyData.cbData = 4097;
  EXPECT_EQ(master.WndProcHandler(nullptr, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record.copyData)), FALSE);
  EXPECT_TRUE(Jobs().empty());
}

}  // namespace
