/*
 * Keeps a process-wide table of failure settings by printer name and merges two sets of settings
 * into one. Names are folded before they reach the map, so spellings that differ only in case
 * share an entry. The table's mutex guards each access, and lookups hand out copies that stay
 * valid after the lock is released.
 */
#include "platform/SpoolerFailures.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/RegistryNames.h"

namespace platform {
namespace {

struct FailureTable {
  std::mutex mutex;
  std::map<std::u16string, SpoolerFailureSettings> byFoldedName;
};

FailureTable& Table() {
  // Created on first use and not deleted, so it can still be used while static objects are
  // destroyed at exit.
  static FailureTable* table = new FailureTable();
  return *table;
}

// An empty value means no limit, not zero: 100 and empty give 100, while 100 and 40 give 40.
template <typename T>
std::optional<T> Smaller(const std::optional<T>& a, const std::optional<T>& b) {
  if (!a) return b;
  if (!b) return a;
  return *a < *b ? a : b;
}

}  // namespace

SpoolerFailureSettings CombineFailures(const SpoolerFailureSettings& a, const SpoolerFailureSettings& b) {
  SpoolerFailureSettings both;
  both.denyOpenPrinter = a.denyOpenPrinter || b.denyOpenPrinter;
  both.denyAdminister = a.denyAdminister || b.denyAdminister;
  both.denySetPrinterData = a.denySetPrinterData || b.denySetPrinterData;
  both.denySetJob = a.denySetJob || b.denySetJob;
  both.denyStartDocPrinter = a.denyStartDocPrinter || b.denyStartDocPrinter;
  both.writeFault = a.writeFault || b.writeFault;
  both.writeFaultAfterBytes = Smaller(a.writeFaultAfterBytes, b.writeFaultAfterBytes);
  both.shortWriteLimit = Smaller(a.shortWriteLimit, b.shortWriteLimit);
  // The delays are not compared: a's value wins when both are set, so 50 and 200 give 50.
  both.slowWriteMilliseconds = a.slowWriteMilliseconds ? a.slowWriteMilliseconds : b.slowWriteMilliseconds;
  return both;
}

void SpoolerFailures::Set(std::u16string_view printerName, const SpoolerFailureSettings& settings) {
  std::lock_guard<std::mutex> guard(Table().mutex);
  // Replaces the printer's whole entry; earlier settings are not merged in.
  Table().byFoldedName[FoldName(printerName)] = settings;
}

void SpoolerFailures::Clear(std::u16string_view printerName) {
  std::lock_guard<std::mutex> guard(Table().mutex);
  Table().byFoldedName.erase(FoldName(printerName));
}

void SpoolerFailures::ClearAll() {
  std::lock_guard<std::mutex> guard(Table().mutex);
  Table().byFoldedName.clear();
}

SpoolerFailureSettings SpoolerFailures::For(std::u16string_view printerName) {
  std::lock_guard<std::mutex> guard(Table().mutex);
  auto it = Table().byFoldedName.find(FoldName(printerName));
  return it == Table().byFoldedName.end() ? SpoolerFailureSettings{} : it->second;
}

}  // namespace platform
