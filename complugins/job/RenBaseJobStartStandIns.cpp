// The stream start's stand-ins for tests: a job ticket answered in place of
// the ticket builder's, and a print-time validation that fails at once.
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

std::optional<std::string> RenBase::JobTicketStandIn() {
  StandIns& standIns = TheStandIns();
  std::lock_guard guard(standIns.lock);
  return standIns.ticket;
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
