// The capability records as the per-printer cache store keeps them: the
// fifteen stored values, byte by byte, with one reader and one writer per
// layout. The rendering plug-in and the job tracker's build of this code read
// and write the store through these alone.
//
// All integers are little-endian (the machine's order; the layouts are
// checked below). Names are UTF-16 code units in a fixed field, zero-padded;
// a writer cuts a name to leave room for its terminator, a reader takes the
// units up to the first zero and never reads past the field, also when the
// stored field holds no zero.
//
// Every value but QFormsDatabase and QCapsFlags carries the CRC-32 of the
// whole value (Crc32::GetCrc, seeded with the printer's cache seed),
// computed with its own CRC field 0: the content CRC.
//
//   QPaperCaps            paper header (16) + count x PaperCapsRecord (152)
//   QBinCaps              list header (8) + count x BinCapsRecord (56)
//   QMediaCaps            list header + count x ValueNameRecord (132)
//   QMediaColor           list header + count x ValueNameRecord
//   QPrintQualityLevel,
//   QStaplingOptions,
//   QHolePunchOptions,
//   QBindFoldOptions      list header + count x OptionValueRecord (136)
//   QMediaReady           list header + count x MediaReadyRecord (256)
//   QDependentFilesCaps   list header + count x DependentFileRecord (128)
//   QDevCaps              DevCapsRecord (48)
//   QStaple               StapleRecord (8)
//   QResolutions          resolution header (12) + count x ResolutionRecord (80)
//   QFormsDatabase        4 bytes: the capability object's initialisation state
//   QCapsFlags            4 bytes: the union of the changed-records masks flushed
//
// Any process may write the store, so a stored value may be short, torn or
// crafted: a value counts only when its size covers its fixed part, or its
// header and count x record size (IsWellFormed). Bytes after that are
// ignored by the readers.
#pragma once

#include <cstddef>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

namespace capabilities {

// Field widths of names, in UTF-16 units with the terminator.
constexpr int NAME_FIELD_UNITS = 64;
constexpr int BIN_NAME_FIELD_UNITS = 24;
constexpr int RESOLUTION_NAME_FIELD_UNITS = 32;

struct PaperCapsHeader {
  DWORD dwFormsCrc;        // CRC of the spooler's forms database when the value was built
  DWORD dwContentCrc;
  DWORD dwCustomFormsCrc;  // CRC of the user's custom paper sizes
  DWORD dwCount;
};

struct PaperCapsRecord {
  WORD wPaperId;       // DMPAPER_ number; 256 for a user size
  WORD wFormNumber;    // the forms database's number of the form of this name, 0 for none
  LONG lWidth;         // tenths of a millimetre
  LONG lLength;
  DWORD dwValueId;     // the page size's data-model value
  DWORD dwDisplayUnits;
  DWORD dwPageSizeType;
  WCHAR szName[NAME_FIELD_UNITS];
};

struct CapabilityListHeader {
  DWORD dwContentCrc;
  DWORD dwCount;
};

struct BinCapsRecord {
  WORD wBinId;  // DMBIN_ number
  WORD wReserved;
  DWORD dwValueId;  // the tray's data-model value
  WCHAR szName[BIN_NAME_FIELD_UNITS];
};

struct ValueNameRecord {
  DWORD dwValueId;  // 5001 for the unspecified entry
  WCHAR szName[NAME_FIELD_UNITS];
};

struct OptionValueRecord {
  DWORD dwValueId;
  DWORD dwValueIdAgain;
  WCHAR szName[NAME_FIELD_UNITS];
};

struct MediaReadyRecord {
  WCHAR szPaperName[NAME_FIELD_UNITS];
  WCHAR szMediaTypeName[NAME_FIELD_UNITS];  // empty when none
};

struct DependentFileRecord {
  WCHAR szFileName[NAME_FIELD_UNITS];
};

// Valid bits of DevCapsRecord::dwValidBits.
enum DevCapsValidBit : DWORD {
  DEVCAPS_COLLATE = 0x1,
  DEVCAPS_COLOR = 0x2,
  DEVCAPS_COPIES = 0x4,
  DEVCAPS_DUPLEX = 0x8,
  DEVCAPS_PRINTER_MEMORY = 0x10,
  DEVCAPS_PRINT_RATE = 0x20,
  DEVCAPS_PRINT_RATE_PPM = 0x40,
  DEVCAPS_PRINT_RATE_UNIT = 0x80,
  DEVCAPS_EXTENTS = 0x100,
  DEVCAPS_TRAY_MAPPING_ENABLED = 0x40000,
};

struct DevCapsRecord {
  DWORD dwContentCrc;
  DWORD dwValidBits;
  DWORD dwCollate;
  DWORD dwColorDevice;
  DWORD dwCopies;  // at most 9999
  DWORD dwDuplex;
  DWORD dwPrinterMemory;
  DWORD dwPrintRatePpm;
  DWORD dwPrintRate;
  DWORD dwPrintRateUnit;  // data-model value 7700 to 7703, 5001 for none
  SHORT sMaxWidth;        // tenths of a millimetre
  SHORT sMaxLength;
  SHORT sMinWidth;
  SHORT sMinLength;
};

struct StapleRecord {
  DWORD dwContentCrc;
  DWORD dwStaplingAvailable;  // 1 or 0
};

struct ResolutionHeader {
  DWORD dwContentCrc;
  DWORD dwCount;
  BYTE b200DpiPresent;  // 1 when one record is 200 x 200 dpi
  BYTE abReserved[3];
};

struct ResolutionRecord {
  DWORD dwKind;  // 0 the default, 1 an ordinary one, 2 the 200 x 200 dpi one
  DWORD dwHorizontalDpi;
  DWORD dwVerticalDpi;
  WCHAR szName[RESOLUTION_NAME_FIELD_UNITS];
  BYTE bOfferedByFeature8;  // 1 when the data model offers it for its feature 8
  BYTE abReserved[3];
};

static_assert(sizeof(WCHAR) == 2);
static_assert(sizeof(PaperCapsHeader) == 16 && offsetof(PaperCapsHeader, dwContentCrc) == 4 &&
              offsetof(PaperCapsHeader, dwCustomFormsCrc) == 8 && offsetof(PaperCapsHeader, dwCount) == 12);
static_assert(sizeof(PaperCapsRecord) == 152 && offsetof(PaperCapsRecord, wFormNumber) == 2 &&
              offsetof(PaperCapsRecord, lWidth) == 4 && offsetof(PaperCapsRecord, dwValueId) == 12 &&
              offsetof(PaperCapsRecord, dwPageSizeType) == 20 && offsetof(PaperCapsRecord, szName) == 24);
static_assert(sizeof(CapabilityListHeader) == 8 && offsetof(CapabilityListHeader, dwCount) == 4);
static_assert(sizeof(BinCapsRecord) == 56 && offsetof(BinCapsRecord, dwValueId) == 4 &&
              offsetof(BinCapsRecord, szName) == 8);
static_assert(sizeof(ValueNameRecord) == 132 && offsetof(ValueNameRecord, szName) == 4);
static_assert(sizeof(OptionValueRecord) == 136 && offsetof(OptionValueRecord, szName) == 8);
static_assert(sizeof(MediaReadyRecord) == 256 && offsetof(MediaReadyRecord, szMediaTypeName) == 128);
static_assert(sizeof(DependentFileRecord) == 128);
static_assert(sizeof(DevCapsRecord) == 48 && offsetof(DevCapsRecord, dwValidBits) == 4 &&
              offsetof(DevCapsRecord, dwPrintRatePpm) == 28 && offsetof(DevCapsRecord, dwPrintRateUnit) == 36 &&
              offsetof(DevCapsRecord, sMaxWidth) == 40 && offsetof(DevCapsRecord, sMinLength) == 46);
static_assert(sizeof(StapleRecord) == 8);
static_assert(sizeof(ResolutionHeader) == 12 && offsetof(ResolutionHeader, b200DpiPresent) == 8);
static_assert(sizeof(ResolutionRecord) == 80 && offsetof(ResolutionRecord, szName) == 12 &&
              offsetof(ResolutionRecord, bOfferedByFeature8) == 76);

// --- The fifteen values

// How one stored value is laid out and what it stands for.
struct CapabilityValueLayout {
  const WCHAR* name;           // "QPaperCaps"
  DWORD dwChangedBits;         // its bits in the changed-records mask (0 for none)
  DWORD cbFixed;               // the fixed record, or the header before the records
  DWORD cbRecord;              // 0 for a fixed record
  DWORD dwCountOffset;         // offset of the 32-bit record count in the header
  DWORD dwContentCrcOffset;    // NO_CONTENT_CRC for the two 4-byte values
  DWORD cbMinimumToValidate;   // the smallest value that validation accepts; 0: never loaded
};

constexpr DWORD NO_CONTENT_CRC = 0xFFFFFFFF;

const CapabilityValueLayout& PaperCapsLayout();
const CapabilityValueLayout& BinCapsLayout();
const CapabilityValueLayout& MediaCapsLayout();
const CapabilityValueLayout& MediaColorLayout();
const CapabilityValueLayout& PrintQualityLevelLayout();
const CapabilityValueLayout& StaplingOptionsLayout();
const CapabilityValueLayout& HolePunchOptionsLayout();
const CapabilityValueLayout& BindFoldOptionsLayout();
const CapabilityValueLayout& MediaReadyLayout();
const CapabilityValueLayout& DependentFilesLayout();
const CapabilityValueLayout& DevCapsLayout();
const CapabilityValueLayout& StapleLayout();
const CapabilityValueLayout& ResolutionsLayout();
const CapabilityValueLayout& FormsDatabaseLayout();
const CapabilityValueLayout& CapsFlagsLayout();

// The fifteen values, in the order above; null for a name that is none of them.
std::span<const CapabilityValueLayout* const> AllCapabilityValues();
const CapabilityValueLayout* FindCapabilityValue(const CQString& name);

// Whether stored bytes cover the value's fixed part, or its header and
// count x record size.
bool IsWellFormed(const CapabilityValueLayout& layout, std::span<const BYTE> bytes);
// The record count of a list value (0 for a fixed one); bytes must be well-formed.
DWORD RecordCount(const CapabilityValueLayout& layout, std::span<const BYTE> bytes);
// The content CRC the value holds (0 when it has none or is too short to hold one).
DWORD StoredContentCrc(const CapabilityValueLayout& layout, std::span<const BYTE> bytes);
// The content CRC of the value: Crc32 of all its bytes with its CRC field
// taken as 0, seeded with the seed.
DWORD ComputeContentCrc(const CapabilityValueLayout& layout, std::span<const BYTE> bytes, DWORD seed);
// Computes the content CRC and stores it in the value; returns it.
DWORD SealContentCrc(const CapabilityValueLayout& layout, ByteBuffer& value, DWORD seed);

// --- Names in fixed fields

// The name held in a field: the units up to the first zero, at most the field.
template <std::size_t N>
CQString ReadName(const WCHAR (&field)[N]) {
  std::size_t length = 0;
  while (length < N && field[length] != 0) ++length;
  return CQString(std::u16string_view(field, length));
}

// Puts a name into a field: cut to N - 1 units, the rest zero. The cut
// falls on a code-point boundary: a surrogate pair that would be split
// leaves the field whole.
template <std::size_t N>
void WriteName(WCHAR (&field)[N], std::u16string_view name) {
  std::size_t length = name.size() < N - 1 ? name.size() : N - 1;
  if (length < name.size() && length > 0 && name[length - 1] >= 0xD800 && name[length - 1] <= 0xDBFF) --length;
  std::memset(field, 0, sizeof field);
  std::memcpy(field, name.data(), length * sizeof(WCHAR));
}

// --- Readers and writers

// A value of a header followed by its records. Read answers nothing for
// bytes that are not well-formed; the count of the header read is the
// number of records. Write sets the count to the records, seals the content
// CRC with the seed and answers the value's bytes.
template <typename Header, typename Record>
struct RecordList {
  Header header{};
  std::vector<Record> records;

  static std::optional<RecordList> Read(const CapabilityValueLayout& layout, std::span<const BYTE> bytes);
  ByteBuffer Write(const CapabilityValueLayout& layout, DWORD seed) const;
};

using PaperCapsValue = RecordList<PaperCapsHeader, PaperCapsRecord>;
using BinCapsValue = RecordList<CapabilityListHeader, BinCapsRecord>;
using ValueNameListValue = RecordList<CapabilityListHeader, ValueNameRecord>;      // media types, colours
using OptionValueListValue = RecordList<CapabilityListHeader, OptionValueRecord>;  // the four option lists
using MediaReadyValue = RecordList<CapabilityListHeader, MediaReadyRecord>;
using DependentFilesValue = RecordList<CapabilityListHeader, DependentFileRecord>;
using ResolutionsValue = RecordList<ResolutionHeader, ResolutionRecord>;

// The two fixed records.
std::optional<DevCapsRecord> ReadDevCaps(std::span<const BYTE> bytes);
ByteBuffer WriteDevCaps(const DevCapsRecord& record, DWORD seed);
std::optional<StapleRecord> ReadStaple(std::span<const BYTE> bytes);
ByteBuffer WriteStaple(const StapleRecord& record, DWORD seed);

// The two 4-byte words (QFormsDatabase, QCapsFlags): a value of exactly 4
// bytes gives its number, anything else nothing.
std::optional<DWORD> ReadWord(std::span<const BYTE> bytes);
ByteBuffer WriteWord(DWORD value);

// The bytes of a buffer as a span.
inline std::span<const BYTE> ValueBytes(const ByteBuffer& buffer) {
  return std::span<const BYTE>(buffer.getLpbyte(), buffer.getDword());
}

}  // namespace capabilities
