/*
 * Sends the ticket builder's failures to the assertion handler under one fixed site, in which only
 * the caller's line number varies.
 */
#include "complugins/ticket/TicketAssertion.h"

#include "outside/Brannel/QelvoAssert.h"

namespace ticket {

namespace {

// The ticket builder's reports name the builder and its source.
QelvoReportSite BuilderSite(int line) { return QelvoReportSite{"complugins\\RenBase", line, "RenBase::GenerateQpif"}; }

}  // namespace

// The condition is the constant false, so the call itself is the failure and callers do their test
// beforehand. Being noexcept, it ends the process if an exception tries to leave it.
void ReportTicketAssertion(int line, const WCHAR* message) noexcept {
  QelvoReports::CheckAssertion(false, QelvoReports::AssertionForm::Assert, "false",
                               QELVO_MODULE_CATEGORY | DebugMessageCategory::ASSERT, BuilderSite(line),
                               [&]() { return QelvoReports::BuildMessage(brannel::FormatText::Trusted(message)); });
}

void ReportTicketUnreachable(int line, const CQString& message) noexcept {
  QelvoReports::ReportFailedAssertion(QelvoReports::AssertionForm::Unreachable, "unreachable code",
                                      QELVO_MODULE_CATEGORY | DebugMessageCategory::ASSERT, BuilderSite(line), message);
}

}  // namespace ticket
