// MSDeviceCapabilities: the stored side of the capability records - binding
// the printer, the cache seed and the store, reading, writing, flushing and
// deleting the stored values, and the records held in memory.
#include <cstring>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "complugins/tracing/ModuleTiming.h"
#include "outside/Brannel/Crc32.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTimingScope.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Brannel/QelvoUtilitiesPrinting.h"

using namespace capabilities;

namespace {

// Ties a printer handle to its store of capability values and moves those values between store and
// memory. Initialize clears the state for a new handle and starts FinalizeInitialization, whose
// steps are marked off by bits in m_uiInitializationState, so that a later call takes up the steps
// still open. The port and model must be read before the store is made, because their checksum is
// its seed. Reads and writes pass through GetCache and SetCache, which do nothing without a store.
// FlushCacheSettings writes the gathered change flags, and DeleteCapabilityCaches clears memory
// and store.
constexpr const char* FINALIZE_METHOD = "MSDeviceCapabilities::FinalizeInitialization";
// The counter of the diagnostic counters that counts purges of the caches.
constexpr DWORD PURGE_DIAGNOSTIC_COUNTER = 3;
constexpr DWORD PURGE_DIAGNOSTIC_AMOUNT = 1000;
// The installation state from which the driver counts as installed.
constexpr DWORD INSTALLATION_COMPLETE = 4;
// The driver capability bits read at initialisation.
constexpr ULONGLONG DRIVER_CAPABILITY_MASK = 0x807C0;

// Continues a CRC over text as UTF-16 code units, without a terminator.
DWORD ContinueCrcOverText(const CQString& text, DWORD crc) {
  // GetCrc counts bytes, so the length is scaled: a port name of 4 code units feeds 8 bytes. Empty
  // text feeds none.
  return Crc32::GetCrc(text.GetString(), static_cast<DWORD>(text.GetLength() * sizeof(WCHAR)), crc);
}

}  // namespace

void MSDeviceCapabilities::Initialize(HANDLE hPrinter, DWORD initializationMode) {
  // Checked before any member is changed, so a refused handle leaves the object bound to its
  // former printer.
  if (hPrinter == nullptr || hPrinter == INVALID_HANDLE_VALUE) {
    Q_THROW(ExceptionInvalidPrinterHandle, u"MSDeviceCapabilities::Initialize(): Printer handle is invalid!");
  }
  m_uiInitializationMode = initializationMode;
  // In the plugin build m_bReady is set here at once, which also makes GetCustomFormsCRC return
  // the bare seed without reading the user's sizes.
  if (m_build == CapabilityBuild::Plugin) {
    m_bSuppressCacheWrites = true;
    m_bReady = true;
  } else if (!OperatingSystem::IsOkToWriteToHkcu()) {
    m_bSuppressCacheWrites = true;
  }
  // Calling again with the same handle updates the mode and keeps the names, store and progress.
  // For a new handle all bits must be cleared, or the steps would be skipped and the former
  // printer's store would stay in use.
  if (hPrinter != m_hPrinter) {
    m_PrinterName.Empty();
    m_PortName.Empty();
    m_hPrinter = hPrinter;
    m_uiInitializationState = 0;
    FinalizeInitialization(false);
  }
}

bool MSDeviceCapabilities::FinalizeInitialization(bool fAcceptIncomplete) {
  QelvoTimingScope timing;
  InitiatePluginTimingScope(timing, __FILE__, __LINE__, CQString(u"MSDeviceCapabilities::FinalizeInitialization"));
  // The store is made for one hive, so a change of hive clears its bit and the steps below make a
  // new one.
  if (m_wRegistryHive != STORE_HIVE) {
    m_wRegistryHive = STORE_HIVE;
    m_uiInitializationState &= ~INIT_STORE;
  }
  if ((m_uiInitializationState & INIT_COMPLETE) == INIT_COMPLETE) return true;
  // The three failures caught here are traced and not passed on. Bits set before the failure
  // remain, so the next call repeats only what was not finished; other exceptions reach the
  // caller.
  try {
    FinalizeInitializationSteps();
  } catch (const ExceptionPrinterFailure& failure) {
    Q_TRACE_IN(FINALIZE_METHOD, DebugMessageCategory::EXCEPTION, u"%s", failure.GetExceptionMesage());
  } catch (const ExceptionDataCacheFailure& failure) {
    Q_TRACE_IN(FINALIZE_METHOD, DebugMessageCategory::EXCEPTION, u"%s", failure.GetExceptionMesage());
  } catch (const ExceptionPrintDriverFailure& failure) {
    Q_TRACE_IN(FINALIZE_METHOD, DebugMessageCategory::EXCEPTION, u"%s", failure.GetExceptionMesage());
  }
  // With fAcceptIncomplete the answer is true even if steps are open, so such a caller cannot take
  // it as proof that a store exists.
  return (m_uiInitializationState & INIT_COMPLETE) == INIT_COMPLETE || fAcceptIncomplete;
}

void MSDeviceCapabilities::FinalizeInitializationSteps() {
  const bool fValidHandle = m_pCalls->IsValidHandle(m_hPrinter);
  if (fValidHandle) {
    if (!(m_uiInitializationState & INIT_PRINTER_NAME)) {
      m_PrinterName = m_pCalls->GetPrinterName(m_hPrinter);
      m_uiInitializationState |= INIT_PRINTER_NAME;
    }
    // The seed runs over the port name and then the model, so if either bit is missing both texts
    // are read again from the starting value. Continuing from the old seed would count the port
    // twice.
    if (!(m_uiInitializationState & INIT_PORT_NAME) || !(m_uiInitializationState & INIT_CURRENT_MODEL)) {
      m_uiCrcSeed = CRC_SEED_START;
      m_PortName = m_pCalls->GetPrinterPort(m_hPrinter);
      m_uiCrcSeed = ContinueCrcOverText(m_PortName, m_uiCrcSeed);
      m_uiInitializationState |= INIT_PORT_NAME;
      m_uiCrcSeed = ContinueCrcOverText(m_pCalls->GetCurrentModel(m_hPrinter), m_uiCrcSeed);
      m_uiInitializationState |= INIT_CURRENT_MODEL;
    }
    // Must follow the seed step, since the store is made with m_uiCrcSeed. The old store is
    // released before its successor is created, and if that throws, the pointer is null and the
    // bit stays clear for another try.
    if (!(m_uiInitializationState & INIT_STORE)) {
      m_pDataCache.reset();
      m_pDataCache = m_pCalls->MakeStore(m_hPrinter, m_wRegistryHive, m_uiCrcSeed);
      m_uiInitializationState |= INIT_STORE;
    }
    if (!(m_uiInitializationState & INIT_STORE_CRC)) {
      Q_TRACE(DebugMessageCategory::DETAIL, u"Getting Forms Database Flag");
      // Without a store the checksum keeps its previous value, and the step still counts as done.
      if (m_pDataCache) m_uiCacheStoreCrc = m_pCalls->GetStoreCrc(*m_pDataCache);
      m_uiInitializationState |= INIT_STORE_CRC;
    }
  }
  // Runs even with an invalid handle, because it does not use the printer; the steps after the
  // return below do.
  RunDriverLoadedContextStep();
  if (!fValidHandle) return;
  // The bit is set only once the state is high enough, so an unfinished installation is asked
  // about again on the next call.
  if (!(m_uiInitializationState & INIT_INSTALLATION_COMPLETE) &&
      m_pCalls->GetInstallationState(m_hPrinter) >= INSTALLATION_COMPLETE) {
    m_uiInitializationState |= INIT_INSTALLATION_COMPLETE;
  }
  // Waits for the installation bit, which may have been set just above in this same pass.
  if ((m_uiInitializationState & INIT_INSTALLATION_COMPLETE) && !(m_uiInitializationState & INIT_DRIVER_CAPABILITY)) {
    m_uiPDL = m_pCalls->GetDriverCapability(m_hPrinter, DRIVER_CAPABILITY_MASK);
    m_uiInitializationState |= INIT_DRIVER_CAPABILITY;
  }
  if (!(m_uiInitializationState & INIT_LOW_RIGHTS_STORAGE)) {
    // The copy is made for an installed driver whose store has no flags value yet. A missing store
    // counts as one without the value.
    if ((m_uiInitializationState & INIT_INSTALLATION_COMPLETE) &&
        !(m_pDataCache && m_pDataCache->DoesCacheExist(CapsFlagsLayout().name, false))) {
      m_pCalls->CopyLowRightsStorage(m_hPrinter);
    }
    m_uiInitializationState |= INIT_LOW_RIGHTS_STORAGE;
  }
}

void MSDeviceCapabilities::RunDriverLoadedContextStep() {
  if (m_uiInitializationState & INIT_DRIVER_LOADED_CONTEXT) return;
  const bool fSpoolerContext = m_pCalls->MakeDriverLoadedContext();
  // Only the job tracker build takes its readiness from the driver context; other builds keep the
  // value they have.
  if (m_build == CapabilityBuild::JobTracker) m_bReady = fSpoolerContext;
  m_uiInitializationState |= INIT_DRIVER_LOADED_CONTEXT;
}

std::unique_ptr<ByteBuffer> MSDeviceCapabilities::GetCache(const CQString& valueName, bool fOption) {
  Q_TRACE(DebugMessageCategory::DETAIL, u"Retrieving %s from %s", valueName,
          QelvoUtilities::HkeyString(m_wRegistryHive));
  // No store and an empty value both come back as null, so callers have one case to test for a
  // missing value. A buffer that is returned belongs to the caller.
  if (!m_pDataCache) return nullptr;
  auto value = std::make_unique<ByteBuffer>();
  m_pDataCache->GetCachedBytesValue(valueName, *value, nullptr, fOption);
  if (value->isEmpty()) return nullptr;
  return value;
}

void MSDeviceCapabilities::SetCache(const CQString& valueName, const ByteBuffer* pBuffer) {
  Q_TRACE(DebugMessageCategory::DETAIL, u"Setting cache for %s in %s", valueName,
          QelvoUtilities::HkeyString(m_wRegistryHive));
  // This test has to come before the trace below, which reads the buffer's size through the
  // pointer.
  if (!m_pDataCache || pBuffer == nullptr) return;
  Q_TRACE(DebugMessageCategory::DETAIL, u"Trying to write %u bytes", pBuffer->getDword());
  if (pBuffer->isEmpty()) return;
  m_pDataCache->SetCachedValue(valueName, *pBuffer);
  // Counts the values actually handed to the store; calls that returned early above are not
  // included.
  ++m_uiStoreWrites;
}

std::unique_ptr<ByteBuffer> MSDeviceCapabilities::ReadCapabilityRecord(RecordSlot slot) {
  const CapabilityValueLayout& layout = LayoutOf(slot);
  std::unique_ptr<ByteBuffer> value = GetCache(layout.name, false);
  // A value of the wrong shape is dropped here, so callers treat it like one that was never stored
  // and can rebuild it.
  if (value && !IsWellFormed(layout, ValueBytes(*value))) {
    Q_TRACE(DebugMessageCategory::INFO, u"The stored %s (%u bytes) is malformed and counts as missing.", layout.name,
            value->getDword());
    return nullptr;
  }
  return value;
}

void MSDeviceCapabilities::FlushCacheSettings() {
  // Change bits are added to the flags already known and do not replace them: 0x2000 with a change
  // of 0x4000 is stored as 0x6000.
  if (m_uiCapabilityFlags != m_uiChangedCaches) {
    m_uiCapabilityFlags |= m_uiChangedCaches;
    const ByteBuffer flags = WriteWord(m_uiCapabilityFlags);
    SetCache(CapsFlagsLayout().name, &flags);
  }
  // The initialisation state is written on each flush until a state containing the named-papers
  // bit has been written; after that this block is skipped.
  if (!(m_uiStoredFormsFlags & INIT_NAMED_PAPERS_ADDED)) {
    const ByteBuffer state = WriteWord(m_uiInitializationState);
    SetCache(FormsDatabaseLayout().name, &state);
    m_uiStoredFormsFlags = m_uiInitializationState;
  }
  if (m_uiChangedCaches != 0) {
    QelvoUtilities::IncrementProcmonDiagnosticCounter(m_PrinterName, PURGE_DIAGNOSTIC_COUNTER,
                                                      PURGE_DIAGNOSTIC_AMOUNT);
    if (AreCacheWritesAllowed()) {
      Q_TRACE(DebugMessageCategory::INFO,
              u"++++Devmode1stLevelCache Purged: DeviceCapabilities (bit flags=0x%X) changed.", m_uiChangedCaches);
    }
  }
  // Cleared last, since the merge, the counter and the trace above all use the bits. The next
  // flush then reports new changes only.
  m_uiChangedCaches = 0;
}

void MSDeviceCapabilities::DeleteCapabilityCaches() {
  // When writes are not allowed, the records in memory are kept as well. When they are allowed,
  // memory is cleared even if there is no store.
  if (!AreCacheWritesAllowed()) return;
  ResetCapabilityRecords();
  if (!m_pDataCache) return;
  // In the order the store has always deleted them.
  for (const CapabilityValueLayout* layout :
       {&CapsFlagsLayout(), &PaperCapsLayout(), &MediaCapsLayout(), &MediaColorLayout(), &MediaReadyLayout(),
        &BinCapsLayout(), &DependentFilesLayout(), &DevCapsLayout(), &StapleLayout(), &FormsDatabaseLayout(),
        &ResolutionsLayout(), &StaplingOptionsLayout(), &PrintQualityLevelLayout(), &HolePunchOptionsLayout(),
        &BindFoldOptionsLayout()}) {
    m_pDataCache->DeleteCache({CQString(layout->name)}, false);
  }
}

void MSDeviceCapabilities::ResetCapabilityRecords() {
  for (int slot = 0; slot < RECORD_SLOT_COUNT; ++slot) {
    Slot(static_cast<RecordSlot>(slot)).reset();
    // The checksum pair goes with its record, so that no checksum remains for a buffer that is
    // gone.
    m_crcPairs[slot] = CrcPair{};
  }
  m_uiValidCaches = 0;
  m_uiCustomPaperCrc = 0;
}

// Gives 0 for a missing store, a missing value and one that cannot be read as a word.
// ValidateCachesForMostCommonCapabilities takes 0 as a reason to give up early when it is to stop
// at the first failure.
DWORD MSDeviceCapabilities::GetCachedCapabilityFlags() {
  if (!m_pDataCache || !m_pDataCache->DoesCacheExist(CapsFlagsLayout().name, false)) return 0;
  std::unique_ptr<ByteBuffer> value = GetCache(CapsFlagsLayout().name, false);
  if (!value) return 0;
  return ReadWord(ValueBytes(*value)).value_or(0);
}
