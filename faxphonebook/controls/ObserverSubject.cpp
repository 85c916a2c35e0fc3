#include <atomic>

#include "faxphonebook/controls/Observer.h"

namespace {

std::atomic<UINT> g_lastSubjectId{0};

}  // namespace

ObserverSubject::ObserverSubject() : m_uiSubjectId(g_lastSubjectId.fetch_add(1, std::memory_order_seq_cst) + 1) {}

void ObserverSubject::RegisterObserver(Observer* observer) { m_vecObservers.push_back(observer); }

void ObserverSubject::NotifyObservers() {
  // An observer told may register further ones; those are told next time.
  std::vector<Observer*> observers = m_vecObservers;
  for (Observer* observer : observers) {
    if (observer != nullptr) observer->Update(static_cast<int>(m_uiSubjectId));
  }
}
