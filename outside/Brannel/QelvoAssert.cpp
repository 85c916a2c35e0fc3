/*
 * Carries failed assertions and throws to the reporting code without letting a failure there reach
 * the caller. Failed assertions go on to QelvoException, while throws are only traced here and the
 * exception itself is raised by TraceAndThrow.
 */
#include "outside/Brannel/QelvoAssert.h"

namespace QelvoReports {

void ReportFailedAssertion(AssertionForm form, const char* expression, DebugMessageCategories categories,
                           const QelvoReportSite& site, const std::optional<CQString>& message) noexcept {
  try {
    const WCHAR* header = u"Q_ASSERT...() Failure!";
    if (form == AssertionForm::Verify) header = u"Q_VERIFY...() Failure!";
    if (form == AssertionForm::Unreachable) header = u"Q_UNREACHABLE...() Failure!";
    QelvoException::ProcessFailedAssertion(CQString(header), CQString(expression), message ? &*message : nullptr,
                                           categories, site.file, site.line, site.function);
  } catch (...) {
    // An assertion that cannot be reported is dropped; execution goes on.
  }
}

CQString TraceThrow(const char* className, DebugMessageCategories categories, const QelvoReportSite& site,
                    const std::optional<CQString>& message) noexcept {
  try {
    CQString text = message.value_or(CQString());
    DebugMessageManager& manager = GetDebugMessageManager();
    // Asked first so that the trace line is not formatted when its categories are switched off.
    if (manager.AllowsMessageWithTheseCategories(categories)) {
      manager.AddMessage(categories, site, QelvoUtilities::SafeFormatString(u"*Throwing* %s: %s", className, text));
    }
    return text;
  } catch (...) {
    // TraceAndThrow still has to throw its exception, so a failed trace costs it the message but
    // not the throw.
    return CQString();
  }
}

}  // namespace QelvoReports
