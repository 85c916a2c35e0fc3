/*
 * Builds report records, renders them as text and hands them to one installed sink. At fills in
 * the kind, categories and place, Describe turns a record into a line, and DeliverToSink passes it
 * on. The sink pointer and its category switch are shared by all threads and change together under
 * the exclusive lock.
 */
#include "outside/Brannel/ReportHook.h"

#include "outside/Brannel/QelvoReportSite.h"

#include <atomic>
#include <mutex>
#include <shared_mutex>

namespace {

// Reports read the sink under the shared lock; installing takes it
// exclusively, so a sink is never removed while a report is inside it.
std::shared_mutex g_sinkLock;
std::atomic<ReportSink*> g_sink{nullptr};
std::atomic<bool> g_allCategories{true};

}  // namespace

ReportRecord ReportRecord::At(ReportKind kind, DebugMessageCategories categories, const char* method,
                              const char* file, int line) {
  ReportRecord record;
  record.kind = kind;
  record.categories = categories;
  record.method = QelvoUtilities::QualifiedMethodName(method);
  record.file = QelvoUtilities::SourceFileForReport(file);
  record.line = line;
  return record;
}

CQString ReportRecord::Describe() const {
  CQString where;
  where.Format(u"[0x%016llX] %s (%s, %d): ", categories, method, file, line);
  CQString body;
  switch (kind) {
    case ReportKind::Trace:
      body = message;
      break;
    case ReportKind::Assertion:
      body.Format(u"%s Expression: %s", header, expression);
      if (hasMessage) body += CQString(u" Message: ") + message;
      break;
    case ReportKind::Exception:
      body.Format(u"Exception caught: %s", exceptionClass);
      if (hasMessage) body += CQString(u": ") + message;
      if (!text.IsEmpty()) body += CQString(u" - ") + text;
      break;
  }
  return where + body;
}

namespace QelvoReports {

// Waits until reports in progress have left the old sink, which is returned. It must not be called
// from within ReceiveReport, which runs under the shared lock.
ReportSink* InstallReportSink(ReportSink* sink, bool fAllCategories) {
  std::unique_lock<std::shared_mutex> guard(g_sinkLock);
  g_allCategories.store(fAllCategories);
  return g_sink.exchange(sink);
}

void DeliverToSink(const ReportRecord& record, bool fAllowedByConfiguration) {
  // Spares the lock when no sink is installed; the pointer is read again below because it may
  // change before the lock is held.
  if (g_sink.load() == nullptr) return;
  std::shared_lock<std::shared_mutex> guard(g_sinkLock);
  ReportSink* sink = g_sink.load();
  if (sink == nullptr) return;
  // Only traces are filtered; assertions and exceptions reach the sink whatever the configuration
  // says.
  if (record.kind == ReportKind::Trace && !fAllowedByConfiguration && !g_allCategories.load()) return;
  sink->ReceiveReport(record);
}

ReportSink* GetInstalledReportSink() { return g_sink.load(); }

bool ReportSinkTakesAllCategories() { return g_sink.load() != nullptr && g_allCategories.load(); }

}  // namespace QelvoReports
