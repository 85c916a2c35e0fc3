/*
 * Converts the stored capability values between raw bytes and typed records, steered by a constant
 * table of header sizes, record sizes and field offsets. A read checks the number of bytes before
 * it copies anything out. A write gathers the bytes, with the record count set for a list, and
 * computes the content CRC last where the value has one, because it covers everything else.
 * Reading does not compare CRCs: a caller that wants this sets StoredContentCrc against
 * ComputeContentCrc with the same seed.
 */
#include "complugins/capabilities/CapabilityRecords.h"

#include <array>

#include "outside/Brannel/Crc32.h"

namespace capabilities {

namespace {

// Fixed values have no record count.
constexpr DWORD NO_COUNT = 0;

// name, changed bits, fixed part, record, count offset, CRC offset, smallest value validation accepts
constexpr CapabilityValueLayout kPaperCaps{u"QPaperCaps", 0x2000, sizeof(PaperCapsHeader), sizeof(PaperCapsRecord),
                                           offsetof(PaperCapsHeader, dwCount), offsetof(PaperCapsHeader, dwContentCrc),
                                           16};
// The list header starts with its CRC, so the CRC offset is 0 here and the count offset 4; in the
// paper header they are 4 and 12.
constexpr CapabilityValueLayout kBinCaps{u"QBinCaps", 0x4000, sizeof(CapabilityListHeader), sizeof(BinCapsRecord),
                                         offsetof(CapabilityListHeader, dwCount), 0, 8};
constexpr CapabilityValueLayout kMediaCaps{u"QMediaCaps", 0x8000, sizeof(CapabilityListHeader), sizeof(ValueNameRecord),
                                           offsetof(CapabilityListHeader, dwCount), 0, 8};
constexpr CapabilityValueLayout kMediaColor{u"QMediaColor", 0x80000, sizeof(CapabilityListHeader),
                                            sizeof(ValueNameRecord), offsetof(CapabilityListHeader, dwCount), 0, 8};
constexpr CapabilityValueLayout kPrintQualityLevel{u"QPrintQualityLevel", 0x100000, sizeof(CapabilityListHeader),
                                                   sizeof(OptionValueRecord), offsetof(CapabilityListHeader, dwCount),
                                                   0, 0};
constexpr CapabilityValueLayout kStaplingOptions{u"QStaplingOptions", 0x200000, sizeof(CapabilityListHeader),
                                                 sizeof(OptionValueRecord), offsetof(CapabilityListHeader, dwCount),
                                                 0, 0};
constexpr CapabilityValueLayout kHolePunchOptions{u"QHolePunchOptions", 0x400000, sizeof(CapabilityListHeader),
                                                  sizeof(OptionValueRecord), offsetof(CapabilityListHeader, dwCount),
                                                  0, 0};
constexpr CapabilityValueLayout kBindFoldOptions{u"QBindFoldOptions", 0x800000, sizeof(CapabilityListHeader),
                                                 sizeof(OptionValueRecord), offsetof(CapabilityListHeader, dwCount),
                                                 0, 0};
constexpr CapabilityValueLayout kMediaReady{u"QMediaReady", 0x20000, sizeof(CapabilityListHeader),
                                            sizeof(MediaReadyRecord), offsetof(CapabilityListHeader, dwCount), 0, 8};
constexpr CapabilityValueLayout kDependentFiles{u"QDependentFilesCaps", 0x1000, sizeof(CapabilityListHeader),
                                                sizeof(DependentFileRecord), offsetof(CapabilityListHeader, dwCount),
                                                0, 8};
// A record size of 0 marks a fixed value. RecordCount and IsWellFormed test it before they use the
// count offset, so the 0 of NO_COUNT is not taken for a real offset.
constexpr CapabilityValueLayout kDevCaps{u"QDevCaps", 0x1FF, sizeof(DevCapsRecord), 0, NO_COUNT, 0, 48};
constexpr CapabilityValueLayout kStaple{u"QStaple", 0x10000, sizeof(StapleRecord), 0, NO_COUNT, 0, 8};
constexpr CapabilityValueLayout kResolutions{u"QResolutions", 0x800, sizeof(ResolutionHeader),
                                             sizeof(ResolutionRecord), offsetof(ResolutionHeader, dwCount), 0, 12};
constexpr CapabilityValueLayout kFormsDatabase{u"QFormsDatabase", 0, sizeof(DWORD), 0, NO_COUNT, NO_CONTENT_CRC, 0};
constexpr CapabilityValueLayout kCapsFlags{u"QCapsFlags", 0, sizeof(DWORD), 0, NO_COUNT, NO_CONTENT_CRC, 0};

// Name lookup and enumeration see only what is listed here, so a new layout needs an entry and a
// larger array size as well as its accessor.
constexpr std::array<const CapabilityValueLayout*, 15> kAllValues{
    &kPaperCaps, &kBinCaps,    &kMediaCaps, &kMediaColor,  &kPrintQualityLevel,
    &kStaplingOptions, &kHolePunchOptions, &kBindFoldOptions, &kMediaReady, &kDependentFiles,
    &kDevCaps, &kStaple, &kResolutions, &kFormsDatabase, &kCapsFlags};

// Copies instead of casting the pointer, since the bytes may have no DWORD alignment. It does no
// bounds check: callers first make sure that offset + 4 bytes exist.
DWORD LoadDword(std::span<const BYTE> bytes, DWORD offset) {
  DWORD value = 0;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

bool HoldsContentCrc(const CapabilityValueLayout& layout, std::span<const BYTE> bytes) {
  // The marker has to be tested first: where size_t has 32 bits, 0xFFFFFFFF + 4 wraps to 3 and a
  // four-byte value would seem to hold a CRC.
  return layout.dwContentCrcOffset != NO_CONTENT_CRC && bytes.size() >= layout.dwContentCrcOffset + sizeof(DWORD);
}

template <typename T>
void AppendBytes(std::vector<BYTE>& bytes, const T& object) {
  const auto* first = reinterpret_cast<const BYTE*>(&object);
  bytes.insert(bytes.end(), first, first + sizeof object);
}

// The value's bytes in a buffer, with its content CRC sealed. The layouts
// have no padding of their own (the sizes are checked in the header), so
// every byte written is a field the caller set.
ByteBuffer SealedBytes(const CapabilityValueLayout& layout, const std::vector<BYTE>& bytes, DWORD seed) {
  ByteBuffer value(bytes.data(), static_cast<DWORD>(bytes.size()));
  SealContentCrc(layout, value, seed);
  return value;
}

}  // namespace

const CapabilityValueLayout& PaperCapsLayout() { return kPaperCaps; }
const CapabilityValueLayout& BinCapsLayout() { return kBinCaps; }
const CapabilityValueLayout& MediaCapsLayout() { return kMediaCaps; }
const CapabilityValueLayout& MediaColorLayout() { return kMediaColor; }
const CapabilityValueLayout& PrintQualityLevelLayout() { return kPrintQualityLevel; }
const CapabilityValueLayout& StaplingOptionsLayout() { return kStaplingOptions; }
const CapabilityValueLayout& HolePunchOptionsLayout() { return kHolePunchOptions; }
const CapabilityValueLayout& BindFoldOptionsLayout() { return kBindFoldOptions; }
const CapabilityValueLayout& MediaReadyLayout() { return kMediaReady; }
const CapabilityValueLayout& DependentFilesLayout() { return kDependentFiles; }
const CapabilityValueLayout& DevCapsLayout() { return kDevCaps; }
const CapabilityValueLayout& StapleLayout() { return kStaple; }
const CapabilityValueLayout& ResolutionsLayout() { return kResolutions; }
const CapabilityValueLayout& FormsDatabaseLayout() { return kFormsDatabase; }
const CapabilityValueLayout& CapsFlagsLayout() { return kCapsFlags; }

std::span<const CapabilityValueLayout* const> AllCapabilityValues() { return kAllValues; }

const CapabilityValueLayout* FindCapabilityValue(const CQString& name) {
  for (const CapabilityValueLayout* layout : kAllValues) {
    if (name == layout->name) return layout;
  }
  return nullptr;
}

bool IsWellFormed(const CapabilityValueLayout& layout, std::span<const BYTE> bytes) {
  if (bytes.size() < layout.cbFixed) return false;
  if (layout.cbRecord == 0) return true;
  // 64-bit arithmetic: a crafted count cannot wrap the size around.
  const ULONGLONG needed =
      static_cast<ULONGLONG>(layout.cbFixed) + static_cast<ULONGLONG>(RecordCount(layout, bytes)) * layout.cbRecord;
  // A QBinCaps value with a count of 3 needs 8 + 3 x 56 = 176 bytes: 175 are refused, 200 are
  // accepted.
  return bytes.size() >= needed;
}

DWORD RecordCount(const CapabilityValueLayout& layout, std::span<const BYTE> bytes) {
  // A value too short for its count field gives 0 rather than a read past the end. The count is as
  // stored, and only IsWellFormed ties it to the bytes present.
  if (layout.cbRecord == 0 || bytes.size() < layout.dwCountOffset + sizeof(DWORD)) return 0;
  return LoadDword(bytes, layout.dwCountOffset);
}

DWORD StoredContentCrc(const CapabilityValueLayout& layout, std::span<const BYTE> bytes) {
  if (!HoldsContentCrc(layout, bytes)) return 0;
  return LoadDword(bytes, layout.dwContentCrcOffset);
}

// Hashes the value in three pieces, each result seeding the next call, so the input stays
// unmodified while its CRC field counts as zeros. For QPaperCaps these are bytes 0 to 3, four zero
// bytes, and byte 8 onward; where the CRC offset is 0 the first piece is empty. The result is the
// same before and after sealing, which is what makes a stored CRC comparable.
DWORD ComputeContentCrc(const CapabilityValueLayout& layout, std::span<const BYTE> bytes, DWORD seed) {
  if (!HoldsContentCrc(layout, bytes)) return Crc32::GetCrc(bytes.data(), static_cast<DWORD>(bytes.size()), seed);
  const DWORD offset = layout.dwContentCrcOffset;
  static constexpr BYTE kZeroField[sizeof(DWORD)] = {};
  DWORD crc = Crc32::GetCrc(bytes.data(), offset, seed);
  crc = Crc32::GetCrc(kZeroField, sizeof kZeroField, crc);
  const DWORD after = offset + sizeof(DWORD);
  return Crc32::GetCrc(bytes.data() + after, static_cast<DWORD>(bytes.size() - after), crc);
}

// Has to be the last change to a value, as a later write to its bytes would leave the stored CRC
// out of date. A value without a CRC field is left alone, yet its CRC is still returned.
DWORD SealContentCrc(const CapabilityValueLayout& layout, ByteBuffer& value, DWORD seed) {
  const DWORD crc = ComputeContentCrc(layout, ValueBytes(value), seed);
  if (HoldsContentCrc(layout, ValueBytes(value))) std::memcpy(value.getLpbyte() + layout.dwContentCrcOffset, &crc, sizeof crc);
  return crc;
}

template <typename Header, typename Record>
std::optional<RecordList<Header, Record>> RecordList<Header, Record>::Read(const CapabilityValueLayout& layout,
                                                                           std::span<const BYTE> bytes) {
  static_assert(sizeof(Header) > 0 && sizeof(Record) > 0);
  // The layout's sizes must match the types, or the copies below would use the wrong strides.
  if (layout.cbFixed != sizeof(Header) || layout.cbRecord != sizeof(Record) || !IsWellFormed(layout, bytes)) {
    return std::nullopt;
  }
  RecordList list;
  std::memcpy(&list.header, bytes.data(), sizeof(Header));
  const DWORD count = RecordCount(layout, bytes);
  // IsWellFormed has already bounded the count by the bytes present, so a huge stored count cannot
  // cause a huge allocation.
  list.records.resize(count);
  // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
  if (count != 0) std::memcpy(list.records.data(), bytes.data() + sizeof(Header), count * sizeof(Record));
  return list;
}

template <typename Header, typename Record>
ByteBuffer RecordList<Header, Record>::Write(const CapabilityValueLayout& layout, DWORD seed) const {
  // Works on a copy, so the caller's header keeps its count and CRC. The layout must belong to
  // Header, as its offset decides where the count goes.
  Header stored = header;
  const DWORD count = static_cast<DWORD>(records.size());
  std::memcpy(reinterpret_cast<BYTE*>(&stored) + layout.dwCountOffset, &count, sizeof count);
  std::vector<BYTE> bytes;
  bytes.reserve(sizeof(Header) + records.size() * sizeof(Record));
  AppendBytes(bytes, stored);
  for (const Record& record : records) AppendBytes(bytes, record);
  return SealedBytes(layout, bytes, seed);
}

// The template bodies are visible in this source file only, so other files link against just these
// instantiations. A new pairing of header and record needs its own line.
template struct RecordList<PaperCapsHeader, PaperCapsRecord>;
template struct RecordList<CapabilityListHeader, BinCapsRecord>;
template struct RecordList<CapabilityListHeader, ValueNameRecord>;
template struct RecordList<CapabilityListHeader, OptionValueRecord>;
template struct RecordList<CapabilityListHeader, MediaReadyRecord>;
template struct RecordList<CapabilityListHeader, DependentFileRecord>;
template struct RecordList<ResolutionHeader, ResolutionRecord>;

namespace {

// A value of one fixed-size record: read only when well-formed, written
// sealed with its content CRC.
template <typename Record>
std::optional<Record> ReadFixedRecord(const CapabilityValueLayout& layout, std::span<const BYTE> bytes) {
  if (!IsWellFormed(layout, bytes)) return std::nullopt;
  Record record;
  std::memcpy(&record, bytes.data(), sizeof record);
  return record;
}

// The CRC is sealed into the copied bytes, so the caller's record keeps its old dwContentCrc.
template <typename Record>
ByteBuffer WriteFixedRecord(const CapabilityValueLayout& layout, const Record& record, DWORD seed) {
  std::vector<BYTE> bytes;
  AppendBytes(bytes, record);
  return SealedBytes(layout, bytes, seed);
}

}  // namespace

std::optional<DevCapsRecord> ReadDevCaps(std::span<const BYTE> bytes) {
  return ReadFixedRecord<DevCapsRecord>(kDevCaps, bytes);
}

ByteBuffer WriteDevCaps(const DevCapsRecord& record, DWORD seed) { return WriteFixedRecord(kDevCaps, record, seed); }

std::optional<StapleRecord> ReadStaple(std::span<const BYTE> bytes) {
  return ReadFixedRecord<StapleRecord>(kStaple, bytes);
}

ByteBuffer WriteStaple(const StapleRecord& record, DWORD seed) { return WriteFixedRecord(kStaple, record, seed); }

std::optional<DWORD> ReadWord(std::span<const BYTE> bytes) {
  // Stricter than IsWellFormed, which would let a longer value pass for these two layouts.
  if (bytes.size() != sizeof(DWORD)) return std::nullopt;
  return LoadDword(bytes, 0);
}

ByteBuffer WriteWord(DWORD value) {
  return ByteBuffer(reinterpret_cast<const BYTE*>(&value), sizeof value);
}

}  // namespace capabilities
