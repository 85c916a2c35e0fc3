// The observers of one data model and the delivery of its notifications.
//
// Delivery is synchronous, on the thread that made the change: each
// observer, in the order of its first registration, receives one bundle of
// the changes it registered for (or the event), with the number of its
// first matching registration. The rules:
//   - an observer may unregister itself, or others, during delivery; an
//     observer that is no longer registered when its turn comes is skipped;
//   - unregistering waits while another thread is inside a callback of that
//     observer (never for the unregistering thread's own callback);
//   - an observer that was destroyed without unregistering is never called:
//     the registry reports a failed assertion and drops its registrations,
//     and in its strict (test) mode ends the process instead.
// The registrations are guarded by the registry's own lock, which is never
// held while an observer runs, so that a later worker thread can deliver
// through the same calls.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "outside/Coldra/ModelIds.h"
#include "outside/Coldra/SettingIdentifier.h"

class IObserver;
class INotification;
class EventNotification;

namespace coldra::detail {

struct ObserverRegistration {
  IObserver* observer = nullptr;
  bool isEvent = false;
  int eventEnum = 0;
  int instanceEnum = 0;
  SettingIdentifier setting;  // without the root feature
  int changeEnum = 0;         // 0: any kind of change
  unsigned int number = 0;

  bool SameAs(const ObserverRegistration& other) const;
};

// Whether a change of one setting concerns a registration for another: one
// path lies inside the other (item indices count only where both give one).
bool SettingsOverlap(const SettingIdentifier& a, const SettingIdentifier& b);

class ObserverRegistry {
 public:
  ObserverRegistry() = default;
  ObserverRegistry(const ObserverRegistry&) = delete;
  ObserverRegistry& operator=(const ObserverRegistry&) = delete;

  // A registration equal to one already made is not added again.
  void Register(const ObserverRegistration& registration);
  // Removes the equal registration (if any), then waits as described above.
  void Unregister(const ObserverRegistration& registration);
  void UnregisterAll(IObserver* observer);
  std::size_t CountRegistrations(const IObserver* observer) const;
  // The observer's registrations, in the order they were made.
  std::vector<ObserverRegistration> RegistrationsOf(const IObserver* observer) const;

  // Delivers setting changes (FeatureChangeNotification objects) and events
  // in their order: consecutive changes go out as one bundle per observer.
  void Deliver(const std::vector<std::shared_ptr<const INotification>>& notifications);

  void SetStrictChecks(bool strict) { m_strict = strict; }

 private:
  struct Entry {
    ObserverRegistration registration;
    bool active = true;
  };
  struct InFlight {
    const IObserver* observer;
    std::thread::id thread;
  };

  void DeliverChanges(const std::vector<std::shared_ptr<const INotification>>& changes);
  void DeliverEvent(const std::shared_ptr<const INotification>& event);
  // Calls the observer if it is still registered (one of the entries is
  // active) and alive; the entries are those that matched.
  void CallObserver(const std::vector<std::shared_ptr<Entry>>& entries, const INotification& notification);
  void ReportDestroyedObserver();
  std::vector<std::shared_ptr<Entry>> Snapshot() const;
  bool InFlightElsewhere(const IObserver* observer) const;

  mutable std::mutex m_lock;
  std::condition_variable m_callbackEnded;
  std::vector<std::shared_ptr<Entry>> m_entries;
  std::vector<InFlight> m_inFlight;
  std::atomic<bool> m_strict{false};
};

}  // namespace coldra::detail
