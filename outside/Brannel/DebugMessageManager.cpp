/*
 * Messages and reports meet in Write, which hands the record to the report sink first and then
 * writes it to the trace file if tracing is on and the caller's flag allows it. Apply copies a
 * configuration into the members, at construction and on each reload. The switches and the
 * category mask are atomics, so queries read them without the lock; only the file name needs
 * m_lock.
 */
#include "outside/Brannel/DebugMessageManager.h"

DebugMessageManager::DebugMessageManager() { Apply(TraceConfiguration::ReadFromRegistry()); }

void DebugMessageManager::Apply(const TraceConfiguration& configuration) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_logFileName = configuration.logFileName;
  m_tracingOn.store(configuration.IsTracingOn());
  m_performanceOn.store(configuration.IsPerformanceMeasurementOn());
  // With tracing off the mask is 0, so no category passes unless a sink takes them all.
  m_included.store(configuration.IsTracingOn() ? configuration.includedCategories : 0);
}

void DebugMessageManager::ReloadConfiguration() { Apply(TraceConfiguration::ReadFromRegistry()); }

bool DebugMessageManager::IsActive() const {
  return m_tracingOn.load() || QelvoReports::ReportSinkTakesAllCategories();
}

bool DebugMessageManager::AllowsMessageWithTheseCategories(DebugMessageCategories categories,
                                                           DebugMessageCategories* pAllowed) const {
  // Categories 6 against a mask of 3 leave 2; a sink that takes every category restores 6.
  DebugMessageCategories allowed = categories & m_included.load();
  if (QelvoReports::ReportSinkTakesAllCategories()) allowed = categories;
  if (pAllowed != nullptr) *pAllowed = allowed;
  return allowed != 0;
}

bool DebugMessageManager::IsPerformanceMeasurementEnabledByConfiguration() const { return m_performanceOn.load(); }

void DebugMessageManager::AddMessage(DebugMessageCategories categories, const char* method, const char* file,
                                     int line, const CQString& message) {
  try {
    ReportRecord record = ReportRecord::At(ReportKind::Trace, categories, method, file, line);
    record.SetMessage(message);
    // An excluded message is still passed on, because Write gives it to the sink together with
    // this flag.
    Write(record, (categories & m_included.load()) != 0);
  } catch (...) {
    // Tracing never disturbs the caller.
  }
}

void DebugMessageManager::AddMessage(DebugMessageCategories categories, const QelvoReportSite& site,
                                     const CQString& message) {
  AddMessage(categories, site.function, site.file, site.line, message);
}

void DebugMessageManager::AddReport(const ReportRecord& record) {
  try {
    Write(record, true);
  } catch (...) {
    // Reporting never disturbs the caller.
  }
}

void DebugMessageManager::Write(const ReportRecord& record, bool fAllowedByConfiguration) {
  QelvoReports::DeliverToSink(record, fAllowedByConfiguration);
  if (!m_tracingOn.load() || !fAllowedByConfiguration) return;
  CQString fileName;
  {
    // The name is copied under the lock so that the file is written without holding it.
    std::lock_guard<std::mutex> guard(m_lock);
    fileName = m_logFileName;
  }
  m_file.WriteLine(fileName, record.Describe());
}

DebugMessageManager& GetDebugMessageManager() {
  // Never destroyed: reports may still come from other static objects'
  // destructors at process end.
  static DebugMessageManager* manager = new DebugMessageManager;
  return *manager;
}
