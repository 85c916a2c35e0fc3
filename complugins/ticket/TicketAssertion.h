// Assertions of the ticket builder's field groups: reported through the
// assertion handler for RenBase::GenerateQpif (source "complugins\RenBase"),
// after which the group goes on.
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

namespace ticket {

// Reports the failed assertion "false" with the message (a literal text,
// not a format).
void ReportTicketAssertion(int line, const WCHAR* message) noexcept;
// Reports unreachable code (a value no rule knows) with the message.
void ReportTicketUnreachable(int line, const CQString& message) noexcept;

}  // namespace ticket
