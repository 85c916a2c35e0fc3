// INotification: what a data model hands to its observers' ProcessNotification.
//
// A notification is an event (EventNotification), one change of a setting
// (FeatureChangeNotification) or a bundle of such changes
// (NotificationBundle), delivered in the order they happened. Observers tell
// them apart with the As... operations, which answer null for another kind;
// no run-time type test is needed.
#pragma once

#include "outside/Coldra/ColdraApi.h"

class EventNotification;
class FeatureChangeNotification;
class NotificationBundle;

class COLDRA_API INotification {
 public:
  INotification(const INotification&) = delete;
  INotification& operator=(const INotification&) = delete;
  virtual ~INotification();

  virtual const EventNotification* AsEventNotification() const;
  virtual const FeatureChangeNotification* AsFeatureChangeNotification() const;
  virtual const NotificationBundle* AsNotificationBundle() const;

 protected:
  INotification();
};
