// What the capability tests share: a machine directory with one printer on
// the test driver, the cache seed computed by hand for it, the outside calls
// of the capability object counted (and made to fail on demand), and
// stored values written straight into the printer's store.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "complugins/capabilities/CapabilityStoreCalls.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "outside/Brannel/DataCache.h"
#include "platform/PrinterDriverDescription.h"
#include "platform/WinTypes.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/TempMachineDirectory.h"

namespace capabilitytest {

inline constexpr char16_t kPrinterName[] = u"Capability Printer";
inline constexpr char16_t kPortName[] = u"IP_10.0.0.77";
inline constexpr char16_t kModelName[] = u"Qelvo Colour Office 4500";

// How often each outside call of FinalizeInitialization was made, and which
// one throws.
struct StoreCallCounts {
  int validHandle = 0;
  int printerName = 0;
  int printerPort = 0;
  int currentModel = 0;
  int makeStore = 0;
  int storeCrc = 0;
  int driverLoadedContext = 0;
  int installationState = 0;
  int driverCapability = 0;
  int lowRightsCopy = 0;

  // Test settings.
  bool fHandleValid = true;
  DWORD dwInstallationState = 4;
  const char* throwFrom = nullptr;  // the name of the call that throws, e.g. "printerPort"
  int throwKind = 0;                // 0 printer, 1 data cache, 2 print driver failure
};

// The outside calls with the real spooler behind them, counted.
class CountingStoreCalls : public CapabilityStoreCalls {
 public:
  explicit CountingStoreCalls(std::shared_ptr<StoreCallCounts> counts) : m_counts(std::move(counts)) {}

  bool IsValidHandle(HANDLE hPrinter) override;
  CQString GetPrinterName(HANDLE hPrinter) override;
  CQString GetPrinterPort(HANDLE hPrinter) override;
  CQString GetCurrentModel(HANDLE hPrinter) override;
  std::unique_ptr<DataCache> MakeStore(HANDLE hPrinter, WORD wHive, DWORD dwSeed) override;
  DWORD GetStoreCrc(const DataCache& store) override;
  bool MakeDriverLoadedContext() override;
  DWORD GetInstallationState(HANDLE hPrinter) override;
  ULONGLONG GetDriverCapability(HANDLE hPrinter, ULONGLONG mask) override;
  void CopyLowRightsStorage(HANDLE hPrinter) override;

 private:
  void Count(int& counter, const char* name);
  std::shared_ptr<StoreCallCounts> m_counts;
};

class CapabilityTestPrinter {
 public:
  explicit CapabilityTestPrinter(const platform::PrinterDriverDescription& driver = testsupport::TestDriverDescription());
  ~CapabilityTestPrinter();
  CapabilityTestPrinter(const CapabilityTestPrinter&) = delete;
  CapabilityTestPrinter& operator=(const CapabilityTestPrinter&) = delete;

  HANDLE Handle() const { return m_hPrinter; }
  const testsupport::TempMachineDirectory& Machine() const { return m_machine; }

  // 0x534B47BA continued over the port's and the model's UTF-16 units.
  static DWORD ExpectedSeed();
  // The printer's store, opened as the capability object opens it.
  std::unique_ptr<DataCache> OpenStore() const;
  // Writes a value into the store as another process would.
  void Store(const char16_t* valueName, const std::vector<BYTE>& bytes) const;
  // The stored bytes of a value; empty when it is missing.
  std::vector<BYTE> Stored(const char16_t* valueName) const;
  bool IsStored(const char16_t* valueName) const;

  // A capability object of a build bound to the printer, with counted
  // outside calls.
  std::unique_ptr<MSDeviceCapabilities> MakeBoundObject(std::shared_ptr<StoreCallCounts> counts = nullptr,
                                                        CapabilityBuild build = CapabilityBuild::Plugin) const;

 private:
  testsupport::TempMachineDirectory m_machine;
  HANDLE m_hPrinter = nullptr;
};

// The bytes of a buffer.
std::vector<BYTE> BytesOf(const ByteBuffer& buffer);

}  // namespace capabilitytest
