// The outside calls through which the capability object finds its printer
// and opens its cache store (MSDeviceCapabilities::FinalizeInitialization):
// the spooler's printer and driver facts, the store, the driver-loaded
// context and the low-rights copy. The default implementation calls the
// utility library; tests put their own in to count the calls or to make
// one of them fail.
#pragma once

#include <memory>

#include "outside/Brannel/CQString.h"
#include "outside/Brannel/DataCache.h"
#include "platform/WinTypes.h"

class CapabilityStoreCalls {
 public:
  CapabilityStoreCalls() = default;
  CapabilityStoreCalls(const CapabilityStoreCalls&) = delete;
  CapabilityStoreCalls& operator=(const CapabilityStoreCalls&) = delete;
  virtual ~CapabilityStoreCalls();

  // Printer (the handle is not owned).
  virtual bool IsValidHandle(HANDLE hPrinter);
  virtual CQString GetPrinterName(HANDLE hPrinter);
  virtual CQString GetPrinterPort(HANDLE hPrinter);
  // The printer data "PrinterDriverData" / "qUPDCurrentModel".
  virtual CQString GetCurrentModel(HANDLE hPrinter);

  // The store: a DataCache in the hive, named for the port name through
  // QelvoUtilities::GetPrinterPortNameCompatibleWithRegistryAndFiles and
  // DataCache's own name encoding, machine-wide, under the seed as its
  // identity, discarding values of another identity.
  virtual std::unique_ptr<DataCache> MakeStore(HANDLE hPrinter, WORD wHive, DWORD dwSeed);
  virtual DWORD GetStoreCrc(const DataCache& store);

  // Makes a DriverLoadedContext; answers whether the process is the
  // spooler's (DriverLoadedContext::IsSpoolerContext).
  virtual bool MakeDriverLoadedContext();

  // PrintDriver and LowRightsStorage.
  virtual DWORD GetInstallationState(HANDLE hPrinter);
  virtual ULONGLONG GetDriverCapability(HANDLE hPrinter, ULONGLONG mask);
  virtual void CopyLowRightsStorage(HANDLE hPrinter);
};
