// MSDeviceCapabilities: the DeviceCapabilities entry and its dispatch - which
// indices are answered from which stored record, and which are left to the
// core driver (E_NOTIMPL keeps its dwOld).
#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "outside/Brannel/ExceptionGuard.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Brannel/QelvoUtilitiesPrinting.h"

using namespace capabilities;

namespace {

// Answers device capability queries by index. GetCachedDeviceCapabilities initializes the object
// and runs DeviceCapabilitiesHandler inside a guard. The handler finishes initialization, then
// either answers at once or passes a stored record to the handler for that group of indices.
// Records come through LoadSlotOnce, which reads a slot on first use and keeps the buffer in the
// object, so later queries share it. The old result is written first, so a path that sets nothing
// leaves it in place.
constexpr WORD DC_FIELDS = 1;
constexpr WORD DC_COLLATE = 22;
constexpr WORD DC_STAPLE = 30;
// The driver's fields plus DM_PAPERSIZE, DM_PAPERLENGTH, DM_PAPERWIDTH,
// DM_COPIES, DM_COLOR, DM_DUPLEX, DM_COLLATE, DM_FORMNAME and DM_MEDIATYPE.
constexpr DWORD ANSWERED_FIELDS = 0x0201990E;
constexpr const char* ENTRY_METHOD = "MSDeviceCapabilities::GetCachedDeviceCapabilities";

// Keeps the printer name's buffer locked while a query runs.
class PrinterNameLock {
 public:
  // Holds a reference, so the string must outlive the lock. Unlocking in the destructor also
  // covers an exception thrown by the query.
  explicit PrinterNameLock(CQString& name) : m_name(name) { m_name.LockBuffer(); }
  ~PrinterNameLock() { m_name.UnlockBuffer(); }
  PrinterNameLock(const PrinterNameLock&) = delete;
  PrinterNameLock& operator=(const PrinterNameLock&) = delete;

 private:
  CQString& m_name;
};

}  // namespace

// Only a record that was found is kept. After a failed read the slot stays null and the next call
// reads the store again, raising the counter each time. The slot owns the returned buffer, so
// callers must not delete it or hold it across a reload of the same slot.
const ByteBuffer* MSDeviceCapabilities::LoadSlotOnce(RecordSlot slot) {
  std::unique_ptr<ByteBuffer>& record = Slot(slot);
  if (!record) {
    ++m_uiAnswerStoreReads;
    record = ReadCapabilityRecord(slot);
  }
  return record.get();
}

// Reads the store even when the slot is filled. The assignment frees the old buffer, so pointers
// handed out earlier for this slot become invalid.
const ByteBuffer* MSDeviceCapabilities::ReloadSlot(RecordSlot slot) {
  std::unique_ptr<ByteBuffer>& record = Slot(slot);
  ++m_uiAnswerStoreReads;
  record = ReadCapabilityRecord(slot);
  // Falls back to the value cached under the layout's name, but takes it only when it is well
  // formed for that layout. Otherwise the slot stays empty and null is returned.
  if (!record) {
    const CapabilityValueLayout& layout = LayoutOf(slot);
    std::unique_ptr<ByteBuffer> value = GetCache(layout.name, true);
    if (value && IsWellFormed(layout, ValueBytes(*value))) record = std::move(value);
  }
  return record.get();
}

HRESULT MSDeviceCapabilities::GetCachedDeviceCapabilities(void* poemuiobj, HANDLE hPrinter, PWSTR pDeviceName,
                                                          WORD wCapability, void* pOutput, PDEVMODEW pPublicDM,
                                                          void* pOEMDM, DWORD dwOld, DWORD* dwResult) {
  Q_TRACE(DebugMessageCategory::DETAIL, u"GetCachedDeviceCapabilities called for %s (%u)",
          QelvoUtilities::DeviceCapabilitiesString(wCapability), static_cast<unsigned>(wCapability));
  // Stays E_FAIL unless the guarded block gets as far as the handler's own result.
  HRESULT result = E_FAIL;
  QelvoReports::RunGuarded(QelvoReportSite{__FILE__, __LINE__, ENTRY_METHOD}, [&] {
    Initialize(hPrinter, m_uiInitializationMode);
    PrinterNameLock lock(m_PrinterName);
    result = DeviceCapabilitiesHandler(poemuiobj, hPrinter, pDeviceName, wCapability, pOutput, pPublicDM, pOEMDM,
                                       dwOld, dwResult);
  });
  return result;
}

HRESULT MSDeviceCapabilities::DeviceCapabilitiesHandler(void* /*poemuiobj*/, HANDLE /*hPrinter*/,
                                                        PWSTR /*pDeviceName*/, WORD wCapability, void* pOutput,
                                                        PDEVMODEW /*pPublicDM*/, void* /*pOEMDM*/, DWORD dwOld,
                                                        DWORD* dwResult) {
  Q_TRACE(DebugMessageCategory::DETAIL, u"DeviceCapabilities called for %s (%u)",
          QelvoUtilities::DeviceCapabilitiesString(wCapability), static_cast<unsigned>(wCapability));
  *dwResult = dwOld;
  // These two answers are computed without a stored record, so they can be given before
  // initialization is complete.
  const bool fAcceptIncomplete = wCapability == DC_FIELDS || wCapability == DC_COLLATE;
  if (!FinalizeInitialization(fAcceptIncomplete) || !m_bReady) return E_NOTIMPL;
  switch (wCapability) {
    // Adds bits and removes none: a dwOld of 0x00000001 becomes 0x0201990F.
    case DC_FIELDS:
      *dwResult = dwOld | ANSWERED_FIELDS;
      return S_OK;
    case DC_COLLATE:
      *dwResult = 1;
      return S_OK;
    case 2: case 3: case 16: case 65525: case 65529:
      return CommonPaperDeviceCapabilitiesHandler(LoadSlotOnce(SLOT_PAPER), wCapability, pOutput, dwOld, dwResult);
    case 4: case 5: case 7: case 18: case 26: case 27: case 28: case 31: case 32:
    case 65517: case 65530: case 65533:
      return DevCapsDeviceCapabilitiesHandler(LoadSlotOnce(SLOT_DEVCAPS), wCapability, dwOld, dwResult);
    // Unlike the neighbouring groups, this handler is given no record here.
    case 6: case 12: case 65526: case 65531: case 65532:
      return InputBinDeviceCapabilitiesHandler(wCapability, pOutput, dwOld, dwResult);
    case 13:
      return CommonQlvAppResolutionDeviceCapabilitiesHandler(LoadSlotOnce(SLOT_RESOLUTIONS), wCapability, pOutput,
                                                             dwOld, dwResult);
    // Works on the same slot as index 13, so whichever of the two is asked first loads the record
    // for both.
    case 65527:
      return ResolutionEnumsDeviceCapabilitiesHandler(LoadSlotOnce(SLOT_RESOLUTIONS), pOutput, dwResult);
    case 14:
      return DependentFilesDeviceCapabilitiesHandler(LoadSlotOnce(SLOT_DEPENDENT_FILES), pOutput, dwResult);
    case 29: case 65528:
      return CommonMediaReadyDeviceCapabilitiesHandler(LoadSlotOnce(SLOT_MEDIA_READY), wCapability, pOutput, dwOld,
                                                       dwResult);
    // A missing record is a failure, while a record too short for the word still returns S_OK with
    // dwOld as the result.
    case DC_STAPLE: {
      const ByteBuffer* pRecord = LoadSlotOnce(SLOT_STAPLE);
      if (pRecord == nullptr) return E_FAIL;
      // The word is read only when the value holds it.
      if (const std::optional<StapleRecord> staple = ReadStaple(ValueBytes(*pRecord))) {
        *dwResult = staple->dwStaplingAvailable;
      }
      return S_OK;
    }
    case 34: case 35:
      return CommonMediaTypeDeviceCapabilitiesHandler(LoadSlotOnce(SLOT_MEDIA_TYPES), wCapability, pOutput, dwOld,
                                                      dwResult);
    case 65514:
      return CommonMediaColorDeviceCapabilitiesHandler(LoadSlotOnce(SLOT_MEDIA_COLORS), wCapability, pOutput, dwOld,
                                                       dwResult);
    default:
      return E_NOTIMPL;
  }
}
