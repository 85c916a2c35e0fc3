// MSDeviceCapabilities: loading the stored records and checking them, the
// checksums of the spooler's forms database and of the user's custom paper
// sizes, and the one-time addition of the named papers to the forms
// database.
#include <new>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "complugins/tracing/ModuleTiming.h"
#include "outside/Brannel/Crc32.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTimingScope.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Brannel/QelvoUtilities.h"
#include "outside/Brannel/QelvoUtilitiesPrinting.h"
#include "outside/Brannel/User.h"
#include "outside/Coldra/MediaHandler.h"
#include "outside/Coldra/PageSize.h"
#include "outside/Coldra/PageSizeDictionary.h"
#include "outside/Coldra/SourceDataIntegratorInterfaces.h"

using namespace capabilities;

namespace {

// The interval within which a held record is used without reading the store
// again and the forms checksums are not computed.
constexpr DWORD VALIDATION_INTERVAL_SECONDS = 3;

constexpr const WCHAR* CUSTOM_PAPER_SIZES_KEY = u"Qelvo Custom Paper Sizes";
// Stands in for capabilities without a record of their own. They share this name in the occurrence
// key, and so share one validation interval per printer and port.
constexpr const WCHAR* OTHER_CACHE_NAME = u"OTHER";

struct IndexToSlot {
  WORD index;
  MSDeviceCapabilities::RecordSlot slot;
};

// The DeviceCapabilities indices whose answers come from a record.
constexpr IndexToSlot kIndexSlots[] = {
    {2, MSDeviceCapabilities::SLOT_PAPER},          {3, MSDeviceCapabilities::SLOT_PAPER},
    {16, MSDeviceCapabilities::SLOT_PAPER},         {65525, MSDeviceCapabilities::SLOT_PAPER},
    {65529, MSDeviceCapabilities::SLOT_PAPER},      {4, MSDeviceCapabilities::SLOT_DEVCAPS},
    {5, MSDeviceCapabilities::SLOT_DEVCAPS},        {7, MSDeviceCapabilities::SLOT_DEVCAPS},
    {18, MSDeviceCapabilities::SLOT_DEVCAPS},       {26, MSDeviceCapabilities::SLOT_DEVCAPS},
    {27, MSDeviceCapabilities::SLOT_DEVCAPS},       {28, MSDeviceCapabilities::SLOT_DEVCAPS},
    {31, MSDeviceCapabilities::SLOT_DEVCAPS},       {32, MSDeviceCapabilities::SLOT_DEVCAPS},
    {65533, MSDeviceCapabilities::SLOT_DEVCAPS},    {6, MSDeviceCapabilities::SLOT_BINS},
    {12, MSDeviceCapabilities::SLOT_BINS},          {65526, MSDeviceCapabilities::SLOT_BINS},
    {13, MSDeviceCapabilities::SLOT_RESOLUTIONS},   {65527, MSDeviceCapabilities::SLOT_RESOLUTIONS},
    {14, MSDeviceCapabilities::SLOT_DEPENDENT_FILES}, {29, MSDeviceCapabilities::SLOT_MEDIA_READY},
    {65528, MSDeviceCapabilities::SLOT_MEDIA_READY}, {30, MSDeviceCapabilities::SLOT_STAPLE},
    {34, MSDeviceCapabilities::SLOT_MEDIA_TYPES},   {35, MSDeviceCapabilities::SLOT_MEDIA_TYPES},
    {65514, MSDeviceCapabilities::SLOT_MEDIA_COLORS},
};

// A null result means that no record backs the index, as for 65513; ValidateCache then has nothing
// to check beyond the initialisation.
const IndexToSlot* FindIndex(WORD wCapability) {
  for (const IndexToSlot& entry : kIndexSlots) {
    if (entry.index == wCapability) return &entry;
  }
  return nullptr;
}

// The fourteen validations of ValidateCachesForMostCommonCapabilities.
struct CommonValidation {
  WORD index;
  // Added to m_uiValidCaches when the validation succeeds.
  DWORD bits;
  const WCHAR* failure;
  // Marks the entry that is skipped unless the caller asks for ready media.
  bool fMediaReady;
};

// The order matters when the run stops at the first failure, since later entries are then not
// tried. Indices 13 and 65527 rest on the same resolutions record and set the same bit, 0x800.
constexpr CommonValidation kCommonValidations[] = {
    {2, 0x2000, u"ValidateCache() failed for DC_PAPERS!", false},
    {6, 0x4000, u"ValidateCache() failed for DC_BINS!", false},
    {35, 0x8000, u"ValidateCache() failed for DC_MEDIATYPES!", false},
    {65514, 0x80000, u"ValidateCache() failed for QLV_DC_MEDIACOLORDATA!", false},
    {65513, 0x100000, u"ValidateCache() failed for QLV_DC_PRINT_QUALITY_LEVEL_DATA!", false},
    {65512, 0x200000, u"ValidateCache() failed for QLV_DC_STAPLING_OPTIONS_DATA!", false},
    {65511, 0x400000, u"ValidateCache() failed for QLV_DC_HOLE_PUNCH_OPTIONS_DATA!", false},
    {65510, 0x800000, u"ValidateCache() failed for QLV_DC_BIND_FOLD_OPTIONS_DATA!", false},
    {29, 0x20000, u"ValidateCache() failed for DC_MEDIAREADY!", true},
    {65527, 0x800, u"ValidateCache() failed for QLV_DC_ENUMRESOLUTIONS!", false},
    {32, 0x1FF, u"ValidateCache() failed for DC_COLORDEVICE!", false},
    {13, 0x800, u"ValidateCache() failed for DC_ENUMRESOLUTIONS!", false},
    {30, 0x10000, u"ValidateCache() failed for DC_STAPLE!", false},
    {14, 0x1000, u"ValidateCache() failed for DC_FILEDEPENDENCIES!", false},
};

// A length of the forms database (thousandths of a millimetre), rounded.
LONG Thousandths(const Dimension& length) {
  // Forms are measured more finely than the paper records: 210 mm is 210000 here and 2100 in a
  // record.
  return static_cast<LONG>(length.GetDoubleValue(Dimension::UNITS_MICROMETERS, 0, 0.499999));
}

}  // namespace

CQString MSDeviceCapabilities::GetCacheNameForDeviceCapability(WORD wCapability) {
  const IndexToSlot* entry = FindIndex(wCapability);
  return CQString(entry != nullptr ? LayoutOf(entry->slot).name : OTHER_CACHE_NAME);
}

CQString MSDeviceCapabilities::OccurrenceKey(const CQString& valueName) const {
  CQString key;
  // Printer, port and value name together give each record its own interval. Capabilities 2 and 3
  // both come from the paper record, so a check of one also counts as a recent check of the other.
  key.Format(u"%s\\%s\\%s", m_PrinterName, m_PortName, valueName);
  return key;
}

bool MSDeviceCapabilities::ValidateStoredRecord(RecordSlot slot, bool fReread) {
  // Cleared first, so that a failed validation leaves no checksum from an earlier success.
  m_crcPairs[slot] = CrcPair{};
  std::unique_ptr<ByteBuffer>& record = Slot(slot);
  if (fReread) record = ReadCapabilityRecord(slot);
  const CapabilityValueLayout& layout = LayoutOf(slot);
  // The order protects the later tests: the pointer is checked before the size is read, and the
  // size before the content is examined.
  if (!record || record->getDword() < layout.cbMinimumToValidate || !IsWellFormed(layout, ValueBytes(*record))) {
    return false;
  }
  const DWORD crc = StoredContentCrc(layout, ValueBytes(*record));
  m_crcPairs[slot] = CrcPair{crc, crc};
  return true;
}

bool MSDeviceCapabilities::ValidatePaperRecord(bool fReread, bool fCheckForms) {
  m_crcPairs[SLOT_PAPER] = CrcPair{};
  // Assumes a change until the record has proved otherwise, so a missing or malformed record also
  // leaves the forms marked as changed.
  m_bFormsChanged = true;
  if (fReread) m_pPaperCaps = ReadCapabilityRecord(SLOT_PAPER);
  const CapabilityValueLayout& layout = PaperCapsLayout();
  if (!m_pPaperCaps || m_pPaperCaps->getDword() < layout.cbMinimumToValidate ||
      !IsWellFormed(layout, ValueBytes(*m_pPaperCaps))) {
    return false;
  }
  PaperCapsHeader header;
  // Copying the header out avoids reading the structure through a byte pointer that may not be
  // aligned for it.
  std::memcpy(&header, m_pPaperCaps->getLpbyte(), sizeof header);
  if (fCheckForms) {
    // Loads the forms anew as well, so a rebuild after a mismatch works with the same forms that
    // this checksum describes.
    m_MSFormsCRC = RefreshFormsDBCRC();
    m_uiCustomPaperCrc = GetCustomFormsCRC();
    // Covers the spooler's forms alone. If just the user's custom sizes differ, validation still
    // fails on the next line, but this flag is false.
    m_bFormsChanged = m_MSFormsCRC != header.dwFormsCrc;
    if (header.dwFormsCrc != m_MSFormsCRC || header.dwCustomFormsCrc != m_uiCustomPaperCrc) return false;
  } else {
    // Without the check the stored checksums are taken as current, which spares reading the forms
    // database and the user's registry.
    m_bFormsChanged = false;
  }
  m_crcPairs[SLOT_PAPER] = CrcPair{header.dwContentCrc, header.dwContentCrc};
  return true;
}

// Returns E_NOTIMPL when the initialisation is incomplete, E_FAIL when the record is missing or
// does not hold, and S_OK otherwise. An index without a record yields S_OK once initialisation is
// complete.
HRESULT MSDeviceCapabilities::ValidateCache(WORD wCapability, DWORD validationMode) {
  QelvoTimingScope timing;
  // The label is built only while debug messages are active, which saves the formatting on
  // ordinary calls.
  if (GetDebugMessageManager().IsActive()) {
    CQString label;
    label.Format(u"ValidateCache called for %s", QelvoUtilities::DeviceCapabilitiesString(wCapability));
    InitiatePluginTimingScope(timing, __FILE__, __LINE__, CQString(u"MSDeviceCapabilities::ValidateCache"),
                              PERFORMANCE_SCOPE_CODE, label);
    Q_TRACE(DebugMessageCategory::DETAIL, u"ValidateCache called for %s (%u) with mode (%u)",
            QelvoUtilities::DeviceCapabilitiesString(wCapability), static_cast<unsigned>(wCapability), validationMode);
  }
  const IndexToSlot* entry = FindIndex(wCapability);
  const CQString valueName = entry != nullptr ? CQString(LayoutOf(entry->slot).name) : CQString(OTHER_CACHE_NAME);
  const bool fInitialized = FinalizeInitialization(false);
  // The key names the printer and port that the initialisation just read.
  const CQString key = OccurrenceKey(valueName);
  HRESULT result = E_NOTIMPL;
  if (fInitialized) {
    const bool fExpired = QelvoUtilities::OccurrenceIntervalInSecondsHasExpired(key, VALIDATION_INTERVAL_SECONDS);
    bool fValid = true;
    if (wCapability == MOST_COMMON_CAPABILITIES) {
      // Loads the records without comparing forms checksums, whatever mode the caller passed, and
      // tries all entries so that m_uiValidCaches is complete.
      fValid = ValidateCachesForMostCommonCapabilities(VALIDATE_LOAD, true, false) == S_OK;
    } else if (entry != nullptr) {
      // Within the interval a record held in memory is used as it is; one that is not held is read
      // regardless of the time.
      const bool fReread = fExpired || !Slot(entry->slot);
      // The forms are compared only if the interval has run out and the mode is not a plain load,
      // because that check reads the whole forms database.
      fValid = entry->slot == SLOT_PAPER ? ValidatePaperRecord(fReread, fExpired && validationMode != VALIDATE_LOAD)
                                         : ValidateStoredRecord(entry->slot, fReread);
    }
    result = fValid ? S_OK : E_FAIL;
  }
  // The time is renewed on each call, whatever the result, so the interval runs from the last call
  // and not from the last read. With calls at 0, 2 and 4 seconds, the one at 4 still uses the held
  // record.
  QelvoUtilities::SetLastOccurrenceTimeToNow(key);
  return result;
}

HRESULT MSDeviceCapabilities::ValidateCachesForMostCommonCapabilities(DWORD validationMode, bool fIncludeMediaReady,
                                                                      bool fStopAtFirstFailure) {
  m_uiValidCaches = 0;
  m_uiCapabilityFlags = GetCachedCapabilityFlags();
  // With no flags stored, a caller who wants to stop at the first failure is answered at once;
  // otherwise the records are tried all the same.
  if (m_uiCapabilityFlags == 0 && fStopAtFirstFailure) return E_FAIL;
  HRESULT result = S_OK;
  for (const CommonValidation& validation : kCommonValidations) {
    if (validation.fMediaReady && !fIncludeMediaReady) continue;
    if (ValidateCache(validation.index, validationMode) == S_OK) {
      m_uiValidCaches |= validation.bits;
      continue;
    }
    Q_TRACE(DebugMessageCategory::INFO, u"%s", validation.failure);
    // A failure is remembered while the loop goes on. If papers and media types pass but bins
    // fail, the bits so far are 0x2000 and 0x8000, together 0xA000, and the result is still
    // E_FAIL.
    result = E_FAIL;
    // The bits of the entries that passed before this one remain in m_uiValidCaches.
    if (fStopAtFirstFailure) return E_FAIL;
  }
  return result;
}

DWORD MSDeviceCapabilities::RefreshFormsDBCRC() {
  // Replaces any forms held before, so a form pointer obtained from the old object must not be
  // used after this call.
  m_pForms = std::make_unique<CForms>(m_hPrinter, true);
  return GetFormsDBCRC(m_pForms.get());
}

DWORD MSDeviceCapabilities::GetFormsDBCRC(const CForms* pEF) const {
  if (!Q_ASSERT(pEF)) return m_uiCrcSeed;
  // A printer without forms yields the seed itself. As the seed depends on port and model, the
  // same form table gives a checksum tied to the printer's present port and model.
  if (pEF->GetCount() == 0) return m_uiCrcSeed;
  return Crc32::GetCrc(pEF->GetFormTable(), pEF->GetFormTableSize(), m_uiCrcSeed);
}

DWORD MSDeviceCapabilities::GetCustomFormsCRC() {
  DWORD crc = m_uiCrcSeed;
  // When m_bReady is set the user's sizes are left out of the checksum. The builder and the
  // validation both call this function, so they agree as long as the flag does not change in
  // between.
  if (m_bReady) return crc;
  try {
    const User user(u"PrinterDriver");
    for (const CQString& name : user.EnumUserKeyNames(CUSTOM_PAPER_SIZES_KEY)) {
      // The name is only ever a key of the user's values, never a path.
      CQString key(CUSTOM_PAPER_SIZES_KEY);
      key += u"\\";
      key += name;
      PaperCapsRecord image;
      // The checksum runs over the whole structure, so padding and unused name characters must be
      // zero; otherwise equal sizes could give different results.
      std::memset(&image, 0, sizeof image);
      image.wPaperId = static_cast<WORD>(PageSizeDictionary::GetCustomSizeMsId(name));
      // Lengths stay in the registry's thousandths of a millimetre, as this image serves the
      // checksum and is not stored as a paper record.
      image.lWidth = user.GetUserDataLongFromRegistry(key, u"WidthInThousandthsOfAMillimeter", 0, false);
      image.lLength = user.GetUserDataLongFromRegistry(key, u"LengthInThousandthsOfAMillimeter", 0, false);
      // A missing value reads as false and so counts as English units.
      image.dwDisplayUnits =
          user.GetUserDataBooleanFromRegistry(key, u"IsMetricUnits", false, false) ? VAL_UNITS_METRIC : VAL_UNITS_ENGLISH;
      image.dwPageSizeType = PAGE_SIZE_TYPE_CUSTOM;
      WriteName(image.szName, name.View());
      // Each image continues from the previous checksum, so adding, removing, changing or
      // reordering sizes affects the result. With no sizes the seed is returned.
      crc = Crc32::GetCrc(&image, sizeof image, crc);
    }
  } catch (const std::bad_alloc& exception) {
    QelvoException::DisplayExceptionMessage(nullptr, exception, __FILE__, __LINE__,
                                            "MSDeviceCapabilities::GetCustomFormsCRC");
  } catch (const std::exception& exception) {
    QelvoException::DisplayExceptionMessage(nullptr, exception, __FILE__, __LINE__,
                                            "MSDeviceCapabilities::GetCustomFormsCRC");
  } catch (...) {
    QelvoException::DisplayUnknownExceptionMessage(nullptr, __FILE__, __LINE__,
                                                   "MSDeviceCapabilities::GetCustomFormsCRC");
  }
  // After an exception this holds the checksum of the sizes handled before it, as the handlers
  // above report the error and do not reset the value.
  return crc;
}

void MSDeviceCapabilities::AddQelvoNamedPapersToFormsDatabase() {
  if (m_hPrinter != nullptr && m_hPrinter != INVALID_HANDLE_VALUE) {
    try {
      CForms forms(m_hPrinter, true);
      if (m_poSourceDataIntegratorInterfaces != nullptr) {
        MediaHandler& media = m_poSourceDataIntegratorInterfaces->GetMediaHandler();
        for (const PageSize& size : media.GetPageSizes(PAGE_SIZE_GROUP_STANDARD)) {
          const CQString& name = size.GetDisplayString();
          // A form that already has this name is left alone, even if its dimensions differ.
          if (forms.GetFormW(name) != nullptr) continue;
          const LONG width = Thousandths(size.GetWidth());
          const LONG length = Thousandths(size.GetLength());
          // The structure asks for a writable string pointer, hence the cast; the text still
          // belongs to the page size, which outlives the call. The printable area starts at 0, 0
          // and covers the full sheet.
          FORM_INFO_1W form{FORM_PRINTER, const_cast<LPWSTR>(name.GetString()), SIZEL{width, length},
                            RECTL{0, 0, width, length}};
          // A form the spooler refuses (a bad size, a name it has) is left out.
          forms.AddFormW(m_hPrinter, form);
        }
      }
    } catch (const ExceptionUserFailure& failure) {
      Q_TRACE(DebugMessageCategory::EXCEPTION, u"MSDeviceCapabilities::AddQelvoNamedPapersToFormsDatabase failed because %s",
              failure.GetExceptionMesage());
    }
  }
  // Set even after a caught failure or with an invalid handle, so the attempt counts as made.
  // FlushCacheSettings stores the bit, and ResetCapabilityCaches clears it to allow another
  // attempt.
  m_uiInitializationState |= INIT_NAMED_PAPERS_ADDED;
}
