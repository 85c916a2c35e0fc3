/*
 * Keeps the process's feature and value names in maps that run both ways, from number to texts and
 * from name to number, behind one mutex. Loading code fills the maps through the Register calls,
 * and the lookups return copies, so no reference into the maps leaves the lock. The first entry
 * for a key stays in each map. Values made at run time draw their numbers from a counter that
 * every value registration pushes past its own number, so registered and generated numbers do not
 * collide.
 */
#include "outside/Coldra/detail/NameRegistry.h"

#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "outside/Coldra/ColdraNumbers.h"
#include "platform/ProcessLifetime.h"

namespace coldra::detail {

namespace {
struct Names {
  std::u16string name;
  std::u16string display;
};
}  // namespace

struct NameRegistry::Impl {
  mutable std::mutex lock;
  std::map<int, Names> features;
  std::map<int, Names> values;
  // The first number to claim a name keeps it here. A second number registered under the same name
  // is still found by number, but not by that name.
  std::map<std::u16string, int> featuresByName;
  std::map<std::u16string, int> valuesByName;
  std::set<std::pair<int, int>> featureValues;  // {feature, value}
  int nextDynamic = VAL_FIRST_DYNAMIC_ENUM_VALUE;

  // The caller must hold the lock, which is not recursive; this is why DynamicValue calls this
  // helper and not RegisterValue.
  void AddValue(int value, const std::u16string& name, const std::u16string& display) {
    auto [it, added] = values.emplace(value, Names{name, display});
    // A later registration can supply a display text that was missing, but it does not replace one
    // already present, nor the name.
    if (!added && it->second.display.empty()) it->second.display = display;
    // A second name for a known value still becomes an alias: after 20 is registered as A and then
    // as B, both names lead to 20, while ValueName gives A. Empty names stay out, so unnamed
    // values cannot be found by name.
    if (!name.empty()) valuesByName.emplace(name, value);
    // Registering 11400 while the counter is at 11349 moves it to 11401, and the numbers between
    // are not handed out.
    if (value >= nextDynamic) nextDynamic = value + 1;
  }
};

// The language runs the initialiser of a local static once, even when several threads make the
// first call together.
NameRegistry& NameRegistry::Instance() {
  // Never destroyed: models and values may be used until the process ends.
  static NameRegistry* registry = KeepForProcess(new NameRegistry());
  return *registry;
}

NameRegistry::NameRegistry() : m_pImpl(new Impl()) {}

void NameRegistry::RegisterFeature(int feature, const std::u16string& name, const std::u16string& display) {
  std::lock_guard guard(m_pImpl->lock);
  auto [it, added] = m_pImpl->features.emplace(feature, Names{name, display});
  if (!added && it->second.display.empty()) it->second.display = display;
  if (!name.empty()) m_pImpl->featuresByName.emplace(name, feature);
}

void NameRegistry::RegisterValue(int value, const std::u16string& name, const std::u16string& display) {
  std::lock_guard guard(m_pImpl->lock);
  m_pImpl->AddValue(value, name, display);
}

// The pair is stored without checking that either number has been registered.
void NameRegistry::RegisterFeatureValue(int feature, int value) {
  std::lock_guard guard(m_pImpl->lock);
  m_pImpl->featureValues.emplace(feature, value);
}

int NameRegistry::FeatureValueByName(int feature, const std::u16string& name) const {
  std::lock_guard guard(m_pImpl->lock);
  auto named = m_pImpl->valuesByName.find(name);
  if (named == m_pImpl->valuesByName.end()) return VAL_UNSPECIFIED;
  // The name is resolved among all values first, then checked against the feature's pairs. If
  // another number claimed the name earlier, the result is VAL_UNSPECIFIED even when this feature
  // offers a value registered later under that name.
  return m_pImpl->featureValues.count({feature, named->second}) != 0 ? named->second : VAL_UNSPECIFIED;
}

std::u16string NameRegistry::FeatureName(int feature) const {
  std::lock_guard guard(m_pImpl->lock);
  auto it = m_pImpl->features.find(feature);
  return it == m_pImpl->features.end() ? std::u16string() : it->second.name;
}

std::u16string NameRegistry::FeatureDisplay(int feature) const {
  std::lock_guard guard(m_pImpl->lock);
  auto it = m_pImpl->features.find(feature);
  return it == m_pImpl->features.end() ? std::u16string() : it->second.display;
}

std::u16string NameRegistry::ValueName(int value) const {
  std::lock_guard guard(m_pImpl->lock);
  auto it = m_pImpl->values.find(value);
  return it == m_pImpl->values.end() ? std::u16string() : it->second.name;
}

std::u16string NameRegistry::ValueDisplay(int value) const {
  std::lock_guard guard(m_pImpl->lock);
  auto it = m_pImpl->values.find(value);
  return it == m_pImpl->values.end() ? std::u16string() : it->second.display;
}

// This tells an unnamed value from an unknown number; ValueName returns an empty string for both.
bool NameRegistry::HasValue(int value) const {
  std::lock_guard guard(m_pImpl->lock);
  return m_pImpl->values.count(value) != 0;
}

int NameRegistry::FeatureByName(const std::u16string& name) const {
  std::lock_guard guard(m_pImpl->lock);
  auto it = m_pImpl->featuresByName.find(name);
  return it == m_pImpl->featuresByName.end() ? 0 : it->second;
}

int NameRegistry::ValueByName(const std::u16string& name) const {
  std::lock_guard guard(m_pImpl->lock);
  auto it = m_pImpl->valuesByName.find(name);
  return it == m_pImpl->valuesByName.end() ? VAL_UNSPECIFIED : it->second;
}

// Lookup and creation share one lock, so two threads asking for the same new name get the same
// number. For a known name the display argument is ignored.
int NameRegistry::DynamicValue(const std::u16string& name, const std::u16string& display) {
  std::lock_guard guard(m_pImpl->lock);
  auto it = m_pImpl->valuesByName.find(name);
  if (it != m_pImpl->valuesByName.end()) return it->second;
  const int value = m_pImpl->nextDynamic;
  m_pImpl->AddValue(value, name, display);
  return value;
}

int NameRegistry::NewAnonymousDynamicValue() {
  std::lock_guard guard(m_pImpl->lock);
  const int value = m_pImpl->nextDynamic;
  // AddValue also advances the counter, so the next call gets a different number.
  m_pImpl->AddValue(value, std::u16string(), std::u16string());
  return value;
}

}  // namespace coldra::detail
