// Collects the reports of the utility library (traces, assertion reports,
// exception reports) for the life of the object, so a test can look at what
// code reported. Installing it lets every trace category through.
#pragma once

#include <mutex>
#include <string_view>
#include <vector>

#include "outside/Brannel/ReportHook.h"

namespace testsupport {

class ReportRecorder : public ReportSink {
 public:
  // Installs itself as the report sink; with fAllCategories it also takes
  // traces that the trace configuration leaves out.
  explicit ReportRecorder(bool fAllCategories = true);
  // Puts back the sink that was installed before.
  ~ReportRecorder() override;
  ReportRecorder(const ReportRecorder&) = delete;
  ReportRecorder& operator=(const ReportRecorder&) = delete;

  // Keeps the report (on whichever thread made it).
  void ReceiveReport(const ReportRecord& record) override;

  // Every report so far, in order; then those of one kind.
  std::vector<ReportRecord> Records() const;
  std::vector<ReportRecord> Traces() const { return OfKind(ReportKind::Trace); }
  std::vector<ReportRecord> Assertions() const { return OfKind(ReportKind::Assertion); }
  std::vector<ReportRecord> Exceptions() const { return OfKind(ReportKind::Exception); }
  // The traces and the assertion reports made in the method (its qualified
  // name, as reports give it: "RenPs::GetInfo").
  std::vector<ReportRecord> TracesFrom(std::string_view method) const { return OfKind(ReportKind::Trace, method); }
  std::vector<ReportRecord> AssertionsFrom(std::string_view method) const {
    return OfKind(ReportKind::Assertion, method);
  }

  // Whether some trace's message contains the text: a value that the trace
  // names, never the wording around it.
  bool HasTraceContaining(std::u16string_view text) const;
  // Forgets the reports so far.
  void Clear();

 private:
  // The records of the kind, of the method alone when one is given.
  std::vector<ReportRecord> OfKind(ReportKind kind, std::string_view method = {}) const;

  mutable std::mutex m_lock;
  std::vector<ReportRecord> m_records;
  ReportSink* m_previous = nullptr;
  bool m_previousAllCategories = true;
};

}  // namespace testsupport
