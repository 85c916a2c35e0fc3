// DataModelObserverInterfaces: registering observers with a data model.
//
// Observers register for changes of a setting in one settings instance
// (optionally of one kind of change), or for an event, with a number that
// comes back to them with each notification. A registration for a setting
// also hears of changes inside it and of changes of the collections around
// it; an item index in the setting limits it to that item. Registering the
// same thing twice keeps one registration. See ObserverRegistry for how
// notifications are delivered.
#pragma once

#include <vector>

#include "outside/Coldra/ColdraApi.h"
#include "outside/Coldra/ModelIds.h"
#include "outside/Coldra/SettingIdentifier.h"

class IObserver;

namespace coldra::detail {
class ModelState;
}

// One registration as the model holds it (GetRegistrations).
struct ObserverRegistrationInfo {
  bool isEvent = false;
  int eventEnum = 0;
  int instanceEnum = 0;
  SettingIdentifier setting;  // without the root feature
  int changeEnum = 0;         // 0: any kind of change
  unsigned int number = 0;
};

class COLDRA_API DataModelObserverInterfaces {
 public:
  explicit DataModelObserverInterfaces(coldra::detail::ModelState* pModel);
  ~DataModelObserverInterfaces();
  DataModelObserverInterfaces(const DataModelObserverInterfaces&) = delete;
  DataModelObserverInterfaces& operator=(const DataModelObserverInterfaces&) = delete;

  void RegisterObserver(IObserver& observer, SettingsInstanceId instance, const SettingIdentifier& setting,
                        FeatureChangeId change, unsigned int number);
  // Any kind of change of the setting.
  void RegisterObserver(IObserver& observer, SettingsInstanceId instance, const SettingIdentifier& setting,
                        unsigned int number);
  void RegisterObserver(IObserver& observer, EventId event, unsigned int number);
  void UnregisterObserver(IObserver& observer, SettingsInstanceId instance, const SettingIdentifier& setting,
                          FeatureChangeId change, unsigned int number);
  void UnregisterObserver(IObserver& observer, SettingsInstanceId instance, const SettingIdentifier& setting,
                          unsigned int number);
  void UnregisterObserver(IObserver& observer, EventId event, unsigned int number);
  // Every registration of the observer.
  void UnregisterObserver(IObserver& observer);

  // The same registrations under the names the capability code uses; the
  // indexed form takes a setting whose item indices count.
  void AddFeatureChangeObserver(IObserver& observer, SettingsInstanceId instance, const SettingIdentifier& setting,
                                FeatureChangeId change, unsigned int number);
  void AddIndexedFeatureChangeObserver(IObserver& observer, SettingsInstanceId instance,
                                       const SettingIdentifier& setting, FeatureChangeId change, unsigned int number);
  void AddEventObserver(IObserver& observer, EventId event, unsigned int number);
  void RemoveEventObserver(IObserver& observer, EventId event, unsigned int number);

  // How many registrations the observer has.
  unsigned int GetRegistrationCount(const IObserver& observer) const;
  // The observer's registrations, in the order they were made.
  std::vector<ObserverRegistrationInfo> GetRegistrations(const IObserver& observer) const;

  // Whether the object is still alive: an observer that outlives the data
  // model it registered with asks before it removes its registrations.
  // Construction and destruction of these objects are recorded for the
  // whole process.
  static bool IsAlive(const DataModelObserverInterfaces* pObserverInterfaces);

 protected:
  coldra::detail::ModelState* m_pModel;
};
