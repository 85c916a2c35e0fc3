// The stored capability values byte by byte: values written by hand from
// the layouts read back field by field and are written back to the same
// bytes; malformed values (short, a count beyond the data, a name without
// its terminator) are refused or read within their fields. Values are held
// in buffers of exactly their size, so the sanitizer configuration catches
// any read past them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "complugins/capabilities/CapabilityRecords.h"
#include "outside/Brannel/Crc32.h"
#include "tests/support/ByteBuilders.h"

using namespace capabilities;
using testsupport::AppendLittleEndian;

namespace {

// An arbitrary fixed value; what matters is that sealing by hand and the code under test get the
// same one.
constexpr DWORD kSeed = 0x1B2C3D4E;

// A name in a field of units UTF-16 units, zero-padded.
void AppendName(std::vector<BYTE>& bytes, std::u16string_view name, int units) {
  // A name shorter than the field is filled up with zero units: "A4" in 64 units is two units and
  // 62 zeros, 128 bytes. A name of the field's length or more would be cut and leave no
  // terminator.
  for (int i = 0; i < units; ++i) AppendLittleEndian(bytes, i < static_cast<int>(name.size()) ? name[i] : 0, 2);
}

// Puts the CRC of the bytes (with the field at offset zero) into the field.
void SealByHand(std::vector<BYTE>& bytes, std::size_t offset) {
  // The CRC runs over the whole value including its own field, so the field must hold zeros while
  // it is computed. The result is stored with its low byte first.
  for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = 0;
  const DWORD crc = Crc32::GetCrc(bytes.data(), static_cast<DWORD>(bytes.size()), kSeed);
  for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<BYTE>(crc >> (8 * i));
}

// Puts the bytes together low byte first, whatever the alignment of the offset. The cast comes
// before the shift, as a byte promoted to int could be shifted into the sign bit.
DWORD DwordAt(const std::vector<BYTE>& bytes, std::size_t offset) {
  DWORD value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= static_cast<DWORD>(bytes[offset + i]) << (8 * i);
  return value;
}

// A header of 16 bytes and two records of 152 each: two 2-byte fields, five 4-byte fields and a
// name of 64 units, 4 + 20 + 128. That makes 320 bytes.
std::vector<BYTE> HandPaperCaps() {
  std::vector<BYTE> bytes;
  AppendLittleEndian(bytes, 0xA1A2A3A4, 4);  // forms CRC
  AppendLittleEndian(bytes, 0, 4);           // content CRC, sealed below
  AppendLittleEndian(bytes, 0xC1C2C3C4, 4);  // custom forms CRC
  AppendLittleEndian(bytes, 2, 4);           // count
  // A4: paper 9, form 9, 2100 x 2970, value 6436, units 7491, type 25001.
  for (std::uint64_t field : {9, 9}) AppendLittleEndian(bytes, field, 2);
  for (std::uint64_t field : {2100, 2970, 6436, 7491, 25001}) AppendLittleEndian(bytes, field, 4);
  AppendName(bytes, u"A4", 64);
  // A user size: paper 256, form 256, 1000 x 1500, value 11400, units 7492, type 25008.
  for (std::uint64_t field : {256, 256}) AppendLittleEndian(bytes, field, 2);
  for (std::uint64_t field : {1000, 1500, 11400, 7492, 25008}) AppendLittleEndian(bytes, field, 4);
  AppendName(bytes, u"Custom size", 64);
  // Sealing comes last because it covers every byte before it. The offset is 4, as the forms CRC
  // takes the first four bytes; the other values here have their content CRC at 0.
  SealByHand(bytes, 4);
  return bytes;
}

// A header of 8 bytes and one record of 56: 2 + 2 + 4 bytes and a name of 24 units, 48 bytes.
std::vector<BYTE> HandBinCaps() {
  std::vector<BYTE> bytes;
  AppendLittleEndian(bytes, 0, 4);
  AppendLittleEndian(bytes, 1, 4);
  AppendLittleEndian(bytes, 15, 2);    // DMBIN_FORMSOURCE
  AppendLittleEndian(bytes, 0, 2);
  AppendLittleEndian(bytes, 7165, 4);  // automatic tray selection
  AppendName(bytes, u"Automatically select", 24);
  SealByHand(bytes, 0);
  return bytes;
}

// A fixed value without a count: two 4-byte fields, eight more of 4 bytes and four extents of 2
// bytes, 8 + 32 + 8 = 48 bytes.
std::vector<BYTE> HandDevCaps() {
  std::vector<BYTE> bytes;
  AppendLittleEndian(bytes, 0, 4);
  AppendLittleEndian(bytes, 0x1FF | 0x40000, 4);
  for (std::uint64_t word : {1, 1, 9999, 1, 524288, 45, 45, 7700}) AppendLittleEndian(bytes, word, 4);
  for (std::uint64_t extent : {3048, 4572, 762, 1270}) AppendLittleEndian(bytes, extent, 2);
  SealByHand(bytes, 0);
  return bytes;
}

// The header is 12 bytes: CRC, count, a flag byte and three bytes of padding. Each record is 80
// bytes: three 4-byte fields, a name of 32 units, and a flag byte with three bytes of padding at
// its end.
std::vector<BYTE> HandResolutions() {
  std::vector<BYTE> bytes;
  AppendLittleEndian(bytes, 0, 4);
  AppendLittleEndian(bytes, 2, 4);
  AppendLittleEndian(bytes, 1, 1);  // one is 200 x 200 dpi
  AppendLittleEndian(bytes, 0, 3);
  for (std::uint64_t field : {0, 600, 600}) AppendLittleEndian(bytes, field, 4);
  AppendName(bytes, u"600 x 600 dpi", 32);
  // This byte still belongs to the 600 dpi record: it is its bOfferedByFeature8, which follows the
  // name. The next record starts after the three bytes of padding.
  AppendLittleEndian(bytes, 1, 1);
  AppendLittleEndian(bytes, 0, 3);
  for (std::uint64_t field : {2, 200, 200}) AppendLittleEndian(bytes, field, 4);
  AppendName(bytes, u"200 x 200 dpi", 32);
  // The flag of the second record, 0, together with its padding. Without these four bytes the
  // value would be shorter than its count of 2 demands.
  AppendLittleEndian(bytes, 0, 4);
  SealByHand(bytes, 0);
  return bytes;
}

TEST(CapabilityRecords, HandWrittenPaperValueReadsFieldByFieldAndWritesBackTheSameBytes) {
  const std::vector<BYTE> bytes = HandPaperCaps();
  // Checks the hand-made value itself, so that a slip in the builder is not taken for a fault of
  // the reader.
  ASSERT_EQ(bytes.size(), 16u + 2 * 152u);
  const auto value = PaperCapsValue::Read(PaperCapsLayout(), bytes);
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->header.dwFormsCrc, 0xA1A2A3A4u);
  EXPECT_EQ(value->header.dwCustomFormsCrc, 0xC1C2C3C4u);
  ASSERT_EQ(value->records.size(), 2u);
  // The size was asserted just above, so both records can be indexed here and below.
  const PaperCapsRecord& a4 = value->records[0];
  EXPECT_EQ(a4.wPaperId, 9);
  EXPECT_EQ(a4.wFormNumber, 9);
  EXPECT_EQ(a4.lWidth, 2100);
  EXPECT_EQ(a4.lLength, 2970);
  EXPECT_EQ(a4.dwValueId, 6436u);
  EXPECT_EQ(a4.dwDisplayUnits, 7491u);
  EXPECT_EQ(a4.dwPageSizeType, 25001u);
  EXPECT_EQ(ReadName(a4.szName), CQString(u"A4"));
  EXPECT_EQ(ReadName(value->records[1].szName), CQString(u"Custom size"));
  // The first check reads the CRC field, the second computes the CRC again from the content. Both
  // must agree with the hand-made seal, which ties the seed and the zeroed field to the layout.
  EXPECT_EQ(StoredContentCrc(PaperCapsLayout(), bytes), DwordAt(bytes, 4));
  EXPECT_EQ(ComputeContentCrc(PaperCapsLayout(), bytes, kSeed), DwordAt(bytes, 4));

  // Write seals the value itself, so equal bytes also show that the CRC lands in its field and
  // that the two other CRCs of the header pass through unchanged.
  EXPECT_EQ(value->Write(PaperCapsLayout(), kSeed).bytes(), bytes);
}

// Takes the three other hand-made values through the same round trip. Fields at the start and the
// end of a record are picked, since a field of the wrong width would shift those after it.
TEST(CapabilityRecords, HandWrittenBinDevCapsAndResolutionValuesWriteBackTheSameBytes) {
  const std::vector<BYTE> bins = HandBinCaps();
  const auto binValue = BinCapsValue::Read(BinCapsLayout(), bins);
  ASSERT_TRUE(binValue.has_value());
  ASSERT_EQ(binValue->records.size(), 1u);
  EXPECT_EQ(binValue->records[0].wBinId, 15);
  EXPECT_EQ(binValue->records[0].dwValueId, 7165u);
  EXPECT_EQ(ReadName(binValue->records[0].szName), CQString(u"Automatically select"));
  EXPECT_EQ(binValue->Write(BinCapsLayout(), kSeed).bytes(), bins);

  const std::vector<BYTE> devCaps = HandDevCaps();
  const auto record = ReadDevCaps(devCaps);
  ASSERT_TRUE(record.has_value());
  // 0x1FF | 0x40000 = 0x401FF, the mask as the builder wrote it.
  EXPECT_EQ(record->dwValidBits, 0x401FFu);
  EXPECT_EQ(record->dwCopies, 9999u);
  EXPECT_EQ(record->dwPrinterMemory, 524288u);
  EXPECT_EQ(record->dwPrintRateUnit, 7700u);
  // The extents are 16-bit fields. 3048 is the first of the four and 1270 the last, which is also
  // the end of the value.
  EXPECT_EQ(record->sMaxWidth, 3048);
  EXPECT_EQ(record->sMinLength, 1270);
  EXPECT_EQ(WriteDevCaps(*record, kSeed).bytes(), devCaps);

  const std::vector<BYTE> resolutions = HandResolutions();
  const auto resolutionValue = ResolutionsValue::Read(ResolutionsLayout(), resolutions);
  ASSERT_TRUE(resolutionValue.has_value());
  EXPECT_EQ(resolutionValue->header.b200DpiPresent, 1);
  ASSERT_EQ(resolutionValue->records.size(), 2u);
  EXPECT_EQ(resolutionValue->records[0].dwHorizontalDpi, 600u);
  // This flag lies after the name, so it also shows that the name was read with its full 32 units.
  EXPECT_EQ(resolutionValue->records[0].bOfferedByFeature8, 1);
  EXPECT_EQ(resolutionValue->records[1].dwKind, 2u);
  EXPECT_EQ(ReadName(resolutionValue->records[1].szName), CQString(u"200 x 200 dpi"));
  EXPECT_EQ(resolutionValue->Write(ResolutionsLayout(), kSeed).bytes(), resolutions);
}

TEST(CapabilityRecords, TheContentCrcCoversEveryByteAndTheSeed) {
  const std::vector<BYTE> bytes = HandDevCaps();
  const DWORD sealed = DwordAt(bytes, 0);
  EXPECT_NE(ComputeContentCrc(DevCapsLayout(), bytes, kSeed + 1), sealed) << "another printer's seed";
  std::vector<BYTE> changed = bytes;
  // The last byte is the high byte of the last extent: 1270 is 0x04F6, and flipping the lowest bit
  // of 0x04 makes it 0x05F6, or 1526.
  changed.back() ^= 1;
  EXPECT_NE(ComputeContentCrc(DevCapsLayout(), changed, kSeed), sealed) << "the last extent changed";
}

// --- Malformed values

struct MalformedCase {
  const char* what;
  // A function rather than the layout itself, so each test fetches the layout when it runs the
  // row.
  const CapabilityValueLayout& (*layout)();
  std::size_t size;  // bytes of the value
  // Ignored for the fixed values, device caps and staple, whose layouts have no records to count.
  DWORD count;       // the count written into the header (list values)
  bool wellFormed;
};

// A value of the size with the count in its header; everything else 0x41,
// so that no name field has a terminator.
std::vector<BYTE> MalformedValue(const CapabilityValueLayout& layout, std::size_t size, DWORD count) {
  // Each 16-bit unit of a name becomes 0x4141, which is not zero. The buffer has exactly the asked
  // size, with no slack behind it.
  std::vector<BYTE> bytes(size, 0x41);
  // The count is left out when the layout has no records or the value is too short to hold it. A
  // paper value of 15 bytes is an example: its count lies at offset 12 and would need 16.
  if (layout.cbRecord != 0 && size >= layout.dwCountOffset + 4) {
    for (std::size_t i = 0; i < 4; ++i) bytes[layout.dwCountOffset + i] = static_cast<BYTE>(count >> (8 * i));
  }
  return bytes;
}

// Most sizes are written as header plus records, and many refused rows lack a single byte. The
// bins with count 2 need 8 + 2 * 56 = 120 bytes and get 8 + 56 + 55 = 119. The count of 2^32 - 1
// makes a product with the record size that does not fit in 32 bits.
const MalformedCase kMalformedCases[] = {
    {"paper: short header", &PaperCapsLayout, 15, 0, false},
    {"paper: header only, no records", &PaperCapsLayout, 16, 0, true},
    {"paper: count beyond the data", &PaperCapsLayout, 16 + 152, 2, false},
    {"paper: count of 2^32 - 1", &PaperCapsLayout, 16 + 152, 0xFFFFFFFF, false},
    {"paper: one whole record", &PaperCapsLayout, 16 + 152, 1, true},
    {"bins: short header", &BinCapsLayout, 7, 0, false},
    {"bins: count beyond the data", &BinCapsLayout, 8 + 56 + 55, 2, false},
    {"bins: two records", &BinCapsLayout, 8 + 2 * 56, 2, true},
    {"media types: count beyond the data", &MediaCapsLayout, 8 + 131, 1, false},
    {"media colours: one record", &MediaColorLayout, 8 + 132, 1, true},
    {"print quality: count beyond the data", &PrintQualityLevelLayout, 8 + 135, 1, false},
    {"stapling options: one record", &StaplingOptionsLayout, 8 + 136, 1, true},
    {"hole punch: short header", &HolePunchOptionsLayout, 4, 0, false},
    {"bind and fold: count beyond the data", &BindFoldOptionsLayout, 8, 1, false},
    {"media ready: count beyond the data", &MediaReadyLayout, 8 + 255, 1, false},
    {"media ready: one record", &MediaReadyLayout, 8 + 256, 1, true},
    {"dependent files: count beyond the data", &DependentFilesLayout, 8 + 127, 1, false},
    {"device caps: 47 bytes", &DevCapsLayout, 47, 0, false},
    {"device caps: 48 bytes", &DevCapsLayout, 48, 0, true},
    {"staple: 7 bytes", &StapleLayout, 7, 0, false},
    {"resolutions: short header", &ResolutionsLayout, 11, 0, false},
    {"resolutions: count beyond the data", &ResolutionsLayout, 12 + 79, 1, false},
    {"resolutions: one record", &ResolutionsLayout, 12 + 80, 1, true},
};

TEST(CapabilityRecords, OnlyValuesThatCoverTheirHeaderAndRecordsAreWellFormed) {
  for (const MalformedCase& row : kMalformedCases) {
    const std::vector<BYTE> bytes = MalformedValue(row.layout(), row.size, row.count);
    // The accepted rows have mere filler in their CRC field, so being well-formed is a matter of
    // size and count; the CRC is a separate check.
    EXPECT_EQ(IsWellFormed(row.layout(), bytes), row.wellFormed) << row.what;
    // Every layout can be asked for its CRC and count without reading past
    // the value.
    StoredContentCrc(row.layout(), bytes);
    ComputeContentCrc(row.layout(), bytes, kSeed);
  }
}

// Runs the same table through the typed readers, which must agree with IsWellFormed on every row,
// and then reads names that have no terminator.
TEST(CapabilityRecords, ReadersRefuseMalformedValuesAndReadNamesWithinTheirFields) {
  for (const MalformedCase& row : kMalformedCases) {
    const CapabilityValueLayout& layout = row.layout();
    const std::vector<BYTE> bytes = MalformedValue(layout, row.size, row.count);
    SCOPED_TRACE(row.what);
    // The branches compare addresses, which works as long as each layout function returns a
    // reference to the same object on every call.
    if (&layout == &PaperCapsLayout()) {
      const auto value = PaperCapsValue::Read(layout, bytes);
      ASSERT_EQ(value.has_value(), row.wellFormed);
      // For a refused value the loop runs over an empty list. The conditional yields a temporary
      // vector that the range-for keeps alive to its end, so the references to its records stay
      // valid.
      for (const PaperCapsRecord& record : value ? value->records : std::vector<PaperCapsRecord>{}) {
        EXPECT_EQ(ReadName(record.szName).GetLength(), 64) << "a name without a terminator fills its field";
      }
    } else if (&layout == &BinCapsLayout()) {
      const auto value = BinCapsValue::Read(layout, bytes);
      ASSERT_EQ(value.has_value(), row.wellFormed);
      for (const BinCapsRecord& record : value ? value->records : std::vector<BinCapsRecord>{}) {
        EXPECT_EQ(ReadName(record.szName).GetLength(), 24);
      }
    } else if (&layout == &MediaCapsLayout() || &layout == &MediaColorLayout()) {
      // Media types and media colours have separate layouts but share one value type with records
      // of 132 bytes.
      const auto value = ValueNameListValue::Read(layout, bytes);
      ASSERT_EQ(value.has_value(), row.wellFormed);
      for (const ValueNameRecord& record : value ? value->records : std::vector<ValueNameRecord>{}) {
        EXPECT_EQ(ReadName(record.szName).GetLength(), 64);
      }
    } else if (&layout == &MediaReadyLayout()) {
      const auto value = MediaReadyValue::Read(layout, bytes);
      ASSERT_EQ(value.has_value(), row.wellFormed);
      for (const MediaReadyRecord& record : value ? value->records : std::vector<MediaReadyRecord>{}) {
        // The two names are read separately; the first must stop at the end of its own field and
        // not run on into what follows.
        EXPECT_EQ(ReadName(record.szPaperName).GetLength(), 64);
        EXPECT_EQ(ReadName(record.szMediaTypeName).GetLength(), 64);
      }
    } else if (&layout == &DependentFilesLayout()) {
      EXPECT_EQ(DependentFilesValue::Read(layout, bytes).has_value(), row.wellFormed);
    } else if (&layout == &ResolutionsLayout()) {
      const auto value = ResolutionsValue::Read(layout, bytes);
      ASSERT_EQ(value.has_value(), row.wellFormed);
      for (const ResolutionRecord& record : value ? value->records : std::vector<ResolutionRecord>{}) {
        EXPECT_EQ(ReadName(record.szName).GetLength(), 32);
      }
    } else if (&layout == &DevCapsLayout()) {
      EXPECT_EQ(ReadDevCaps(bytes).has_value(), row.wellFormed);
    } else if (&layout == &StapleLayout()) {
      EXPECT_EQ(ReadStaple(bytes).has_value(), row.wellFormed);
    } else {
      // What remains are the option lists: print quality, stapling options, hole punch, and bind
      // and fold, read through one value type.
      EXPECT_EQ(OptionValueListValue::Read(layout, bytes).has_value(), row.wellFormed);
    }
  }
}

TEST(CapabilityRecords, WordValuesAreExactlyFourBytes) {
  // Too short and too long are both refused. Size 8 shows that a value is not cut down to its
  // first four bytes.
  for (std::size_t size : {0, 2, 3, 5, 8}) {
    EXPECT_FALSE(ReadWord(std::vector<BYTE>(size, 1)).has_value()) << size << " bytes";
  }
  // Compares optionals, so a refused value fails the expectation instead of being dereferenced.
  EXPECT_EQ(ReadWord(WriteWord(0x89ABCDEF).bytes()), std::optional<DWORD>(0x89ABCDEF));
}

TEST(CapabilityRecords, WritersCutNamesToLeaveTheirTerminator) {
  PaperCapsRecord record{};
  // 80 units go into a field of 64: the writer keeps 63 and puts the terminator in the last unit.
  // The reader above would return 64 for a field without one.
  WriteName(record.szName, std::u16string(80, u'x'));
  EXPECT_EQ(ReadName(record.szName).GetLength(), 63);
  EXPECT_EQ(record.szName[63], 0);
  BinCapsRecord bin{};
  WriteName(bin.szName, u"A tray name longer than the field");
  // The field has 24 units, so 23 characters remain, which ends the text right after "than".
  EXPECT_EQ(ReadName(bin.szName), CQString(u"A tray name longer than"));
}

}  // namespace
