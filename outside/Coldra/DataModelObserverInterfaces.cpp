/*
 * Turns each register or unregister call into an ObserverRegistration record and hands it to the
 * model's observer registry, keeping no registrations of its own. Registering and unregistering
 * build their records with the same helper, so equal arguments describe the same registration.
 * Apart from that, each object enters its address in a set shared by the whole process when it is
 * made and takes it out when it is destroyed, which is what IsAlive looks up.
 */
#include "outside/Coldra/DataModelObserverInterfaces.h"

#include <mutex>
#include <set>

#include "outside/Coldra/detail/ModelState.h"

using coldra::detail::ObserverRegistration;

namespace {

// The root is stripped so that a setting given with or without it makes the same record. The
// observer is held by address, so it has to be unregistered before it is destroyed. A changeEnum
// of 0 stands for any kind of change.
ObserverRegistration ForSetting(IObserver& observer, SettingsInstanceId instance, const SettingIdentifier& setting,
                                int changeEnum, unsigned int number) {
  ObserverRegistration registration;
  registration.observer = &observer;
  registration.instanceEnum = instance.GetSettingsEnum();
  registration.setting = setting.WithoutRoot();
  registration.changeEnum = changeEnum;
  registration.number = number;
  return registration;
}

// isEvent marks the record as an event's; the setting, instance and change keep their defaults.
ObserverRegistration ForEvent(IObserver& observer, EventId event, unsigned int number) {
  ObserverRegistration registration;
  registration.observer = &observer;
  registration.isEvent = true;
  registration.eventEnum = event.GetEventEnum();
  registration.number = number;
  return registration;
}

// The observer-interface objects alive in the process.
struct LiveObjects {
  // Models can be made, destroyed and asked about on different threads, so each access to objects
  // holds this lock.
  std::mutex lock;
  // The addresses are only compared and never followed, so the pointer of a destroyed object can
  // be looked up.
  std::set<const DataModelObserverInterfaces*> objects;
};

LiveObjects& TheLiveObjects() {
  // Made on first use, which also serves objects constructed before main begins.
  static LiveObjects* live = new LiveObjects;  // never destroyed: models may end during exit
  return *live;
}

}  // namespace

DataModelObserverInterfaces::DataModelObserverInterfaces(coldra::detail::ModelState* pModel) : m_pModel(pModel) {
  LiveObjects& live = TheLiveObjects();
  std::lock_guard guard(live.lock);
  live.objects.insert(this);
}

// As a base destructor this runs after that of a derived class, so IsAlive still answers true
// while the derived part is being destroyed.
DataModelObserverInterfaces::~DataModelObserverInterfaces() {
  LiveObjects& live = TheLiveObjects();
  std::lock_guard guard(live.lock);
  live.objects.erase(this);
}

// Null answers false, since only addresses of constructed objects are entered. The lock is
// released on return, so the answer holds for the moment of the call; the caller has to see to it
// that the model is not destroyed between asking and using it.
bool DataModelObserverInterfaces::IsAlive(const DataModelObserverInterfaces* pObserverInterfaces) {
  LiveObjects& live = TheLiveObjects();
  std::lock_guard guard(live.lock);
  return live.objects.contains(pObserverInterfaces);
}

void DataModelObserverInterfaces::RegisterObserver(IObserver& observer, SettingsInstanceId instance,
                                                   const SettingIdentifier& setting, FeatureChangeId change,
                                                   unsigned int number) {
  m_pModel->Observers().Register(ForSetting(observer, instance, setting, change.GetFeatureChangeEnum(), number));
}

void DataModelObserverInterfaces::RegisterObserver(IObserver& observer, SettingsInstanceId instance,
                                                   const SettingIdentifier& setting, unsigned int number) {
  m_pModel->Observers().Register(ForSetting(observer, instance, setting, 0, number));
}

void DataModelObserverInterfaces::RegisterObserver(IObserver& observer, EventId event, unsigned int number) {
  m_pModel->Observers().Register(ForEvent(observer, event, number));
}

// Pass the same instance, setting, change and number as at registration, so that the record built
// here equals the one to be removed.
void DataModelObserverInterfaces::UnregisterObserver(IObserver& observer, SettingsInstanceId instance,
                                                     const SettingIdentifier& setting, FeatureChangeId change,
                                                     unsigned int number) {
  m_pModel->Observers().Unregister(ForSetting(observer, instance, setting, change.GetFeatureChangeEnum(), number));
}

// Counterpart of the overload without a change: its record carries 0 as well.
void DataModelObserverInterfaces::UnregisterObserver(IObserver& observer, SettingsInstanceId instance,
                                                     const SettingIdentifier& setting, unsigned int number) {
  m_pModel->Observers().Unregister(ForSetting(observer, instance, setting, 0, number));
}

void DataModelObserverInterfaces::UnregisterObserver(IObserver& observer, EventId event, unsigned int number) {
  m_pModel->Observers().Unregister(ForEvent(observer, event, number));
}

// Goes by the observer's address alone, so the caller need not remember what it registered for.
void DataModelObserverInterfaces::UnregisterObserver(IObserver& observer) {
  m_pModel->Observers().UnregisterAll(&observer);
}

// Forwards to RegisterObserver, so UnregisterObserver with the same arguments takes the
// registration back.
void DataModelObserverInterfaces::AddFeatureChangeObserver(IObserver& observer, SettingsInstanceId instance,
                                                           const SettingIdentifier& setting, FeatureChangeId change,
                                                           unsigned int number) {
  RegisterObserver(observer, instance, setting, change, number);
}

// Does the same as AddFeatureChangeObserver: an item index counts because the setting carries it,
// not because of the method chosen.
void DataModelObserverInterfaces::AddIndexedFeatureChangeObserver(IObserver& observer, SettingsInstanceId instance,
                                                                  const SettingIdentifier& setting,
                                                                  FeatureChangeId change, unsigned int number) {
  RegisterObserver(observer, instance, setting, change, number);
}

void DataModelObserverInterfaces::AddEventObserver(IObserver& observer, EventId event, unsigned int number) {
  RegisterObserver(observer, event, number);
}

void DataModelObserverInterfaces::RemoveEventObserver(IObserver& observer, EventId event, unsigned int number) {
  UnregisterObserver(observer, event, number);
}

unsigned int DataModelObserverInterfaces::GetRegistrationCount(const IObserver& observer) const {
  return static_cast<unsigned int>(m_pModel->Observers().CountRegistrations(&observer));
}

// The list is a copy, so later registering or unregistering does not change it.
std::vector<ObserverRegistrationInfo> DataModelObserverInterfaces::GetRegistrations(const IObserver& observer) const {
  std::vector<ObserverRegistrationInfo> list;
  for (const ObserverRegistration& registration : m_pModel->Observers().RegistrationsOf(&observer)) {
    // The values are matched to the fields of ObserverRegistrationInfo by position. eventEnum and
    // instanceEnum are both int, so swapping them would still compile.
    list.push_back(ObserverRegistrationInfo{registration.isEvent, registration.eventEnum, registration.instanceEnum,
                                            registration.setting, registration.changeEnum, registration.number});
  }
  return list;
}
