/*
 * Sets up a printer whose capability store tests can read and write directly, and wraps the
 * outside calls of the capability object. Each wrapped call goes through Count first, which raises
 * its counter and may throw, so a failing call is counted but does not reach the spooler. The
 * counters and settings are shared with the test through a shared pointer. The store helpers open
 * the store anew each time under the expected seed, so they work beside a bound object without
 * using its state.
 */
#include "tests/complugins/capabilities/CapabilityTestPrinter.h"

#include <stdexcept>

#include "outside/Brannel/Crc32.h"
#include "outside/Brannel/QelvoExceptionTypes.h"
#include "outside/Brannel/QelvoUtilities.h"
#include "platform/Spooler.h"

namespace capabilitytest {

// The counter rises before the throw, so failed attempts are counted too. The name is compared by
// content, not by pointer, and is also handed to the exception.
void CountingStoreCalls::Count(int& counter, const char* name) {
  ++counter;
  if (m_counts->throwFrom == nullptr || std::string(m_counts->throwFrom) != name) return;
  const CQString message(u"the outside call failed on purpose");
  switch (m_counts->throwKind) {
    case 0: throw ExceptionPrinterFailure(message, __FILE__, __LINE__, name);
    case 1: throw ExceptionDataCacheFailure(message, __FILE__, __LINE__, name);
    // Takes kind 2 and any other value that is neither 0 nor 1.
    default: throw ExceptionPrintDriverFailure(message, __FILE__, __LINE__, name);
  }
}

bool CountingStoreCalls::IsValidHandle(HANDLE hPrinter) {
  Count(m_counts->validHandle, "validHandle");
  // The setting can only turn a good handle bad: when it is true, the spooler still decides.
  return m_counts->fHandleValid && CapabilityStoreCalls::IsValidHandle(hPrinter);
}

CQString CountingStoreCalls::GetPrinterName(HANDLE hPrinter) {
  Count(m_counts->printerName, "printerName");
  return CapabilityStoreCalls::GetPrinterName(hPrinter);
}

CQString CountingStoreCalls::GetPrinterPort(HANDLE hPrinter) {
  Count(m_counts->printerPort, "printerPort");
  return CapabilityStoreCalls::GetPrinterPort(hPrinter);
}

CQString CountingStoreCalls::GetCurrentModel(HANDLE hPrinter) {
  Count(m_counts->currentModel, "currentModel");
  return CapabilityStoreCalls::GetCurrentModel(hPrinter);
}

std::unique_ptr<DataCache> CountingStoreCalls::MakeStore(HANDLE hPrinter, WORD wHive, DWORD dwSeed) {
  Count(m_counts->makeStore, "makeStore");
  return CapabilityStoreCalls::MakeStore(hPrinter, wHive, dwSeed);
}

DWORD CountingStoreCalls::GetStoreCrc(const DataCache& store) {
  Count(m_counts->storeCrc, "storeCrc");
  return CapabilityStoreCalls::GetStoreCrc(store);
}

bool CountingStoreCalls::MakeDriverLoadedContext() {
  Count(m_counts->driverLoadedContext, "driverLoadedContext");
  return CapabilityStoreCalls::MakeDriverLoadedContext();
}

// The one override that never asks the base class, which lets a test choose a state such as 3 or 7
// without changing the printer.
DWORD CountingStoreCalls::GetInstallationState(HANDLE) {
  Count(m_counts->installationState, "installationState");
  return m_counts->dwInstallationState;
}

ULONGLONG CountingStoreCalls::GetDriverCapability(HANDLE hPrinter, ULONGLONG mask) {
  Count(m_counts->driverCapability, "driverCapability");
  return CapabilityStoreCalls::GetDriverCapability(hPrinter, mask);
}

void CountingStoreCalls::CopyLowRightsStorage(HANDLE hPrinter) {
  Count(m_counts->lowRightsCopy, "lowRightsCopy");
  CapabilityStoreCalls::CopyLowRightsStorage(hPrinter);
}

// The machine directory is a member, so it exists before the printer is added here. If opening
// fails, the destructor does not run, and there is no handle to close.
CapabilityTestPrinter::CapabilityTestPrinter(const platform::PrinterDriverDescription& driver) {
  testsupport::AddPrinter(testsupport::TestPrinterDefinition(kPrinterName, kPortName), driver);
  m_hPrinter = testsupport::OpenPrinterWithAllAccess(kPrinterName);
  if (m_hPrinter == nullptr) throw std::runtime_error("the test printer does not open");
  // Every test starts with no validation in the recent past.
  QelvoUtilities::ResetOccurrences();
}

// The handle is closed before the machine directory goes, as members are destroyed after this
// body. Bound objects keep using this handle, so declare them after the printer.
CapabilityTestPrinter::~CapabilityTestPrinter() {
  ClosePrinter(m_hPrinter);
  QelvoUtilities::ResetOccurrences();
}

// The port comes first and its checksum starts the one over the model; swapping them gives another
// seed. Lengths are in bytes without a terminator: 12 units of port name make 24 bytes, 24 units
// of model name make 48.
DWORD CapabilityTestPrinter::ExpectedSeed() {
  const std::u16string port(kPortName);
  const std::u16string model(kModelName);
  DWORD seed = Crc32::GetCrc(port.data(), static_cast<DWORD>(port.size() * 2), 0x534B47BA);
  return Crc32::GetCrc(model.data(), static_cast<DWORD>(model.size() * 2), seed);
}

// Uses the plain base class, so opening the store from a test leaves the counters alone.
std::unique_ptr<DataCache> CapabilityTestPrinter::OpenStore() const {
  return CapabilityStoreCalls().MakeStore(m_hPrinter, DataCache::HIVE_PRINTER_CAPABILITIES, ExpectedSeed());
}

// Throws when the write fails, so a broken setup is not mistaken for a missing value.
void CapabilityTestPrinter::Store(const char16_t* valueName, const std::vector<BYTE>& bytes) const {
  if (!OpenStore()->SetCachedValue(valueName, ByteBuffer(bytes.data(), static_cast<DWORD>(bytes.size())))) {
    throw std::runtime_error("the store cannot be written");
  }
}

// A missing value and an empty one look the same here; IsStored is the call to use for presence.
std::vector<BYTE> CapabilityTestPrinter::Stored(const char16_t* valueName) const {
  ByteBuffer value;
  OpenStore()->GetCachedBytesValue(valueName, value);
  return BytesOf(value);
}

bool CapabilityTestPrinter::IsStored(const char16_t* valueName) const {
  return OpenStore()->DoesCacheExist(valueName, false);
}

// Returns the object even when the binding stayed incomplete, for example with fHandleValid false.
// Pass counters in to read or change them later; otherwise private ones are made.
std::unique_ptr<MSDeviceCapabilities> CapabilityTestPrinter::MakeBoundObject(std::shared_ptr<StoreCallCounts> counts,
                                                                            CapabilityBuild build) const {
  if (!counts) counts = std::make_shared<StoreCallCounts>();
  auto object = std::make_unique<MSDeviceCapabilities>(std::make_unique<CountingStoreCalls>(counts), build);
  object->Initialize(m_hPrinter, 2);
  return object;
}

std::vector<BYTE> BytesOf(const ByteBuffer& buffer) { return buffer.bytes(); }

}  // namespace capabilitytest
