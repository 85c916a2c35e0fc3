/*
 * Gathers reports from any thread under one mutex and hands out copies, so a test can go through
 * them while more arrive. Recorders may nest, provided they are destroyed in the reverse order of
 * their making, since each puts back the sink it found.
 */
#include "tests/support/ReportRecorder.h"

namespace testsupport {

ReportRecorder::ReportRecorder(bool fAllCategories) {
  // Read before installing, because the installation sets this choice anew.
  m_previousAllCategories = QelvoReports::ReportSinkTakesAllCategories();
  m_previous = QelvoReports::InstallReportSink(this, fAllCategories);
}

ReportRecorder::~ReportRecorder() { QelvoReports::InstallReportSink(m_previous, m_previousAllCategories); }

void ReportRecorder::ReceiveReport(const ReportRecord& record) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_records.push_back(record);
}

std::vector<ReportRecord> ReportRecorder::Records() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_records;
}

std::vector<ReportRecord> ReportRecorder::OfKind(ReportKind kind, std::string_view method) const {
  std::lock_guard<std::mutex> guard(m_lock);
  std::vector<ReportRecord> selected;
  for (const ReportRecord& record : m_records) {
    if (record.kind == kind && (method.empty() || record.method == method)) selected.push_back(record);
  }
  return selected;
}

bool ReportRecorder::HasTraceContaining(std::u16string_view text) const {
  // Traces() takes the lock itself; locking here too would deadlock, as std::mutex is not
  // recursive.
  for (const ReportRecord& record : Traces()) {
    if (record.message.Find(text) >= 0) return true;
  }
  return false;
}

void ReportRecorder::Clear() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_records.clear();
}

}  // namespace testsupport
