/*
 * Collects timing records in sets and keeps, for each set, the range of counter values and local
 * times its records cover. Records are added and completed under the set's lock, and both steps
 * widen the ranges. The process-wide set is built on first use, and a module's own set can be
 * merged into it once, after which its records belong to the process-wide set.
 */
#include "outside/Brannel/PerformanceScopes.h"

#include <atomic>

#include "outside/Brannel/DebugMessageManager.h"
#include "platform/Time.h"

namespace {

// Set when a handed-over module set had measurement on.
std::atomic<bool> g_enabledByModule{false};

}  // namespace

ULONGLONG LocalTimeAsFileTimeValue(const SYSTEMTIME& time) {
  // An all-zero time means "not set", so it is answered before any conversion is tried.
  if (time.wYear == 0 && time.wMonth == 0 && time.wDay == 0 && time.wHour == 0 && time.wMinute == 0 &&
      time.wSecond == 0 && time.wMilliseconds == 0) {
    return 0;
  }
  FILETIME fileTime{};
  if (!SystemTimeToFileTime(&time, &fileTime)) return 0;
  return platform::FileTimeValue(fileTime);
}

LONGLONG ReadPerformanceCounterNow() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  return counter.QuadPart;
}

double ElapsedMicroseconds(LONGLONG ticks, LONGLONG frequency) {
  // The largest tick count that can be multiplied by 1,000,000 in 64 bits.
  constexpr LONGLONG LARGEST_EXACT_TICKS = 9223372036854LL;
  // Below the limit the product fits in 64 bits, so multiplying first keeps it exact: 500 ticks at
  // 10,000,000 per second give 500,000,000 / 10,000,000 = 50 microseconds. Larger counts are
  // divided as doubles first, which avoids overflow at the cost of some precision.
  if (ticks < LARGEST_EXACT_TICKS) {
    return static_cast<double>(ticks * 1000000LL) / static_cast<double>(frequency);
  }
  return static_cast<double>(ticks) / static_cast<double>(frequency) * 1000000.0;
}

void PerformanceScopes::Initialize(CRITICAL_SECTION* lock) {
  m_pLock = lock;
  m_fValid = true;
  m_llLowestCounter = m_llHighestCounter = ReadPerformanceCounterNow();
  SYSTEMTIME now{};
  GetLocalTime(&now);
  m_ullEarliestTime = m_ullLatestTime = LocalTimeAsFileTimeValue(now);
}

void PerformanceScopes::WidenCounterRange(LONGLONG counter) {
  // Zero stands for "no reading", so a record without an end counter cannot drag the lowest value
  // down to 0.
  if (counter == 0) return;
  if (m_llLowestCounter == 0 || m_llLowestCounter > counter) m_llLowestCounter = counter;
  if (m_llHighestCounter < counter) m_llHighestCounter = counter;
}

void PerformanceScopes::WidenTimeSpan(const SYSTEMTIME& time) {
  ULONGLONG value = LocalTimeAsFileTimeValue(time);
  if (value == 0) return;
  if (m_ullEarliestTime == 0 || value < m_ullEarliestTime) m_ullEarliestTime = value;
  if (value > m_ullLatestTime) m_ullLatestTime = value;
}

PerformanceScopeDataType* PerformanceScopes::AddRecord(std::unique_ptr<PerformanceScopeDataType> record) {
  platform::CriticalSectionLock guard(m_pLock);
  // The raw pointer is taken before the move empties the unique_ptr. It stays good when the vector
  // grows, because the vector moves the owning pointers and not the records.
  PerformanceScopeDataType* stored = record.get();
  m_records.push_back(std::move(record));
  stored->index = static_cast<DWORD>(m_records.size() - 1);
  WidenCounterRange(stored->startCounter);
  WidenCounterRange(stored->endCounter);
  WidenTimeSpan(stored->startTime);
  WidenTimeSpan(stored->endTime);
  return stored;
}

void PerformanceScopes::CompleteRecord(PerformanceScopeDataType* record) {
  if (record == nullptr) return;
  platform::CriticalSectionLock guard(m_pLock);
  record->countAtEnd = static_cast<DWORD>(m_records.size());
  record->ended = 1;
  // The ranges are widened again because the end values may have been filled in after the record
  // was added.
  WidenCounterRange(record->startCounter);
  WidenCounterRange(record->endCounter);
  WidenTimeSpan(record->startTime);
  WidenTimeSpan(record->endTime);
}

PerformanceScopes& GetUtilsDllPerformanceScopes() {
  // Never destroyed: timings may end in other static objects' destructors.
  static PerformanceScopes* scopes = [] {
    auto* lock = new CRITICAL_SECTION;
    InitializeCriticalSection(lock);
    auto* set = new PerformanceScopes;
    set->Initialize(lock);
    return set;
  }();
  // The flag follows the configuration, which a reload may change; it is
  // written only when it changes, under the set's lock.
  bool enabled = GetDebugMessageManager().IsPerformanceMeasurementEnabledByConfiguration() || g_enabledByModule.load();
  if (scopes->m_fEnabled != enabled) {
    platform::CriticalSectionLock guard(scopes->m_pLock);
    scopes->m_fEnabled = enabled;
  }
  return *scopes;
}

void PerformanceReporter::ProcessFirstAvailabilityOfUtilitiesDll(PerformanceScopes& moduleScopes) {
  PerformanceScopes& library = GetUtilsDllPerformanceScopes();
  // Handing the library's set to itself would append to the list being walked, so it is left
  // alone.
  if (&library == &moduleScopes) return;
  platform::CriticalSectionLock libraryGuard(library.m_pLock);
  platform::CriticalSectionLock moduleGuard(moduleScopes.m_pLock);
  // Tested with both locks held, so that two threads handing over the same set cannot both move
  // its records.
  if (moduleScopes.m_fHandedOver || !moduleScopes.m_fValid) return;
  library.WidenCounterRange(moduleScopes.m_llLowestCounter);
  library.WidenCounterRange(moduleScopes.m_llHighestCounter);
  // A zero earliest time means none is known and must not win the comparison; the latest time
  // needs no such test, as zero is never greater.
  if (moduleScopes.m_ullEarliestTime != 0 &&
      (library.m_ullEarliestTime == 0 || moduleScopes.m_ullEarliestTime < library.m_ullEarliestTime)) {
    library.m_ullEarliestTime = moduleScopes.m_ullEarliestTime;
  }
  if (moduleScopes.m_ullLatestTime > library.m_ullLatestTime) library.m_ullLatestTime = moduleScopes.m_ullLatestTime;
  if (moduleScopes.m_fEnabled) {
    // Without this stored flag, the next GetUtilsDllPerformanceScopes call would set the enabled
    // state back to what the configuration says.
    g_enabledByModule.store(true);
    library.m_fEnabled = true;
  }
  for (auto& record : moduleScopes.m_records) {
    // The size before the append is the record's new position: with 10 records in the library, the
    // module's first becomes index 10.
    record->index = static_cast<DWORD>(library.m_records.size());
    library.m_records.push_back(std::move(record));
  }
  moduleScopes.m_records.clear();
  moduleScopes.m_fHandedOver = true;
}
