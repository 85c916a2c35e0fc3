/*
 * Counts each request atomically before the handle is checked, so a request whose handle names no
 * printer is counted too.
 */
#include "outside/Brannel/LowRightsStorage.h"

#include <atomic>

#include "outside/Brannel/Printer.h"

namespace {

std::atomic<unsigned long> g_copiesRequested{0};

}  // namespace

bool LowRightsStorage::CopyLowRightsStoragePrinterDataFromSystemUser(HANDLE hPrinter) {
  g_copiesRequested.fetch_add(1);
  return Printer::TestPrinterHandle(hPrinter);
}

unsigned long LowRightsStorage::GetCopiesRequested() { return g_copiesRequested.load(); }
