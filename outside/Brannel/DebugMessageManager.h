// DebugMessageManager: the process's receiver of traces, assertion reports
// and exception reports.
//
// Its configuration (TraceConfiguration.h) is read from the registry when
// the manager is first used and again on ReloadConfiguration. Traces are
// written to the trace file when their categories are included; assertion
// and exception reports are written whenever tracing is on. Every report
// also goes to the report hook (ReportHook.h) when a sink is installed.
#pragma once

#include <atomic>
#include <mutex>

#include "outside/Brannel/CQString.h"
#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/QelvoReportSite.h"
#include "outside/Brannel/ReportHook.h"
#include "outside/Brannel/TraceConfiguration.h"
#include "outside/Brannel/TraceFile.h"

class DebugMessageManager {
 public:
  DebugMessageManager();
  DebugMessageManager(const DebugMessageManager&) = delete;
  DebugMessageManager& operator=(const DebugMessageManager&) = delete;

  // Tracing is on (a trace file is configured) or a report sink takes every
  // category.
  bool IsActive() const;

  // True when a message of these categories would be kept: the configuration
  // includes at least one of them (or a sink takes every category). pAllowed
  // receives the categories that are included.
  bool AllowsMessageWithTheseCategories(DebugMessageCategories categories,
                                        DebugMessageCategories* pAllowed = nullptr) const;

  bool IsPerformanceMeasurementEnabledByConfiguration() const;

  // A trace message: the qualified method name, the source file and line,
  // and the text.
  void AddMessage(DebugMessageCategories categories, const char* method, const char* file, int line,
                  const CQString& message);
  void AddMessage(DebugMessageCategories categories, const QelvoReportSite& site, const CQString& message);

  // An assertion or exception report, already filled in.
  void AddReport(const ReportRecord& record);

  // Reads the registry configuration again.
  void ReloadConfiguration();

 private:
  void Apply(const TraceConfiguration& configuration);
  void Write(const ReportRecord& record, bool fAllowedByConfiguration);

  mutable std::mutex m_lock;
  CQString m_logFileName;  // guarded by m_lock
  std::atomic<bool> m_tracingOn{false};
  std::atomic<bool> m_performanceOn{false};
  std::atomic<DebugMessageCategories> m_included{0};
  TraceFile m_file;
};

// The process's manager, made (and configured) on first use.
DebugMessageManager& GetDebugMessageManager();
