// The stored tray mapping: written and read back by a new handler, and
// stored blobs that are changed, hand-made, oversized, cut or crafted,
// each read as the mapping it holds or as no mapping at all.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "complugins/featureservices/TrayHandler.h"
#include "complugins/featureservices/TrayMappingBlob.h"
#include "outside/Brannel/CabCompressedBuffer.h"
#include "outside/Brannel/Crc32.h"
#include "outside/Brannel/Printer.h"
#include "platform/Registry.h"
#include "tests/complugins/featureservices/FeatureServicesFixture.h"

using namespace featureservicestest;

namespace {

std::u16string NameOf(const _tag_InputBinRec& entry) { return capabilities::ReadName(entry.szName).Str(); }

// A blob laid out by hand from the format's table, little-endian.
class HandBlob {
 public:
  // The header takes 524 bytes: checksum at 0, count at 4, 256 units of emulation name at 8,
  // marker at 520 (8 + 512). The count is stored as given and not tied to the AddEntry calls, so a
  // test can make it disagree with the entries present.
  HandBlob(DWORD count, std::u16string_view emulation, DWORD marker = 1) : m_bytes(524, 0) {
    Put32(4, count);
    PutText(8, emulation, 256);
    Put32(520, marker);
  }
  // An entry takes 178 bytes: 2 for the bin, 128 for 64 units of value text, 48 for 24 units of
  // name. The buffer grows first because the texts are copied into place, and the zeros it grows
  // by end the shorter texts.
  void AddEntry(WORD bin, std::u16string_view value, std::u16string_view name, bool fTerminate = true) {
    const std::size_t at = m_bytes.size();
    m_bytes.resize(at + 178, 0);
    m_bytes[at] = static_cast<BYTE>(bin);
    m_bytes[at + 1] = static_cast<BYTE>(bin >> 8);
    PutText(at + 2, value, 64, fTerminate);
    PutText(at + 130, name, 24, fTerminate);
  }
  // The checksum by the tested Crc32, over the blob with its field 0.
  DWORD Seal() {
    // The checksum covers its own field, so that field is cleared first, which also lets a blob be
    // sealed again. Entries added after the last Seal are not covered by it.
    Put32(0, 0);
    const DWORD crc = Crc32::GetCrc(m_bytes.data(), static_cast<DWORD>(m_bytes.size()), 0x534B47AE);
    Put32(0, crc);
    return crc;
  }
  const std::vector<BYTE>& Bytes() const { return m_bytes; }

 private:
  // The bytes are copied in the host's order, so the layout is little-endian only on a
  // little-endian machine. The four bytes at the offset must already exist.
  void Put32(std::size_t at, DWORD value) { std::memcpy(m_bytes.data() + at, &value, 4); }
  // Without fTerminate the whole field holds text, no NUL.
  void PutText(std::size_t at, std::u16string_view text, std::size_t units, bool fTerminate = true) {
    // One unit is kept back for the NUL, which is not copied but left from the zeroed buffer.
    // Unterminated, "tray-1" in a 64-unit field is followed by 58 units of x.
    std::u16string field(text.substr(0, units - (fTerminate ? 1 : 0)));
    if (!fTerminate)
      while (field.size() < units) field += u'x';
    std::memcpy(m_bytes.data() + at, field.data(), field.size() * 2);
  }
  std::vector<BYTE> m_bytes;
};

// The tests meet the mapping through the printer's stored data: one handler writes, or a blob is
// stored directly, and a separate handler reads, so nothing passes between them in memory.
class TrayMapping : public ::testing::Test, public FeatureServicesFixture {
 protected:
  std::unique_ptr<TrayHandler> NewHandler(MSDeviceCapabilities* pCapabilities = nullptr) {
    return std::make_unique<TrayHandler>(Handle(), nullptr, pCapabilities, nullptr);
  }
  // A failed ASSERT in a helper returns from the helper alone; the calling test goes on.
  void StoreValue(const char16_t* name, DWORD type, const std::vector<BYTE>& bytes) {
    Printer printer(Handle());
    ASSERT_EQ(printer.Quendal_cannot_use_SetPrinterData_use_SetPrinterDataMandatoryWrapper_in_Printer_class_instead(
                  CQString(name), type, bytes.data(), static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
  }
  // The blob and its checksum are separate values of the printer, so a row can pass a checksum
  // that differs from the one inside the blob.
  void StoreBlob(const std::vector<BYTE>& compressed, DWORD checksum) {
    StoreValue(u"TrayMappings", REG_BINARY, compressed);
    std::vector<BYTE> crc(4);
    std::memcpy(crc.data(), &checksum, 4);
    StoreValue(u"TrayMappingCRC", REG_DWORD, crc);
  }
  std::vector<BYTE> Compress(const std::vector<BYTE>& blob) {
    ByteBuffer compressed;
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns one.
    EXPECT_TRUE(CabCompressedBuffer::CompressBuffer(blob.data(), static_cast<DWORD>(blob.size()), compressed, -1));
    return compressed.bytes();
  }
  // The stored blob, uncompressed.
  std::vector<BYTE> StoredBlob() {
    Printer printer(Handle());
    const BYTE* data =
        printer.Quendal_cannot_use_GetPrinterData_use_GetPrinterDataMandatoryWrapper_in_Printer_class_instead(
            CQString(u"TrayMappings"));
    // An absent value gives an empty vector, which the tests of refused writes take as proof that
    // nothing was stored.
    if (data == nullptr) return {};
    ByteBuffer blob;
    // The limit of 1 MiB is far above the largest mapping written here: 524 + 256 * 178 = 46092
    // bytes.
    EXPECT_TRUE(CabCompressedBuffer::UncompressBuffer(data, printer.GetPrinterDataSize(), blob, 1 << 20));
    return blob.bytes();
  }
  // Stores the entries with one handler and returns what a second one reads. The emulation name is
  // not returned, so tests that check it read once more.
  std::vector<_tag_InputBinRec> Write(const std::vector<_tag_InputBinRec>& entries, std::u16string_view emulation) {
    auto writer = NewHandler();
    writer->m_MappingEntries = entries;
    EXPECT_TRUE(writer->WriteTrayMappings(CQString(emulation)));
    auto reader = NewHandler();
    reader->ReadTrayMappings();
    return reader->m_MappingEntries;
  }
};

TEST_F(TrayMapping, WrittenEntriesAreReadBackByANewHandler) {
  // Bin 260 is 0x0104 and needs both bytes of its field; cut to one byte it would become 4, the
  // bin of the third entry.
  const std::vector<_tag_InputBinRec> written = {MappingEntry(1, VAL_TRAY_1, u"Upper"),
                                                 MappingEntry(260, VAL_TRAY_2, u"Lower"),
                                                 MappingEntry(4, VAL_BYPASS_TRAY, u"Bypass")};
  const std::vector<_tag_InputBinRec> read = Write(written, u"Office emulation");
  ASSERT_EQ(read.size(), 3u);
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].wMsBinId, written[i].wMsBinId) << i;
    EXPECT_EQ(read[i].dwValueEnum, written[i].dwValueEnum) << i;
    EXPECT_EQ(NameOf(read[i]), NameOf(written[i])) << i;
  }
  auto reader = NewHandler();
  reader->ReadTrayMappings();
  EXPECT_EQ(reader->m_sDriverEmulation, CQString(u"Office emulation"));
  // A checksum other than 0 goes with a mapping that was accepted; the rejected blobs further down
  // leave it at 0.
  EXPECT_NE(reader->m_dwMappingCrc, 0u);
}

TEST_F(TrayMapping, FieldsAreCutToTheirWidthOnACodePointBoundary) {
  // The field has 256 units including the NUL, so 255 of these 300 should come back.
  const std::u16string longEmulation(300, u'E');
  // 22 units, then a pair whose high half would be the 23rd unit.
  std::u16string trayName(22, u'T');
  // This character takes two units, so the name has 24 while the field holds 23 and a NUL. Cutting
  // at 23 would split the pair, so 22 are expected.
  trayName += u"\U0001F5A8";
  struct Row {
    const char* name;
    std::u16string emulation;
    _tag_InputBinRec entry;
    std::u16string expectedEmulation;
    std::u16string expectedName;
  };
  // A caller's record may hold the pair's first half as its 23rd unit.
  _tag_InputBinRec cutByCaller = MappingEntry(2, VAL_TRAY_1, u"");
  // The copy ends after the pair's high half, so the record itself holds a broken character that
  // the writer has to drop.
  std::memcpy(cutByCaller.szName, trayName.data(), 23 * sizeof(WCHAR));
  const Row rows[] = {
      {"300-unit emulation", longEmulation, MappingEntry(1, VAL_TRAY_1, u"A"), longEmulation.substr(0, 255), u"A"},
      {"pair at the 23rd unit", u"e", MappingEntry(2, VAL_TRAY_1, trayName), u"e", trayName.substr(0, 22)},
      {"first half left by the caller", u"e", cutByCaller, u"e", trayName.substr(0, 22)},
  };
  for (const Row& row : rows) {
    const std::vector<_tag_InputBinRec> read = Write({row.entry}, row.emulation);
    ASSERT_EQ(read.size(), 1u) << row.name;
    EXPECT_EQ(NameOf(read[0]), row.expectedName) << row.name;
    auto reader = NewHandler();
    reader->ReadTrayMappings();
    EXPECT_EQ(reader->m_sDriverEmulation.Str(), row.expectedEmulation) << row.name;
  }
}

TEST_F(TrayMapping, NoEntriesStoreAHeaderOnly) {
  auto writer = NewHandler();
  EXPECT_TRUE(writer->WriteTrayMappings(CQString()));
  const std::vector<BYTE> blob = StoredBlob();
  ASSERT_EQ(blob.size(), 524u);
  // Both start at the opposite of the expected value, so the checks pass only if the bytes were
  // really copied from the blob.
  DWORD count = 1, marker = 0;
  std::memcpy(&count, blob.data() + 4, 4);
  std::memcpy(&marker, blob.data() + 520, 4);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(marker, 1u);
  auto reader = NewHandler();
  reader->ReadTrayMappings();
  EXPECT_TRUE(reader->m_MappingEntries.empty());
}

TEST_F(TrayMapping, MoreThan256EntriesAreNotWritten) {
  auto writer = NewHandler();
  // One entry above the limit: the whole write is refused and nothing is stored, rather than the
  // first 256 entries being kept.
  writer->m_MappingEntries.assign(257, MappingEntry(1, VAL_TRAY_1, u"T"));
  EXPECT_FALSE(writer->WriteTrayMappings(CQString(u"too many")));
  EXPECT_TRUE(StoredBlob().empty());
  // The same handler is used again, which shows that a refused write does not stop a later one.
  writer->m_MappingEntries.resize(256);
  EXPECT_TRUE(writer->WriteTrayMappings(CQString(u"just enough")));
  auto reader = NewHandler();
  reader->ReadTrayMappings();
  EXPECT_EQ(reader->m_MappingEntries.size(), 256u);
}

TEST_F(TrayMapping, InvalidPrinterHandleWritesNothing) {
  TrayHandler handler(INVALID_HANDLE_VALUE, nullptr, nullptr, nullptr);
  // With an entry to store, the refusal can come only from the handle. StoredBlob then looks
  // through the fixture's valid handle.
  handler.m_MappingEntries = {MappingEntry(1, VAL_TRAY_1, u"T")};
  EXPECT_FALSE(handler.WriteTrayMappings(CQString(u"x")));
  EXPECT_TRUE(StoredBlob().empty());
}

TEST_F(TrayMapping, HandMadeBlobsReadAsTheyShould) {
  // The vectors bins, values and names run in parallel and must have the same length, since the
  // check loop is bounded by bins alone.
  struct Row {
    const char* name;
    std::vector<BYTE> stored;  // compressed
    DWORD storedChecksum;
    std::vector<WORD> bins;  // expected; empty: no mapping
    std::vector<int> values;
    std::vector<std::u16string> names;
  };
  std::vector<Row> rows;
  {
    HandBlob blob(2, u"Hand emulation");
    blob.AddEntry(1, u"tray-2", u"By hand");
    blob.AddEntry(7, u"not-a-tray", u"Unknown");
    const DWORD crc = blob.Seal();
    // A value text that names no known tray does not void the mapping: the entry stays, with its
    // bin and name, and reads as 7165.
    rows.push_back({"by hand", Compress(blob.Bytes()), crc, {1, 7}, {VAL_TRAY_2, 7165}, {u"By hand", u"Unknown"}});
    // The blob is intact and only the separately stored checksum differs, by one bit; that is
    // enough to void the mapping.
    rows.push_back({"checksum changed by hand", Compress(blob.Bytes()), crc ^ 1, {}, {}, {}});
  }
  {
    // The header claims 24117248 entries, over 4 GB at 178 bytes each, while one is present. The
    // checksum covers the false count and matches, so the count itself has to be refused.
    HandBlob blob(0x01700000, u"huge");
    blob.AddEntry(1, u"tray-1", u"T");
    const DWORD crc = blob.Seal();
    rows.push_back({"count far beyond the blob", Compress(blob.Bytes()), crc, {}, {}, {}});
  }
  {
    HandBlob blob(257, u"over");
    // All 257 entries are present and agree with the count, so the limit of 256 is the one reason
    // left to refuse the blob.
    for (int i = 0; i < 257; ++i) blob.AddEntry(1, u"tray-1", u"T");
    const DWORD crc = blob.Seal();
    rows.push_back({"257 entries", Compress(blob.Bytes()), crc, {}, {}, {}});
  }
  {
    HandBlob blob(1, u"marker", 2);
    blob.AddEntry(1, u"tray-1", u"T");
    const DWORD crc = blob.Seal();
    rows.push_back({"format marker 2", Compress(blob.Bytes()), crc, {}, {}, {}});
  }
  {
    // A bomb: the blob's checksum is right, but it unpacks far past any
    // mapping (the reader stops at the limit without unpacking it).
    HandBlob blob(1, u"bomb");
    blob.AddEntry(1, u"tray-1", u"T");
    std::vector<BYTE> bytes = blob.Bytes();
    // The 4 MiB are nearly all zeros and compress well. Seal works on a HandBlob's own bytes, so
    // its steps are repeated here on the enlarged copy.
    bytes.resize(4 << 20, 0);
    DWORD zero = 0;
    std::memcpy(bytes.data(), &zero, 4);
    const DWORD crc = Crc32::GetCrc(bytes.data(), static_cast<DWORD>(bytes.size()), 0x534B47AE);
    std::memcpy(bytes.data(), &crc, 4);
    rows.push_back({"decompression bomb", Compress(bytes), crc, {}, {}, {}});
  }
  {
    // Texts filling their whole field: read with the field as the bound.
    HandBlob blob(1, u"", 1);
    // The value text runs on into x units up to the field's end, so it is no longer "tray-1" and
    // reads as 7165. The 24-unit name comes back as 23 units, the last one giving way to the NUL.
    blob.AddEntry(3, u"tray-1", u"N", false);
    const DWORD crc = blob.Seal();
    rows.push_back({"texts without NUL", Compress(blob.Bytes()), crc, {3}, {7165}, {u"N" + std::u16string(22, u'x')}});
  }
  rows.push_back({"not compressed at all", std::vector<BYTE>(600, 0x5A), 0, {}, {}, {}});

  for (const Row& row : rows) {
    // Each row overwrites both values of the row before, and a new handler reads them, since a
    // handler skips the blob when the checksum is the one it already knows.
    StoreBlob(row.stored, row.storedChecksum);
    auto reader = NewHandler();
    reader->ReadTrayMappings();
    ASSERT_EQ(reader->m_MappingEntries.size(), row.bins.size()) << row.name;
    for (std::size_t i = 0; i < row.bins.size(); ++i) {
      EXPECT_EQ(reader->m_MappingEntries[i].wMsBinId, row.bins[i]) << row.name;
      EXPECT_EQ(static_cast<int>(reader->m_MappingEntries[i].dwValueEnum), row.values[i]) << row.name;
      EXPECT_EQ(NameOf(reader->m_MappingEntries[i]), row.names[i]) << row.name;
    }
    if (row.bins.empty()) {
      EXPECT_EQ(reader->m_dwMappingCrc, 0u) << row.name;
    }
  }
}

TEST_F(TrayMapping, TheBlobIsReadOnlyWhenItsChecksumChanged) {
  Write({MappingEntry(1, VAL_TRAY_1, u"T")}, u"first");
  auto reader = NewHandler();
  reader->ReadTrayMappings();
  reader->ReadTrayMappings();
  EXPECT_EQ(reader->GetMappingBlobReads(), 1u);
  // Another handler stores different entries, hence a different checksum, and the old reader has
  // to notice this from the printer's data alone.
  Write({MappingEntry(2, VAL_TRAY_2, u"U")}, u"second");
  reader->ReadTrayMappings();
  EXPECT_EQ(reader->GetMappingBlobReads(), 2u);
  // One entry, not two: the new mapping replaces the one read earlier instead of being added to
  // it.
  ASSERT_EQ(reader->m_MappingEntries.size(), 1u);
  EXPECT_EQ(reader->m_MappingEntries[0].wMsBinId, 2);
}

TEST_F(TrayMapping, AWriteDeletesTheCachesEvenWhileWritesAreSuppressed) {
  StoreBins({Bin(1, VAL_TRAY_1, u"Tray 1")});
  auto capabilities = printer.MakeBoundObject();
  ASSERT_NE(capabilities->GetStore(), nullptr);
  EXPECT_FALSE(capabilities->AreCacheWritesAllowed());
  // The handler is given the capabilities object here because the caches are deleted through it,
  // even though that object does not allow cache writes at this point.
  auto writer = NewHandler(capabilities.get());
  writer->m_MappingEntries = {MappingEntry(1, VAL_TRAY_1, u"T")};
  EXPECT_TRUE(writer->WriteTrayMappings(CQString(u"x")));
  EXPECT_FALSE(printer.IsStored(u"QBinCaps"));
  EXPECT_FALSE(capabilities->AreCacheWritesAllowed()) << "the setting is put back";
}

}  // namespace
