// IObserver: the base through which a component receives a data model's
// notifications (changes of settings, events).
//
// The data model calls ProcessNotification with the notification (a bundle
// of setting changes or an event) and the number that the registration was
// made with. Every other operation has a body here. The class is abstract
// and defined wholly here; its virtual operations keep this slot order:
// destructor, GetObserverId, ProcessNotification,
// GetObserverClassNameHeirarchy, GetDumpDisplayString, Dump.
//
// Construction and destruction are recorded (ObserverLifetimes), so a data
// model never calls an observer that no longer exists. An observer must
// still unregister before it ends: a data model in its checking mode stops
// the process when a notification would reach a destroyed observer.
#pragma once

#include "outside/Brannel/CQString.h"
#include "outside/Brannel/ObserverLifetimes.h"
#include "platform/WinTypes.h"

class INotification;  // outside/Coldra

class IObserver {
 public:
  IObserver() { ObserverLifetimes::RecordConstructed(this); }
  IObserver(const IObserver&) { ObserverLifetimes::RecordConstructed(this); }
  IObserver& operator=(const IObserver&) { return *this; }
  virtual ~IObserver() { ObserverLifetimes::RecordDestroyed(this); }

  // An id that tells observers apart: the object's address.
  virtual ULONG_PTR GetObserverId() const { return reinterpret_cast<ULONG_PTR>(this); }
  virtual void ProcessNotification(const INotification& notification, unsigned int number) = 0;
  virtual CQString GetObserverClassNameHeirarchy() const { return CQString(u"IObserver"); }
  virtual CQString GetDumpDisplayString() const { return GetObserverClassNameHeirarchy(); }
  virtual void Dump() {}
};
