#include "outside/Brannel/ObserverLifetimes.h"

#include <mutex>
#include <unordered_set>

namespace {

struct LiveObservers {
  std::mutex lock;
  std::unordered_set<const IObserver*> live;
};

LiveObservers& Live() {
  // Never destroyed: observers with static storage may end after it would.
  static LiveObservers* observers = new LiveObservers();
  return *observers;
}

}  // namespace

void ObserverLifetimes::RecordConstructed(const IObserver* observer) noexcept {
  LiveObservers& observers = Live();
  std::lock_guard guard(observers.lock);
  try {
    observers.live.insert(observer);
  } catch (...) {
    // Out of memory: the observer is then taken for destroyed, which only
    // stops notifications to it.
  }
}

void ObserverLifetimes::RecordDestroyed(const IObserver* observer) noexcept {
  LiveObservers& observers = Live();
  std::lock_guard guard(observers.lock);
  observers.live.erase(observer);
}

bool ObserverLifetimes::IsAlive(const IObserver* observer) noexcept {
  LiveObservers& observers = Live();
  std::lock_guard guard(observers.lock);
  return observers.live.count(observer) != 0;
}
