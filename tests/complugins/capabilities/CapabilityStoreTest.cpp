// The capability store of a printer: binding the printer step by step (each
// outside call once, a failing call stopping the rest), the cache seed over
// the port and the model, and what flushing, deleting and reading the
// bookkeeping values do and leave alone.
#include <gtest/gtest.h>

#include <memory>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "outside/Brannel/QelvoExceptionTypes.h"
#include "outside/Brannel/QelvoUtilitiesPrinting.h"
#include "tests/complugins/capabilities/CapabilityTestPrinter.h"
#include "tests/support/ByteBuilders.h"
#include "tests/support/ReportRecorder.h"

using namespace capabilitytest;
using capabilities::WriteWord;

namespace {

// One row of the binding test: how the outside calls behave, and the state bits, result and copy
// count that must follow.
struct FinalizeCase {
  const char* what;
  bool fHandleValid;
  // The rows show 4 and 7 counting as complete and 3 as incomplete, so the rule is "at least 4",
  // not "equal to 4".
  DWORD dwInstallationState;
  bool fCapsFlagsStored;
  // Has to equal the literal that an override in CountingStoreCalls passes to Count; a name that
  // matches none of them makes nothing throw. With null, throwKind is not looked at.
  const char* throwFrom;
  int throwKind;
  DWORD expectedBits;
  bool expectedResult;  // with the accept-incomplete flag clear
  int expectedLowRightsCopies;
};

// The expected bits tell how far the binding got. An installation state of 3 gives 0x52F, which is
// 0x5EF without 0xC0, and a failing driver capability call gives 0x1AF, which is 0x5EF without
// 0x440. With an invalid handle 0x20 is the single bit reached. The named-papers bit 0x200 is in
// none of the rows, because binding alone does not add those papers. The copy for low rights is
// expected when the binding completes and no QCapsFlags value is stored.
const FinalizeCase kFinalizeCases[] = {
    {"complete, no QCapsFlags yet", true, 4, false, nullptr, 0, 0x5EF, true, 1},
    {"complete, QCapsFlags stored", true, 4, true, nullptr, 0, 0x5EF, true, 0},
    {"installation state above complete", true, 7, false, nullptr, 0, 0x5EF, true, 1},
    {"installation not complete", true, 3, false, nullptr, 0, 0x52F, false, 0},
    {"handle not valid", false, 4, false, nullptr, 0, 0x20, false, 0},
    {"the port cannot be read", true, 4, false, "printerPort", 0, 0x1, false, 0},
    {"the store cannot say its CRC", true, 4, false, "storeCrc", 1, 0x10B, false, 0},
    {"the driver cannot say its capabilities", true, 4, false, "driverCapability", 2, 0x1AF, false, 0},
};

// Initialize already makes the first attempt at the binding, so the bits are checked before
// FinalizeInitialization is called directly. The two direct calls then show what a repeated
// attempt does, by comparing the counters with a snapshot.
TEST(CapabilityStore, FinalizeInitializationDoesEachStepOnceAndStopsAtAFailingCall) {
  for (const FinalizeCase& row : kFinalizeCases) {
    SCOPED_TRACE(row.what);
    CapabilityTestPrinter printer;
    // Has to be stored before Initialize, because the choice to copy the low-rights storage is
    // made during the binding.
    if (row.fCapsFlagsStored) printer.Store(u"QCapsFlags", WriteWord(0x2000).bytes());
    auto counts = std::make_shared<StoreCallCounts>();
    counts->fHandleValid = row.fHandleValid;
    counts->dwInstallationState = row.dwInstallationState;
    counts->throwFrom = row.throwFrom;
    counts->throwKind = row.throwKind;
    // Created before the object, so that traces written during Initialize are recorded too.
    testsupport::ReportRecorder reports;

    // The object owns the calls, while the counters are shared, so the test can read them here and
    // change them after the object is built.
    MSDeviceCapabilities object(std::make_unique<CountingStoreCalls>(counts));
    object.Initialize(printer.Handle(), 2);
    EXPECT_EQ(object.GetInitializationState(), row.expectedBits);
    EXPECT_EQ(counts->lowRightsCopy, row.expectedLowRightsCopies);
    if (row.throwFrom != nullptr) {
      // The text is the message built in CountingStoreCalls::Count; change both together. Finding
      // it shows that the exception was caught and traced instead of leaving Initialize.
      EXPECT_TRUE(reports.HasTraceContaining(u"the outside call failed on purpose"));
    }

    // A copy by value, since the shared counters go on rising in the calls below.
    const StoreCallCounts before = *counts;
    EXPECT_EQ(object.FinalizeInitialization(false), row.expectedResult);
    // With the accept-incomplete flag set, the answer is true for every row, even where the handle
    // is not valid.
    EXPECT_TRUE(object.FinalizeInitialization(true));
    if (row.expectedResult) {
      // Complete: the later calls return before any outside call.
      EXPECT_EQ(counts->validHandle, before.validHandle);
      EXPECT_EQ(counts->makeStore, 1);
      EXPECT_EQ(counts->printerName, 1);
      EXPECT_EQ(counts->storeCrc, 1);
      EXPECT_EQ(counts->driverCapability, 1);
    } else if (row.throwFrom == nullptr) {
      // Incomplete: only the steps not done are tried again.
      EXPECT_EQ(counts->printerName, before.printerName);
      EXPECT_EQ(counts->makeStore, before.makeStore);
      // One call over three attempts, also in the row with the invalid handle: this step does not
      // depend on the handle, and once done it is not repeated.
      EXPECT_EQ(counts->driverLoadedContext, 1);
    }
  }
}

// The expected seed is computed apart from the object, so the object, its store and the checksum
// read back from the store are all compared with an independent value.
TEST(CapabilityStore, TheSeedRunsOverThePortAndTheModelAndIdentifiesTheStore) {
  CapabilityTestPrinter printer;
  auto object = printer.MakeBoundObject();
  EXPECT_EQ(object->GetCrcSeed(), CapabilityTestPrinter::ExpectedSeed());
  EXPECT_EQ(object->GetPrinterName(), CQString(kPrinterName));
  EXPECT_EQ(object->GetPortName(), CQString(kPortName));
  ASSERT_NE(object->GetStore(), nullptr);
  EXPECT_EQ(object->GetStore()->GetCurrentCRC(), CapabilityTestPrinter::ExpectedSeed());
  EXPECT_EQ(object->GetCacheStoreCrc(), CapabilityTestPrinter::ExpectedSeed());
  EXPECT_EQ(object->GetRegistryHive(), MSDeviceCapabilities::STORE_HIVE);
  EXPECT_EQ(object->GetDriverCapabilityBits(), 0x200u) << "PostScript of the test driver, masked";
}

// Pins the values before any binding. The seed is the constant that ExpectedSeed continues from,
// and the hive is 12 until Initialize selects STORE_HIVE.
TEST(CapabilityStore, ANewObjectHasNoStoreAndTheStartingSeed) {
  MSDeviceCapabilities object;
  EXPECT_EQ(object.GetStore(), nullptr);
  EXPECT_EQ(object.GetCrcSeed(), 0x534B47BAu);
  EXPECT_EQ(object.GetRegistryHive(), 12);
  EXPECT_EQ(object.GetInitializationState(), 0u);
  EXPECT_FALSE(object.AreCacheWritesAllowed());
  EXPECT_EQ(object.GetFormsCrc(), 0xFFFFFFFFu);
}

// A second Initialize with the same handle must not bind again: the state stays and the printer
// name is still asked for once. The write suppression is the part that does start over.
TEST(CapabilityStore, InitializeRefusesNoHandleAndKeepsABindingOfTheSameHandle) {
  CapabilityTestPrinter printer;
  auto counts = std::make_shared<StoreCallCounts>();
  auto object = printer.MakeBoundObject(counts);
  const DWORD state = object->GetInitializationState();
  // Lifts the suppression first, so the later check can see Initialize put it back.
  object->SetSuppressCapabilityCacheWrites(false);

  object->Initialize(printer.Handle(), 2);
  EXPECT_EQ(object->GetInitializationState(), state);
  EXPECT_EQ(counts->printerName, 1);
  EXPECT_FALSE(object->AreCacheWritesAllowed()) << "every Initialize suppresses writes again";

  // The cast gives both list elements the type HANDLE. The throw has to come before the binding is
  // touched, as the old handle and name must survive it.
  for (HANDLE invalid : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
    EXPECT_THROW(object->Initialize(invalid, 2), ExceptionInvalidPrinterHandle);
    EXPECT_EQ(object->GetPrinterHandle(), printer.Handle());
    EXPECT_EQ(object->GetPrinterName(), CQString(kPrinterName));
  }
}

// The object is bound before the values are stored, so each answer comes from reading the store at
// the time of the call.
TEST(CapabilityStore, CapsFlagsCountOnlyAsFourBytes) {
  CapabilityTestPrinter printer;
  auto object = printer.MakeBoundObject();
  EXPECT_EQ(object->GetCachedCapabilityFlags(), 0u) << "none stored";
  for (std::size_t size : {2, 8}) {
    // Filled with 0x11 so that a wrong read shows: two bytes taken as a number would give 0x1111,
    // and the first four of eight 0x11111111, not 0.
    printer.Store(u"QCapsFlags", std::vector<BYTE>(size, 0x11));
    EXPECT_EQ(object->GetCachedCapabilityFlags(), 0u) << size << " bytes";
  }
  printer.Store(u"QCapsFlags", WriteWord(0x6800).bytes());
  EXPECT_EQ(object->GetCachedCapabilityFlags(), 0x6800u);
}

// Initialize leaves cache writes suppressed and nothing here lifts that, yet both bookkeeping
// values are written: the suppression does not hold back a flush.
TEST(CapabilityStore, FlushWritesOnlyWhatChanged) {
  CapabilityTestPrinter printer;
  auto object = printer.MakeBoundObject();
  // Taken as a base because the checks need the growth of the counter, not its absolute value.
  const ULONGLONG purges = QelvoUtilities::GetProcmonDiagnosticCounter(kPrinterName, 3);

  // Nothing changed and the flags equal the (empty) mask: no QCapsFlags, no
  // counter; the forms flags are written once, as they are not stored yet.
  object->FlushCacheSettings();
  EXPECT_FALSE(printer.IsStored(u"QCapsFlags"));
  EXPECT_EQ(printer.Stored(u"QFormsDatabase"), WriteWord(object->GetInitializationState()).bytes());
  EXPECT_EQ(QelvoUtilities::GetProcmonDiagnosticCounter(kPrinterName, 3), purges);

  // A changed record: the flags take its bit and the purge is counted.
  object->StoreRebuiltRecord(MSDeviceCapabilities::SLOT_STAPLE,
                             std::make_unique<ByteBuffer>(capabilities::WriteStaple({0, 1}, 0)));
  object->FlushCacheSettings();
  // The mask was empty, so the stored flags are exactly the staple record's bit.
  EXPECT_EQ(printer.Stored(u"QCapsFlags"), WriteWord(0x10000).bytes());
  EXPECT_EQ(object->GetChangedCaches(), 0u);
  EXPECT_EQ(QelvoUtilities::GetProcmonDiagnosticCounter(kPrinterName, 3), purges + 1000);

  // Forms flags with 0x200 stored: QFormsDatabase is not written again.
  printer.Store(u"QFormsDatabase", WriteWord(0x12345).bytes());
  object->FlushCacheSettings();
  EXPECT_EQ(printer.Stored(u"QFormsDatabase"), WriteWord(object->GetInitializationState()).bytes())
      << "still unflagged: written over";
  object->AddQelvoNamedPapersToFormsDatabase();
  object->FlushCacheSettings();
  const std::vector<BYTE> flagged = printer.Stored(u"QFormsDatabase");
  EXPECT_EQ(flagged, WriteWord(object->GetInitializationState()).bytes());
  printer.Store(u"QFormsDatabase", WriteWord(0x200).bytes());
  object->FlushCacheSettings();
  EXPECT_EQ(printer.Stored(u"QFormsDatabase"), WriteWord(0x200).bytes());
}

// A bound object starts with writes suppressed, so the first deletion must leave both the stored
// values and the held records. Once writes are forced, the same call clears both sides.
TEST(CapabilityStore, DeletingNeedsWritesAllowed) {
  CapabilityTestPrinter printer;
  auto object = printer.MakeBoundObject();
  printer.Store(u"QDevCaps", std::vector<BYTE>(48, 1));
  printer.Store(u"QCapsFlags", WriteWord(0x1FF).bytes());
  object->StoreRebuiltRecord(MSDeviceCapabilities::SLOT_STAPLE,
                             std::make_unique<ByteBuffer>(capabilities::WriteStaple({0, 1}, 0)));

  object->DeleteCapabilityCaches();
  EXPECT_TRUE(printer.IsStored(u"QDevCaps"));
  EXPECT_NE(object->GetRecord(MSDeviceCapabilities::SLOT_STAPLE), nullptr) << "suppressed: records kept";

  object->SetForceCapabilityCacheWrites(true);
  object->DeleteCapabilityCaches();
  EXPECT_FALSE(printer.IsStored(u"QDevCaps"));
  EXPECT_FALSE(printer.IsStored(u"QCapsFlags"));
  EXPECT_EQ(object->GetRecord(MSDeviceCapabilities::SLOT_STAPLE), nullptr);
  // The checksum has to go with the record; 0 is also what a slot holds after a failed validation.
  EXPECT_EQ(object->GetCrcPair(MSDeviceCapabilities::SLOT_STAPLE).dwCurrent, 0u);
}

// Callers get null both for a value that is missing and for one stored with no bytes, so one null
// check covers the two cases.
TEST(CapabilityStore, GetCacheAnswersNothingForAMissingOrEmptyValue) {
  CapabilityTestPrinter printer;
  auto object = printer.MakeBoundObject();
  EXPECT_EQ(object->GetCache(u"QStaple", false), nullptr);
  printer.Store(u"QStaple", {});
  EXPECT_EQ(object->GetCache(u"QStaple", false), nullptr);
  const ByteBuffer empty;
  object->SetCache(u"QMediaCaps", &empty);
  EXPECT_FALSE(printer.IsStored(u"QMediaCaps")) << "an empty buffer writes nothing";

  // Never initialized, so it has no store to read; the answer is still null and not an exception.
  MSDeviceCapabilities unbound;
  EXPECT_EQ(unbound.GetCache(u"QStaple", false), nullptr);
}

}  // namespace
