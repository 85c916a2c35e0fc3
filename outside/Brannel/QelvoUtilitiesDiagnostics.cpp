// The per-printer diagnostic counters of the running process.
#include <map>
#include <mutex>
#include <utility>

#include "outside/Brannel/QelvoUtilitiesPrinting.h"

namespace QelvoUtilities {

namespace {

struct DiagnosticCounters {
  std::mutex lock;
  std::map<std::pair<CQString, DWORD>, ULONGLONG> sums;
};

DiagnosticCounters& TheCounters() {
  static DiagnosticCounters counters;
  return counters;
}

}  // namespace

void IncrementProcmonDiagnosticCounter(const CQString& printerName, DWORD counter, DWORD amount) {
  DiagnosticCounters& counters = TheCounters();
  std::lock_guard guard(counters.lock);
  counters.sums[{printerName, counter}] += amount;
}

ULONGLONG GetProcmonDiagnosticCounter(const CQString& printerName, DWORD counter) {
  DiagnosticCounters& counters = TheCounters();
  std::lock_guard guard(counters.lock);
  auto it = counters.sums.find({printerName, counter});
  return it == counters.sums.end() ? 0 : it->second;
}

}  // namespace QelvoUtilities
