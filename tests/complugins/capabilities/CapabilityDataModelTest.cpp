// The capability object in the data model: its whole life as a data source
// driven by the data model (registrations in order, objects destroyed while
// the model lives on, with the model's destroyed-observer check on), the
// notifications it reacts to (the bundle table and the event rules), and the
// policy of writing changed records back to the store.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "outside/Brannel/CForms.h"
#include "outside/Coldra/DataModelDefinition.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/MediaHandler.h"
#include "outside/Coldra/PageSize.h"
#include "outside/Coldra/OptionFeatureRef.h"
#include "outside/Coldra/SettingsServices.h"
#include "outside/Coldra/SourceDataIntegratorInterfaces.h"
#include "tests/complugins/capabilities/CapabilityTestPrinter.h"
#include "tests/support/ReportRecorder.h"

using namespace capabilities;
using namespace capabilitytest;

namespace {

// A model with the features the capability object watches.
constexpr std::string_view kCapabilityModel = R"json({
  "format": "qelvo-model",
  "formatVersion": 1,
  "dataModel": {
    "features": [
      { "id": 45, "name": "collation", "kind": "option",
        "values": [ { "id": 5410, "name": "collated" }, { "id": 5411, "name": "uncollated" } ], "default": "collated" },
      { "id": 201, "name": "tray-set", "kind": "option",
        "values": [ { "id": 9001, "name": "set-a" } ], "default": "set-a" },
      { "id": 421, "name": "device-state", "kind": "option",
        "values": [ { "id": 8200, "name": "ready" }, { "id": 8203, "name": "idle" }, { "id": 8204, "name": "busy" } ],
        "default": "busy" },
      { "id": 252, "name": "staple", "kind": "option",
        "values": [ { "id": 7720, "name": "staple-on" }, { "id": 7721, "name": "staple-off" } ], "default": "staple-off" },
      { "id": 210, "name": "media-col", "kind": "list-of-features",
        "features": [
          { "id": 168, "name": "media-size", "kind": "option", "values": [ { "id": 6430 }, { "id": 6436 } ],
            "default": 6436 },
          { "id": 193, "name": "media-source", "kind": "option",
            "values": [ { "id": 7165, "name": "auto-select" } ], "default": "auto-select" }
        ] },
      { "id": 477, "name": "effective-media", "kind": "list-of-features", "features": [ { "copyOf": [210] } ] }
    ]
  }
})json";

// Parses the JSON anew on each call, so the test that builds a second manager beside the fixture's
// m_model gives it a definition of its own.
DataModelDefinition CapabilityModel() { return DataModelDefinition::LoadFromText(kCapabilityModel, u"capability-model"); }

// [192#0, 855]: the state of the first tray.
SettingIdentifier TrayState() {
  // The FeatureId argument makes the 0 an instance index, written #0 above; two plain integers, as
  // in SettingIdentifier(210, 193), give a path of two features instead.
  SettingIdentifier tray(FeatureId(192), 0);
  tray.PushFeature(855);
  return tray;
}

// Sealed with seed 0, not with CapabilityTestPrinter::ExpectedSeed(). The test that puts a staple
// record straight into the store and expects it to validate has to use the printer's seed.
ByteBuffer StapleBytes(DWORD available) { return WriteStaple(StapleRecord{0, available}, 0); }

// A bound capability object taking part in a data model of the context kind.
class CapabilityDataModelTest : public testing::Test {
 protected:
  // The strict check is switched on before an object can register, so it covers the whole test.
  // The object is bound here but not yet handed to the model: tests call Populate() themselves,
  // which leaves them room to prepare the store or the forms file first, or to use another model.
  explicit CapabilityDataModelTest(int contextKind = 1) : m_model(CapabilityModel(), contextKind) {
    m_model.SetStrictObserverChecks(true);
    m_object = m_printer.MakeBoundObject();
  }

  // The model gets a raw pointer while m_object keeps the ownership; that is what lets a test
  // destroy the object while the model lives on.
  void Populate() { m_model.PopulateFromSourceData({m_object.get()}, true); }

  // Returns the registrations by value in the order they were made, so a test can index into the
  // list and later registrations do not alter it.
  std::vector<ObserverRegistrationInfo> Registrations() {
    return m_model.GetFeatureServices().GetRegistrations(*m_object);
  }

  // Wraps the plain numbers of the test tables in their id types. The tests read the object's
  // masks straight after this call, so they depend on the change having been handled by the time
  // it returns.
  void Post(int instance, const SettingIdentifier& setting, int change) {
    m_model.GetFeatureServices().PostFeatureChange(SettingsInstanceId(instance), setting, FeatureChangeId(change));
  }

  // The order of these members matters: they are destroyed in reverse, so the object goes first,
  // while the model it is registered with and the printer it is bound to still exist.
  CapabilityTestPrinter m_printer;
  DataModelManager m_model;
  std::unique_ptr<MSDeviceCapabilities> m_object;
};

// Walks through the three groups of registrations, then destroys first a second object and then
// the main one, raising an event and posting a change after each. The last part has no expectation
// of its own: it passes when the strict check does not end the process.
TEST_F(CapabilityDataModelTest, TheDataModelDrivesTheWholeLifeAndDestroyedObjectsHearNothing) {
  Populate();
  // The list has 23 entries: 0 and 1 are the support registrations, 2 to 5 the events, 6 to 22 the
  // current settings. The loops below rely on these offsets.
  const std::vector<ObserverRegistrationInfo> registrations = Registrations();
  // The data model calls UpdateCurrentSettings (the four events) before
  // RegisterForCurrentSettingsChanges (the seventeen settings).
  ASSERT_EQ(registrations.size(), 2u + 4u + 17u);
  // The two support registrations of the integration.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(registrations[i].instanceEnum, 23004);
    EXPECT_EQ(registrations[i].changeEnum, 22007);
    EXPECT_EQ(registrations[i].number, 26021u);
  }
  // The two settings are those the support test below posts with change 22007.
  EXPECT_EQ(registrations[0].setting, SettingIdentifier(45));
  EXPECT_EQ(registrations[1].setting, SettingIdentifier(201));
  // The seventeen of the current settings, in their order.
  const std::vector<std::pair<int, SettingIdentifier>> settings = {
      {23004, SettingIdentifier(477, 210, 168)}, {23004, SettingIdentifier(210, 193)},
      {23004, SettingIdentifier(477, 210, 175)}, {23004, SettingIdentifier(477, 210, 174)},
      {23004, SettingIdentifier(45)},            {23004, SettingIdentifier(247)},
      {23004, SettingIdentifier(46)},            {23004, SettingIdentifier(94)},
      {23004, SettingIdentifier(252)},           {23004, SettingIdentifier(52)},
      {23002, SettingIdentifier(52)},            {23004, SettingIdentifier(144)},
      {23002, SettingIdentifier(144)},           {23002, SettingIdentifier(252)},
      {23002, TrayState()},
      {23002, SettingIdentifier(926, 271)},      {23004, SettingIdentifier(8)},
  };
  // The table has 17 rows, so the index runs to 6 + 16 = 22, the last of the 23 entries. The size
  // was checked with ASSERT_EQ, which ends the test before a shorter list could be indexed past
  // its end.
  for (std::size_t i = 0; i < settings.size(); ++i) {
    const ObserverRegistrationInfo& registration = registrations[6 + i];
    EXPECT_FALSE(registration.isEvent) << i;
    EXPECT_EQ(registration.instanceEnum, settings[i].first) << i;
    EXPECT_EQ(registration.setting, settings[i].second) << i;
    EXPECT_EQ(registration.changeEnum, 22003) << i;
    EXPECT_EQ(registration.number, 26021u) << i;
  }
  // The four events.
  const int events[] = {21041, 21038, 21002, 21003};
  // Events carry the number 26023 where the setting registrations carry 26021, and they come
  // before the settings in the list although they are checked after them.
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(registrations[2 + i].isEvent);
    EXPECT_EQ(registrations[2 + i].eventEnum, events[i]);
    EXPECT_EQ(registrations[2 + i].number, 26023u);
  }

  // A short-lived object of another part of the plug-in joins and dies.
  {
    // This object is driven by hand in the order the model uses: integrate, update the current
    // settings, register for their changes. RegisterForIntegrateSourceDataChanges is left out,
    // hence 17 + 4 registrations below and not the two support ones.
    auto shortLived = m_printer.MakeBoundObject();
    shortLived->IntegrateSourceData(m_model.GetSourceDataIntegratorInterfaces());
    shortLived->UpdateCurrentSettings(m_model.GetFeatureServices());
    shortLived->RegisterForCurrentSettingsChanges(m_model.GetFeatureServices());
    EXPECT_EQ(m_model.GetFeatureServices().GetRegistrationCount(*shortLived), 17u + 4u);
  }
  // The model's strict check would end the process if either reached a
  // destroyed observer.
  m_model.GetFeatureServices().RaiseEvent(EventId(21002));
  // Shows that the death of the second object took away its own registrations and not those of
  // m_object, which still hears the paper change.
  Post(23004, SettingIdentifier(477, 210, 168), 22003);
  EXPECT_EQ(m_object->GetLastUpdateMask(), MSDeviceCapabilities::CAPS_PAPER);
  // From here on the model has no living observer from this test; the event and the change below
  // must find nobody to call.
  m_object.reset();
  m_model.GetFeatureServices().RaiseEvent(EventId(21003));
  Post(23002, SettingIdentifier(252), 22003);
}

// The reverse of the usual order of destruction: the model goes first, so the object's destructor
// must not reach back into it to unregister. A local model is used because m_model lives as long
// as the fixture.
TEST_F(CapabilityDataModelTest, AnObjectOutlivingItsDataModelDiesQuietly) {
  auto model = std::make_unique<DataModelManager>(CapabilityModel(), 1);
  model->PopulateFromSourceData({m_object.get()}, true);
  model.reset();
  m_object.reset();
}

// One change posted to the object and the mask of records it should rebuild. The instance and the
// change kind are part of the key, since the same setting can give different masks under different
// instances.
struct BundleCase {
  int instance;
  int change;
  SettingIdentifier setting;
  DWORD expectedMask;  // 0: UpdateCapabilities not called
};

// Posts one change per row and reads the mask of the rebuild it caused. A paper change after each
// row sets the mask to 0x2000, so that a row that does nothing is not mistaken for one that
// repeats its predecessor.
TEST_F(CapabilityDataModelTest, EachFeatureChangeRebuildsItsRecords) {
  Populate();
  // Setting 144 shows why the instance counts: under 23002 it gives 0xE00000, the three bits
  // 0x800000, 0x400000 and 0x200000, while under 23004 it gives 0x600000, without the highest.
  // Setting 252 gives 0x10000 under both and nothing under 23003.
  const BundleCase rows[] = {
      {23002, 22003, SettingIdentifier(252), 0x10000},
      {23002, 22003, TrayState(), 0x4000},
      {23002, 22003, SettingIdentifier(52), 0x100000},
      {23002, 22003, SettingIdentifier(144), 0xE00000},
      {23002, 22003, SettingIdentifier(926, 271), 0x8},
      {23002, 22003, SettingIdentifier(46), 0},
      {23004, 22003, SettingIdentifier(477, 210, 168), 0x2000},
      {23004, 22003, SettingIdentifier(94), 0x800},
      {23004, 22003, SettingIdentifier(8), 0x800},
      {23004, 22003, SettingIdentifier(52), 0x100000},
      {23004, 22003, SettingIdentifier(144), 0x600000},
      {23004, 22003, SettingIdentifier(210, 193), 0x4000},
      {23004, 22003, SettingIdentifier(477, 210, 174), 0x80000},
      {23004, 22003, SettingIdentifier(477, 210, 175), 0x8000},
      {23004, 22003, SettingIdentifier(252), 0x10000},
      {23004, 22003, SettingIdentifier(247), 0x1FF},
      {23004, 22007, SettingIdentifier(46), 0},
      {23003, 22003, SettingIdentifier(252), 0},
  };
  for (const BundleCase& row : rows) {
    SCOPED_TRACE(testing::Message() << row.instance << "/" << row.change << " leaf "
                                    << row.setting.GetLeafFeatureEnum());
    // A row with mask 0 has to leave the last mask as it was. From the second row on this is the
    // 0x2000 of the marker change at the end of the loop.
    const DWORD before = m_object->GetLastUpdateMask();
    MSDeviceCapabilities probe;  // resets the last mask to a value no row gives
    (void)probe;
    Post(row.instance, row.setting, row.change);
    if (row.expectedMask != 0) {
      EXPECT_EQ(m_object->GetLastUpdateMask(), row.expectedMask);
    } else {
      // No update took place, so the mask of the previous one still stands; the object does not
      // set it to 0.
      EXPECT_EQ(m_object->GetLastUpdateMask(), before);
    }
    // Marks the next row's change apart from this one.
    Post(23004, SettingIdentifier(477, 210, 168), 22003);
  }
}

// A change of kind 22007 says that support may have changed. The object compares the model's
// answer with the state it remembers and rebuilds when the two differ.
TEST_F(CapabilityDataModelTest, SupportChangesRebuildOnlyWhenTheSupportReallyChanged) {
  Populate();
  // The integration announced 45 and 201 as supported: the object took both
  // states, and from then on rebuilds paper and resolutions at registration.
  EXPECT_EQ(m_object->GetSettingsUpdateMask(), 0x2800u);
  // The paper change sets the last mask to 0x2000. Both support changes that follow must leave it
  // there, since the object already holds 45 and 201 as supported.
  Post(23004, SettingIdentifier(477, 210, 168), 22003);
  Post(23004, SettingIdentifier(45), 22007);
  Post(23004, SettingIdentifier(201), 22007);
  EXPECT_EQ(m_object->GetLastUpdateMask(), 0x2000u) << "no support changed";

  // Makes the remembered state for 201 differ from what the model reports, so the same
  // notification that was ignored above now counts as a change and rebuilds the bins, 0x4000.
  m_object->SetDeviceCapabilitiesOption2(false);
  Post(23004, SettingIdentifier(201), 22007);
  EXPECT_EQ(m_object->GetLastUpdateMask(), 0x4000u);

  // An object that joined without hearing the integration sees 45 change.
  auto late = m_printer.MakeBoundObject();
  // Here 45 is posted by hand and differs from what this object remembers, which rebuilds the nine
  // device capability bits, 0x1FF. Its settings mask is 0x4000 | 0x2000 | 0x800 = 0x6800, the
  // 0x2800 of the first object plus the bins bit, for no change of 201 was posted to it.
  late->RegisterForIntegrateSourceDataChanges(m_model.GetFeatureServices());
  late->IntegrateSourceData(m_model.GetSourceDataIntegratorInterfaces());
  Post(23004, SettingIdentifier(45), 22007);
  EXPECT_EQ(late->GetLastUpdateMask(), 0x1FFu);
  EXPECT_EQ(late->GetSettingsUpdateMask(), 0x6800u);
}

// A change of setting 252 writes the staple record at once, but other changed records stay pending
// and the flags in QFormsDatabase are not flushed. The explicit write-back at the end picks up the
// rest.
TEST_F(CapabilityDataModelTest, ABundleWritesTheDeviceStapleAndBinRecordsWithoutAFlush) {
  Populate();
  // Writes have to be allowed first; while they are suppressed a changed staple record would stay
  // in memory.
  m_object->SetSuppressCapabilityCacheWrites(false);
  // Two records are made pending, one that the posted change writes and one that it must leave
  // alone.
  m_object->StoreRebuiltRecord(MSDeviceCapabilities::SLOT_STAPLE, std::make_unique<ByteBuffer>(StapleBytes(1)));
  m_object->StoreRebuiltRecord(MSDeviceCapabilities::SLOT_MEDIA_TYPES,
                               std::make_unique<ByteBuffer>(ValueNameListValue().Write(MediaCapsLayout(), 0)));
  // Taken before the change, so that equal bytes afterwards show that no flush rewrote the value.
  const std::vector<BYTE> formsFlags = m_printer.Stored(u"QFormsDatabase");

  Post(23002, SettingIdentifier(252), 22003);
  EXPECT_TRUE(m_printer.IsStored(u"QStaple"));
  EXPECT_FALSE(m_printer.IsStored(u"QMediaCaps")) << "waits for the next write-back";
  EXPECT_EQ(m_printer.Stored(u"QFormsDatabase"), formsFlags) << "no flush";
  EXPECT_NE(m_object->GetChangedCaches() & MSDeviceCapabilities::CAPS_MEDIA_TYPES, 0u);

  // Writes what is still pending and clears the changed bits, which the bundle had left set for
  // the media types.
  m_object->WriteChangedCapabilityCaches();
  EXPECT_TRUE(m_printer.IsStored(u"QMediaCaps"));
  EXPECT_EQ(m_object->GetChangedCaches(), 0u);
}

// The model starts with feature 421 at its default, busy, so the first device-state event is
// ignored. The paper changes in between set the last mask to 0x2000, which makes a later 0x20000
// proof of a new rebuild.
TEST_F(CapabilityDataModelTest, EventsRefreshTheReadyMediaOnceAndTheDeviceStateEventOnlyWhenIdleOrReady) {
  Populate();
  EXPECT_FALSE(m_object->IsMediaReadyCurrent());
  // Device state busy: ignored.
  m_model.GetFeatureServices().RaiseEvent(EventId(21038));
  EXPECT_FALSE(m_object->IsMediaReadyCurrent());
  // Idle: handled like the tray events.
  m_model.GetFeatureServices().GetOptionFeatureRef(SettingIdentifier(421)).SetValue(ValueId(8203));
  // The handler looks at the state when the event arrives: the event that did nothing under busy
  // refreshes the ready media now that the value is 8203.
  m_model.GetFeatureServices().RaiseEvent(EventId(21038));
  EXPECT_TRUE(m_object->IsMediaReadyCurrent());
  EXPECT_EQ(m_object->GetLastUpdateMask(), 0x20000u);

  // The media-ready event rebuilds again and stops the device-state event.
  Post(23004, SettingIdentifier(477, 210, 168), 22003);
  m_model.GetFeatureServices().RaiseEvent(EventId(21041));
  // The ready media were already current, yet 21041 rebuilds them; the tray event at the end of
  // this test does not.
  EXPECT_EQ(m_object->GetLastUpdateMask(), 0x20000u);
  // Three events are left of the four, because handling 21041 dropped the registration for 21038.
  EXPECT_EQ(Registrations().size(), 2u + 3u + 17u);
  Post(23004, SettingIdentifier(477, 210, 168), 22003);
  // The state is still idle, so it is not the check for busy that keeps this event quiet.
  m_model.GetFeatureServices().RaiseEvent(EventId(21038));
  EXPECT_EQ(m_object->GetLastUpdateMask(), 0x2000u) << "21038 after 21041 is not heard";
  // The tray events rebuild only while the ready media are not current.
  m_model.GetFeatureServices().RaiseEvent(EventId(21002));
  // 21002 is still registered and reaches the object, but the ready media are current and the mask
  // keeps the 0x2000 of the paper change.
  EXPECT_EQ(m_object->GetLastUpdateMask(), 0x2000u);
}

// In the model 193 exists inside the media collection and not at the top level, so asking for [2,
// 193] would miss it. 252 is a top-level feature, and 46 is not in the model at all.
TEST_F(CapabilityDataModelTest, IsFeatureSupportedAsksInTheMediaCollectionForMediaFeatures) {
  Populate();
  EXPECT_TRUE(m_object->IsFeatureSupported(193)) << "[2, 210, 193]";
  EXPECT_TRUE(m_object->IsFeatureSupported(252)) << "[2, 252]";
  EXPECT_FALSE(m_object->IsFeatureSupported(46));

  testsupport::ReportRecorder reports;
  // Without source data to ask, the answer is false and one assertion is reported. The recorder
  // has to exist before the call to catch it.
  MSDeviceCapabilities unintegrated;
  EXPECT_FALSE(unintegrated.IsFeatureSupported(252));
  EXPECT_EQ(reports.Assertions().size(), 1u);
}

// --- The write policy

TEST_F(CapabilityDataModelTest, SuppressedRecordsWaitAndAreWrittenWhenForced) {
  Populate();
  // The records built while taking part go out first (the resolutions are
  // written also while suppressed, which flushes the changed bits).
  m_object->WriteChangedCapabilityCaches();
  // The first write-back cleared the bits left over from taking part, so the staple bit is the one
  // bit expected in the changed mask further down.
  m_object->StoreRebuiltRecord(MSDeviceCapabilities::SLOT_STAPLE, std::make_unique<ByteBuffer>(StapleBytes(1)));
  m_object->WriteChangedCapabilityCaches();
  EXPECT_FALSE(m_printer.IsStored(u"QStaple"));
  // The pair keeps the CRC of the record in memory apart from that of the record in the store.
  // They differ as long as the write is held back, and the changed bit stays set with them.
  const MSDeviceCapabilities::CrcPair pair = m_object->GetCrcPair(MSDeviceCapabilities::SLOT_STAPLE);
  EXPECT_NE(pair.dwCurrent, pair.dwStored);
  EXPECT_EQ(m_object->GetChangedCaches(), MSDeviceCapabilities::CAPS_STAPLE);

  // Forcing wins over the suppression, which is still on here; the staple record that was held
  // back goes out with the next write-back.
  m_object->SetForceCapabilityCacheWrites(true);
  m_object->WriteChangedCapabilityCaches();
  EXPECT_EQ(m_printer.Stored(u"QStaple"), m_object->GetRecord(MSDeviceCapabilities::SLOT_STAPLE)->bytes());
  // The write also records the staple bit in QCapsFlags, as a four-byte word that ReadWord
  // accepts.
  const std::optional<DWORD> flags = ReadWord(m_printer.Stored(u"QCapsFlags"));
  ASSERT_TRUE(flags.has_value());
  EXPECT_TRUE(*flags & MSDeviceCapabilities::CAPS_STAPLE);
}

// Whether a record has changed is decided by its CRC against the stored CRC the object remembers,
// not by looking into the store.
TEST_F(CapabilityDataModelTest, TheSameBytesAreNotWrittenAgainAndNothingChangedMeansNoFlush) {
  Populate();
  m_object->SetSuppressCapabilityCacheWrites(false);
  m_object->StoreRebuiltRecord(MSDeviceCapabilities::SLOT_STAPLE, std::make_unique<ByteBuffer>(StapleBytes(1)));
  m_object->WriteChangedCapabilityCaches();
  ASSERT_TRUE(m_printer.IsStored(u"QStaple"));

  // Removes both values behind the object's back. If the next write-back wrote or flushed
  // anything, they would reappear.
  m_printer.OpenStore()->DeleteCache({u"QStaple", u"QFormsDatabase"}, false);
  m_object->StoreRebuiltRecord(MSDeviceCapabilities::SLOT_STAPLE, std::make_unique<ByteBuffer>(StapleBytes(1)));
  EXPECT_EQ(m_object->GetChangedCaches(), 0u) << "same CRC: not changed";
  m_object->WriteChangedCapabilityCaches();
  EXPECT_FALSE(m_printer.IsStored(u"QStaple"));
  EXPECT_FALSE(m_printer.IsStored(u"QFormsDatabase")) << "no flush";
}

// The staple record is the control: it shows that suppression is on, so the resolutions get
// through by their own exception.
TEST_F(CapabilityDataModelTest, ResolutionsAreWrittenWhileSuppressedOutsideContextKind2) {
  Populate();
  m_object->StoreRebuiltRecord(MSDeviceCapabilities::SLOT_RESOLUTIONS,
                               std::make_unique<ByteBuffer>(ResolutionsValue().Write(ResolutionsLayout(), 0)));
  m_object->StoreRebuiltRecord(MSDeviceCapabilities::SLOT_STAPLE, std::make_unique<ByteBuffer>(StapleBytes(1)));
  m_object->WriteChangedCapabilityCaches();
  EXPECT_TRUE(m_printer.IsStored(u"QResolutions"));
  EXPECT_FALSE(m_printer.IsStored(u"QStaple"));
}

class ContextKind2Test : public CapabilityDataModelTest {
 protected:
  // Hands 2 to the fixture's constructor in place of its default 1; everything else is set up the
  // same way.
  ContextKind2Test() : CapabilityDataModelTest(2) {}
};

// The same empty resolutions value as in the test before, but in context kind 2 the exception does
// not apply and suppression holds it back.
TEST_F(ContextKind2Test, ResolutionsWaitWhileSuppressedInContextKind2) {
  Populate();
  m_object->StoreRebuiltRecord(MSDeviceCapabilities::SLOT_RESOLUTIONS,
                               std::make_unique<ByteBuffer>(ResolutionsValue().Write(ResolutionsLayout(), 0)));
  m_object->WriteChangedCapabilityCaches();
  EXPECT_FALSE(m_printer.IsStored(u"QResolutions"));
}

// Works without Populate(), on a record read from the store. The delete follows the same policy as
// a write: while suppressed the stored value stays.
TEST_F(CapabilityDataModelTest, ARecordMadeAbsentIsDeletedWhenWritesAreAllowed) {
  // Has to carry the printer's seed, because the validation in the next line checks the content
  // CRC.
  m_printer.Store(u"QStaple", WriteStaple(StapleRecord{0, 1}, CapabilityTestPrinter::ExpectedSeed()).bytes());
  ASSERT_EQ(m_object->ValidateCache(30, 0), S_OK);
  m_object->MakeRecordAbsent(MSDeviceCapabilities::SLOT_STAPLE);
  m_object->WriteChangedCapabilityCaches();
  EXPECT_TRUE(m_printer.IsStored(u"QStaple")) << "suppressed: kept";

  m_object->SetSuppressCapabilityCacheWrites(false);
  // The record is marked absent again after writes are allowed, so the test does not depend on the
  // first mark outlasting the suppressed write-back.
  m_object->MakeRecordAbsent(MSDeviceCapabilities::SLOT_STAPLE);
  m_object->WriteChangedCapabilityCaches();
  EXPECT_FALSE(m_printer.IsStored(u"QStaple"));
  // Both CRCs fall to 0 with the delete, so neither half of the pair still describes the old
  // record.
  EXPECT_EQ(m_object->GetCrcPair(MSDeviceCapabilities::SLOT_STAPLE).dwCurrent, 0u);
  EXPECT_EQ(m_object->GetCrcPair(MSDeviceCapabilities::SLOT_STAPLE).dwStored, 0u);
  EXPECT_EQ(m_object->ValidateCache(30, 0), E_FAIL) << "the old record is not served again";
}

TEST_F(CapabilityDataModelTest, TheIntegrationAddsTheNamedPapersToTheFormsDatabaseOnce) {
  Populate();
  EXPECT_NE(m_object->GetInitializationState() & MSDeviceCapabilities::INIT_NAMED_PAPERS_ADDED, 0u);
  // Opened after Populate(), since it is the integration that adds the papers looked up here.
  const CForms forms(m_printer.Handle(), true);
  for (const PageSize& size : m_model.GetMediaHandler().GetPageSizes(PAGE_SIZE_GROUP_STANDARD)) {
    EXPECT_NE(forms.GetFormW(size.GetDisplayString()), nullptr) << size.GetDisplayString().ToUtf8();
  }
  // Flushed with the bit, the next object of the printer skips the step.
  m_object->FlushCacheSettings();
  // The bit reaches this object through the flags in the store, so the flush has to come before
  // it.
  auto next = m_printer.MakeBoundObject();
  next->IntegrateSourceData(m_model.GetSourceDataIntegratorInterfaces());
  EXPECT_NE(next->GetStoredFormsFlags() & MSDeviceCapabilities::INIT_NAMED_PAPERS_ADDED, 0u);
}

// The bit is set even though the papers could not be added, so the step counts as done. The file
// keeps its bytes, no exception is reported, and the usual 23 registrations show that the
// integration ran to its end.
TEST_F(CapabilityDataModelTest, AFormsDatabaseThatRefusesTheNamedPapersDoesNoHarm) {
  // Must be written before Populate(), which is when the integration turns to the forms database.
  m_printer.Machine().WriteFile("forms/forms.def", "[Forms]\nFormat = 9\n");
  testsupport::ReportRecorder reports;
  Populate();
  EXPECT_NE(m_object->GetInitializationState() & MSDeviceCapabilities::INIT_NAMED_PAPERS_ADDED, 0u);
  EXPECT_EQ(m_printer.Machine().ReadFile("forms/forms.def"), "[Forms]\nFormat = 9\n") << "left alone";
  EXPECT_TRUE(reports.Exceptions().empty());
  EXPECT_EQ(Registrations().size(), 2u + 4u + 17u) << "the integration went on";
}

TEST(CapabilityUpdate, BuildersRunInTheirFixedOrder) {
  using S = MSDeviceCapabilities;
  // The bits are given in another order than the result: 0x8, one of the nine device capability
  // bits, comes first, then 0x800, then 0x10000.
  EXPECT_EQ(S::BuildOrderForMask(0x800 | 0x10000 | 0x8),
            (std::vector<S::RecordSlot>{S::SLOT_DEVCAPS, S::SLOT_RESOLUTIONS, S::SLOT_STAPLE}));
  // The order is not that of the bit values: 0x1000, the lowest bit here, belongs to the dependent
  // files, which are built last.
  EXPECT_EQ(S::BuildOrderForMask(0x20000 | 0x1000 | 0x2000 | 0x4000),
            (std::vector<S::RecordSlot>{S::SLOT_PAPER, S::SLOT_BINS, S::SLOT_MEDIA_READY, S::SLOT_DEPENDENT_FILES}));
  // 0x3891FF is 0x200000 + 0x100000 + 0x80000 + 0x8000 + 0x1000 + 0x1FF. The nine low bits share
  // one record, so the fourteen bits give six builders.
  EXPECT_EQ(S::BuildOrderForMask(0x3891FF).size(), 6u) << "device caps, files, media types, colours, quality, stapling";
  EXPECT_TRUE(S::BuildOrderForMask(0).empty());
}

}  // namespace
