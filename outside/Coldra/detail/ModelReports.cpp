/*
 * Passes a failed assertion of the data model on to QelvoReports, together with the caller's file,
 * line and method.
 */
#include "outside/Coldra/detail/ModelReports.h"

#include <optional>

#include "outside/Brannel/QelvoAssert.h"

namespace coldra::detail {

void ReportAssertion(const char* file, int line, const char* method, const char* expression,
                     const CQString& message) noexcept {
  // The function is noexcept, so an exception that left it would end the process.
  try {
    QelvoReports::ReportFailedAssertion(QelvoReports::AssertionForm::Assert, expression, DebugMessageCategory::ASSERT,
                                        QelvoReportSite{file, line, method}, std::optional<CQString>(message));
  } catch (...) {
    // Reporting never disturbs the data model.
  }
}

}  // namespace coldra::detail
