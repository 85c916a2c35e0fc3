// The plug-in's timing services: its timing records, the elapsed time, and
// the trace configuration that turns measurement on.
#include <gtest/gtest.h>

#include <limits>

#include "complugins/tracing/ModuleTiming.h"
#include "platform/CriticalSection.h"
#include "platform/Threads.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TraceSettings.h"

namespace {

// Checks how timing scopes become records in a set, how ticks become microseconds, and when the
// trace configuration turns measuring on. The fixture gives each record test its own set and lock:
// beginning a scope adds a record, ending it completes that record, and clearing empties the set.
// The remaining tests call free functions, some of which depend on process-wide state or the
// machine's configuration, so they set that up and put it back themselves.
class TimingRecords : public ::testing::Test {
 protected:
  TimingRecords() {
    InitializeCriticalSection(&m_lock);
    // The set is given the address of the fixture's lock, so the lock must be initialised first.
    m_scopes.Initialize(&m_lock);
  }
  ~TimingRecords() override {
    // Clears the set while its lock still exists. After the clearing test this is a second clear
    // of the same set, which therefore has to work too.
    ClearPerformanceScopes(m_scopes);
    DeleteCriticalSection(&m_lock);
  }

  CRITICAL_SECTION m_lock;
  PerformanceScopes m_scopes;
};

TEST_F(TimingRecords, ScopeFilesOneCompletedRecord) {
  ModuleTimingScope first;
  BeginTimingScope(first, m_scopes, u"ApplicationFeatureServices::GetPageSizes", 150);
  ModuleTimingScope second;
  BeginTimingScope(second, m_scopes, u"ApplicationFeatureServices::ApplicationFeatureServices", 57, 0,
                   u"Set Devmode");
  ASSERT_EQ(m_scopes.m_records.size(), 2u);
  // The record is in the set from the beginning of its scope, and ended stays 0 until
  // EndTimingScope.
  EXPECT_EQ(first.pRecord->ended, 0);
  EndTimingScope(second);
  EndTimingScope(first);

  const PerformanceScopeDataType& record = *m_scopes.m_records[0];
  EXPECT_EQ(record.ended, 1);
  EXPECT_EQ(record.method, u"ApplicationFeatureServices::GetPageSizes");
  EXPECT_TRUE(record.description.IsEmpty());
  EXPECT_EQ(record.line, 150u);
  EXPECT_EQ(record.code, 50001u);
  EXPECT_EQ(record.kind, 1);
  EXPECT_EQ(record.categories, 0x20u);
  EXPECT_EQ(record.threadId, GetCurrentThreadId());
  EXPECT_EQ(record.index, 0u);
  // The count covers the whole set at the moment the scope ends. The first scope has index 0 but
  // ends after the second was added, hence 2.
  EXPECT_EQ(record.countAtEnd, 2u);
  EXPECT_EQ(record.elapsedTicks, record.endCounter - record.startCounter);
  EXPECT_GE(record.elapsedTicks, 0);
  EXPECT_EQ(m_scopes.m_records[1]->description, u"Set Devmode");
  EXPECT_EQ(m_scopes.m_records[1]->index, 1u);
  // The limits span all records in the set, so they are compared as bounds and not for equality.
  EXPECT_LE(m_scopes.m_llLowestCounter, record.startCounter);
  EXPECT_GE(m_scopes.m_llHighestCounter, record.endCounter);
}

TEST_F(TimingRecords, RecordAddedWithoutAnEndWidensOnlyByItsStart) {
  // A plain minimum of 0 and 500 would stay 0; the expected 500 shows that a lowest counter of 0
  // counts as not yet set.
  m_scopes.m_llLowestCounter = 0;
  m_scopes.m_llHighestCounter = 0;
  auto record = std::make_unique<PerformanceScopeDataType>();
  record->startCounter = 500;
  AddPerformanceRecord(m_scopes, std::move(record));
  EXPECT_EQ(m_scopes.m_llLowestCounter, 500);
  EXPECT_EQ(m_scopes.m_llHighestCounter, 500);
}

TEST_F(TimingRecords, ClearingEmptiesAndInvalidatesTheSet) {
  ModuleTimingScope scope;
  BeginTimingScope(scope, m_scopes, u"QDevmode::GetAttributeBytesIndexedListRef", 1);
  EndTimingScope(scope);
  // Set by hand so that the false expected below can only come from the clearing.
  m_scopes.m_fEnabled = true;
  ClearPerformanceScopes(m_scopes);
  EXPECT_FALSE(m_scopes.m_fValid);
  EXPECT_FALSE(m_scopes.m_fEnabled);
  EXPECT_TRUE(m_scopes.m_records.empty());
}

TEST(ElapsedTime, IsExactForSmallCountsAndDoesNotOverflowForHugeOnes) {
  EXPECT_DOUBLE_EQ(ElapsedMicroseconds(25, 10000000), 2.5);
  EXPECT_DOUBLE_EQ(ElapsedMicroseconds(3, 1000), 3000.0);
  // About 4.6e18 ticks times 1000000 would overflow a LONGLONG, so the expected value divides by
  // the frequency first.
  const LONGLONG huge = std::numeric_limits<LONGLONG>::max() / 2;
  EXPECT_DOUBLE_EQ(ElapsedMicroseconds(huge, 10000000), static_cast<double>(huge) / 10000000.0 * 1000000.0);
  // 9223372036854 is the largest count whose product with 1000000 still fits in a LONGLONG, and it
  // equals the switch value 0x8637BD05AF6 of the next test.
  EXPECT_GT(ElapsedMicroseconds(9223372036854LL, 1), 9.2e18);
}

TEST(ElapsedTime, SwitchesToDividingFirstAt0x8637BD05AF6Ticks) {
  // Frequencies at which the two ways round to different values: 13 just
  // below the switch, 19 at it.
  constexpr LONGLONG kSwitch = 0x8637BD05AF6;
  const double multiplyFirst = static_cast<double>((kSwitch - 1) * 1000000LL) / 13.0;
  // Proves that this frequency tells the two orders apart. The results differ only by rounding, so
  // the check below uses EXPECT_EQ; EXPECT_DOUBLE_EQ would accept a few units in the last place.
  ASSERT_NE(multiplyFirst, static_cast<double>(kSwitch - 1) / 13.0 * 1000000.0);
  EXPECT_EQ(ElapsedMicroseconds(kSwitch - 1, 13), multiplyFirst);
  const double divideFirst = static_cast<double>(kSwitch) / 19.0 * 1000000.0;
  ASSERT_NE(divideFirst, static_cast<double>(kSwitch * 1000000LL) / 19.0);
  EXPECT_EQ(ElapsedMicroseconds(kSwitch, 19), divideFirst);
}

TEST(PerformanceCounter, RunsForwardAtItsFrequency) {
  const LONGLONG first = GetPerformanceCounterValue();
  LONGLONG second = 0;
  ReadPerformanceCounter(second);
  // Two reads may fall within the same tick, so equal values are allowed.
  EXPECT_GE(second, first);
  EXPECT_GT(GetPerformanceFrequency(), 0);
  EXPECT_EQ(GetPerformanceFrequency(), GetPerformanceFrequency());
}

TEST(PerformanceScopesOfThePlugin, AreTheUtilityLibrarysSet) {
  // Addresses are compared, so a copy with equal contents would fail.
  EXPECT_EQ(&GetPerformanceScopes(), &GetUtilsDllPerformanceScopes());
  // Also in the job tracker's build, which takes them directly.
  TakeUtilityPerformanceScopesDirectly(true);
  EXPECT_EQ(&GetPerformanceScopes(), &GetUtilsDllPerformanceScopes());
  // The switch outlasts this test, so it is put back for tests run later in the process. The check
  // before it is an EXPECT, which does not return early and skip this.
  TakeUtilityPerformanceScopesDirectly(false);
}

TEST(PerformanceConfiguration, LogFileAndCategoriesDecide) {
  struct Case {
    const WCHAR* logFile;     // null: no value
    const WCHAR* categories;  // null: no value
    bool enabled;
  };
  // Measuring needs a non-empty log file and a category list holding perf or all. The list is
  // split at commas, and case matters: Perf does not count.
  const Case cases[] = {
      {u"C:\\trace.log", u"renderplugin, perf, assert", true},
      {u"C:\\trace.log", u"all", true},
      {u"C:\\trace.log", u"Perf", false},
      {u"C:\\trace.log", u"assert", false},
      {u"", u"perf", false},
      {nullptr, u"all", false},
      {u"C:\\trace.log", nullptr, false},
  };
  for (const Case& c : cases) {
    testsupport::TempMachineDirectory machine;
    testsupport::WriteTraceConfiguration(c.logFile, c.categories);
    EXPECT_EQ(IsPerformanceMeasurementConfigured(), c.enabled) << (c.categories ? CQString(c.categories).ToUtf8() : "");
  }
  // A new machine directory with nothing written to it: an absent configuration means off.
  testsupport::TempMachineDirectory empty;
  EXPECT_FALSE(IsPerformanceMeasurementConfigured());
}

}  // namespace
