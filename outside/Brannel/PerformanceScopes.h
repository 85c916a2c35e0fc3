// Timing records and the record sets that hold them.
//
// PerformanceScopes is a set of finished timing records with the ranges of
// their counter values and local times, and the list of timing scopes that
// are open. The library keeps one set for the process
// (GetUtilsDllPerformanceScopes); a module that starts timing before it can
// reach the library keeps a set of its own and hands it over once
// (PerformanceReporter::ProcessFirstAvailabilityOfUtilitiesDll). Modules work
// on the members directly, under the set's lock
// (platform::CriticalSectionLock guard(scopes.m_pLock); a set without a lock
// is not locked).
#pragma once

#include <memory>
#include <vector>

#include "outside/Brannel/CQString.h"
#include "outside/Brannel/DebugMessageCategories.h"
#include "platform/CriticalSection.h"
#include "platform/WinTypes.h"

// One timing record.
struct PerformanceScopeDataType {
  BYTE ended = 0;  // 1 once the record is completed
  SYSTEMTIME startTime{};
  SYSTEMTIME endTime{};
  DebugMessageCategories categories = 0;
  CQString description;  // second text of the scope; may be empty
  CQString method;       // qualified method name
  DWORD line = 0;
  DWORD code = 0;        // timing code (50001 for an ordinary scope)
  DWORD reserved32 = 0;
  BYTE reservedByte = 0;
  BYTE kind = 0;         // the module's kind of record
  DWORD threadId = 0;
  BYTE presentByte = 1;
  LONGLONG startCounter = 0;
  LONGLONG endCounter = 0;
  LONGLONG elapsedTicks = 0;
  double elapsedMicroseconds = 0;
  DWORD index = 0;       // position in the set when added
  DWORD countAtEnd = 0;  // records in the set when completed
  ULONGLONG reserved64 = 0;
};

// An open timing scope: the codes filed with it (its own first).
struct PerformanceScopeEntry {
  std::vector<DWORD> codes;
};

class PerformanceScopes {
 public:
  PerformanceScopes() = default;
  PerformanceScopes(const PerformanceScopes&) = delete;
  PerformanceScopes& operator=(const PerformanceScopes&) = delete;

  // Makes the set valid with its lock and both ranges at "now" (counter and
  // local time).
  void Initialize(CRITICAL_SECTION* lock);

  // Appends a record under the lock, gives it its index and widens the
  // ranges; answers the stored record.
  PerformanceScopeDataType* AddRecord(std::unique_ptr<PerformanceScopeDataType> record);
  // Marks a record of this set completed under the lock and widens the ranges.
  void CompleteRecord(PerformanceScopeDataType* record);

  // Widening of the ranges (callers hold the lock). Zero values change
  // nothing; an all-zero or unconvertible time counts as zero.
  void WidenCounterRange(LONGLONG counter);
  void WidenTimeSpan(const SYSTEMTIME& time);

  bool m_fValid = false;
  CRITICAL_SECTION* m_pLock = nullptr;
  bool m_fHandedOver = false;
  LONGLONG m_llLowestCounter = 0;
  LONGLONG m_llHighestCounter = 0;
  ULONGLONG m_ullEarliestTime = 0;  // FILETIME form
  ULONGLONG m_ullLatestTime = 0;    // FILETIME form
  std::vector<std::unique_ptr<PerformanceScopeDataType>> m_records;
  std::vector<std::unique_ptr<PerformanceScopeEntry>> m_openScopes;
  bool m_fEnabled = false;
};

// Local time in FILETIME form, 0 when it reads all zero or cannot be converted.
ULONGLONG LocalTimeAsFileTimeValue(const SYSTEMTIME& time);
// The performance counter now.
LONGLONG ReadPerformanceCounterNow();
// Microseconds for a number of counter ticks at the given frequency (counts
// per second), without overflow for any tick count.
double ElapsedMicroseconds(LONGLONG ticks, LONGLONG frequency);

// The library's set for the process. Its enabled flag follows the trace
// configuration (and stays on once a handed-over set had it on).
PerformanceScopes& GetUtilsDllPerformanceScopes();

class PerformanceReporter {
 public:
  // Takes over a module's set once: its earliest time and lowest counter
  // (and latest time and highest counter) widen the library's ranges, its
  // enabled flag is kept, its records move to the library's set in their
  // order; the module's set is marked handed over. A set already handed over
  // or not valid is left alone.
  static void ProcessFirstAvailabilityOfUtilitiesDll(PerformanceScopes& moduleScopes);
};
