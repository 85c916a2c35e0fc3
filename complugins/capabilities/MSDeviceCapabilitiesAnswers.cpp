// MSDeviceCapabilities: the answers to DeviceCapabilities indices, each
// turning one stored record into the Windows format of a standard index or
// the system's own format of a private one, and the vector operations that
// hand whole records to other components.
//
// Every answer decodes its record with the checked readers of
// CapabilityRecords.h: a value too short for its count is missing (E_FAIL),
// names are read with their field as the bound.
#include <algorithm>
#include <cstring>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "outside/Brannel/ExceptionGuard.h"
#include "outside/Brannel/QelvoAssert.h"

using namespace capabilities;

namespace {

// Answers numbered capability queries from stored records. Each handler decodes its record, leaves
// its answer in *dwResult and, for the list answers, fills the output buffer when one is given, so
// a caller can ask for the size first and for the entries second. A record that cannot be read
// ends a list handler before *dwResult is touched. The vector operations at the end initialize the
// object, reload a slot and pass whole records to a std::vector; the paper and resolution ones
// size the vector first and let a handler fill it, the bin one copies the decoded records itself.
constexpr DWORD NO_OLD_ANSWER = 0xFFFFFFFF;
constexpr DWORD MIN_PAPERS = 374;
constexpr DWORD MAX_QCAP_INPUT_BINS = 64;
constexpr DWORD MAX_QCAP_MEDIA_TYPES = 64;
constexpr DWORD MAX_QCAP_MEDIA_COLORS = 64;
constexpr DWORD MAX_QCAP_RESOLUTIONS = 16;
// Papers of this page size type are passed over in the packed name list (65529); the other paper
// answers do not test for it.
constexpr DWORD PAGE_SIZE_TYPE_HIDDEN_FROM_NAMES = 25007;
constexpr DWORD PRINT_RATE_UNIT_FIRST_VALUE = 7700;
constexpr DWORD PRINT_RATE_UNIT_LAST_VALUE = 7703;
constexpr DWORD SKIPPED_RESOLUTION_DPI = 200;

// The count rule of the list answers: with a buffer the number of entries;
// without one the greatest of that, the caller's dwOld (unless all ones) and
// the minimum.
DWORD CountAnswer(DWORD count, const void* pOutput, DWORD dwOld, DWORD minimum) {
  if (pOutput != nullptr) return count;
  // For a size query with 10 papers, a minimum of 374 and dwOld 400 the answer is 400; with dwOld
  // all ones it is 374.
  DWORD answer = std::max(count, minimum);
  // All ones is the greatest DWORD, so without this test it would win the max and come back as the
  // count.
  if (dwOld != NO_OLD_ANSWER) answer = std::max(answer, dwOld);
  return answer;
}

// Copies the bytes of a value to a byte offset. memcpy is used because the offset need not be
// aligned for T. No bound is checked here: the caller's buffer must reach to offset + sizeof
// value, and T must be a type that may be copied bytewise.
template <typename T>
void PutAt(void* pOutput, std::size_t offset, const T& value) {
  std::memcpy(static_cast<BYTE*>(pOutput) + offset, &value, sizeof value);
}

// One fixed slot of N wide characters: the name cut to N - 1, zero-padded.
template <std::size_t N>
void PutNameSlot(void* pOutput, std::size_t index, std::u16string_view name) {
  // The slot is built locally and then copied as a whole, so the padding after a short name is
  // written too and the buffer needs no clearing beforehand.
  WCHAR slot[N];
  WriteName(slot, name);
  // The array is passed by reference, so PutAt copies N characters and not a pointer. The offset
  // is in bytes: with 64 two-byte units, index 2 starts at byte 256.
  PutAt(pOutput, index * sizeof slot, slot);
}

// Appends a name and its NUL to packed output; returns the new offset in units.
std::size_t PutPacked(void* pOutput, std::size_t offsetUnits, std::u16string_view name) {
  // The offset counts characters, not bytes, because it is added to a WCHAR pointer.
  WCHAR* out = static_cast<WCHAR*>(pOutput) + offsetUnits;
  std::memcpy(out, name.data(), name.size() * sizeof(WCHAR));
  out[name.size()] = 0;
  // A six-character name at offset 0 has its NUL at 6 and returns 7, where the next name starts.
  return offsetUnits + name.size() + 1;
}

// The name cut as a 64-unit slot cuts it.
CQString CutToField(std::u16string_view name) {
  // Writing and reading back lets WriteName decide the cut, so a packed text ends at the same
  // character as the text in a slot.
  WCHAR field[NAME_FIELD_UNITS];
  WriteName(field, name);
  return ReadName(field);
}

// Common first step of the list handlers: decodes a record into its value type with the layout
// given. The result is a decoded value of its own, and an empty optional is what the handlers turn
// into E_FAIL.
template <typename Value>
std::optional<Value> ReadList(const ByteBuffer* pRecord, const CapabilityValueLayout& layout) {
  // Stops a missing record and an empty one here, before ValueBytes would dereference the pointer.
  if (pRecord == nullptr || pRecord->isEmpty()) return std::nullopt;
  return Value::Read(layout, ValueBytes(*pRecord));
}

}  // namespace

// Picks the success code of a list answer. Private indices have a nonzero top nibble: 65525 is
// 0xFFF5 and gives S_LIST_ANSWER in every mode, while 16 is 0x0010 and gives it only in
// initialization mode 2, otherwise S_OK.
HRESULT MSDeviceCapabilities::ReturnValueAppropriateToBaseDriver(WORD wCapability) const {
  return (m_uiInitializationMode == 2 || (wCapability & 0xF000) != 0) ? S_LIST_ANSWER : S_OK;
}

// Serves the paper answers from one record: ids (2), sizes (3), names in slots (16), whole records
// (65525) and packed names (65529). It works on a list of pointers, so papers can be dropped for
// certain programs without copying or changing the decoded records.
HRESULT MSDeviceCapabilities::CommonPaperDeviceCapabilitiesHandler(const ByteBuffer* pRecord, WORD wCapability,
                                                                   void* pOutput, DWORD dwOld, DWORD* dwResult) {
  const std::optional<PaperCapsValue> value = ReadList<PaperCapsValue>(pRecord, PaperCapsLayout());
  if (!value) return E_FAIL;
  std::vector<const PaperCapsRecord*> entries;
  // The pointers lead into value->records, which must not grow or shrink while entries is in use.
  for (const PaperCapsRecord& record : value->records) entries.push_back(&record);
  *dwResult = CountAnswer(static_cast<DWORD>(entries.size()), pOutput, dwOld, MIN_PAPERS);
  // The filter below applies to these three indices alone; 65525 and 65529 list the full record in
  // every program.
  const bool fStandard = wCapability == 2 || wCapability == 3 || wCapability == 16;
  if (fStandard) {
    // Two drawing programs list only the standard sizes.
    const CQString module = m_OperatingSystem.GetNameOfModule(false);
    // For these programs the filtered count replaces the one from CountAnswer, even on a size
    // query: neither the minimum of 374 nor dwOld applies any more.
    if (module.CompareNoCase(u"acad.exe") == 0 || module.CompareNoCase(u"addplwiz.exe") == 0) {
      // Keeps page size types 25001 to 25003: a paper of type 25002 stays, one of type 25007 goes.
      std::erase_if(entries, [](const PaperCapsRecord* record) {
        return record->dwPageSizeType < 25001 || record->dwPageSizeType > 25003;
      });
      *dwResult = static_cast<DWORD>(entries.size());
    }
  }
  if (pOutput != nullptr) {
    const std::size_t count = std::min<std::size_t>(entries.size(), *dwResult);
    // Running character offset for the packed names. The index i cannot give it, because names
    // differ in length and some papers are passed over.
    std::size_t packed = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const PaperCapsRecord& record = *entries[i];
      switch (wCapability) {
        case 2: PutAt(pOutput, i * sizeof(WORD), record.wPaperId); break;
        // Two LONGs per paper, width first, hence the step of 8 bytes: paper 3 starts at byte 24.
        case 3: PutAt(pOutput, i * 8, POINT{record.lWidth, record.lLength}); break;
        case 16: PutNameSlot<NAME_FIELD_UNITS>(pOutput, i, ReadName(record.szName).View()); break;
        // Hands out the record as it is laid out in memory;
        // GetPaperDatabaseCachedDeviceCapabilitiesVector relies on this to fill its vector.
        case 65525: PutAt(pOutput, i * sizeof record, record); break;
        case 65529:
          // A paper passed over does not move the offset, so the next name follows the previous
          // one without a gap.
          if (record.dwPageSizeType != PAGE_SIZE_TYPE_HIDDEN_FROM_NAMES) {
            packed = PutPacked(pOutput, packed, ReadName(record.szName).View());
          }
          break;
        default: break;
      }
    }
  }
  return ReturnValueAppropriateToBaseDriver(wCapability);
}

// Fetches the bin record through LoadSlotOnce and leaves the rest to the common handler, which
// answers a null record with E_FAIL.
HRESULT MSDeviceCapabilities::InputBinDeviceCapabilitiesHandler(WORD wCapability, void* pOutput, DWORD dwOld,
                                                                DWORD* dwResult) {
  return CommonInputBinDeviceCapabilitiesHandler(LoadSlotOnce(SLOT_BINS), wCapability, pOutput, dwOld, dwResult);
}

// Serves the bin answers from one record: ids (6), names in slots (12), packed names (65526), id
// pairs (65531) and value ids (65532). Any other index gets the count but no entries.
HRESULT MSDeviceCapabilities::CommonInputBinDeviceCapabilitiesHandler(const ByteBuffer* pRecord, WORD wCapability,
                                                                      void* pOutput, DWORD dwOld, DWORD* dwResult) {
  const std::optional<BinCapsValue> value = ReadList<BinCapsValue>(pRecord, BinCapsLayout());
  if (!value) return E_FAIL;
  *dwResult = CountAnswer(static_cast<DWORD>(value->records.size()), pOutput, dwOld, MAX_QCAP_INPUT_BINS);
  // On a size query dwOld counts too, so an earlier answer of 70 trips this warning even when the
  // record holds five trays.
  Q_ASSERT(*dwResult <= MAX_QCAP_INPUT_BINS,
           u"WARNING: The number of trays being returned is larger than MAX_QCAP_INPUT_BINS(%d).  This is not "
           u"necessarily an error but should be investigated.",
           static_cast<int>(MAX_QCAP_INPUT_BINS));
  if (pOutput != nullptr) {
    // With a buffer CountAnswer returned the record count itself, so this bound keeps the entries
    // written equal to the number reported.
    const std::size_t count = std::min<std::size_t>(value->records.size(), *dwResult);
    std::size_t packed = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const BinCapsRecord& record = value->records[i];
      switch (wCapability) {
        case 6: PutAt(pOutput, i * sizeof(WORD), record.wBinId); break;
        // Bin names use their own slot width, BIN_NAME_FIELD_UNITS, not the one of paper and media
        // names; the step in the buffer follows from it.
        case 12: PutNameSlot<BIN_NAME_FIELD_UNITS>(pOutput, i, ReadName(record.szName).View()); break;
        case 65526: packed = PutPacked(pOutput, packed, ReadName(record.szName).View()); break;
        case 65531:
          // A pair takes 8 bytes: the bin id in the first two, the value id from byte 4 on. Pair 2
          // has its id at 16 and its value at 20.
          PutAt(pOutput, i * 8, record.wBinId);
          PutAt(pOutput, i * 8 + 4, record.dwValueId);
          break;
        case 65532: PutAt(pOutput, i * sizeof(DWORD), record.dwValueId); break;
        default: break;
      }
    }
  }
  return ReturnValueAppropriateToBaseDriver(wCapability);
}

// Answers 35 with the value ids and 34 with the names in slots. Both walk the records in stored
// order, so entry i of one answer belongs to entry i of the other.
HRESULT MSDeviceCapabilities::CommonMediaTypeDeviceCapabilitiesHandler(const ByteBuffer* pRecord, WORD wCapability,
                                                                       void* pOutput, DWORD dwOld, DWORD* dwResult) {
  const std::optional<ValueNameListValue> value = ReadList<ValueNameListValue>(pRecord, MediaCapsLayout());
  if (!value) return E_FAIL;
  *dwResult = CountAnswer(static_cast<DWORD>(value->records.size()), pOutput, dwOld, MAX_QCAP_MEDIA_TYPES);
  Q_ASSERT(*dwResult <= MAX_QCAP_MEDIA_TYPES,
           u"WARNING: The number of media types being returned is larger than MAX_QCAP_MEDIA_TYPES(%d).  This is "
           u"not necessarily an error but should be investigated.",
           static_cast<int>(MAX_QCAP_MEDIA_TYPES));
  if (pOutput != nullptr) {
    const std::size_t count = std::min<std::size_t>(value->records.size(), *dwResult);
    for (std::size_t i = 0; i < count; ++i) {
      const ValueNameRecord& record = value->records[i];
      if (wCapability == 35) PutAt(pOutput, i * sizeof(DWORD), record.dwValueId);
      if (wCapability == 34) PutNameSlot<NAME_FIELD_UNITS>(pOutput, i, ReadName(record.szName).View());
    }
  }
  return ReturnValueAppropriateToBaseDriver(wCapability);
}

// Writes value ids whatever the index is; wCapability decides nothing here but the return code.
HRESULT MSDeviceCapabilities::CommonMediaColorDeviceCapabilitiesHandler(const ByteBuffer* pRecord, WORD wCapability,
                                                                        void* pOutput, DWORD dwOld, DWORD* dwResult) {
  const std::optional<ValueNameListValue> value = ReadList<ValueNameListValue>(pRecord, MediaColorLayout());
  if (!value) return E_FAIL;
  *dwResult = CountAnswer(static_cast<DWORD>(value->records.size()), pOutput, dwOld, MAX_QCAP_MEDIA_COLORS);
  Q_ASSERT(*dwResult <= MAX_QCAP_MEDIA_COLORS,
           u"WARNING: The number of media Color being returned is larger than MAX_QCAP_MEDIA_COLORS(%d).  This is "
           u"not necessarily an error but should be investigated.",
           static_cast<int>(MAX_QCAP_MEDIA_COLORS));
  if (pOutput != nullptr) {
    const std::size_t count = std::min<std::size_t>(value->records.size(), *dwResult);
    for (std::size_t i = 0; i < count; ++i) PutAt(pOutput, i * sizeof(DWORD), value->records[i].dwValueId);
  }
  return ReturnValueAppropriateToBaseDriver(wCapability);
}

// Lists the loaded media as text. The count is the exact one: neither dwOld nor a minimum raises
// it, unlike the other media answers.
HRESULT MSDeviceCapabilities::CommonMediaReadyDeviceCapabilitiesHandler(const ByteBuffer* pRecord, WORD wCapability,
                                                                        void* pOutput, DWORD /*dwOld*/, DWORD* dwResult) {
  const std::optional<MediaReadyValue> value = ReadList<MediaReadyValue>(pRecord, MediaReadyLayout());
  if (!value) return E_FAIL;
  if (value->records.empty()) return S_OK;  // *dwResult holds dwOld: the core driver's answer stands
  *dwResult = static_cast<DWORD>(value->records.size());
  if (pOutput != nullptr) {
    std::size_t packed = 0;
    for (std::size_t i = 0; i < value->records.size(); ++i) {
      const MediaReadyRecord& record = value->records[i];
      CQString text = ReadName(record.szPaperName);
      const CQString mediaType = ReadName(record.szMediaTypeName);
      // Joins paper and media type, as in "A4, Plain". Without a media type the paper name stands
      // alone, with no trailing comma.
      if (!mediaType.IsEmpty()) text += CQString(u", ") + mediaType;
      if (wCapability == 29) PutNameSlot<NAME_FIELD_UNITS>(pOutput, i, text.View());
      // PutPacked does not cut, and the joined text can be longer than a name field, so it is cut
      // first to agree with the slots of answer 29.
      if (wCapability == 65528) packed = PutPacked(pOutput, packed, CutToField(text.View()).View());
    }
  }
  return ReturnValueAppropriateToBaseDriver(wCapability);
}

// Lists the resolutions as pairs of LONGs without those of 200 dpi. The count comes from the
// header flag and the skipping from the records themselves, so whoever writes the record must keep
// the two in step.
HRESULT MSDeviceCapabilities::CommonQlvAppResolutionDeviceCapabilitiesHandler(const ByteBuffer* pRecord,
                                                                              WORD wCapability, void* pOutput,
                                                                              DWORD dwOld, DWORD* dwResult) {
  const std::optional<ResolutionsValue> value = ReadList<ResolutionsValue>(pRecord, ResolutionsLayout());
  if (!value) return E_FAIL;
  DWORD count = static_cast<DWORD>(value->records.size());
  // The flag stands for one 200 dpi entry. The test for zero keeps the unsigned count from
  // wrapping to 0xFFFFFFFF.
  if (value->header.b200DpiPresent != 0 && count > 0) --count;
  *dwResult = CountAnswer(count, pOutput, dwOld, MAX_QCAP_RESOLUTIONS);
  Q_ASSERT(*dwResult <= MAX_QCAP_RESOLUTIONS,
           u"WARNING: The number of resolutions being returned is larger than MAX_QCAP_RESOLUTIONS(%d).  This is "
           u"not necessarily an error but should be investigated.",
           static_cast<int>(MAX_QCAP_RESOLUTIONS));
  if (pOutput != nullptr) {
    // Counts the pairs written apart from the records read, so a skipped record leaves no gap:
    // 300, 200 and 600 dpi go to bytes 0 and 8.
    std::size_t written = 0;
    for (const ResolutionRecord& record : value->records) {
      // Stops at the reported count, so the buffer never receives more pairs than *dwResult says.
      if (written >= *dwResult) break;
      if (record.dwHorizontalDpi == SKIPPED_RESOLUTION_DPI || record.dwVerticalDpi == SKIPPED_RESOLUTION_DPI) continue;
      PutAt(pOutput, written * 8, static_cast<LONG>(record.dwHorizontalDpi));
      PutAt(pOutput, written * 8 + 4, static_cast<LONG>(record.dwVerticalDpi));
      ++written;
    }
  }
  return ReturnValueAppropriateToBaseDriver(wCapability);
}

// Hands out whole resolution records, those of 200 dpi included, with the exact count and plain
// S_OK. A caller's earlier answer plays no part.
HRESULT MSDeviceCapabilities::ResolutionEnumsDeviceCapabilitiesHandler(const ByteBuffer* pRecord, void* pOutput,
                                                                       DWORD* dwResult) {
  const std::optional<ResolutionsValue> value = ReadList<ResolutionsValue>(pRecord, ResolutionsLayout());
  if (!value) return E_FAIL;
  *dwResult = static_cast<DWORD>(value->records.size());
  if (pOutput != nullptr) {
    for (std::size_t i = 0; i < value->records.size(); ++i) {
      const ResolutionRecord& stored = value->records[i];
      // Starts from zeros and takes over field by field, with the name rewritten through ReadName
      // and WriteName, so bytes stored behind the end of a name are not passed on.
      ResolutionRecord record{};
      record.dwKind = stored.dwKind;
      record.dwHorizontalDpi = stored.dwHorizontalDpi;
      record.dwVerticalDpi = stored.dwVerticalDpi;
      WriteName(record.szName, ReadName(stored.szName).View());
      record.bOfferedByFeature8 = stored.bOfferedByFeature8;
      PutAt(pOutput, i * sizeof record, record);
    }
  }
  return S_OK;
}

// Lists the file names in fixed slots of NAME_FIELD_UNITS characters, with the exact count and no
// minimum.
HRESULT MSDeviceCapabilities::DependentFilesDeviceCapabilitiesHandler(const ByteBuffer* pRecord, void* pOutput,
                                                                      DWORD* dwResult) {
  const std::optional<DependentFilesValue> value = ReadList<DependentFilesValue>(pRecord, DependentFilesLayout());
  if (!value) return E_FAIL;
  *dwResult = static_cast<DWORD>(value->records.size());
  if (pOutput != nullptr) {
    for (std::size_t i = 0; i < value->records.size(); ++i) {
      PutNameSlot<NAME_FIELD_UNITS>(pOutput, i, ReadName(value->records[i].szFileName).View());
    }
  }
  return S_OK;
}

// Answers the single-value indices. *dwResult must already hold the caller's earlier answer,
// because an index that is unknown or whose word is not marked valid leaves it untouched and still
// returns S_OK.
HRESULT MSDeviceCapabilities::DevCapsDeviceCapabilitiesHandler(const ByteBuffer* pRecord, WORD wCapability,
                                                               DWORD dwOld, DWORD* dwResult) {
  if (pRecord == nullptr) return E_FAIL;
  const std::optional<DevCapsRecord> caps = ReadDevCaps(ValueBytes(*pRecord));
  if (!caps) return S_OK;  // a value too short to hold the words: dwOld stands
  const auto valid = [&](DWORD bit) { return (caps->dwValidBits & bit) != 0; };
  // Packs width into the low and length into the high word: 2100 by 2970 gives 0x0B9A0834. Going
  // through WORD stops sign extension, which would let a negative width overwrite the length.
  const auto extent = [](SHORT width, SHORT length) {
    return static_cast<DWORD>(static_cast<WORD>(width)) | (static_cast<DWORD>(static_cast<WORD>(length)) << 16);
  };
  switch (wCapability) {
    case 4: if (valid(DEVCAPS_EXTENTS)) *dwResult = extent(caps->sMinWidth, caps->sMinLength); break;
    case 5: if (valid(DEVCAPS_EXTENTS)) *dwResult = extent(caps->sMaxWidth, caps->sMaxLength); break;
    case 7: if (valid(DEVCAPS_DUPLEX)) *dwResult = caps->dwDuplex; break;
    case 18: if (valid(DEVCAPS_COPIES)) *dwResult = caps->dwCopies; break;
    case 26: if (valid(DEVCAPS_PRINT_RATE)) *dwResult = caps->dwPrintRate; break;
    case 27:
      // Maps the stored values 7700 to 7703 to 1 to 4; a value outside that range leaves the
      // earlier answer in place.
      if (valid(DEVCAPS_PRINT_RATE_UNIT) && caps->dwPrintRateUnit >= PRINT_RATE_UNIT_FIRST_VALUE &&
          caps->dwPrintRateUnit <= PRINT_RATE_UNIT_LAST_VALUE) {
        *dwResult = caps->dwPrintRateUnit - PRINT_RATE_UNIT_FIRST_VALUE + 1;
      }
      break;
    case 28: if (valid(DEVCAPS_PRINTER_MEMORY)) *dwResult = caps->dwPrinterMemory; break;
    case 31: if (valid(DEVCAPS_PRINT_RATE_PPM)) *dwResult = caps->dwPrintRatePpm; break;
    // Needs both the earlier answer and the record to be nonzero, so the record can turn color off
    // but not on. Index 65530 returns the record's word by itself.
    case 32: if (valid(DEVCAPS_COLOR)) *dwResult = (dwOld != 0 && caps->dwColorDevice != 0) ? 1 : 0; break;
    // Here the valid bit is itself the answer, so a clear bit writes 0 instead of leaving the
    // earlier value.
    case 65517: *dwResult = valid(DEVCAPS_TRAY_MAPPING_ENABLED) ? 1 : 0; break;
    case 65530: if (valid(DEVCAPS_COLOR)) *dwResult = caps->dwColorDevice; break;
    case 65533: if (valid(DEVCAPS_COLLATE)) *dwResult = caps->dwCollate; break;
    default: break;
  }
  return S_OK;
}

// --- Vector operations

namespace {

// Runs a vector operation inside the entry guard: anything it throws is
// reported and ends in E_FAIL.
template <typename Body>
HRESULT Guarded(const char* method, Body&& body) {
  // Assigned only once body returns, so a throw leaves this value as the result.
  HRESULT result = E_FAIL;
  // __FILE__ and __LINE__ name this helper for every caller; the method string is what tells the
  // operations apart in a report.
  QelvoReports::RunGuarded(QelvoReportSite{__FILE__, __LINE__, method}, [&] { result = body(); });
  return result;
}

}  // namespace

// Replaces the contents of records with the papers of the reloaded record. The handler's E_FAIL
// comes after the vector was sized, so on failure it can hold zeroed records and must not be used.
HRESULT MSDeviceCapabilities::GetPaperDatabaseCachedDeviceCapabilitiesVector(HANDLE hPrinter,
                                                                             std::vector<PaperCapsRecord>& records) {
  return Guarded("MSDeviceCapabilities::GetPaperDatabaseCachedDeviceCapabilitiesVector", [&]() -> HRESULT {
    // Passes the current mode back in, so the mode itself is not changed by this call.
    Initialize(hPrinter, m_uiInitializationMode);
    if (!FinalizeInitialization(false)) return E_FAIL;
    const ByteBuffer* pRecord = ReloadSlot(SLOT_PAPER);
    if (pRecord == nullptr) return E_FAIL;
    const DWORD count = RecordCount(PaperCapsLayout(), ValueBytes(*pRecord));
    // The vector must have its full size before the handler runs, since that writes through the
    // raw pointer and cannot grow it.
    records.assign(count, PaperCapsRecord{});
    DWORD dwResult = 0;
    // An empty vector may give a null data(), which the handler takes for a size query; that does
    // no harm, as dwResult is dropped.
    return CommonPaperDeviceCapabilitiesHandler(pRecord, 65525, records.data(), count, &dwResult);
  });
}

// Reads the bin record directly instead of going through the bin handler, and so needs no sizing
// step.
HRESULT MSDeviceCapabilities::GetInputBinDataCachedDeviceCapabilitiesVector(HANDLE hPrinter,
                                                                            std::vector<BinCapsRecord>& records) {
  return Guarded("MSDeviceCapabilities::GetInputBinDataCachedDeviceCapabilitiesVector", [&]() -> HRESULT {
    Initialize(hPrinter, m_uiInitializationMode);
    if (!FinalizeInitialization(false)) return E_FAIL;
    const ByteBuffer* pRecord = ReloadSlot(SLOT_BINS);
    if (pRecord == nullptr) return E_FAIL;
    const std::optional<BinCapsValue> value = BinCapsValue::Read(BinCapsLayout(), ValueBytes(*pRecord));
    if (!value) return E_FAIL;
    // Appends, where the paper and resolution operations replace: entries the caller already has
    // stay in front.
    records.insert(records.end(), value->records.begin(), value->records.end());
    // 65519 is 0xFFEF, a private index, so this is S_LIST_ANSWER in every mode.
    return ReturnValueAppropriateToBaseDriver(65519);
  });
}

// Replaces the contents of records with the stored resolutions. Success is S_OK here, not the
// S_LIST_ANSWER of the paper and bin operations.
HRESULT MSDeviceCapabilities::GetResolutionEnumsCachedDeviceCapabilitiesVector(HANDLE hPrinter,
                                                                               std::vector<ResolutionRecord>& records) {
  return Guarded("MSDeviceCapabilities::GetResolutionEnumsCachedDeviceCapabilitiesVector", [&]() -> HRESULT {
    Initialize(hPrinter, m_uiInitializationMode);
    if (!FinalizeInitialization(false)) return E_FAIL;
    const ByteBuffer* pRecord = ReloadSlot(SLOT_RESOLUTIONS);
    if (pRecord == nullptr) return E_FAIL;
    records.assign(RecordCount(ResolutionsLayout(), ValueBytes(*pRecord)), ResolutionRecord{});
    DWORD dwResult = 0;
    return ResolutionEnumsDeviceCapabilitiesHandler(pRecord, records.data(), &dwResult);
  });
}
