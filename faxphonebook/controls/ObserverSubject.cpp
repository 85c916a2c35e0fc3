#include <algorithm>
#include <atomic>

#include "faxphonebook/controls/Observer.h"

namespace {

std::atomic<UINT> g_lastSubjectId{0};

}  // namespace

ObserverSubject::ObserverSubject() : m_uiSubjectId(g_lastSubjectId.fetch_add(1, std::memory_order_seq_cst) + 1) {}

void ObserverSubject::RegisterObserver(Observer* observer) { m_vecObservers.push_back(observer); }

void ObserverSubject::UnregisterObserver(Observer* observer) { std::erase(m_vecObservers, observer); }

void ObserverSubject::NotifyObservers() {
  // An observer told may register further ones; those are told next time.
  // One that unregisters (or is unregistered) meanwhile is not told.
  std::vector<Observer*> observers = m_vecObservers;
  for (Observer* observer : observers) {
    if (observer == nullptr ||
        std::find(m_vecObservers.begin(), m_vecObservers.end(), observer) == m_vecObservers.end()) {
      continue;
    }
    observer->Update(static_cast<int>(m_uiSubjectId));
  }
}
