// ObjectTrackerAndJanitor: the registry of live objects, its checks of each
// start and end of tracking, and the janitor that ends what is left.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "complugins/renps/entry/ObjectTrackerAndJanitor.h"
#include "outside/Brannel/QelvoUtilities.h"
#include "tests/support/ReportRecorder.h"

namespace {

struct Tracked {
  int releases = 0;
};

// Dispose is a plain function and has no test object to write to, so the order of disposal is kept
// here.
std::vector<Tracked*> g_disposed;

void Dispose(Tracked* object) {
  ++object->releases;
  g_disposed.push_back(object);
}

using Tracker = ObjectTrackerAndJanitor<Tracked, &Dispose>;

// Whether a report's message names the object (its address as "%p" gives it)
// and the plug-in.
void ExpectNamesObjectAndPlugin(const ReportRecord& report, const Tracked* object) {
  // The address is formatted in the same "%p" form that the report uses, so the two texts can be
  // compared directly.
  const CQString address = QelvoUtilities::SafeFormatString(u"%p", static_cast<const void*>(object));
  EXPECT_NE(report.message.Find(address), -1) << report.message.ToUtf8();
  EXPECT_NE(report.message.Find(u"RenPS Plug-in"), -1) << report.message.ToUtf8();
}

class ObjectTrackerTest : public ::testing::Test {
 protected:
  ObjectTrackerTest() { g_disposed.clear(); }

  // Declared before the tracker and so destroyed after it: the tracker holds this lock's handle
  // for its whole life.
  TrackerCriticalSection m_lock;
  // The optional lets a test destroy the tracker early with reset and look at what the janitor
  // did.
  std::optional<Tracker> m_tracker{std::in_place, u"RenPS Plug-in", m_lock.Get(),
                                   "ObjectTrackerAndJanitor<class RenPs>::StartTrackingThisObject",
                                   "ObjectTrackerAndJanitor<class RenPs>::StopTrackingThisObject"};
};

TEST_F(ObjectTrackerTest, TrackingTheSamePointerTwiceIsReportedAndChangesNothing) {
  Tracked a;
  EXPECT_EQ(m_tracker->StartTrackingThisObject(&a), 1u);
  testsupport::ReportRecorder reports;
  // The result is the number of objects tracked; it stays at 1 because the second call adds
  // nothing.
  EXPECT_EQ(m_tracker->StartTrackingThisObject(&a), 1u);
  const auto assertions = reports.Assertions();
  ASSERT_EQ(assertions.size(), 1u);
  EXPECT_EQ(assertions[0].method, "ObjectTrackerAndJanitor<class RenPs>::StartTrackingThisObject");
  EXPECT_EQ(assertions[0].file, "Utilities\\UtilitiesDll\\ObjectTrackerAndJanitor");
  ExpectNamesObjectAndPlugin(assertions[0], &a);
  // The object lives on the test's stack and the tracker in the fixture. Left tracked, it would be
  // disposed of after its life had ended.
  m_tracker->StopTrackingThisObject(&a);
}

TEST_F(ObjectTrackerTest, StoppingAnUntrackedPointerIsVerifiedAndLeavesTheCount) {
  Tracked a;
  Tracked b;
  m_tracker->StartTrackingThisObject(&a);
  testsupport::ReportRecorder reports;
  EXPECT_EQ(m_tracker->StopTrackingThisObject(&b), 1u);
  const auto assertions = reports.Assertions();
  ASSERT_EQ(assertions.size(), 1u);
  EXPECT_EQ(assertions[0].method, "ObjectTrackerAndJanitor<class RenPs>::StopTrackingThisObject");
  ExpectNamesObjectAndPlugin(assertions[0], &b);
  EXPECT_EQ(m_tracker->StopTrackingThisObject(&a), 0u);
  EXPECT_EQ(reports.Assertions().size(), 1u);
}

TEST_F(ObjectTrackerTest, TheJanitorDisposesOfEachObjectLeftOnceInPointerOrder) {
  Tracked objects[3];
  // The objects are added in the order 2, 0, 1, so disposal in the order of adding would give 2
  // before 0 and fail the comparison below.
  m_tracker->StartTrackingThisObject(&objects[2]);
  m_tracker->StartTrackingThisObject(&objects[0]);
  m_tracker->StartTrackingThisObject(&objects[1]);
  m_tracker->StopTrackingThisObject(&objects[1]);
  m_tracker.reset();
  EXPECT_EQ(g_disposed, (std::vector<Tracked*>{&objects[0], &objects[2]}));
  EXPECT_EQ(objects[1].releases, 0);
}

TEST(ObjectTrackerModuleName, IsCutTo63Characters) {
  TrackerCriticalSection lock;
  std::u16string longName(100, u'n');
  testsupport::ReportRecorder reports;
  {
    Tracker tracker(longName.c_str(), lock.Get(), "start", "stop");
    Tracked a;
    // Stopping an object that was never tracked is a simple way to get a report that carries the
    // module name.
    tracker.StopTrackingThisObject(&a);
  }
  ASSERT_EQ(reports.Assertions().size(), 1u);
  const CQString message = reports.Assertions()[0].message;
  EXPECT_NE(message.Find(CQString(std::u16string(63, u'n'))), -1);
  // The text is 100 equal letters, so finding 63 in a row but not 64 fixes the cut exactly.
  EXPECT_EQ(message.Find(CQString(std::u16string(64, u'n'))), -1);
}

}  // namespace
