// Timing services of the plug-in module. Every timing of the plug-in reaches
// the utility library's record set through GetPerformanceScopes. Callers
// test the set's enabled flag and time nothing while it is off:
//
//   PerformanceScopes& scopes = GetPerformanceScopes();
//   if (scopes.m_fEnabled) {
//     ModuleTimingScope timing;
//     BeginTimingScope(timing, scopes, u"Class::Method", __LINE__);
//     ... the timed work ...
//     EndTimingScope(timing);
//   }
//
// The module keeps a record set of its own from load until the first call
// of GetPerformanceScopes hands it to the utility library; it holds the
// time at which the module was loaded and whether the trace configuration
// turned measurement on.
#pragma once

#include <memory>

#include "outside/Brannel/CQString.h"
#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/PerformanceScopes.h"
#include "outside/Brannel/QelvoTimingScope.h"
#include "platform/WinTypes.h"

// The code of every ordinary timing scope of the plug-in.
constexpr DWORD PERFORMANCE_SCOPE_CODE = 50001;
// The category bit of the plug-in's messages and records.
constexpr DebugMessageCategories PLUGIN_MODULE_CATEGORY = 0x20;
// The record kind of BeginTimingScope's records.
constexpr BYTE MODULE_TIMING_RECORD_KIND = 1;

// One of the module's timing scopes, filled by BeginTimingScope.
struct ModuleTimingScope {
  PerformanceScopes* pScopes = nullptr;
  LONGLONG llStartCounter = 0;
  LONGLONG llEndCounter = 0;
  PerformanceScopeDataType* pRecord = nullptr;
};

// The record set that timings go to (the utility library's). Its first call
// hands the module's own set to the library, unless the program takes the
// library's set directly.
PerformanceScopes& GetPerformanceScopes();
// The job tracker's build: its timings go straight to the utility library's
// set, and the module's own set (with the time the module was loaded) is
// never handed over. Set once, at the start of the program.
void TakeUtilityPerformanceScopesDirectly(bool fDirect);

// The performance counter: the high-resolution counter when the machine has
// one, else the tick count in milliseconds; chosen once.
void ReadPerformanceCounter(LONGLONG& counter);
LONGLONG GetPerformanceCounterValue();
// Counts per second of that counter; 1000 when the machine has no
// high-resolution counter.
LONGLONG GetPerformanceFrequency();

// Opens a timing record: method is the qualified method name, description
// an optional second text. The two-text form takes an argument that it does
// not use, in the place where callers pass it.
void BeginTimingScope(ModuleTimingScope& scope, PerformanceScopes& scopes, const CQString& method, DWORD line);
void BeginTimingScope(ModuleTimingScope& scope, PerformanceScopes& scopes, const CQString& method, DWORD line,
                      DWORD unused, const CQString& description);
// Completes the record that BeginTimingScope opened.
void EndTimingScope(ModuleTimingScope& scope);

// Filing records in a set, under the set's lock.
PerformanceScopeDataType* AddPerformanceRecord(PerformanceScopes& scopes,
                                               std::unique_ptr<PerformanceScopeDataType> record);
void CompletePerformanceRecord(PerformanceScopes& scopes, PerformanceScopeDataType* record);
// Widens the set's time range by a local time (callers hold the lock).
void WidenPerformanceTimeSpan(PerformanceScopes& scopes, const SYSTEMTIME& time);
// Clears a set: not valid, not enabled, no records, no open scopes.
void ClearPerformanceScopes(PerformanceScopes& scopes);

// Whether the machine's trace configuration turns performance measurement
// on: a non-empty "LogFileName" and "IncludedMsgCategories" naming "perf" or
// "all" (as written, with case). Read once when the module is loaded.
bool IsPerformanceMeasurementConfigured();

// Opens the utility library's timing scope in the plug-in's form: only when
// tracing is on, performance measurement is configured and the manager
// allows timing messages of the plug-in; otherwise the scope stays empty.
// The timing ends with the scope object. The second form gives the scope's
// code and description.
void InitiatePluginTimingScope(QelvoTimingScope& scope, const char* file, int line, const CQString& method);
void InitiatePluginTimingScope(QelvoTimingScope& scope, const char* file, int line, const CQString& method,
                               DWORD code, const CQString& description);

// Times the enclosing block with one of the module's timing scopes when
// measurement is on. When it is off this costs the call of
// GetPerformanceScopes and one flag test, and allocates nothing: the texts
// are turned into strings only for a timing that runs.
class ScopedModuleTiming {
 public:
  ScopedModuleTiming(const WCHAR* method, DWORD line, const WCHAR* description = nullptr);
  ~ScopedModuleTiming();
  ScopedModuleTiming(const ScopedModuleTiming&) = delete;
  ScopedModuleTiming& operator=(const ScopedModuleTiming&) = delete;

  bool IsTiming() const { return m_fActive; }

 private:
  ModuleTimingScope m_scope;
  bool m_fActive = false;
};
