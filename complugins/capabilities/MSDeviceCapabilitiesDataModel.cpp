// MSDeviceCapabilities in the data model: the DataSource operations, the
// registrations, and the notifications that rebuild records.
#include <algorithm>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "outside/Brannel/OperatingSystem.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Coldra/DataModelObserverInterfaces.h"
#include "outside/Coldra/EventNotification.h"
#include "outside/Coldra/FeatureChangeNotification.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/INotification.h"
#include "outside/Coldra/NotificationBundle.h"
#include "outside/Coldra/OptionFeatureRef.h"
#include "outside/Coldra/SettingIdentifier.h"
#include "outside/Coldra/SettingsServices.h"
#include "outside/Coldra/SourceDataIntegratorInterfaces.h"

using namespace capabilities;

namespace {

// The data model's numbers that the object registers with and compares.
constexpr int INSTANCE_CURRENT = SETTINGS_INSTANCE_CURRENT;            // 23002
constexpr int INSTANCE_CAPABILITIES = SETTINGS_INSTANCE_CAPABILITIES;  // 23004
constexpr int CHANGE_VALUE = FEATURE_CHANGE_VALUE;                     // 22003
constexpr int CHANGE_SUPPORT = FEATURE_CHANGE_SUPPORT;                 // 22007

constexpr int EVENT_TRAYS_CHANGED = 21002;
constexpr int EVENT_TRAY_MEDIA_CHANGED = 21003;
constexpr int EVENT_DEVICE_STATUS = 21038;
constexpr int EVENT_MEDIA_READY = 21041;

constexpr int FEAT_COLLATE = 45;
constexpr int FEAT_INPUT_TRAY_SET = 201;
constexpr int FEAT_STAPLE = 252;
constexpr int FEAT_DEVICE_STATE = 421;
constexpr int VAL_DEVICE_READY = 8200;
constexpr int VAL_DEVICE_IDLE = 8203;

// The update masks of UpdateCurrentSettings.
constexpr DWORD CURRENT_SETTINGS_MASK = 0x3891FF;
// Takes the place of m_uiSettingsUpdateMask once the support of feature 201 has changed;
// RegisterForCurrentSettingsChanges then updates with it.
constexpr DWORD PAPER_AND_RESOLUTIONS_MASK = 0x2800;
constexpr WORD DC_STAPLE = 30;

// A registration of RegisterForCurrentSettingsChanges.
struct SettingRegistration {
  int instance;
  SettingIdentifier setting;
  // Chooses AddIndexedFeatureChangeObserver over AddFeatureChangeObserver for this row.
  bool fIndexed;
};

// A function because the path needs two steps: 855 is pushed onto the identifier after it is
// constructed, which a table row cannot do in place.
SettingIdentifier IndexedTrayState() {
  SettingIdentifier setting(FeatureId(192), 0);
  setting.PushFeature(855);
  return setting;
}

// Features 52, 144 and 252 stand here for both instances, because a current value and a capability
// are reported separately and go to different bit functions below. A new row needs a case for its
// leaf, the last feature of the path, in the matching function: without one a current value
// rebuilds nothing and a capability rebuilds the device caps.
const SettingRegistration kCurrentSettingsRegistrations[] = {
    {INSTANCE_CAPABILITIES, SettingIdentifier(477, 210, 168), false},
    {INSTANCE_CAPABILITIES, SettingIdentifier(210, 193), false},
    {INSTANCE_CAPABILITIES, SettingIdentifier(477, 210, 175), false},
    {INSTANCE_CAPABILITIES, SettingIdentifier(477, 210, 174), false},
    {INSTANCE_CAPABILITIES, SettingIdentifier(45), false},
    {INSTANCE_CAPABILITIES, SettingIdentifier(247), false},
    {INSTANCE_CAPABILITIES, SettingIdentifier(46), false},
    {INSTANCE_CAPABILITIES, SettingIdentifier(94), false},
    {INSTANCE_CAPABILITIES, SettingIdentifier(252), false},
    {INSTANCE_CAPABILITIES, SettingIdentifier(52), false},
    {INSTANCE_CURRENT, SettingIdentifier(52), false},
    {INSTANCE_CAPABILITIES, SettingIdentifier(144), false},
    {INSTANCE_CURRENT, SettingIdentifier(144), false},
    {INSTANCE_CURRENT, SettingIdentifier(252), false},
    {INSTANCE_CURRENT, IndexedTrayState(), true},
    {INSTANCE_CURRENT, SettingIdentifier(926, 271), false},
    {INSTANCE_CAPABILITIES, SettingIdentifier(8), false},
};

// The records that a change of a value (22003) of a leaf feature rebuilds.
DWORD BitsForCurrentValueChange(int leaf) {
  switch (leaf) {
    case 252: return MSDeviceCapabilities::CAPS_STAPLE;
    case 855: return MSDeviceCapabilities::CAPS_BINS;
    case 52: return MSDeviceCapabilities::CAPS_PRINT_QUALITY;
    case 144:
      return MSDeviceCapabilities::CAPS_STAPLING_OPTIONS | MSDeviceCapabilities::CAPS_HOLE_PUNCH_OPTIONS |
             MSDeviceCapabilities::CAPS_BIND_FOLD_OPTIONS;
    case 271: return 0x8;  // the duplex word of the device caps
    // Contributes nothing to the mask, so a bundle made up of such changes ends without an update.
    default: return 0;
  }
}

DWORD BitsForCapabilityValueChange(int leaf) {
  switch (leaf) {
    case 168: return MSDeviceCapabilities::CAPS_PAPER;
    case 94:
    case 8: return MSDeviceCapabilities::CAPS_RESOLUTIONS;
    case 52: return MSDeviceCapabilities::CAPS_PRINT_QUALITY;
    case 144: return MSDeviceCapabilities::CAPS_STAPLING_OPTIONS | MSDeviceCapabilities::CAPS_HOLE_PUNCH_OPTIONS;
    case 193: return MSDeviceCapabilities::CAPS_BINS;
    case 174: return MSDeviceCapabilities::CAPS_MEDIA_COLORS;
    case 175: return MSDeviceCapabilities::CAPS_MEDIA_TYPES;
    case 252: return MSDeviceCapabilities::CAPS_STAPLE;
    // The registered features 45, 247 and 46 have no case of their own and land here.
    default: return MSDeviceCapabilities::CAPS_DEVCAPS;
  }
}

}  // namespace

// Remembers an observer interface once, by address, however many registrations are made with it.
// The list holds raw pointers and does not own or keep alive what they point to.
void MSDeviceCapabilities::NoteRegistration(DataModelObserverInterfaces& observerInterfaces) {
  if (std::find(m_registeredWith.begin(), m_registeredWith.end(), &observerInterfaces) == m_registeredWith.end()) {
    m_registeredWith.push_back(&observerInterfaces);
  }
}

void MSDeviceCapabilities::RegisterForIntegrateSourceDataChanges(DataModelObserverInterfaces& observerInterfaces) {
  NoteRegistration(observerInterfaces);
  // The same two features are the ones ProcessBundle accepts for a change of support; a third
  // would have to be added in both places.
  for (int feature : {FEAT_COLLATE, FEAT_INPUT_TRAY_SET}) {
    observerInterfaces.AddFeatureChangeObserver(*this, SettingsInstanceId(INSTANCE_CAPABILITIES),
                                                SettingIdentifier(feature), FeatureChangeId(CHANGE_SUPPORT),
                                                FEATURE_CHANGE_OBSERVER_NUMBER);
  }
}

// Takes over the integrator and brings caches and forms into step with it. The caches are
// validated once before the forms step and once after it, with a stricter mode the second time.
void MSDeviceCapabilities::IntegrateSourceData(SourceDataIntegratorInterfaces& integrator) {
  m_bMediaReadyCurrent = false;
  m_poSourceDataIntegratorInterfaces = &integrator;
  // No feature services are known until UpdateCurrentSettings; until then the bin builder goes
  // without tray states and ProcessEvent tests for null.
  m_pFeatureServices = nullptr;
  SettingsServices& settingsServices = integrator.GetSettingsServices();

  ValidateCachesForMostCommonCapabilities(VALIDATE_LOAD, true, true);

  bool fFormsPresent = false;
  if (std::unique_ptr<ByteBuffer> stored = GetCache(FormsDatabaseLayout().name, false)) {
    m_uiStoredFormsFlags = static_cast<DWORD>(stored->getAsLongValue());
    // This bit in the stored flags means an earlier run added the named papers, so they are not
    // added again.
    if (m_uiStoredFormsFlags & INIT_NAMED_PAPERS_ADDED) {
      m_uiInitializationState |= INIT_NAMED_PAPERS_ADDED;
      fFormsPresent = true;
    }
  }
  RunDriverLoadedContextStep();
  // Outside the spooler the forms database is the spooler's business: the
  // step counts as done without adding anything.
  if (!m_bReady) {
    m_uiInitializationState |= INIT_NAMED_PAPERS_ADDED;
  } else if (!fFormsPresent) {
    // Reached only when m_bReady is set and the stored flags lack the bit, including when nothing
    // was stored at all.
    AddQelvoNamedPapersToFormsDatabase();
  }

  ValidateCachesForMostCommonCapabilities(VALIDATE_LOAD_VERIFY_AND_KEEP, false, true);
  // Comes last, so that papers added to the forms database above are in place before the data
  // model is filled from it.
  PopulateDataModelWithFormsDatabase(settingsServices);
}

// Updates the records first and then registers for value changes, which reach the object later as
// bundles in ProcessBundle.
void MSDeviceCapabilities::RegisterForCurrentSettingsChanges(DataModelObserverInterfaces& observerInterfaces) {
  // The mask is a member because ProcessBundle can replace it with 0x2800 before this runs.
  UpdateCapabilities(m_uiSettingsUpdateMask);
  NoteRegistration(observerInterfaces);
  for (const SettingRegistration& registration : kCurrentSettingsRegistrations) {
    if (registration.fIndexed) {
      observerInterfaces.AddIndexedFeatureChangeObserver(*this, SettingsInstanceId(registration.instance),
                                                         registration.setting, FeatureChangeId(CHANGE_VALUE),
                                                         FEATURE_CHANGE_OBSERVER_NUMBER);
    } else {
      observerInterfaces.AddFeatureChangeObserver(*this, SettingsInstanceId(registration.instance),
                                                  registration.setting, FeatureChangeId(CHANGE_VALUE),
                                                  FEATURE_CHANGE_OBSERVER_NUMBER);
    }
  }
}

// Takes over the feature services, updates the records that depend on them and registers for the
// four events that ProcessEvent handles.
void MSDeviceCapabilities::UpdateCurrentSettings(FeatureServices& featureServices) {
  // Has to be set before UpdateCapabilities: a bin rebuild reads the tray states through this
  // pointer. The object must outlive its use here, since only the address is kept.
  m_pFeatureServices = &featureServices;
  DWORD mask = CURRENT_SETTINGS_MASK;
  // Adds the staple record when its cache does not validate and feature 252 is not supported
  // either; one of the two is enough to leave the mask alone.
  if (ValidateCache(DC_STAPLE, VALIDATE_LOAD) != S_OK && !IsFeatureSupported(FEAT_STAPLE)) mask |= CAPS_STAPLE;
  UpdateCapabilities(mask);
  NoteRegistration(featureServices);
  for (int event : {EVENT_MEDIA_READY, EVENT_DEVICE_STATUS, EVENT_TRAYS_CHANGED, EVENT_TRAY_MEDIA_CHANGED}) {
    featureServices.AddEventObserver(*this, EventId(event), EVENT_OBSERVER_NUMBER);
  }
}

// --- Notifications

void MSDeviceCapabilities::ProcessNotification(const INotification& notification, unsigned int /*number*/) {
  // Events and bundles are handled; a notification that is neither is dropped without a trace.
  if (const EventNotification* event = notification.AsEventNotification()) {
    ProcessEvent(*event);
  } else if (const NotificationBundle* bundle = notification.AsNotificationBundle()) {
    ProcessBundle(*bundle);
  }
}

// Rebuilds the media-ready record and writes the changed caches back at once.
void MSDeviceCapabilities::RefreshMediaReady() {
  // Cleared before the rebuild and set after it, so if the update throws, the flag stays false and
  // a later event tries again.
  m_bMediaReadyCurrent = false;
  UpdateCapabilities(CAPS_MEDIA_READY);
  m_bMediaReadyCurrent = true;
  WriteChangedCapabilityCaches();
}

void MSDeviceCapabilities::ProcessEvent(const EventNotification& event) {
  // A refresh ends in a write-back, so the event is dropped when the user's registry hive may not
  // be written. The flag stays as it was, and a later event can still refresh.
  if (!OperatingSystem::IsOkToWriteToHkcu()) return;
  switch (event.GetEventId().GetEventEnum()) {
    case EVENT_MEDIA_READY:
      // This event refreshes even when the record counts as current, because it reports the media
      // themselves.
      RefreshMediaReady();
      if (m_pFeatureServices != nullptr) {
        // The status event serves only to get a first refresh, which has now taken place, so its
        // observer is no longer needed.
        m_pFeatureServices->RemoveEventObserver(*this, EventId(EVENT_DEVICE_STATUS), EVENT_OBSERVER_NUMBER);
      }
      return;
    case EVENT_DEVICE_STATUS: {
      if (m_pFeatureServices == nullptr || m_bMediaReadyCurrent) return;
      const int state = m_pFeatureServices->GetOptionFeatureRef(SettingIdentifier(FEAT_DEVICE_STATE))
                            .GetValue()
                            .GetValueEnum();
      // In any other state the event is passed over and the observer stays, so a later status
      // change gets another chance.
      if (state != VAL_DEVICE_IDLE && state != VAL_DEVICE_READY) return;
      if (!m_bMediaReadyCurrent) RefreshMediaReady();
      return;
    }
    default:
      // The two tray events end here and refresh only while the record is not current.
      if (!m_bMediaReadyCurrent) RefreshMediaReady();
      return;
  }
}

// Collects the records touched by the whole bundle in one mask and rebuilds once at the end.
// Changes of features 94 and 8 in one bundle, for example, set the same resolution bits and cost
// one update.
void MSDeviceCapabilities::ProcessBundle(const NotificationBundle& bundle) {
  DWORD mask = 0;
  NotificationBundleIterator it = bundle.GetIterator();
  while (it.MoreNotifications()) {
    const INotification* pItem = it.GetNext();
    const FeatureChangeNotification* pNotification = pItem != nullptr ? pItem->AsFeatureChangeNotification() : nullptr;
    // The assertion also yields the tested value, so an item that is no feature change is reported
    // and skipped while the rest of the bundle is still handled.
    if (!Q_ASSERT((pNotification))) continue;
    const int instance = pNotification->GetSettingsInstanceId().GetSettingsEnum();
    const int change = pNotification->GetFeatureChangeId().GetFeatureChangeEnum();
    const int leaf = pNotification->GetSettingIdWithContext().GetLeafFeatureEnum();
    if (instance == INSTANCE_CURRENT && change == CHANGE_VALUE) {
      mask |= BitsForCurrentValueChange(leaf);
    } else if (instance == INSTANCE_CAPABILITIES && change == CHANGE_SUPPORT) {
      if (leaf != FEAT_COLLATE && leaf != FEAT_INPUT_TRAY_SET) continue;
      // The integrator is known only after IntegrateSourceData; without it the support cannot be
      // asked for and the item is skipped.
      if (!Q_VERIFY(0 != m_poSourceDataIntegratorInterfaces)) continue;
      const bool fSupported =
          m_poSourceDataIntegratorInterfaces->GetSettingsServices().IsSettingSupported(SettingIdentifier(leaf), true,
                                                                                       true);
      if (leaf == FEAT_COLLATE) {
        // Compares with the support last seen, so a notification that brings no real change does
        // not trigger a rebuild.
        if (fSupported != m_bFeature45Supported) {
          m_bFeature45Supported = fSupported;
          mask |= CAPS_DEVCAPS;
        }
      } else if (fSupported != m_bFeature201Supported) {
        m_bFeature201Supported = fSupported;
        mask |= CAPS_BINS;
        // Applies to the next RegisterForCurrentSettingsChanges; the update at the end of this
        // method uses the local mask.
        m_uiSettingsUpdateMask = PAPER_AND_RESOLUTIONS_MASK;
      }
    } else if (instance == INSTANCE_CAPABILITIES && change == CHANGE_VALUE) {
      mask |= BitsForCapabilityValueChange(leaf);
    }
  }
  // Returns before the write-back too, so a bundle without relevant changes writes nothing.
  if (mask == 0) return;
  UpdateCapabilities(mask);
  // Three records go out at once; the others wait for the next write-back.
  const bool fWritesAllowed = AreCacheWritesAllowed();
  for (RecordSlot slot : {SLOT_DEVCAPS, SLOT_STAPLE, SLOT_BINS}) WriteChangedRecord(slot, fWritesAllowed);
}
