// QelvoTimingScope: times a piece of work from InitiateTiming to the end of
// the scope object (or EndTiming).
//
// While it runs, the scope is listed among the record set's open scopes
// (with its code first). At the end it files a completed timing record in the
// set and, when asked to trace, writes "<method>: <description> took <n> us"
// with the timing categories. An empty scope object (InitiateTiming never
// called) does nothing.
#pragma once

#include <string>

#include "outside/Brannel/CQString.h"
#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/PerformanceScopes.h"

class DebugMessageManager;

class QelvoTimingScope {
 public:
  // The record kind of the records this class files.
  static constexpr BYTE RECORD_KIND = 2;

  QelvoTimingScope() = default;
  ~QelvoTimingScope();
  QelvoTimingScope(const QelvoTimingScope&) = delete;
  QelvoTimingScope& operator=(const QelvoTimingScope&) = delete;

  // Starts the timing. categories are the timing message's categories and
  // allowedCategories those that the manager allows of them; fTrace asks for
  // the end message, fKeepRecord for the record in the set.
  void InitiateTiming(DebugMessageManager& manager, PerformanceScopes& scopes, const char* file, int line,
                      const CQString& method, DWORD code, DebugMessageCategories moduleCategory,
                      DebugMessageCategories categories, DebugMessageCategories allowedCategories,
                      const CQString& description, bool fTrace, bool fKeepRecord);

  // Ends the timing now (the destructor does it otherwise); only once.
  void EndTiming() noexcept;

  bool IsRunning() const { return m_pScopes != nullptr; }

 private:
  DebugMessageManager* m_pManager = nullptr;
  PerformanceScopes* m_pScopes = nullptr;
  PerformanceScopeEntry* m_pEntry = nullptr;
  std::string m_file;
  int m_line = 0;
  CQString m_method;
  CQString m_description;
  DWORD m_code = 0;
  DebugMessageCategories m_moduleCategory = 0;
  DebugMessageCategories m_categories = 0;
  DebugMessageCategories m_allowedCategories = 0;
  bool m_fTrace = false;
  bool m_fKeepRecord = false;
  DWORD m_threadId = 0;
  SYSTEMTIME m_startTime{};
  LONGLONG m_startCounter = 0;
};
