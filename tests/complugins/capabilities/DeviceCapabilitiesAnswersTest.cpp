// DeviceCapabilities answered from stored records: values written into the
// printer's store as another process would, then queried through the entry
// and decoded as the public DeviceCapabilities documentation lays them out
// (64- and 24-character slots, POINTs and LONG pairs, extents packed in the
// answer word). The count rule, the limits, the process-name rule, the
// 200 x 200 entry, an empty ready-media list, stapling, malformed values,
// loading once per object and the vector operations.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "outside/Brannel/OperatingSystem.h"
#include "tests/complugins/capabilities/CapabilityTestPrinter.h"
#include "tests/complugins/capabilities/DocumentedDeviceCapabilities.h"
#include "tests/support/ReportRecorder.h"

using namespace capabilities;
using namespace capabilitytest;

namespace {

// Each fixture test encodes capability records or hand-made bytes, stores them under a value name,
// and asks a capability object for an index, checking the result code, the answer word and the
// bytes in the buffer. Values must be stored before the object that answers first reads them,
// because an object keeps what it has loaded. The short form of Ask therefore makes a new object
// per call, while tests about loading hold on to one object. Well-formed values are encoded with
// the shared seed below, and the module name is overridden for the whole process while a test
// runs. The last test checks name cutting alone, without a printer.
const DWORD kSeed = CapabilityTestPrinter::ExpectedSeed();
// This is a success code, since its top bit is clear, but it differs from S_OK. Tests compare it
// by equality so that an S_OK returned in its place is noticed.
constexpr HRESULT kListAnswer = 0x0004DC01;

// The vector stays empty for a query without a buffer, so offsets may be read from it only after a
// query that passed one.
struct Query {
  HRESULT result;
  DWORD answer;
  std::vector<BYTE> out;
};

class DeviceCapabilitiesAnswers : public ::testing::Test {
 protected:
  // The override is process-wide and matters to paper queries, which are filtered for some program
  // names. Setting a neutral name keeps the real name of the test executable from changing the
  // answers.
  void SetUp() override { OperatingSystem::OverrideModuleNameForTesting(CQString(u"printhost")); }
  // Clearing the override here keeps a name set inside a test, such as acad.exe, from reaching
  // tests that run later in the same process.
  void TearDown() override { OperatingSystem::OverrideModuleNameForTesting(std::nullopt); }

  // A null output pointer asks for the count alone, and a real one asks for the data. dwOld is the
  // answer so far, which several indices return unchanged when they have nothing to add.
  Query Ask(MSDeviceCapabilities& object, WORD index, bool fBuffer, DWORD dwOld = 0, std::size_t bytes = 64 * 1024) {
    Query query{E_UNEXPECTED, 0, {}};
    // The fill byte 0xEE is not zero, so a missing terminator or an unwritten field shows up in
    // the checks instead of passing as zero.
    if (fBuffer) query.out.assign(bytes, 0xEE);
    query.result = object.GetCachedDeviceCapabilities(nullptr, printer.Handle(), nullptr, index,
                                                      fBuffer ? query.out.data() : nullptr, nullptr, nullptr, dwOld,
                                                      &query.answer);
    return query;
  }
  // A new object per call means that a value stored between two calls is seen by the second one.
  // To test what an object remembers, use the overload that takes the object.
  Query Ask(WORD index, bool fBuffer, DWORD dwOld = 0) {
    auto object = printer.MakeBoundObject();
    return Ask(*object, index, fBuffer, dwOld);
  }

  void StorePapers(const std::vector<PaperCapsRecord>& records) {
    PaperCapsValue value;
    value.records = records;
    printer.Store(u"QPaperCaps", value.Write(PaperCapsLayout(), kSeed).bytes());
  }

  CapabilityTestPrinter printer;
};

// Value-initialising the record first leaves the fields not set here at zero. Sizes are in tenths
// of a millimetre, so 2159 is 215.9 mm.
PaperCapsRecord Paper(WORD id, LONG width, LONG length, DWORD type, std::u16string_view name) {
  PaperCapsRecord record{};
  record.wPaperId = id;
  record.lWidth = width;
  record.lLength = length;
  record.dwPageSizeType = type;
  WriteName(record.szName, name);
  return record;
}

TEST_F(DeviceCapabilitiesAnswers, PaperCountRuleAndOutputFormats) {
  std::vector<PaperCapsRecord> papers;
  for (int i = 0; i < 10; ++i) papers.push_back(Paper(static_cast<WORD>(i + 1), 2159, 2794 + i, 25001, u"P"));
  // This replaces the second of ten papers. Id 5 now occurs at positions 1 and 4, and the expected
  // count of 10 shows that repeated ids are not merged.
  papers[1] = Paper(5, 2159, 3556, 25007, u"Legal");
  StorePapers(papers);

  struct Row {
    DWORD dwOld;
    DWORD expected;
  };
  // Without a buffer the count is raised to at least 374, or to dwOld if that is larger: 10 papers
  // give 374 for 0 and 500 for 500. 0xFFFFFFFF, the failure value of DeviceCapabilities, is not
  // taken as a larger count, so it gives 374 too.
  for (const Row& row : {Row{0, 374}, Row{500, 500}, Row{0xFFFFFFFF, 374}}) {
    const Query query = Ask(DC_PAPERS, false, row.dwOld);
    EXPECT_EQ(query.result, kListAnswer);
    EXPECT_EQ(query.answer, row.expected) << row.dwOld;
  }
  Query ids = Ask(DC_PAPERS, true);
  EXPECT_EQ(ids.answer, 10u);
  // Ids are consecutive 2-byte WORDs, so byte 2 is the replaced second paper and byte 18 is the
  // tenth.
  EXPECT_EQ(At<WORD>(ids.out, 2), 5);
  EXPECT_EQ(At<WORD>(ids.out, 18), 10);
  Query sizes = Ask(DC_PAPERSIZE, true);
  // Each size is an 8-byte POINT. The second paper starts at byte 8 with its width, and its length
  // follows at byte 12.
  EXPECT_EQ(At<LONG>(sizes.out, 8), 2159);
  EXPECT_EQ(At<LONG>(sizes.out, 12), 3556);
  Query names = Ask(DC_PAPERNAMES, true);
  EXPECT_EQ(SlotText(names.out, 1, 64), u"Legal");
  // Packed names leave out the hidden type but count it.
  Query packed = Ask(65529, true);
  EXPECT_EQ(packed.answer, 10u);
  // Position 1 is Legal with type 25007. Were it written, unit 2 would be L; instead the P of
  // position 2 follows the first name directly. A caller can therefore find fewer packed names
  // than the answer word says.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(packed.out.data()), 4), std::u16string(u"P\0P\0", 4));
  Query whole = Ask(65525, true);
  EXPECT_EQ(At<PaperCapsRecord>(whole.out, sizeof(PaperCapsRecord)).lLength, 3556);
}

TEST_F(DeviceCapabilitiesAnswers, DrawingProgramsSeeOnlyStandardSizesWhateverTheCase) {
  // The five types differ so that the surviving ids tell which pass the filter: ids 3 and 5, with
  // types 25001 and 25003.
  StorePapers({Paper(1, 1, 1, 25004, u"a"), Paper(2, 1, 1, 25005, u"b"), Paper(3, 1, 1, 25001, u"c"),
               Paper(4, 1, 1, 25006, u"d"), Paper(5, 1, 1, 25003, u"e")});
  struct Row {
    const char16_t* module;
    DWORD papers;
  };
  // The whole module name is compared without regard to case. ACAD.EXE is filtered, but
  // acad.exe.bak, which merely begins with a listed name, still sees five papers.
  for (const Row& row : {Row{u"acad.exe", 2}, Row{u"ACAD.EXE", 2}, Row{u"AddPlWiz.exe", 2}, Row{u"acad.exe.bak", 5},
                         Row{u"printhost", 5}}) {
    OperatingSystem::OverrideModuleNameForTesting(CQString(row.module));
    Query ids = Ask(DC_PAPERS, true);
    EXPECT_EQ(ids.answer, row.papers) << std::string(row.module, row.module + 3);
    if (row.papers == 2) {
      EXPECT_EQ(At<WORD>(ids.out, 0), 3);
      EXPECT_EQ(At<WORD>(ids.out, 2), 5);
      // For these programs the count without a buffer is the filtered 2, not the minimum of 374
      // that other callers get.
      EXPECT_EQ(Ask(DC_PAPERS, false).answer, 2u);
    }
    // Index 65525 keeps the minimum of 374 for each module name in the table, including the
    // filtered ones.
    EXPECT_EQ(Ask(65525, false, 0).answer, 374u);
  }
}

TEST_F(DeviceCapabilitiesAnswers, SeventyBinsWarnOncePerQueryAndAreAllWritten) {
  BinCapsValue value;
  for (int i = 0; i < 70; ++i) {
    BinCapsRecord record{};
    // Bin ids run from 257 to 326 and value ids from 800 to 869, so a value read at a wrong
    // position cannot match by chance.
    record.wBinId = static_cast<WORD>(257 + i);
    record.dwValueId = 800 + i;
    WriteName(record.szName, u"Tray");
    value.records.push_back(record);
  }
  // With its terminator this name exactly fills a 24-character slot, the longest text that the
  // slot can hold uncut.
  WriteName(value.records[0].szName, u"ABCDEFGHIJKLMNOPQRSTUVW");  // 23 characters
  printer.Store(u"QBinCaps", value.Write(BinCapsLayout(), kSeed).bytes());
  for (bool fBuffer : {false, true}) {
    // The recorder is created inside the loop so that the query without a buffer and the one with
    // a buffer are each held to a single assertion report, however many bins there are.
    testsupport::ReportRecorder reports;
    Query query = Ask(DC_BINS, fBuffer);
    EXPECT_EQ(query.answer, 70u);
    EXPECT_EQ(reports.Assertions().size(), 1u);
    if (fBuffer) {
      EXPECT_EQ(At<WORD>(query.out, 69 * 2), 257 + 69);
    }
  }
  Query names = Ask(DC_BINNAMES, true);
  EXPECT_EQ(SlotText(names.out, 0, 24), u"ABCDEFGHIJKLMNOPQRSTUVW");
  Query packed = Ask(65526, true);
  // The first packed name takes units 0 to 22, its terminator is unit 23 at byte 46, and the next
  // name starts at unit 24, byte 48.
  EXPECT_EQ(At<char16_t>(packed.out, 46), 0);
  EXPECT_EQ(At<char16_t>(packed.out, 48), u'T');
  Query pairs = Ask(65531, true);
  // Each pair takes 8 bytes: a WORD id, two bytes of padding and a DWORD value id. The second pair
  // thus has its id at byte 8 and its value id at byte 12.
  EXPECT_EQ(At<WORD>(pairs.out, 8), 258);
  EXPECT_EQ(At<DWORD>(pairs.out, 12), 801u);
  Query valueIds = Ask(65532, true);
  EXPECT_EQ(At<DWORD>(valueIds.out, 4), 801u);
}

TEST_F(DeviceCapabilitiesAnswers, ResolutionsSkip200AndPrivateIndexGivesWholeRecords) {
  ResolutionsValue value;
  value.header.b200DpiPresent = 1;
  // The 200 dpi entry sits in the middle, so skipping it must also close the gap: 1200 is expected
  // as the second pair, at byte 8.
  for (DWORD dpi : {600u, 200u, 1200u}) {
    ResolutionRecord record{};
    record.dwKind = 1;
    record.dwHorizontalDpi = dpi;
    record.dwVerticalDpi = dpi;
    WriteName(record.szName, u"Res");
    value.records.push_back(record);
  }
  printer.Store(u"QResolutions", value.Write(ResolutionsLayout(), kSeed).bytes());
  // The count without a buffer is raised to a minimum of 16, while the query with a buffer reports
  // the 2 pairs really written.
  EXPECT_EQ(Ask(DC_ENUMRESOLUTIONS, false).answer, 16u);
  Query pairs = Ask(DC_ENUMRESOLUTIONS, true);
  EXPECT_EQ(pairs.answer, 2u);
  EXPECT_EQ(At<LONG>(pairs.out, 0), 600);
  EXPECT_EQ(At<LONG>(pairs.out, 8), 1200);
  EXPECT_EQ(At<LONG>(pairs.out, 12), 1200);
  Query records = Ask(65527, true);
  EXPECT_EQ(records.result, S_OK);
  EXPECT_EQ(records.answer, 3u);
  // Records are 80 bytes long, so byte 160 is the third one. The 200 dpi record still holds its
  // place before it, unlike in the public answer.
  EXPECT_EQ(At<ResolutionRecord>(records.out, 160).dwHorizontalDpi, 1200u);
}

TEST_F(DeviceCapabilitiesAnswers, MediaReadyTextsAndEmptyListKeepsDwOld) {
  MediaReadyValue value;
  // The value is present but holds no records. That gives S_OK and leaves dwOld alone, whereas a
  // missing value gives E_FAIL.
  printer.Store(u"QMediaReady", value.Write(MediaReadyLayout(), kSeed).bytes());
  Query empty = Ask(DC_MEDIAREADY, false, 7);
  EXPECT_EQ(empty.result, S_OK);
  EXPECT_EQ(empty.answer, 7u);

  MediaReadyRecord record{};
  WriteName(record.szPaperName, u"Letter");
  WriteName(record.szMediaTypeName, u"Plain");
  // The second record has no media type name, so its text must be the paper name alone, without a
  // trailing comma.
  value.records = {record, MediaReadyRecord{}};
  WriteName(value.records[1].szPaperName, u"A4");
  printer.Store(u"QMediaReady", value.Write(MediaReadyLayout(), kSeed).bytes());
  Query slots = Ask(DC_MEDIAREADY, true);
  EXPECT_EQ(slots.result, kListAnswer);
  EXPECT_EQ(slots.answer, 2u);
  EXPECT_EQ(SlotText(slots.out, 0, 64), u"Letter, Plain");
  EXPECT_EQ(SlotText(slots.out, 1, 64), u"A4");
  Query packed = Ask(65528, true);
  // The expected length of 17 units is 13 for the first text, 2 for the second and a terminator
  // for each. The explicit length is needed because the literal contains zeros.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(packed.out.data()), 17),
            std::u16string(u"Letter, Plain\0A4\0", 17));
}

TEST_F(DeviceCapabilitiesAnswers, ScalarAnswersFromTheDeviceRecord) {
  DevCapsRecord caps{};
  // The valid bits decide which fields count. With none set, as at the end of this test, a stored
  // copy count is ignored.
  caps.dwValidBits = 0x1FF | DEVCAPS_TRAY_MAPPING_ENABLED;
  caps.dwCollate = 1;
  caps.dwColorDevice = 1;
  caps.dwCopies = 9999;
  caps.dwDuplex = 1;
  caps.dwPrinterMemory = 512;
  // The two rates differ by one so that an answer taken from the wrong field is noticed.
  caps.dwPrintRatePpm = 45;
  caps.dwPrintRate = 46;
  caps.dwPrintRateUnit = 7703;
  caps.sMaxWidth = 2159;
  caps.sMaxLength = 3556;
  caps.sMinWidth = 762;
  caps.sMinLength = 252;
  printer.Store(u"QDevCaps", WriteDevCaps(caps, kSeed).bytes());
  struct Row {
    WORD index;
    DWORD dwOld;
    DWORD expected;
  };
  // Extents pack the length in the high word and the width in the low word: 3556 is 0x0DE4 and
  // 2159 is 0x086F, giving 0x0DE4086F. The DC_COLORDEVICE rows show that a dwOld of 0 gives 0
  // although the record says 1.
  for (const Row& row : {Row{DC_MAXEXTENT, 0, 0x0DE4086F}, Row{DC_MINEXTENT, 0, (252u << 16) | 762u},
                         Row{DC_DUPLEX, 0, 1}, Row{DC_COPIES, 0, 9999}, Row{DC_PRINTRATE, 0, 46},
                         Row{DC_PRINTRATEUNIT, 0, PRINTRATEUNIT_IPM}, Row{DC_PRINTERMEM, 0, 512},
                         Row{DC_PRINTRATEPPM, 0, 45}, Row{DC_COLORDEVICE, 1, 1}, Row{DC_COLORDEVICE, 0, 0},
                         Row{65517, 0, 1}, Row{65530, 0, 1}, Row{65533, 0, 1}}) {
    const Query query = Ask(row.index, false, row.dwOld);
    EXPECT_EQ(query.result, S_OK) << row.index;
    EXPECT_EQ(query.answer, row.expected) << row.index;
  }
  // Known stored units are translated to the public PRINTRATEUNIT constants. 7705 has no
  // translation here, so the caller's 77 comes back.
  for (DWORD unit : {7700u, 7701u, 7702u, 7705u}) {
    caps.dwPrintRateUnit = unit;
    printer.Store(u"QDevCaps", WriteDevCaps(caps, kSeed).bytes());
    const DWORD expected = unit == 7700 ? PRINTRATEUNIT_PPM : unit == 7701 ? PRINTRATEUNIT_CPS
                           : unit == 7702 ? PRINTRATEUNIT_LPM : 77;
    EXPECT_EQ(Ask(DC_PRINTRATEUNIT, false, 77).answer, expected) << unit;
  }
  caps.dwValidBits = 0;
  printer.Store(u"QDevCaps", WriteDevCaps(caps, kSeed).bytes());
  // The record still holds 9999 copies, but its valid bits are zero, so dwOld is returned.
  EXPECT_EQ(Ask(DC_COPIES, false, 33).answer, 33u);
}

TEST_F(DeviceCapabilitiesAnswers, IndicesNotAnsweredAndFixedAnswers) {
  // An index that is not answered gives E_NOTIMPL and hands dwOld back, which differs from E_FAIL
  // for a known index whose value cannot be read.
  for (WORD index : {WORD{0}, DC_NUP, WORD{65513}, WORD{40000}}) {
    const Query query = Ask(index, false, 1234);
    EXPECT_EQ(query.result, E_NOTIMPL) << index;
    EXPECT_EQ(query.answer, 1234u) << index;
  }
  // These answers need no record, as the test stores nothing first. The DC_FIELDS answer takes
  // dwOld into account, while DC_COLLATE gives 1 even when dwOld is 0.
  EXPECT_EQ(Ask(DC_FIELDS, false, 1).answer, 0x0201990Fu);
  EXPECT_EQ(Ask(DC_FIELDS, false, 0).answer, kAnsweredFields);
  EXPECT_EQ(Ask(DC_COLLATE, false, 0).answer, 1u);
}

TEST_F(DeviceCapabilitiesAnswers, StapleWithoutRecordFailsAndReadsItsWordOnlyWhenHeld) {
  Query missing = Ask(DC_STAPLE, false, 9);
  EXPECT_EQ(missing.result, E_FAIL);
  EXPECT_EQ(missing.answer, 9u);
  printer.Store(u"QStaple", WriteStaple(StapleRecord{0, 1}, kSeed).bytes());
  Query held = Ask(DC_STAPLE, false, 9);
  EXPECT_EQ(held.result, S_OK);
  EXPECT_EQ(held.answer, 1u);
}

// Values too short for their count, or shorter than their fixed part, count
// as missing for every index that reads them; names without a terminator are
// read within their field.
TEST_F(DeviceCapabilitiesAnswers, MalformedValuesAreMissingForEveryIndex) {
  struct Row {
    const char16_t* value;
    std::vector<WORD> indices;
  };
  const std::vector<Row> rows = {
      {u"QPaperCaps", {DC_PAPERS, DC_PAPERSIZE, DC_PAPERNAMES, 65525, 65529}},
      {u"QBinCaps", {DC_BINS, DC_BINNAMES, 65526, 65531, 65532}},
      {u"QMediaCaps", {DC_MEDIATYPES, DC_MEDIATYPENAMES}},
      {u"QMediaColor", {65514}},
      {u"QMediaReady", {DC_MEDIAREADY, 65528}},
      {u"QDependentFilesCaps", {DC_FILEDEPENDENCIES}},
      {u"QResolutions", {DC_ENUMRESOLUTIONS, 65527}},
      {u"QDevCaps", {DC_COPIES, DC_MAXEXTENT, 65533}},
      {u"QStaple", {DC_STAPLE}},
  };
  for (const Row& row : rows) {
    // The lookup result is dereferenced unchecked, so a name added to the table must be one that
    // FindCapabilityValue knows.
    const CapabilityValueLayout& layout = *FindCapabilityValue(CQString(row.value));
    std::vector<std::vector<BYTE>> malformed = {{1, 2, 3}};  // shorter than any header
    // A record size of zero means the value has no list and hence no count to falsify, so such
    // values get just the short case.
    if (layout.cbRecord != 0) {
      // A header whose count runs beyond the data.
      std::vector<BYTE> header(layout.cbFixed + layout.cbRecord, 0);
      // The buffer has room for one record, but the count says 5. Setting one byte is enough
      // because the count is little-endian and its other bytes are zero.
      header[layout.dwCountOffset] = 5;
      malformed.push_back(header);
    }
    for (const std::vector<BYTE>& bytes : malformed) {
      printer.Store(row.value, bytes);
      for (WORD index : row.indices) {
        for (bool fBuffer : {false, true}) {
          const Query query = Ask(index, fBuffer, 42);
          EXPECT_EQ(query.result, E_FAIL) << std::string(row.value, row.value + 5) << " " << index;
          // A failed read must leave dwOld as the answer. The minimum counts, such as 374 for
          // papers, are not applied either.
          EXPECT_EQ(query.answer, 42u) << index;
        }
      }
    }
  }
  // A bin name filling its field without a terminator.
  BinCapsValue bins;
  bins.records.resize(1);
  for (char16_t& unit : bins.records[0].szName) unit = u'X';
  printer.Store(u"QBinCaps", bins.Write(BinCapsLayout(), kSeed).bytes());
  Query names = Ask(DC_BINNAMES, true);
  // Reading stops at the end of the field, and the 24-character slot keeps its last unit for the
  // terminator, which leaves 23.
  EXPECT_EQ(SlotText(names.out, 0, 24), std::u16string(23, u'X'));
}

TEST_F(DeviceCapabilitiesAnswers, ASecondQueryOnOneObjectReadsTheStoreNoMore) {
  StorePapers({Paper(9, 2100, 2970, 25001, u"A4")});
  auto object = printer.MakeBoundObject();
  EXPECT_EQ(Ask(*object, DC_PAPERS, true).answer, 1u);
  // The counter is read after the first query, which does the loading. Names and ids both come
  // from QPaperCaps, so the second query must not raise it.
  const DWORD reads = object->GetAnswerStoreReads();
  EXPECT_EQ(Ask(*object, DC_PAPERNAMES, true).answer, 1u);
  EXPECT_EQ(object->GetAnswerStoreReads(), reads);
}

TEST_F(DeviceCapabilitiesAnswers, VectorOperationsReadAgainAndBinsAppend) {
  StorePapers({Paper(9, 2100, 2970, 25001, u"A4"), Paper(1, 2159, 2794, 25001, u"Letter")});
  BinCapsValue bins;
  bins.records.resize(3);
  printer.Store(u"QBinCaps", bins.Write(BinCapsLayout(), kSeed).bytes());
  auto object = printer.MakeBoundObject();
  std::vector<PaperCapsRecord> papers;
  EXPECT_EQ(object->GetPaperDatabaseCachedDeviceCapabilitiesVector(printer.Handle(), papers), kListAnswer);
  ASSERT_EQ(papers.size(), 2u);
  // The records keep their stored order: id 9 comes first and id 1 second, so they are not sorted
  // by id.
  EXPECT_EQ(papers[1].wPaperId, 1);
  std::vector<BinCapsRecord> binRecords;
  object->GetInputBinDataCachedDeviceCapabilitiesVector(printer.Handle(), binRecords);
  object->GetInputBinDataCachedDeviceCapabilitiesVector(printer.Handle(), binRecords);
  // The bin operation adds to the caller's vector without clearing it, so two calls with three
  // bins give six. A caller wanting a fresh list must pass an empty vector.
  EXPECT_EQ(binRecords.size(), 6u);
  std::vector<ResolutionRecord> resolutions;
  EXPECT_EQ(object->GetResolutionEnumsCachedDeviceCapabilitiesVector(printer.Handle(), resolutions), E_FAIL);
  // The recorder starts after the call for the missing value, so the one exception report counted
  // below belongs to the null printer handle.
  testsupport::ReportRecorder reports;
  EXPECT_EQ(object->GetResolutionEnumsCachedDeviceCapabilitiesVector(nullptr, resolutions), E_FAIL);
  EXPECT_EQ(reports.Exceptions().size(), 1u);
}

TEST(CapabilityNameFields, CutNeverSplitsASurrogatePair) {
  // The field holds 63 units and a terminator. A plain cut at 63 would keep the first half of the
  // pair, so the name must stop at 62.
  std::u16string name(62, u'a');
  name += u"\U0001F600";  // units 62 and 63: the pair does not fit in 63
  WCHAR field[NAME_FIELD_UNITS];
  WriteName(field, name);
  EXPECT_EQ(ReadName(field).View(), std::u16string_view(name).substr(0, 62));
  // Here 61 units and the pair make exactly 63, which fits, so nothing may be cut.
  std::u16string fits(61, u'a');
  fits += u"\U0001F600";
  WriteName(field, fits);
  EXPECT_EQ(ReadName(field).View(), std::u16string_view(fits));
}

}  // namespace
