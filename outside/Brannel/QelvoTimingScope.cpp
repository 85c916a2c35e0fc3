/*
 * Measures elapsed time between two performance counter readings and reports it through a record
 * set, a message manager, or both. InitiateTiming lists an entry among the open scopes and saves
 * what the report needs; EndTiming takes the entry out, files the record and sends the message. A
 * non-null m_pScopes marks a running timing. The manager and the record set are held by plain
 * pointer, so both must outlive the timing.
 */
#include "outside/Brannel/QelvoTimingScope.h"

#include <algorithm>

#include "outside/Brannel/DebugMessageManager.h"
#include "outside/Brannel/QelvoUtilities.h"
#include "platform/Threads.h"
#include "platform/Time.h"

namespace {

// Counts per second of the performance counter; 1000 when it answers none.
LONGLONG CounterFrequency() {
  LARGE_INTEGER frequency{};
  // A zero frequency is replaced too, so the conversion to microseconds gets a nonzero rate.
  if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart == 0) return 1000;
  return frequency.QuadPart;
}

}  // namespace

QelvoTimingScope::~QelvoTimingScope() { EndTiming(); }

void QelvoTimingScope::InitiateTiming(DebugMessageManager& manager, PerformanceScopes& scopes, const char* file,
                                      int line, const CQString& method, DWORD code,
                                      DebugMessageCategories moduleCategory, DebugMessageCategories categories,
                                      DebugMessageCategories allowedCategories, const CQString& description,
                                      bool fTrace, bool fKeepRecord) {
  // A timing still running on this object is finished and reported first; otherwise its entry
  // would stay listed once m_pEntry is overwritten.
  EndTiming();
  auto entry = std::make_unique<PerformanceScopeEntry>();
  entry->codes.push_back(code);
  {
    platform::CriticalSectionLock guard(scopes.m_pLock);
    scopes.m_openScopes.push_back(std::move(entry));
    // The address is that of the heap object, so it stays valid when the list moves its elements.
    m_pEntry = scopes.m_openScopes.back().get();
  }
  m_pManager = &manager;
  m_pScopes = &scopes;
  m_file = file != nullptr ? file : "";
  m_line = line;
  m_method = method;
  m_description = description;
  m_code = code;
  m_moduleCategory = moduleCategory;
  m_categories = categories;
  m_allowedCategories = allowedCategories;
  m_fTrace = fTrace;
  m_fKeepRecord = fKeepRecord;
  m_threadId = GetCurrentThreadId();
  GetLocalTime(&m_startTime);
  // Read last, so that the setup above is not counted as work.
  m_startCounter = ReadPerformanceCounterNow();
}

void QelvoTimingScope::EndTiming() noexcept {
  PerformanceScopes* scopes = m_pScopes;
  if (scopes == nullptr) return;
  // Cleared before the work, so a second call, or the destructor after an explicit call, returns
  // at once even if something below throws.
  m_pScopes = nullptr;
  try {
    // Read first, to keep the filing and tracing out of the measured time.
    LONGLONG endCounter = ReadPerformanceCounterNow();
    SYSTEMTIME endTime{};
    GetLocalTime(&endTime);
    LONGLONG ticks = endCounter - m_startCounter;
    double microseconds = ElapsedMicroseconds(ticks, CounterFrequency());
    {
      platform::CriticalSectionLock guard(scopes->m_pLock);
      auto& open = scopes->m_openScopes;
      auto found = std::find_if(open.begin(), open.end(), [this](const auto& entry) { return entry.get() == m_pEntry; });
      if (found != open.end()) open.erase(found);
    }
    m_pEntry = nullptr;
    if (m_fKeepRecord) {
      auto record = std::make_unique<PerformanceScopeDataType>();
      record->startTime = m_startTime;
      record->endTime = endTime;
      record->categories = m_moduleCategory;
      record->description = m_description;
      record->method = m_method;
      record->line = static_cast<DWORD>(m_line);
      record->code = m_code;
      record->kind = RECORD_KIND;
      record->threadId = m_threadId;
      record->startCounter = m_startCounter;
      record->endCounter = endCounter;
      record->elapsedTicks = ticks;
      record->elapsedMicroseconds = microseconds;
      scopes->CompleteRecord(scopes->AddRecord(std::move(record)));
    }
    // The record above does not depend on this test: a timing can be filed without being traced,
    // and the reverse.
    if (m_fTrace && m_allowedCategories != 0 && m_pManager != nullptr) {
      CQString message = QelvoUtilities::SafeFormatString(u"%s: %s took %.0f us", m_method, m_description, microseconds);
      m_pManager->AddMessage(m_categories, m_method.ToUtf8().c_str(), m_file.c_str(), m_line, message);
    }
  } catch (...) {
    // Timing never disturbs the work it times.
  }
}
