/*
 * Passes questions about a printer, its driver and its cache store on to helper classes, keeping
 * no result in the object between calls.
 */
#include "complugins/capabilities/CapabilityStoreCalls.h"

#include "outside/Brannel/DriverLoadedContext.h"
#include "outside/Brannel/LowRightsStorage.h"
#include "outside/Brannel/PrintDriver.h"
#include "outside/Brannel/Printer.h"
#include "outside/Brannel/QelvoUtilitiesPrinting.h"

CapabilityStoreCalls::~CapabilityStoreCalls() = default;

bool CapabilityStoreCalls::IsValidHandle(HANDLE hPrinter) { return Printer::TestPrinterHandle(hPrinter); }

CQString CapabilityStoreCalls::GetPrinterName(HANDLE hPrinter) { return Printer(hPrinter).GetPrinterName(); }

CQString CapabilityStoreCalls::GetPrinterPort(HANDLE hPrinter) { return Printer(hPrinter).GetPortName(); }

CQString CapabilityStoreCalls::GetCurrentModel(HANDLE hPrinter) {
  return Printer(hPrinter).GetPrinterDataString(u"PrinterDriverData", u"qUPDCurrentModel");
}

// The store's name is derived from the handle first, as the constructor needs it beside the
// handle, hive and seed; the caller owns the new store.
std::unique_ptr<DataCache> CapabilityStoreCalls::MakeStore(HANDLE hPrinter, WORD wHive, DWORD dwSeed) {
  const CQString storeName = QelvoUtilities::GetPrinterPortNameCompatibleWithRegistryAndFiles(hPrinter, false);
  return std::make_unique<DataCache>(hPrinter, wHive, storeName, true, dwSeed, true);
}

DWORD CapabilityStoreCalls::GetStoreCrc(const DataCache& store) { return store.GetCurrentCRC(); }

bool CapabilityStoreCalls::MakeDriverLoadedContext() {
  // The context object exists while IsSpoolerContext is asked and is destroyed on return, so the
  // caller gets the answer but not the context.
  DriverLoadedContext context;
  return DriverLoadedContext::IsSpoolerContext();
}

DWORD CapabilityStoreCalls::GetInstallationState(HANDLE hPrinter) {
  return PrintDriver::GetInstallationStateFromHandle(hPrinter);
}

ULONGLONG CapabilityStoreCalls::GetDriverCapability(HANDLE hPrinter, ULONGLONG mask) {
  return PrintDriver::GetDriverCapability(hPrinter, mask);
}

void CapabilityStoreCalls::CopyLowRightsStorage(HANDLE hPrinter) {
  LowRightsStorage::CopyLowRightsStoragePrinterDataFromSystemUser(hPrinter);
}
