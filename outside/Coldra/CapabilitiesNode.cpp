/*
 * Answers what a device offers for one setting by asking the model at each call, so nothing is
 * cached here. The node holds only a model pointer and the setting's identifier, and a node
 * without a model gives empty or negative answers. Questions about the definition's own fields
 * share one helper that locks, looks up, checks support and then runs a small reader.
 */
#include "outside/Coldra/CapabilitiesNode.h"

#include <mutex>

#include "outside/Coldra/detail/ModelState.h"

using coldra::detail::FeatureDefinition;

namespace {

// Runs the reader on the setting's definition under the model's lock.
template <typename Result, typename Reader>
Result WithDefinition(coldra::detail::ModelState* pModel, const SettingIdentifier& setting, Result fallback,
                      Reader read) {
  if (pModel == nullptr) return fallback;
  // Held until the reader returns, so the definition is read under the lock; the readers hand back
  // copies, never references into the model.
  std::lock_guard guard(pModel->Lock());
  const FeatureDefinition* definition = pModel->FindDefinition(setting);
  // A setting that is defined but not supported gets the same fallback as an unknown one.
  if (definition == nullptr || !pModel->IsSupported(setting)) return fallback;
  return read(*definition);
}

}  // namespace

bool CapabilitiesNode::IsSupported() const { return m_pModel != nullptr && m_pModel->IsSupported(m_setting); }

bool CapabilitiesNode::IsRequired() const {
  return WithDefinition(m_pModel, m_setting, false, [](const FeatureDefinition& d) { return d.required; });
}

bool CapabilitiesNode::IsSelectable() const {
  return WithDefinition(m_pModel, m_setting, false, [](const FeatureDefinition& d) { return d.selectable; });
}

FeatureKind CapabilitiesNode::GetKind() const {
  return m_pModel == nullptr ? FEATURE_KIND_UNKNOWN : m_pModel->KindOf(m_setting);
}

OptionCapability CapabilitiesNode::GetOptionCapability() const {
  return m_pModel == nullptr ? OptionCapability() : m_pModel->GetOptionCapability(m_setting);
}

bool CapabilitiesNode::GetIntegerRange(int& lower, int& upper) const {
  return WithDefinition(m_pModel, m_setting, false, [&](const FeatureDefinition& d) {
    // Without a declared range the answer is false and both outputs keep the caller's values.
    if (!d.integerRange) return false;
    lower = d.integerRange->first;
    upper = d.integerRange->second;
    return true;
  });
}

bool CapabilitiesNode::GetDimensionRange(Dimension& lower, Dimension& upper) const {
  return WithDefinition(m_pModel, m_setting, false, [&](const FeatureDefinition& d) {
    if (!d.dimensionRange) return false;
    lower = d.dimensionRange->first;
    upper = d.dimensionRange->second;
    return true;
  });
}

StringCapability CapabilitiesNode::GetStringCapability() const {
  return WithDefinition(m_pModel, m_setting, StringCapability(), [](const FeatureDefinition& d) {
    // A supported setting without limits answers the same default as an unsupported one;
    // IsSupported tells them apart.
    if (!d.stringLimits) return StringCapability();
    return StringCapability(d.stringLimits->minCharacters, d.stringLimits->maxCharacters,
                            CQString(d.stringLimits->allowedCharacters));
  });
}

std::vector<Resolution> CapabilitiesNode::GetSupportedResolutions() const {
  // An empty list can likewise mean either unsupported or no resolutions declared.
  return WithDefinition(m_pModel, m_setting, std::vector<Resolution>(),
                        [](const FeatureDefinition& d) { return d.resolutions; });
}
