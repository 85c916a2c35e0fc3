// The observer pattern behind the list controls' reports: a subject tells
// its observers, in the order they registered, that something happened; the
// observer then asks the subject what it was.
#pragma once

#include <vector>

#include "platform/WinTypes.h"

class Observer {
 public:
  virtual ~Observer() = default;
  virtual void Update(int subjectId) = 0;
};

class ObserverSubject {
 public:
  // Each subject takes the next number of a process-wide counter; the first
  // subject of a process is number 1.
  ObserverSubject();
  virtual ~ObserverSubject() = default;
  ObserverSubject(const ObserverSubject&) = delete;
  ObserverSubject& operator=(const ObserverSubject&) = delete;

  // Observers are not owned. An observer unregisters before it or the
  // subject goes; one unregistered during a notification is not told.
  void RegisterObserver(Observer* observer);
  void UnregisterObserver(Observer* observer);
  UINT GetSubjectId() const { return m_uiSubjectId; }

 protected:
  void NotifyObservers();

 private:
  std::vector<Observer*> m_vecObservers;
  UINT m_uiSubjectId;
};
