// The page size of a job: the DEVMODE's paper and the data model's page size
// looked up in a paper database stored as another process would store it,
// their Adobe names from the page-size dictionary, the one a generator takes
// with and without N-up, and a printer without a paper cache or with an
// empty one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/devmode/MsDevmodeFeatureAndValueTables.h"
#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/renps/insertion/QPSInsertionCode.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/GlobalCaches.h"
#include "tests/complugins/capabilities/CapabilityTestPrinter.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/complugins/devmode/JobSettings.h"
#include "tests/support/ReportRecorder.h"

namespace {

using capabilities::PaperCapsRecord;
using capabilities::PaperCapsValue;

// SetPaper clears the three paper bits before setting these, so this value leaves the DEVMODE
// claiming no paper field at all, whatever numbers its members hold.
constexpr DWORD kNoPaperSize = 0;
// Serves twice: as the mask SetPaper clears, and as the fields of a user size, which is described
// by width and length as well as by its number.
constexpr DWORD kCustomFields = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;

// Sizes are in tenths of a millimetre, so A4 is 2100 by 2970. The record starts zeroed, and
// members without a parameter here, such as wFormNumber, stay 0.
PaperCapsRecord Paper(WORD id, LONG width, LONG length, DWORD value, DWORD kind, std::u16string_view name) {
  PaperCapsRecord record{};
  record.wPaperId = id;
  record.lWidth = width;
  record.lLength = length;
  record.dwValueId = value;
  record.dwPageSizeType = kind;
  capabilities::WriteName(record.szName, name);
  return record;
}

// Reads up to the terminator, so a record without a name gives the empty string that the not-found
// rows expect.
std::u16string NameOf(const PaperCapsRecord& record) { return std::u16string(record.szName); }

// The printer's paper database: Letter, an A4 of a kind the look-up skips
// (a custom size) before the standard A4, the 11x17 form and an envelope.
const std::vector<PaperCapsRecord> kDatabase = {
    Paper(1, 2159, 2794, 6430, 25001, u"Letter"),     Paper(9, 2100, 2970, 6436, 25003, u"My A4"),
    Paper(9, 2100, 2970, 6436, 25001, u"A4"),         Paper(17, 2794, 4318, 6434, 25001, u"11x17"),
    Paper(20, 1048, 2413, 6450, 25002, u"Envelope #10"),
};

// Two stores feed a look-up: the paper database kept with m_printer, and m_devmode, which holds
// both the paper fields and the job settings. A change to either lasts until the test overwrites
// it, so later steps of a test build on earlier ones.
class PageSize : public ::testing::Test {
 protected:
  void SetUp() override {
    GlobalCaches::ClearQDevmodeCaches();
    StorePapers(kDatabase);
    // Letter with no override is the starting point; the override tests rely on it when they
    // expect "Letter" without calling SetPaper.
    SetPaper(DM_PAPERSIZE, 1, 2159, 2794);
    devmodetest::StoreJobSettings(m_devmode, AttributeBytesRawList());
  }

  // An empty vector still stores a value, one with no records. That is a different case from a
  // deleted cache, and the cache test expects different results for the two.
  void StorePapers(const std::vector<PaperCapsRecord>& records) {
    PaperCapsValue value;
    value.records = records;
    m_printer.Store(u"QPaperCaps", value.Write(capabilities::PaperCapsLayout(),
                                               capabilitytest::CapabilityTestPrinter::ExpectedSeed())
                                       .bytes());
  }
  void SetPaper(DWORD fields, SHORT paper, SHORT width, SHORT length) {
    DEVMODEW* dm = m_devmode.Get();
    // Clearing first keeps the bits of an earlier call from leaking into this one. The members
    // below are written whatever the fields say, so a row can hold a paper number that the fields
    // do not announce.
    dm->dmFields = (dm->dmFields & ~kCustomFields) | fields;
    dm->dmPaperSize = paper;
    dm->dmPaperWidth = width;
    dm->dmPaperLength = length;
  }
  // A job scaled (751 = 9685) or not to the output paper size of the given
  // page-size value, with or without the override's dimensions.
  void SetOverride(LONG scaling, LONG pageSize, bool fWithSize, const Dimension& width, const Dimension& length) {
    // The settings nest: 168 and 164 go into collection 210, that into collection 477, and 477
    // sits beside option 751. Without fWithSize the page-size value is still there, but 164 is
    // missing.
    AttributeBytesRawList media;
    media.AddOptionValue(168, pageSize);
    if (fWithSize) media.AddPaperSizeValues(164, width, length);
    AttributeBytesRawList override;
    override.AddCollection(210, media);
    AttributeBytesRawList settings;
    settings.AddOptionValue(751, scaling);
    settings.AddCollection(477, override);
    devmodetest::StoreJobSettings(m_devmode, settings);
  }
  // 6436 is the value of both A4 records in kDatabase, so the look-up by value also has to pass
  // over "My A4". Passing 9684 keeps the same size but does not ask for scaling.
  void SetA4Override(LONG scaling = 9685) {
    SetOverride(scaling, 6436, true, Dimension(210, Dimension::UNITS_MILLIMETERS),
                Dimension(297, Dimension::UNITS_MILLIMETERS));
  }

  // Wraps the DEVMODE anew on each call, so what SetPaper or StoreJobSettings wrote just before is
  // what gets looked up.
  CurrentPageSizeInfo Current() {
    QDevmode job(m_devmode.Get());
    CurrentPageSizeInfo info;
    QPSInsertionCode::GetCurrentPageSizeInfo(m_printer.Handle(), job, info);
    return info;
  }
  PageSizeInfo Chosen(DWORD nup) {
    QDevmode job(m_devmode.Get());
    auto mapper = MsFeatureManager::Create(m_printer.Handle(), job, 3, nullptr, nullptr, true);
    // N-up is set on the mapper and not in the job settings, so it holds for this call alone. The
    // check below makes sure the mapper took the value; otherwise an N-up row could pass or fail
    // for the wrong reason.
    mapper->SetMsOptionFeatureValue(FEAT_MS_INTERNAL_NUP, nup);
    EXPECT_EQ(mapper->GetMsOptionFeatureValue(FEAT_MS_INTERNAL_NUP), nup);
    PageSizeInfo info;
    QPSInsertionCode::GetPageSizeInfo(m_printer.Handle(), *mapper, info);
    return info;
  }

  capabilitytest::CapabilityTestPrinter m_printer;
  devmodetest::TestDevmode m_devmode{devmodetest::CoreLayout::PostScript};
};

TEST_F(PageSize, TheDevmodesPaperIsLookedUpByNumberUnlessItIsGivenByItsDimensions) {
  struct Row {
    const char* what;
    DWORD fields;
    SHORT paper, width, length;
    // 256 is the number expected wherever no record is found, even when the DEVMODE holds another:
    // the row without paper fields sets 9 and still expects 256.
    WORD expectedId;
    LONG expectedWidth, expectedLength;
    bool fNotFound;
    std::u16string record;
    std::u16string adobeName;
  };
  // Number 3 is not in kDatabase, yet the first row expects record 17. In the second, "My A4"
  // comes before "A4" under the same number 9, so a look-up that took the first match by number
  // would fail.
  const Row rows[] = {
      {"tabloid is the database's 11x17 form", DM_PAPERSIZE, 3, 2794, 4318, 17, 2794, 4318, false, u"11x17",
       u"Tabloid"},
      {"a kind other than paper, envelope or form is skipped", DM_PAPERSIZE, 9, 2100, 2970, 9, 2100, 2970, false,
       u"A4", u"A4"},
      {"an envelope", DM_PAPERSIZE, 20, 1048, 2413, 20, 1048, 2413, false, u"Envelope #10", u"Env10"},
      {"a user size of unknown dimensions", kCustomFields, 256, 1000, 1500, 256, 1000, 1500, true, u"", u"Unknown"},
      {"a user size named by its dimensions", kCustomFields, 256, 2100, 2970, 256, 2100, 2970, true, u"", u"A4"},
      {"no paper number in the fields", kNoPaperSize, 9, 2159, 2794, 256, 2159, 2794, true, u"", u"Letter"},
      {"a number the database lacks", DM_PAPERSIZE, 256, 0, 0, 256, 0, 0, true, u"", u"Unknown"},
  };
  for (const Row& row : rows) {
    SetPaper(row.fields, row.paper, row.width, row.length);
    const CurrentPageSizeInfo info = Current();
    EXPECT_EQ(info.devmodeRecord.wPaperId, row.expectedId) << row.what;
    EXPECT_EQ(info.devmodeRecord.lWidth, row.expectedWidth) << row.what;
    EXPECT_EQ(info.devmodeRecord.lLength, row.expectedLength) << row.what;
    EXPECT_EQ(info.fDevmodeNotFound, row.fNotFound) << row.what;
    EXPECT_EQ(NameOf(info.devmodeRecord), row.record) << row.what;
    // The name does not depend on a database record: 2100 by 2970 is named A4 though no record was
    // found, while 1000 by 1500 matches no known size and gives "Unknown".
    EXPECT_EQ(info.devmodeAdobeName.Str(), row.adobeName) << row.what;
    // A paper without a record gets a made-up one with these fixed values. Found records are not
    // checked for them, since theirs come from Paper.
    if (row.fNotFound) {
      EXPECT_EQ(info.devmodeRecord.wFormNumber, 256) << row.what;
      EXPECT_EQ(info.devmodeRecord.dwValueId, 5001u) << row.what;
      EXPECT_EQ(info.devmodeRecord.dwPageSizeType, 25007u) << row.what;
    }
    EXPECT_FALSE(info.fPaperSizeOverride) << row.what;
    EXPECT_TRUE(info.note.IsEmpty()) << row.what;
  }
}

TEST_F(PageSize, TheDataModelsPageSizeAndTheOverrideOfTheJob) {
  // Scaled to A4: the data model's record is the database's A4, and the
  // note names it.
  SetA4Override();
  CurrentPageSizeInfo info = Current();
  EXPECT_TRUE(info.fPaperSizeOverride);
  EXPECT_FALSE(info.fDataModelNotFound);
  EXPECT_EQ(NameOf(info.dataModelRecord), u"A4");
  EXPECT_EQ(info.dataModelAdobeName.Str(), u"A4");
  EXPECT_EQ(info.note.Str(), u"% Note: The following size will be overridden by the output paper size (A4):");
  EXPECT_EQ(info.devmodeAdobeName.Str(), u"Letter") << "the DEVMODE's paper is looked up as before";

  // A size the database does not hold keeps the override's dimensions,
  // rounded to tenths of a millimetre.
  SetOverride(9685, 6438, true, Dimension(148.04, Dimension::UNITS_MILLIMETERS),
              Dimension(209.96, Dimension::UNITS_MILLIMETERS));
  // 148.04 mm is 1480.4 tenths and gives 1480; 209.96 mm is 2099.6 and gives 2100, where cutting
  // off would give 2099. The rounded pair is what the dictionary names A5.
  info = Current();
  EXPECT_TRUE(info.fDataModelNotFound);
  EXPECT_EQ(info.dataModelRecord.wPaperId, 256);
  EXPECT_EQ(info.dataModelRecord.lWidth, 1480);
  EXPECT_EQ(info.dataModelRecord.lLength, 2100);
  EXPECT_EQ(info.dataModelAdobeName.Str(), u"A5");

  // Without scaling, or without the override's dimensions, nothing is
  // overridden.
  SetA4Override(9684);
  info = Current();
  EXPECT_FALSE(info.fPaperSizeOverride);
  EXPECT_TRUE(info.note.IsEmpty());
  EXPECT_EQ(NameOf(info.dataModelRecord), u"A4") << "the data model's size is still looked up";
  SetOverride(9685, 6436, false, Dimension(), Dimension());
  EXPECT_FALSE(Current().fPaperSizeOverride);
}

TEST_F(PageSize, AGeneratorTakesTheDataModelsSizeOnlyForAnNupJobWithAnOverride) {
  struct Row {
    const char* what;
    bool fOverride;
    DWORD nup;
    std::u16string record;
    std::u16string adobeName;
    bool fNote;
  };
  // The middle row is the mixed case: record and name come from different papers, Letter's record
  // under the name A4, and the note is present.
  const Row rows[] = {
      {"N-up with an override: the data model's record, no note", true, 7242, u"A4", u"A4", false},
      {"one page per sheet with an override: the DEVMODE's paper under the output size's name", true, 7240,
       u"Letter", u"A4", true},
      {"N-up without an override: the DEVMODE's paper", false, 7242, u"Letter", u"Letter", false},
  };
  for (const Row& row : rows) {
    if (row.fOverride) {
      SetA4Override();
    } else {
      // The override of the rows before is still in the DEVMODE and has to be replaced by empty
      // settings.
      devmodetest::StoreJobSettings(m_devmode, AttributeBytesRawList());
    }
    const PageSizeInfo info = Chosen(row.nup);
    EXPECT_EQ(NameOf(info.record), row.record) << row.what;
    EXPECT_EQ(info.adobeName.Str(), row.adobeName) << row.what;
    EXPECT_FALSE(info.fNotFound) << row.what;
    EXPECT_EQ(!info.note.IsEmpty(), row.fNote) << row.what;
    EXPECT_FALSE(info.fEnvelope) << row.what;
  }
  // These checks run with the settings of the last row, which has no override. With one, a job of
  // one page per sheet would take the output size's name, and the custom size would not be
  // "Unknown".
  SetPaper(DM_PAPERSIZE, 20, 1048, 2413);
  EXPECT_TRUE(Chosen(7240).fEnvelope);
  SetPaper(kCustomFields, 256, 1000, 1500);
  const PageSizeInfo custom = Chosen(7240);
  EXPECT_TRUE(custom.fNotFound);
  EXPECT_EQ(custom.adobeName.Str(), u"Unknown");
}

TEST_F(PageSize, WithoutAPaperCacheThePageCountsAsFoundAndAnEmptyCacheIsReported) {
  SetPaper(DM_PAPERSIZE, 3, 2794, 4318);
  SetA4Override();
  // Removes what SetUp stored, so the look-up finds no cache at all. The A4 override and the
  // tabloid paper set above stay in force for both halves of the test.
  ASSERT_TRUE(m_printer.OpenStore()->DeleteCache({CQString(u"QPaperCaps")}, false));
  {
    // The block ends this recorder before the second one starts, so each half judges just its own
    // reports.
    testsupport::ReportRecorder reports;
    const CurrentPageSizeInfo info = Current();
    EXPECT_FALSE(info.fDataModelNotFound);
    EXPECT_FALSE(info.fDevmodeNotFound);
    EXPECT_EQ(info.devmodeRecord.wPaperId, 256) << "no record: the user size of the DEVMODE's dimensions";
    EXPECT_EQ(info.devmodeRecord.lLength, 4318);
    EXPECT_EQ(info.devmodeAdobeName.Str(), u"Tabloid") << "the dictionary still names the size";
    EXPECT_EQ(info.dataModelAdobeName.Str(), u"A4");
    EXPECT_TRUE(reports.HasTraceContaining(u"caches not available"));
    // A missing cache is traced but does not assert; the empty one below does.
    EXPECT_TRUE(reports.AssertionsFrom("QPSInsertionCode::GetCurrentPageSizeInfo").empty());
  }
  StorePapers({});
  testsupport::ReportRecorder reports;
  const CurrentPageSizeInfo info = Current();
  EXPECT_TRUE(info.fDataModelNotFound);
  EXPECT_TRUE(info.fDevmodeNotFound);
  EXPECT_EQ(info.devmodeAdobeName.Str(), u"Tabloid");
  // Both papers go unfound, yet one assertion is expected: the empty database is reported once per
  // call, not once per paper.
  EXPECT_EQ(reports.AssertionsFrom("QPSInsertionCode::GetCurrentPageSizeInfo").size(), 1u);
}

TEST_F(PageSize, EveryLookUpReadsThePaperDatabaseAndBuildsOneDictionary) {
  // The counters are shared and keep running across tests, so the test compares differences from a
  // starting point. The reference lets the later reads see the updated numbers.
  PageSizeLookUpCounts& counts = QPSInsertionCode::GetPageSizeLookUpCounts();
  const unsigned long reads = counts.paperDatabaseReads;
  const unsigned long builds = counts.dictionaryBuilds;
  Current();
  Chosen(7240);
  // One read from Current and one from Chosen. Keeping the database or the dictionary between
  // calls would lower these differences and fail the test.
  EXPECT_EQ(counts.paperDatabaseReads - reads, 2u);
  EXPECT_EQ(counts.dictionaryBuilds - builds, 2u);
}

}  // namespace
