/*
 * Keeps the registrations of a model's observers and calls the observers with the changes and
 * events that concern them. A delivery works on a snapshot of shared entries and takes the lock
 * again just before each callback to see whether a matched entry is still active. That check also
 * records the call as in flight, and the unregistering calls wait on that record until other
 * threads have left the observer. Because the lock is free during callbacks, an observer can
 * register, unregister or cause further deliveries from inside one.
 */
#include "outside/Coldra/detail/ObserverRegistry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "outside/Brannel/IObserver.h"
#include "outside/Brannel/ObserverLifetimes.h"
#include "outside/Brannel/QelvoException.h"
#include "outside/Coldra/EventNotification.h"
#include "outside/Coldra/FeatureChangeNotification.h"
#include "outside/Coldra/NotificationBundle.h"
#include "outside/Coldra/detail/ModelReports.h"

namespace coldra::detail {

// The number takes part in the comparison: the same observer and setting with another number is a
// separate registration, and unregistering must give the number used to register.
bool ObserverRegistration::SameAs(const ObserverRegistration& other) const {
  return observer == other.observer && isEvent == other.isEvent && eventEnum == other.eventEnum &&
         instanceEnum == other.instanceEnum && setting == other.setting && changeEnum == other.changeEnum &&
         number == other.number;
}

// Only the shared leading part of the two paths is compared, so a registration for a collection
// matches a change inside it and the reverse. An empty path overlaps every setting. Index 2
// against 3 fails, but 2 against no index passes.
bool SettingsOverlap(const SettingIdentifier& a, const SettingIdentifier& b) {
  const int depth = std::min(a.GetDepth(), b.GetDepth());
  for (int i = 0; i < depth; ++i) {
    if (a.GetFeatureEnum(i) != b.GetFeatureEnum(i)) return false;
    const int indexA = a.GetItemIndex(i);
    const int indexB = b.GetItemIndex(i);
    if (indexA != SettingIdentifier::NO_INDEX && indexB != SettingIdentifier::NO_INDEX && indexA != indexB)
      return false;
  }
  return true;
}

namespace {

bool Matches(const ObserverRegistration& registration, const FeatureChangeNotification& change) {
  if (registration.isEvent) return false;
  if (registration.instanceEnum != change.GetSettingsInstanceId().GetSettingsEnum()) return false;
  if (registration.changeEnum != 0 && registration.changeEnum != change.GetFeatureChangeId().GetFeatureChangeEnum())
    return false;
  // Registrations hold paths without the root feature, so the root is taken off the change's path
  // before comparing.
  return SettingsOverlap(registration.setting, change.GetSettingIdWithContext().WithoutRoot());
}

}  // namespace

void ObserverRegistry::Register(const ObserverRegistration& registration) {
  std::lock_guard guard(m_lock);
  for (const auto& entry : m_entries)
    if (entry->active && entry->registration.SameAs(registration)) return;
  auto entry = std::make_shared<Entry>();
  entry->registration = registration;
  m_entries.push_back(std::move(entry));
}

void ObserverRegistry::Unregister(const ObserverRegistration& registration) {
  std::unique_lock guard(m_lock);
  // Clearing the active flag matters as much as erasing: a delivery under way holds the same entry
  // in its snapshot and learns of the removal only through the flag.
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    if ((*it)->active && (*it)->registration.SameAs(registration)) {
      (*it)->active = false;
      m_entries.erase(it);
      break;
    }
  }
  // The wait covers any callback of this observer, even one for a different registration or when
  // nothing was removed. It releases m_lock while waiting. A caller holding another lock that the
  // callback needs would deadlock here.
  m_callbackEnded.wait(guard, [&] { return !InFlightElsewhere(registration.observer); });
}

void ObserverRegistry::UnregisterAll(IObserver* observer) {
  std::unique_lock guard(m_lock);
  // All flags are cleared before the entries leave the list, since running deliveries may still
  // hold them.
  for (auto& entry : m_entries)
    if (entry->registration.observer == observer) entry->active = false;
  std::erase_if(m_entries, [&](const auto& entry) { return entry->registration.observer == observer; });
  m_callbackEnded.wait(guard, [&] { return !InFlightElsewhere(observer); });
}

std::size_t ObserverRegistry::CountRegistrations(const IObserver* observer) const {
  std::lock_guard guard(m_lock);
  return static_cast<std::size_t>(std::count_if(m_entries.begin(), m_entries.end(), [&](const auto& entry) {
    return entry->active && entry->registration.observer == observer;
  }));
}

std::vector<ObserverRegistration> ObserverRegistry::RegistrationsOf(const IObserver* observer) const {
  std::lock_guard guard(m_lock);
  std::vector<ObserverRegistration> list;
  for (const auto& entry : m_entries) {
    if (entry->active && entry->registration.observer == observer) list.push_back(entry->registration);
  }
  return list;
}

// The caller must hold m_lock. Calls on the current thread are left out, because an observer
// unregistering from its own callback would otherwise wait for itself forever.
bool ObserverRegistry::InFlightElsewhere(const IObserver* observer) const {
  const std::thread::id self = std::this_thread::get_id();
  return std::any_of(m_inFlight.begin(), m_inFlight.end(),
                     [&](const InFlight& call) { return call.observer == observer && call.thread != self; });
}

// The pointers are copied, not the entries, so the active flag stays shared. A registration is not
// modified once its entry is in the list, so deliveries read it without the lock; the flag is read
// only under it.
std::vector<std::shared_ptr<ObserverRegistry::Entry>> ObserverRegistry::Snapshot() const {
  std::lock_guard guard(m_lock);
  return m_entries;
}

void ObserverRegistry::Deliver(const std::vector<std::shared_ptr<const INotification>>& notifications) {
  std::vector<std::shared_ptr<const INotification>> changes;
  for (const auto& notification : notifications) {
    if (notification->AsFeatureChangeNotification() != nullptr) {
      changes.push_back(notification);
      continue;
    }
    // Collected changes go out before anything that is not a change, to keep the posted order. Two
    // changes, an event and another change become a bundle of two, the event, then a bundle of
    // one.
    if (!changes.empty()) {
      DeliverChanges(changes);
      changes.clear();
    }
    if (notification->AsEventNotification() != nullptr) DeliverEvent(notification);
  }
  if (!changes.empty()) DeliverChanges(changes);
}

void ObserverRegistry::DeliverChanges(const std::vector<std::shared_ptr<const INotification>>& changes) {
  // One snapshot serves this whole run of changes, so an observer registered during it is first
  // considered for the next run or event.
  const std::vector<std::shared_ptr<Entry>> entries = Snapshot();
  // Observers in the order of their first registration.
  std::vector<IObserver*> observers;
  for (const auto& entry : entries)
    if (std::find(observers.begin(), observers.end(), entry->registration.observer) == observers.end())
      observers.push_back(entry->registration.observer);

  for (IObserver* observer : observers) {
    std::vector<std::shared_ptr<Entry>> matched;
    NotificationBundle bundle;
    for (const auto& change : changes) {
      bool matches = false;
      for (const auto& entry : entries) {
        if (entry->registration.observer != observer) continue;
        if (Matches(entry->registration, *change->AsFeatureChangeNotification())) {
          // Entries are collected in the order the changes hit them. If registration 1 is for B
          // and registration 2 for A, the changes A, B give the order 2, 1, and the observer is
          // called with number 2 while that entry is active.
          if (std::find(matched.begin(), matched.end(), entry) == matched.end()) matched.push_back(entry);
          matches = true;
        }
      }
      // A change enters the bundle once, however many registrations of the observer match it.
      if (matches) bundle.Add(change);
    }
    if (bundle.GetCount() != 0) CallObserver(matched, bundle);
  }
}

void ObserverRegistry::DeliverEvent(const std::shared_ptr<const INotification>& event) {
  const int eventEnum = event->AsEventNotification()->GetEventId().GetEventEnum();
  const std::vector<std::shared_ptr<Entry>> entries = Snapshot();
  std::vector<IObserver*> called;
  for (const auto& entry : entries) {
    const ObserverRegistration& registration = entry->registration;
    if (!registration.isEvent || registration.eventEnum != eventEnum) continue;
    // An observer with several registrations for the event is called once.
    if (std::find(called.begin(), called.end(), registration.observer) != called.end()) continue;
    called.push_back(registration.observer);
    std::vector<std::shared_ptr<Entry>> matched;
    // All its matching entries are passed on, so that if the first has been unregistered
    // meanwhile, the call still goes out with the number of the next active one.
    for (const auto& other : entries)
      if (other->registration.observer == registration.observer && other->registration.isEvent &&
          other->registration.eventEnum == eventEnum)
        matched.push_back(other);
    CallObserver(matched, *event);
  }
}

void ObserverRegistry::ReportDestroyedObserver() {
  if (m_strict) {
    std::fprintf(stderr,
                 "Coldra: a notification would reach an observer that was destroyed without unregistering.\n");
    std::fflush(stderr);
    std::abort();
  }
  COLDRA_REPORT_ASSERTION("ObserverRegistry::Deliver", "ObserverLifetimes::IsAlive(observer)",
                          CQString(u"A notification would reach an observer that was destroyed without "
                                   u"unregistering; its registrations are dropped."));
}

// The entries must not be empty and must all belong to one observer, as the first one supplies the
// pointer.
void ObserverRegistry::CallObserver(const std::vector<std::shared_ptr<Entry>>& entries,
                                    const INotification& notification) {
  IObserver* observer = entries.front()->registration.observer;
  unsigned int number = 0;
  bool alive = true;
  {
    // Checked and marked in flight under one lock, so that an Unregister
    // that returns has either stopped this call or waits for it.
    std::lock_guard guard(m_lock);
    const auto active = std::find_if(entries.begin(), entries.end(), [](const auto& entry) { return entry->active; });
    if (active == entries.end()) return;
    number = (*active)->registration.number;
    alive = ObserverLifetimes::IsAlive(observer);
    if (alive) {
      m_inFlight.push_back(InFlight{observer, std::this_thread::get_id()});
    } else {
      // Every registration of the destroyed observer is dropped, not just the matched ones, and
      // the flags stop other snapshots from calling it.
      for (auto& entry : m_entries)
        if (entry->registration.observer == observer) entry->active = false;
      std::erase_if(m_entries, [&](const auto& entry) { return entry->registration.observer == observer; });
    }
  }
  // The report is made after the lock is released.
  if (!alive) {
    ReportDestroyedObserver();
    return;
  }
  // Exceptions end here so that the remaining observers are still notified and the in-flight mark
  // below is removed; a mark left behind would keep unregistering threads waiting forever.
  try {
    observer->ProcessNotification(notification, number);
  } catch (const std::exception& exception) {
    QelvoException::DisplayExceptionMessage(nullptr, exception, __FILE__, __LINE__, "ObserverRegistry::CallObserver",
                                            CQString(u"An observer raised an exception while it was notified."));
  } catch (...) {
    QelvoException::DisplayUnknownExceptionMessage(nullptr, __FILE__, __LINE__, "ObserverRegistry::CallObserver",
                                                   CQString(u"An observer raised an exception while it was notified."));
  }
  {
    std::lock_guard guard(m_lock);
    const std::thread::id self = std::this_thread::get_id();
    // One mark is removed per call. If a callback led to a nested call of the same observer on
    // this thread, the outer call's mark remains.
    auto it = std::find_if(m_inFlight.begin(), m_inFlight.end(),
                           [&](const InFlight& call) { return call.observer == observer && call.thread == self; });
    if (it != m_inFlight.end()) m_inFlight.erase(it);
  }
  // All waiters are woken because they may be waiting for different observers; each checks its own
  // condition again.
  m_callbackEnded.notify_all();
}

}  // namespace coldra::detail
