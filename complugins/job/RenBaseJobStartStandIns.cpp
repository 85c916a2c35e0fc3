// The two steps of a stream's start that belong to later work: the
// print-time devmode validation and the job ticket. Each answers "not done"
// until its own work lands; tests can put a stand-in answer in their place
// to drive the command dispatcher through both outcomes.
#include <mutex>

#include "complugins/job/RenBase.h"

namespace {

struct StandIns {
  std::mutex lock;
  std::optional<std::string> ticket;
  RenBase::PrintTimeValidation validation = RenBase::PrintTimeValidation::NotDone;
};

StandIns& TheStandIns() {
  static StandIns standIns;
  return standIns;
}

}  // namespace

RenBase::PrintTimeValidation RenBase::ValidatePrintTimeDevmode(HANDLE /*hPrinter*/, ByteBuffer& /*devmode*/,
                                                               IPrintCoreHelper* /*pHelper*/) {
  StandIns& standIns = TheStandIns();
  std::lock_guard guard(standIns.lock);
  return standIns.validation;
}

bool RenBase::GenerateQpif(HANDLE /*hPrinter*/, const ByteBuffer& /*devmode*/, QOemPdev& /*pdev*/, QDevmode& /*view*/,
                           ByteBuffer& ticket, ULONGLONG /*ullPdevCapabilities*/, ULONGLONG /*ullDriverCapabilityWord*/,
                           ProductData* /*pProductData*/, ApplicationFeatureServicesBase* /*pFeatureServices*/,
                           LanFaxVerticalFeature* /*pLanFax*/) {
  ticket.clear();
  StandIns& standIns = TheStandIns();
  std::lock_guard guard(standIns.lock);
  if (!standIns.ticket) return false;
  ticket.setWithLpbyte(reinterpret_cast<const BYTE*>(standIns.ticket->data()),
                       static_cast<DWORD>(standIns.ticket->size()));
  return true;
}

void RenBase::SetJobTicketStandIn(std::optional<std::string> ticket) {
  StandIns& standIns = TheStandIns();
  std::lock_guard guard(standIns.lock);
  standIns.ticket = std::move(ticket);
}

void RenBase::SetPrintTimeValidationStandIn(PrintTimeValidation answer) {
  StandIns& standIns = TheStandIns();
  std::lock_guard guard(standIns.lock);
  standIns.validation = answer;
}
