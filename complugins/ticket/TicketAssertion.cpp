#include "complugins/ticket/TicketAssertion.h"

#include "outside/Brannel/QelvoAssert.h"

namespace ticket {

void ReportTicketAssertion(int line, const WCHAR* message) noexcept {
  const QelvoReportSite site{"complugins\\RenBase", line, "RenBase::GenerateQpif"};
  QelvoReports::CheckAssertion(false, QelvoReports::AssertionForm::Assert, "false",
                               QELVO_MODULE_CATEGORY | DebugMessageCategory::ASSERT, site,
                               [&]() { return QelvoReports::BuildMessage(brannel::FormatText::Trusted(message)); });
}

}  // namespace ticket
