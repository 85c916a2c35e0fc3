// The stream start's stand-ins for tests: a job ticket answered in place of
// the ticket builder's, and a print-time validation that fails at once.
// Until the ticket builder lands, the ticket is the stand-in's or none.
#include <mutex>

#include "complugins/job/RenBase.h"

namespace {

struct StandIns {
  std::mutex lock;
  std::optional<std::string> ticket;
  bool fValidationFails = false;
};

StandIns& TheStandIns() {
  static StandIns standIns;
  return standIns;
}

}  // namespace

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

void RenBase::SetPrintTimeValidationFailsStandIn(bool fFails) {
  StandIns& standIns = TheStandIns();
  std::lock_guard guard(standIns.lock);
  standIns.fValidationFails = fFails;
}

bool RenBase::PrintTimeValidationFailsStandIn() {
  StandIns& standIns = TheStandIns();
  std::lock_guard guard(standIns.lock);
  return standIns.fValidationFails;
}
