/*
 * Translates feature numbers to text and back through the shared NameRegistry, falling back from
 * display text to stable name to a name made from the number.
 */
#include "outside/Coldra/FeatureId.h"

#include <string>

#include "outside/Coldra/detail/NameRegistry.h"

using coldra::detail::NameRegistry;

CQString FeatureId::GetAsVrskString() const {
  std::u16string name = NameRegistry::Instance().FeatureName(m_featureEnum);
  if (!name.empty()) return CQString(name);
  CQString fallback;
  // With no registered name, feature 421 gives "feature-421", so the result is not empty.
  fallback.Format(u"feature-%d", m_featureEnum);
  return fallback;
}

CQString FeatureId::GetDisplayString() const {
  std::u16string display = NameRegistry::Instance().FeatureDisplay(m_featureEnum);
  return display.empty() ? GetAsVrskString() : CQString(display);
}

FeatureId FeatureId::FromVrskString(const CQString& name) {
  return FeatureId(NameRegistry::Instance().FeatureByName(name.Str()));
}
