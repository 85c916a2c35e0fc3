// ObserverLifetimes: the process-wide record of which observers (IObserver)
// exist. IObserver's constructor and destructor keep it, so that a data
// model can tell, before it calls an observer, whether the object is still
// alive, instead of calling into a destroyed one.
#pragma once

class IObserver;

class ObserverLifetimes {
 public:
  static void RecordConstructed(const IObserver* observer) noexcept;
  static void RecordDestroyed(const IObserver* observer) noexcept;
  static bool IsAlive(const IObserver* observer) noexcept;
};
