// The occurrence timer, kept in memory on the injectable clock.
#include <chrono>
#include <map>
#include <mutex>

#include "outside/Brannel/QelvoUtilities.h"
#include "platform/Clock.h"

namespace QelvoUtilities {

namespace {

struct Occurrences {
  std::mutex lock;
  // Readings of SteadyNow by key, meaningful only against other readings of the same clock.
  std::map<CQString, std::chrono::nanoseconds> last;
};

Occurrences& TheOccurrences() {
  static Occurrences occurrences;
  return occurrences;
}

}  // namespace

// The check stores nothing. The caller records the occurrence separately, so two threads can both
// get true before either does.
bool OccurrenceIntervalInSecondsHasExpired(const CQString& key, DWORD seconds) {
  const std::chrono::nanoseconds now = platform::CurrentClock().SteadyNow();
  Occurrences& occurrences = TheOccurrences();
  std::lock_guard guard(occurrences.lock);
  auto it = occurrences.last.find(key);
  if (it == occurrences.last.end()) return true;
  // A key stored at 100 s and asked about with 60 seconds gives false at 159 s and true from 160 s
  // on.
  return now - it->second >= std::chrono::seconds(seconds);
}

void SetLastOccurrenceTimeToNow(const CQString& key) {
  const std::chrono::nanoseconds now = platform::CurrentClock().SteadyNow();
  Occurrences& occurrences = TheOccurrences();
  std::lock_guard guard(occurrences.lock);
  // Adds a new key or overwrites the earlier time.
  occurrences.last[key] = now;
}

void ResetOccurrences() {
  Occurrences& occurrences = TheOccurrences();
  std::lock_guard guard(occurrences.lock);
  occurrences.last.clear();
}

}  // namespace QelvoUtilities
