// Loading the stored records into the capability object and checking them:
// per index, with short and malformed values; the three-second window on
// the injected clock (inside it nothing is read again and no forms checksum
// is made; after it an added form makes the paper value stale in mode 2,
// never in mode 0); the forms and custom-paper checksums; and the one-time
// addition of the named papers, also when the spooler refuses them.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "outside/Brannel/CForms.h"
#include "outside/Brannel/Crc32.h"
#include "outside/Brannel/QelvoUtilities.h"
#include "outside/Brannel/User.h"
#include "outside/Coldra/PageSizeDictionary.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "tests/complugins/capabilities/CapabilityTestPrinter.h"
#include "tests/support/ReportRecorder.h"

using namespace capabilities;
using namespace capabilitytest;

namespace {

// Computed before any test runs, which works because ExpectedSeed needs no printer. One value
// serves all tests, since they use the same port and model names.
const DWORD kSeed = CapabilityTestPrinter::ExpectedSeed();

// Stored values made with the record writers (their bytes are checked
// against hand-written values in CapabilityRecordsTest).
std::vector<BYTE> PaperValue(DWORD formsCrc, DWORD customFormsCrc) {
  // One A4 record with paper id 9. The two header checksums are what a verifying validation
  // compares with the current forms, so callers pass real ones for a fresh value and 1 and 2 for a
  // stale one. The content checksum is made by Write from the seed.
  PaperCapsValue value;
  value.header.dwFormsCrc = formsCrc;
  value.header.dwCustomFormsCrc = customFormsCrc;
  value.records.resize(1);
  value.records[0].wPaperId = 9;
  WriteName(value.records[0].szName, u"A4");
  return value.Write(PaperCapsLayout(), kSeed).bytes();
}

template <typename Value>
std::vector<BYTE> ListValue(const CapabilityValueLayout& layout, std::size_t count) {
  // The records keep their default contents. A count of 0 gives a value without records, which
  // still has to load, as the QMediaReady row shows.
  Value value;
  value.records.resize(count);
  return value.Write(layout, kSeed).bytes();
}

DWORD FormsCrcOf(HANDLE hPrinter) {
  // With true the form table is loaded; with false it stays empty and the checksum would be just
  // the seed.
  const CForms forms(hPrinter, true);
  return Crc32::GetCrc(forms.GetFormTable(), forms.GetFormTableSize(), kSeed);
}

// One row: an index, the value stored for it, and the slot in which the record must or must not
// appear.
struct IndexCase {
  WORD index;
  const char16_t* valueName;  // null: nothing stored
  std::vector<BYTE> bytes;
  HRESULT expected;
  MSDeviceCapabilities::RecordSlot slot;
};

// Several indices lead to one value: 4 and 65533 both load QDevCaps, and 12 and 6 both read
// QBinCaps. The high numbers are small negative ones held in a WORD, so 65533 is -3 and 65525 is
// -11. All rows use the load mode, so the made-up forms checksums 1 and 2 do no harm.
TEST(CapabilityValidation, EachIndexLoadsItsValueWhenItIsLongEnoughAndWellFormed) {
  const std::vector<BYTE> devCaps = WriteDevCaps(DevCapsRecord{}, kSeed).bytes();
  const std::vector<BYTE> bins = ListValue<BinCapsValue>(BinCapsLayout(), 2);
  std::vector<BYTE> shortBins = bins;
  // One byte less than two whole records, so the length check must refuse the value although its
  // start is well formed.
  shortBins.pop_back();
  const std::vector<IndexCase> rows = {
      {2, u"QPaperCaps", PaperValue(1, 2), S_OK, MSDeviceCapabilities::SLOT_PAPER},
      {2, u"QPaperCaps", std::vector<BYTE>(15, 0), E_FAIL, MSDeviceCapabilities::SLOT_PAPER},
      {65525, nullptr, {}, E_FAIL, MSDeviceCapabilities::SLOT_PAPER},
      {4, u"QDevCaps", devCaps, S_OK, MSDeviceCapabilities::SLOT_DEVCAPS},
      {4, u"QDevCaps", std::vector<BYTE>(47, 0), E_FAIL, MSDeviceCapabilities::SLOT_DEVCAPS},
      {65533, u"QDevCaps", devCaps, S_OK, MSDeviceCapabilities::SLOT_DEVCAPS},
      {12, u"QBinCaps", bins, S_OK, MSDeviceCapabilities::SLOT_BINS},
      {6, u"QBinCaps", shortBins, E_FAIL, MSDeviceCapabilities::SLOT_BINS},
      {13, u"QResolutions", ListValue<ResolutionsValue>(ResolutionsLayout(), 3), S_OK,
       MSDeviceCapabilities::SLOT_RESOLUTIONS},
      {14, u"QDependentFilesCaps", ListValue<DependentFilesValue>(DependentFilesLayout(), 1), S_OK,
       MSDeviceCapabilities::SLOT_DEPENDENT_FILES},
      {65528, u"QMediaReady", ListValue<MediaReadyValue>(MediaReadyLayout(), 0), S_OK,
       MSDeviceCapabilities::SLOT_MEDIA_READY},
      {30, u"QStaple", WriteStaple(StapleRecord{0, 1}, kSeed).bytes(), S_OK, MSDeviceCapabilities::SLOT_STAPLE},
      {30, u"QStaple", std::vector<BYTE>(7, 0), E_FAIL, MSDeviceCapabilities::SLOT_STAPLE},
      {34, u"QMediaCaps", ListValue<ValueNameListValue>(MediaCapsLayout(), 4), S_OK,
       MSDeviceCapabilities::SLOT_MEDIA_TYPES},
      {65514, u"QMediaColor", ListValue<ValueNameListValue>(MediaColorLayout(), 1), S_OK,
       MSDeviceCapabilities::SLOT_MEDIA_COLORS},
  };
  for (const IndexCase& row : rows) {
    SCOPED_TRACE(testing::Message() << "index " << row.index << ", " << row.bytes.size() << " bytes");
    // A new printer for each row, because its constructor clears the remembered validations;
    // otherwise a row could be answered from the one before, as the printer name is the same.
    CapabilityTestPrinter printer;
    if (row.valueName != nullptr) printer.Store(row.valueName, row.bytes);
    auto object = printer.MakeBoundObject();
    EXPECT_EQ(object->ValidateCache(row.index, MSDeviceCapabilities::VALIDATE_LOAD), row.expected);
    const MSDeviceCapabilities::CrcPair& pair = object->GetCrcPair(row.slot);
    if (row.expected == S_OK) {
      // Reads the checksum out of the stored bytes. Right after a load the current and the stored
      // checksum are equal, as nothing has been rebuilt.
      const DWORD stored = StoredContentCrc(MSDeviceCapabilities::LayoutOf(row.slot), row.bytes);
      EXPECT_EQ(pair.dwCurrent, stored);
      EXPECT_EQ(pair.dwStored, stored);
      ASSERT_NE(object->GetRecord(row.slot), nullptr);
      EXPECT_EQ(object->GetRecord(row.slot)->bytes(), row.bytes);
    } else {
      EXPECT_EQ(pair.dwCurrent, 0u);
      EXPECT_EQ(pair.dwStored, 0u);
      EXPECT_EQ(object->GetRecord(row.slot), nullptr) << "a malformed value counts as missing";
    }
  }
}

// The stored QDevCaps is malformed on purpose: if one of these indices read it, the answer would
// be E_FAIL and not S_OK. The most common index does read it and fails. An object whose handle was
// refused answers E_NOTIMPL, so callers can tell "not bound" from "not valid".
TEST(CapabilityValidation, IndicesWithoutARecordAnswerAtOnceAndAnUnboundObjectIsNotInitialised) {
  CapabilityTestPrinter printer;
  printer.Store(u"QDevCaps", std::vector<BYTE>(47, 0));
  auto object = printer.MakeBoundObject();
  for (WORD index : {8, 65510, 65511, 65512, 65513, 65517, 65530, 40000}) {
    EXPECT_EQ(object->ValidateCache(index, MSDeviceCapabilities::VALIDATE_LOAD_VERIFY_AND_KEEP), S_OK) << index;
  }
  for (int slot = 0; slot < MSDeviceCapabilities::RECORD_SLOT_COUNT; ++slot) {
    EXPECT_EQ(object->GetRecord(static_cast<MSDeviceCapabilities::RecordSlot>(slot)), nullptr) << "nothing read";
  }
  EXPECT_EQ(object->ValidateCache(MSDeviceCapabilities::MOST_COMMON_CAPABILITIES, 0), E_FAIL);

  auto counts = std::make_shared<StoreCallCounts>();
  counts->fHandleValid = false;
  auto rejected = printer.MakeBoundObject(counts);
  EXPECT_EQ(rejected->ValidateCache(2, 0), E_NOTIMPL);
  EXPECT_FALSE(rejected->FinalizeInitialization(false));
  EXPECT_TRUE(rejected->FinalizeInitialization(true));
}

// Stores a well-formed value for each record so that the combined validation can succeed, then
// breaks a single one to show that one bad value fails the whole.
TEST(CapabilityValidation, TheMostCommonIndexValidatesEveryStoredRecordInMode0) {
  CapabilityTestPrinter printer;
  printer.Store(u"QPaperCaps", PaperValue(1, 2));  // stale checksums do not count in mode 0
  printer.Store(u"QBinCaps", ListValue<BinCapsValue>(BinCapsLayout(), 1));
  printer.Store(u"QMediaCaps", ListValue<ValueNameListValue>(MediaCapsLayout(), 1));
  printer.Store(u"QMediaColor", ListValue<ValueNameListValue>(MediaColorLayout(), 1));
  printer.Store(u"QMediaReady", ListValue<MediaReadyValue>(MediaReadyLayout(), 1));
  printer.Store(u"QResolutions", ListValue<ResolutionsValue>(ResolutionsLayout(), 1));
  printer.Store(u"QDependentFilesCaps", ListValue<DependentFilesValue>(DependentFilesLayout(), 1));
  printer.Store(u"QStaple", WriteStaple(StapleRecord{0, 1}, kSeed).bytes());
  printer.Store(u"QDevCaps", WriteDevCaps(DevCapsRecord{}, kSeed).bytes());
  auto object = printer.MakeBoundObject();
  // The verifying mode is asked for, yet the paper value with the stale checksums 1 and 2 passes,
  // so this index does not hand that mode on to its rows. With index 2 the same mode compares the
  // checksums.
  EXPECT_EQ(object->ValidateCache(MSDeviceCapabilities::MOST_COMMON_CAPABILITIES,
                                  MSDeviceCapabilities::VALIDATE_LOAD_VERIFY_AND_KEEP),
            S_OK);
  EXPECT_EQ(object->GetValidCaches(), 0xFBF9FFu) << "every row's bit";

  printer.Store(u"QDevCaps", std::vector<BYTE>(47, 0));
  // Without this the second call would fall inside the three-second window and use the held
  // records, missing the broken value.
  QelvoUtilities::ResetOccurrences();
  EXPECT_EQ(object->ValidateCache(MSDeviceCapabilities::MOST_COMMON_CAPABILITIES, 0), E_FAIL);
}

// The second argument includes the media-ready record and the third allows stopping early. All
// three calls fail because several values, QDevCaps among them, are not stored; what differs is
// how much has been read by then.
TEST(CapabilityValidation, TheMostCommonValidationsStopEarlyOnlyWhenAsked) {
  CapabilityTestPrinter printer;
  printer.Store(u"QPaperCaps", PaperValue(1, 2));
  printer.Store(u"QMediaReady", ListValue<MediaReadyValue>(MediaReadyLayout(), 1));
  printer.Store(u"QCapsFlags", WriteWord(0).bytes());
  auto object = printer.MakeBoundObject();

  // The stored flags are 0, which is enough to stop before the paper value is read, although that
  // value would load.
  EXPECT_EQ(object->ValidateCachesForMostCommonCapabilities(0, true, true), E_FAIL);
  EXPECT_EQ(object->GetRecord(MSDeviceCapabilities::SLOT_PAPER), nullptr) << "flags 0: nothing read";

  EXPECT_EQ(object->ValidateCachesForMostCommonCapabilities(0, false, false), E_FAIL);
  EXPECT_NE(object->GetRecord(MSDeviceCapabilities::SLOT_PAPER), nullptr) << "every row ran";
  EXPECT_EQ(object->GetRecord(MSDeviceCapabilities::SLOT_MEDIA_READY), nullptr) << "media ready left out";
  // Together 0xF02000. The option lists count as valid although none is stored here, unlike the
  // missing records, whose bits stay clear.
  EXPECT_EQ(object->GetValidCaches(), 0x2000u | 0xF00000u) << "paper and the four option lists";

  EXPECT_EQ(object->ValidateCachesForMostCommonCapabilities(0, true, false), E_FAIL);
  EXPECT_NE(object->GetRecord(MSDeviceCapabilities::SLOT_MEDIA_READY), nullptr);
}

// The member order matters: the override refers to the clock and so comes after it, and the
// printer is created last, with the manual clock already in force. Destruction runs the other way
// round.
class ValidationWindowTest : public testing::Test {
 protected:
  platform::ManualClock m_clock;
  platform::ScopedClockOverride m_override{m_clock};
  CapabilityTestPrinter m_printer;
};

// Both checksums in the stored value are current: the forms one is computed from the printer, and
// the custom one is the bare seed, as a ready object gives. The first verifying validation
// therefore passes and opens the window.
TEST_F(ValidationWindowTest, InsideTheWindowNothingIsReadAgainAndNoFormsChecksumIsMade) {
  m_printer.Store(u"QPaperCaps", PaperValue(FormsCrcOf(m_printer.Handle()), kSeed));
  auto object = m_printer.MakeBoundObject();
  ASSERT_EQ(object->ValidateCache(2, MSDeviceCapabilities::VALIDATE_LOAD_VERIFY_AND_KEEP), S_OK);
  // The pointer serves as evidence: a new forms checksum would need a newly loaded table.
  const CForms* forms = object->GetForms();
  ASSERT_NE(forms, nullptr) << "the first validation checks the forms";

  // A malformed value takes the place of the good one, so a read of the store inside the window
  // would show up as E_FAIL.
  m_printer.Store(u"QPaperCaps", std::vector<BYTE>(15, 0));
  m_clock.Advance(std::chrono::milliseconds(2900));
  EXPECT_EQ(object->ValidateCache(2, MSDeviceCapabilities::VALIDATE_LOAD_VERIFY_AND_KEEP), S_OK)
      << "the held record is used";
  EXPECT_EQ(object->GetForms(), forms) << "no forms checksum inside the window";

  // The clock now stands 5.9 seconds after the first validation and 3 seconds after the second, so
  // the window is over from whichever of them it is counted.
  m_clock.Advance(std::chrono::seconds(3));
  EXPECT_EQ(object->ValidateCache(2, MSDeviceCapabilities::VALIDATE_LOAD_VERIFY_AND_KEEP), E_FAIL)
      << "read again after the window";
}

// Two objects on one printer see the same stored value and the same added form, so the mode is
// what makes their answers differ.
TEST_F(ValidationWindowTest, AfterTheWindowAnAddedFormMakesThePaperValueStaleInMode2Only) {
  m_printer.Store(u"QPaperCaps", PaperValue(FormsCrcOf(m_printer.Handle()), kSeed));
  auto verifying = m_printer.MakeBoundObject();
  auto loading = m_printer.MakeBoundObject();
  ASSERT_EQ(verifying->ValidateCache(2, MSDeviceCapabilities::VALIDATE_LOAD_VERIFY_AND_KEEP), S_OK);
  EXPECT_FALSE(verifying->AreFormsChanged());

  // Sizes are in thousandths of a millimetre: 101600 by 152400 is 4 by 6 inches. What matters is
  // that the form table changes, so its checksum no longer matches the one in the stored value.
  FORM_INFO_1W form{FORM_USER, const_cast<LPWSTR>(u"Postcard 4x6"), SIZEL{101600, 152400},
                    RECTL{0, 0, 101600, 152400}};
  ASSERT_TRUE(AddFormW(m_printer.Handle(), 1, reinterpret_cast<LPBYTE>(&form)));
  // Without this step the held record would still be used and the added form would go unnoticed.
  m_clock.Advance(std::chrono::seconds(3));

  EXPECT_EQ(verifying->ValidateCache(2, MSDeviceCapabilities::VALIDATE_LOAD_VERIFY_AND_KEEP), E_FAIL);
  EXPECT_TRUE(verifying->AreFormsChanged());
  // A stale value is dropped like a malformed one: its current checksum goes back to 0.
  EXPECT_EQ(verifying->GetCrcPair(MSDeviceCapabilities::SLOT_PAPER).dwCurrent, 0u);

  EXPECT_EQ(loading->ValidateCache(2, MSDeviceCapabilities::VALIDATE_LOAD), S_OK) << "mode 0 never compares";
  EXPECT_FALSE(loading->AreFormsChanged());
}

// A checksum over no bytes is its starting value, so a table without forms gives the seed. A null
// table gives the seed as well, but raises one assertion, which the recorder catches.
TEST(CapabilityChecksums, FormsChecksumIsTheSeedWithoutFormsAndFollowsTheTable) {
  CapabilityTestPrinter printer;
  auto object = printer.MakeBoundObject();
  const CForms none(printer.Handle(), false);
  EXPECT_EQ(object->GetFormsDBCRC(&none), kSeed);
  {
    testsupport::ReportRecorder reports;
    EXPECT_EQ(object->GetFormsDBCRC(nullptr), kSeed);
    EXPECT_EQ(reports.Assertions().size(), 1u);
  }
  EXPECT_EQ(object->RefreshFormsDBCRC(), FormsCrcOf(printer.Handle()));
  EXPECT_NE(object->RefreshFormsDBCRC(), kSeed);
}

// A new object counts as ready and then leaves the user's sizes out, so the ready flag must be
// cleared before they can change the checksum.
TEST(CapabilityChecksums, CustomPaperChecksumCoversTheUsersSizesOnlyWhenNotReady) {
  CapabilityTestPrinter printer;
  auto object = printer.MakeBoundObject();
  EXPECT_EQ(object->GetCustomFormsCRC(), kSeed) << "ready";
  object->SetReadyFlag(false);
  EXPECT_EQ(object->GetCustomFormsCRC(), kSeed) << "no custom sizes";

  // 80 units are more than a record name holds. The registry key and the paper id use the whole
  // name, while the name in the record is cut to 63 units.
  const std::u16string longName(80, u'W');
  const User user(u"PrinterDriver");
  const CQString key = CQString(u"Qelvo Custom Paper Sizes\\") + CQString(longName);
  ASSERT_TRUE(user.StoreUserDataLongInRegistry(key, u"WidthInThousandthsOfAMillimeter", false, 100000));
  ASSERT_TRUE(user.StoreUserDataLongInRegistry(key, u"LengthInThousandthsOfAMillimeter", false, 200000));
  ASSERT_TRUE(user.StoreUserDataBooleanInRegistry(key, u"IsMetricUnits", false, true));

  // Zeroed first because the checksum runs over the whole record, so fields not set below count as
  // zeros. The object must build the same bytes for its one custom size.
  PaperCapsRecord image{};
  image.wPaperId = static_cast<WORD>(PageSizeDictionary::GetCustomSizeMsId(CQString(longName)));
  image.lWidth = 100000;
  image.lLength = 200000;
  image.dwDisplayUnits = 7491;
  image.dwPageSizeType = 25003;
  WriteName(image.szName, longName);
  EXPECT_EQ(ReadName(image.szName).GetLength(), 63);
  // The checksum continues from the seed over this single record, with nothing before or after it.
  EXPECT_EQ(object->GetCustomFormsCRC(), Crc32::GetCrc(&image, sizeof image, kSeed));
}

// An object without a printer must neither throw nor stay pending. The bit set here is the 0x200
// that a completed binding's 0x5EF does not contain.
TEST(CapabilityNamedPapers, WithoutAPrinterNothingIsAddedAndTheStepCountsAsDone) {
  MSDeviceCapabilities object;
  object.AddQelvoNamedPapersToFormsDatabase();
  EXPECT_EQ(object.GetInitializationState() & MSDeviceCapabilities::INIT_NAMED_PAPERS_ADDED, 0x200u);
}

}  // namespace
