/*
 * Exercises the timing records kept in a set: how they widen its counter and time ranges, how a
 * module's set moves into the library's, and how a scope object opens and closes a record. Each
 * test wraps a fresh set and its lock in ModuleScopes. The library's set comes from a global
 * accessor and may already hold records, so the takeover test measures against the size it finds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "outside/Brannel/DebugMessageManager.h"
#include "outside/Brannel/PerformanceScopes.h"
#include "outside/Brannel/QelvoTimingScope.h"
#include "platform/Time.h"
#include "tests/support/ReportRecorder.h"

namespace {

class ModuleScopes {
 public:
  ModuleScopes() {
    // The lock is initialized before its address goes to the set, so the set cannot meet an
    // unready lock.
    InitializeCriticalSection(&m_lock);
    scopes.Initialize(&m_lock);
  }
  ~ModuleScopes() { DeleteCriticalSection(&m_lock); }

  PerformanceScopes scopes;

 private:
  CRITICAL_SECTION m_lock;
};

std::unique_ptr<PerformanceScopeDataType> Record(const WCHAR* method, LONGLONG start, LONGLONG end) {
  auto record = std::make_unique<PerformanceScopeDataType>();
  record->method = CQString(method);
  record->startCounter = start;
  record->endCounter = end;
  return record;
}

TEST(Timing, RecordsWidenTheRangesOfTheirSet) {
  ModuleScopes module;
  PerformanceScopes& set = module.scopes;
  LONGLONG lowest = set.m_llLowestCounter;
  PerformanceScopeDataType* open = set.AddRecord(Record(u"A::Open", lowest - 100, 0));
  EXPECT_EQ(open->index, 0u);
  EXPECT_EQ(set.m_llLowestCounter, lowest - 100);
  // Both bounds begin at the same counter value, so the upper one must still equal the old lowest
  // after the lower one has moved down by 100.
  EXPECT_EQ(set.m_llHighestCounter, lowest) << "an end counter of 0 does not widen the range";
  open->endCounter = lowest + 500;
  set.CompleteRecord(open);
  EXPECT_EQ(open->ended, 1);
  EXPECT_EQ(open->countAtEnd, 1u);
  EXPECT_EQ(set.m_llHighestCounter, lowest + 500);

  SYSTEMTIME zero{};
  ULONGLONG earliest = set.m_ullEarliestTime;
  // A zeroed SYSTEMTIME has month 0 and day 0, which is no valid date, so the span must stay as it
  // was.
  set.WidenTimeSpan(zero);
  EXPECT_EQ(set.m_ullEarliestTime, earliest);
}

TEST(Timing, TheLibraryTakesOverAModuleSetOnce) {
  ModuleScopes module;
  module.scopes.m_fEnabled = true;
  module.scopes.AddRecord(Record(u"RenPs::RenPs", 10, 20));
  module.scopes.AddRecord(Record(u"DllMain", 11, 0));
  module.scopes.m_ullEarliestTime = 1000;  // long before the library's set began
  PerformanceScopes& library = GetUtilsDllPerformanceScopes();
  std::size_t before = library.m_records.size();

  PerformanceReporter::ProcessFirstAvailabilityOfUtilitiesDll(module.scopes);
  EXPECT_TRUE(module.scopes.m_fHandedOver);
  EXPECT_TRUE(module.scopes.m_records.empty());
  ASSERT_EQ(library.m_records.size(), before + 2);
  EXPECT_EQ(library.m_records[before]->method, u"RenPs::RenPs");
  // The second record had index 1 in the module's set and must follow the library's own records
  // afterwards: with 3 records before, it gets index 4.
  EXPECT_EQ(library.m_records[before + 1]->index, before + 1);
  EXPECT_EQ(library.m_ullEarliestTime, 1000u);
  EXPECT_EQ(library.m_llLowestCounter, 10);
  EXPECT_TRUE(GetUtilsDllPerformanceScopes().m_fEnabled);

  module.scopes.AddRecord(Record(u"Late", 12, 13));
  PerformanceReporter::ProcessFirstAvailabilityOfUtilitiesDll(module.scopes);
  EXPECT_EQ(library.m_records.size(), before + 2) << "a set is taken over once";
}

TEST(Timing, TimingScopeIsOpenUntilItEnds) {
  testsupport::ReportRecorder recorder;
  ModuleScopes module;
  PerformanceScopes& set = module.scopes;
  DebugMessageManager& manager = GetDebugMessageManager();
  {
    QelvoTimingScope empty;
    EXPECT_FALSE(empty.IsRunning());
  }
  {
    QelvoTimingScope scope;
    scope.InitiateTiming(manager, set, __FILE__, __LINE__, CQString(u"ApplicationFeatureServices::GetPageSizes"),
                         50001, 0x20, 0x30, 0x30, CQString(u"Set Devmode"), true, true);
    ASSERT_EQ(set.m_openScopes.size(), 1u);
    EXPECT_EQ(set.m_openScopes.back()->codes.front(), 50001u);
    // The added code joins the list only; the finished record's own code is still expected to be
    // 50001, the one given at the start.
    set.m_openScopes.back()->codes.push_back(50024);  // what a module may add while it is open
    // The pause of 2 ms leaves slack for the check below that at least 1000 microseconds were
    // measured.
    Sleep(2);
  }
  EXPECT_TRUE(set.m_openScopes.empty());
  ASSERT_EQ(set.m_records.size(), 1u);
  const PerformanceScopeDataType& record = *set.m_records[0];
  EXPECT_EQ(record.ended, 1);
  EXPECT_EQ(record.method, u"ApplicationFeatureServices::GetPageSizes");
  EXPECT_EQ(record.description, u"Set Devmode");
  EXPECT_EQ(record.code, 50001u);
  EXPECT_EQ(record.categories, 0x20u);
  EXPECT_GT(record.elapsedTicks, 0);
  EXPECT_GE(record.elapsedMicroseconds, 1000.0);
  // The scope's end is traced, naming its method and its description.
  const auto traces = recorder.Traces();
  EXPECT_TRUE(std::any_of(traces.begin(), traces.end(), [](const ReportRecord& trace) {
    return trace.message.Find(u"ApplicationFeatureServices::GetPageSizes") >= 0 &&
           trace.message.Find(u"Set Devmode") >= 0;
  }));
}

}  // namespace
