/*
 * Times the module's methods and keeps the readings as records in a PerformanceScopes set.
 * BeginTimingScope files a record and stamps its start; EndTimingScope turns the counter
 * difference into microseconds and completes the record. ScopedModuleTiming ties the two to a
 * block, while InitiatePluginTimingScope starts a scope of another type after asking the debug
 * message manager. Readings and frequency rest on one choice of counter, made once and shared by
 * all threads, so that they fit each other.
 */
#include "complugins/tracing/ModuleTiming.h"

#include <atomic>
#include <limits>
#include <string_view>

#include "complugins/module/ModuleStartupOrder.h"
#include "outside/Brannel/DebugMessageManager.h"
#include "outside/Brannel/QelvoTrace.h"
#include "platform/CriticalSection.h"
#include "platform/Registry.h"
#include "platform/Threads.h"
#include "platform/Time.h"

namespace {

constexpr DWORD CONFIGURATION_TEXT_CHARACTERS = MAX_PATH;
constexpr DWORD MILLISECOND_FREQUENCY = 1000;

// The module's timing state: the timer lock, the module's own record set and
// its lock, and the trace configuration read into the set. Made early in the
// module's start-up order (ModuleStartupOrder.h), after the workflow-library
// slots, so it is there for every other object of the module and ends after
// all of them: timings that end in other objects' destructors at unload
// still find it. At its end the records are cleared and both locks deleted.
struct ModuleTimingState {
  CRITICAL_SECTION timerLock;
  CRITICAL_SECTION scopesLock;
  PerformanceScopes scopes;
  // The counter, chosen once: frequency stays 0 until then.
  std::atomic<bool> highResolutionCounter{false};
  std::atomic<LONGLONG> frequency{0};

  // The locks come first, because the set is given the address of scopesLock.
  ModuleTimingState() {
    InitializeCriticalSection(&timerLock);
    InitializeCriticalSection(&scopesLock);
    scopes.Initialize(&scopesLock);
    scopes.m_fEnabled = IsPerformanceMeasurementConfigured();
  }
  // The set lets go of scopesLock before that lock is deleted, so it never holds a pointer to a
  // dead lock.
  ~ModuleTimingState() {
    ClearPerformanceScopes(scopes);
    scopes.m_pLock = nullptr;
    DeleteCriticalSection(&scopesLock);
    DeleteCriticalSection(&timerLock);
  }
};

ModuleTimingState g_moduleTiming MODULE_STARTUP_ORDER(MODULE_STARTUP_TIMING);

ModuleTimingState& ModuleTiming() { return g_moduleTiming; }

// Registry text may come without a closing zero, so one is written after the characters received:
// 20 bytes are 10 characters, with the zero at index 10. A value that fills all 260 characters
// loses its last one to the zero. A longer value makes the query fail and counts as absent.
bool ReadConfigurationText(HKEY key, const WCHAR* valueName, WCHAR (&buffer)[CONFIGURATION_TEXT_CHARACTERS]) {
  DWORD type = 0;
  DWORD size = sizeof buffer;
  buffer[0] = 0;
  const LSTATUS status = RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  const DWORD characters = size / sizeof(WCHAR);
  buffer[characters < CONFIGURATION_TEXT_CHARACTERS ? characters : CONFIGURATION_TEXT_CHARACTERS - 1] = 0;
  return true;
}

// Chooses the counter on first use, under the timer lock: the
// high-resolution counter when the machine has one, else the tick count; the
// frequency is the high-resolution counter's, or 1000 when it has none (or
// answers 0). Answers the frequency.
LONGLONG ChooseCounter(ModuleTimingState& state) {
  // Once chosen, the frequency is not 0 again, so later calls return here without taking the lock.
  LONGLONG frequency = state.frequency.load();
  if (frequency != 0) return frequency;
  platform::CriticalSectionLock lock(state.timerLock);
  // Asked again under the lock, since another thread may have chosen while this one waited.
  frequency = state.frequency.load();
  if (frequency == 0) {
    LARGE_INTEGER answer{};
    const bool highResolution = QueryPerformanceFrequency(&answer) != FALSE;
    frequency = highResolution && answer.QuadPart != 0 ? answer.QuadPart : MILLISECOND_FREQUENCY;
    // The counter first: a reader that sees the frequency sees the counter.
    state.highResolutionCounter.store(highResolution);
    state.frequency.store(frequency);
  }
  return frequency;
}

// Leaves times and counters to the caller. The thread recorded is the one that runs this, so it
// must be called on the thread being timed.
void FillRecord(PerformanceScopeDataType& record, const CQString& method, DWORD line, const CQString& description) {
  record.categories = PLUGIN_MODULE_CATEGORY;
  record.description = description;
  record.method = method;
  record.line = line;
  record.code = PERFORMANCE_SCOPE_CODE;
  record.kind = MODULE_TIMING_RECORD_KIND;
  record.threadId = GetCurrentThreadId();
}

}  // namespace

// Measurement needs a log file name that is not empty and a category text containing "perf" or
// "all" in lower case. A missing key or value answers false.
bool IsPerformanceMeasurementConfigured() {
  try {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Qelvo\\QuendalDebugConfig", 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
      return false;
    }
    WCHAR text[CONFIGURATION_TEXT_CHARACTERS];
    bool enabled = false;
    // Both values share one buffer: the file name is only tested for being present before the
    // categories overwrite it.
    if (ReadConfigurationText(key, u"LogFileName", text) && text[0] != 0 &&
        ReadConfigurationText(key, u"IncludedMsgCategories", text)) {
      const std::u16string_view categories(text);
      enabled = categories.find(u"perf") != std::u16string_view::npos ||
                categories.find(u"all") != std::u16string_view::npos;
    }
    RegCloseKey(key);
    return enabled;
  } catch (...) {
    // No machine configuration to read: measurement stays off.
    return false;
  }
}

namespace {

std::atomic<bool> g_takeUtilityScopesDirectly{false};

}  // namespace

void TakeUtilityPerformanceScopesDirectly(bool fDirect) { g_takeUtilityScopesDirectly.store(fDirect); }

// The utility library's set is answered either way. The flag only decides whether the module's own
// set is looked at, and handed over if that has not happened yet.
PerformanceScopes& GetPerformanceScopes() {
  if (g_takeUtilityScopesDirectly.load()) return GetUtilsDllPerformanceScopes();
  PerformanceScopes& moduleScopes = ModuleTiming().scopes;
  if (!moduleScopes.m_fHandedOver) PerformanceReporter::ProcessFirstAvailabilityOfUtilitiesDll(moduleScopes);
  return GetUtilsDllPerformanceScopes();
}

void ReadPerformanceCounter(LONGLONG& counter) {
  ModuleTimingState& state = ModuleTiming();
  // Must come before the flag is read: until a choice is made the flag is false, and a tick count
  // could be paired with the high-resolution frequency.
  ChooseCounter(state);
  if (state.highResolutionCounter.load()) {
    LARGE_INTEGER value{};
    QueryPerformanceCounter(&value);
    counter = value.QuadPart;
  } else {
    counter = static_cast<LONGLONG>(static_cast<ULONGLONG>(GetTickCount()));
  }
}

LONGLONG GetPerformanceCounterValue() {
  LONGLONG counter = 0;
  ReadPerformanceCounter(counter);
  return counter;
}

LONGLONG GetPerformanceFrequency() { return ChooseCounter(ModuleTiming()); }

void BeginTimingScope(ModuleTimingScope& scope, PerformanceScopes& scopes, const CQString& method, DWORD line) {
  BeginTimingScope(scope, scopes, method, line, 0, CQString());
}

void BeginTimingScope(ModuleTimingScope& scope, PerformanceScopes& scopes, const CQString& method, DWORD line,
                      DWORD /*unused*/, const CQString& description) {
  // The scope is reset first, so that if making or filing the record throws, EndTimingScope finds
  // no record and returns.
  scope.pScopes = &scopes;
  scope.llStartCounter = 0;
  scope.llEndCounter = 0;
  scope.pRecord = nullptr;

  auto record = std::make_unique<PerformanceScopeDataType>();
  FillRecord(*record, method, line, description);
  GetLocalTime(&record->startTime);
  // The set takes ownership and the scope keeps a plain pointer, so the record must stay in the
  // set until the scope ends.
  scope.pRecord = AddPerformanceRecord(scopes, std::move(record));

  // The start is taken again after filing, with the counter last, so that the cost of making and
  // adding the record stays out of the measured time.
  SYSTEMTIME now{};
  GetLocalTime(&now);
  ReadPerformanceCounter(scope.llStartCounter);
  scope.pRecord->startCounter = scope.llStartCounter;
  scope.pRecord->startTime = now;
}

void EndTimingScope(ModuleTimingScope& scope) {
  if (scope.pScopes == nullptr || scope.pRecord == nullptr) return;
  // The counter is read before the other work of ending, which therefore does not count. At a
  // frequency of 1000, a difference of 25 ticks stands for 25000 microseconds.
  ReadPerformanceCounter(scope.llEndCounter);
  GetLocalTime(&scope.pRecord->endTime);
  const LONGLONG ticks = scope.llEndCounter - scope.llStartCounter;
  scope.pRecord->startCounter = scope.llStartCounter;
  scope.pRecord->endCounter = scope.llEndCounter;
  scope.pRecord->elapsedTicks = ticks;
  scope.pRecord->elapsedMicroseconds = ElapsedMicroseconds(ticks, GetPerformanceFrequency());
  CompletePerformanceRecord(*scope.pScopes, scope.pRecord);
}

PerformanceScopeDataType* AddPerformanceRecord(PerformanceScopes& scopes,
                                               std::unique_ptr<PerformanceScopeDataType> record) {
  return scopes.AddRecord(std::move(record));
}

void CompletePerformanceRecord(PerformanceScopes& scopes, PerformanceScopeDataType* record) {
  scopes.CompleteRecord(record);
}

void WidenPerformanceTimeSpan(PerformanceScopes& scopes, const SYSTEMTIME& time) { scopes.WidenTimeSpan(time); }

// Takes no lock itself, so no other thread may be using the set meanwhile. Clearing alone would
// keep the vectors' capacity; shrink_to_fit asks for that memory back.
void ClearPerformanceScopes(PerformanceScopes& scopes) {
  scopes.m_fValid = false;
  scopes.m_fEnabled = false;
  scopes.m_records.clear();
  scopes.m_records.shrink_to_fit();
  scopes.m_openScopes.clear();
  scopes.m_openScopes.shrink_to_fit();
}

void InitiatePluginTimingScope(QelvoTimingScope& scope, const char* file, int line, const CQString& method) {
  InitiatePluginTimingScope(scope, file, line, method, PERFORMANCE_SCOPE_CODE, CQString());
}

// Leaves the scope untouched unless the manager is active, configured for measurement and allows
// these categories. The last test also gets the address of the mask passed on below.
// GetPerformanceScopes is called only after the tests, so a refused timing does not cause a
// hand-over.
void InitiatePluginTimingScope(QelvoTimingScope& scope, const char* file, int line, const CQString& method,
                               DWORD code, const CQString& description) {
  DebugMessageManager& manager = GetDebugMessageManager();
  const DebugMessageCategories timingCategories = PLUGIN_MODULE_CATEGORY | DebugMessageCategory::PERF;
  DebugMessageCategories allowed = 0;
  if (!manager.IsActive() || !manager.IsPerformanceMeasurementEnabledByConfiguration() ||
      !manager.AllowsMessageWithTheseCategories(timingCategories, &allowed)) {
    return;
  }
  scope.InitiateTiming(manager, GetPerformanceScopes(), file, line, method, code, PLUGIN_MODULE_CATEGORY,
                       timingCategories, allowed, description, manager.IsActive(), true);
}

ScopedModuleTiming::ScopedModuleTiming(const WCHAR* method, DWORD line, const WCHAR* description) {
  PerformanceScopes& scopes = GetPerformanceScopes();
  if (!scopes.m_fEnabled) return;
  BeginTimingScope(m_scope, scopes, CQString(method), line, 0, CQString(description));
  // Set last, so the destructor ends only a scope that was really begun.
  m_fActive = true;
}

ScopedModuleTiming::~ScopedModuleTiming() {
  if (!m_fActive) return;
  // Destructors are noexcept by default, so an exception leaving this one would end the process.
  try {
    EndTimingScope(m_scope);
  } catch (...) {
    // Timing never disturbs the work it times.
  }
}
