/*
 * Answers capability questions by passing them to the model, and adds run-time option values to
 * the model's feature definitions. The object's own state is the log of AddNewValues calls, which
 * has its own lock. The model is held by plain pointer and must outlive this object.
 */
#include "outside/Coldra/SettingsServices.h"

#include <algorithm>
#include <mutex>

#include "outside/Coldra/detail/ModelState.h"

SettingsServices::SettingsServices(coldra::detail::ModelState* pModel) : m_pModel(pModel) {}

bool SettingsServices::IsSettingSupported(const SettingIdentifier& setting, bool fMustBeSupported,
                                          bool fAncestorsMustBeSupported) const {
  return m_pModel->IsSupported(setting, fMustBeSupported, fAncestorsMustBeSupported);
}

bool SettingsServices::GetSupportedValues(const SettingIdentifier& setting, std::vector<ValueId>& values) const {
  // Replaces whatever the caller's list held, also when the setting offers nothing.
  values = m_pModel->GetOptionCapability(setting).GetValues();
  return !values.empty();
}

ListOfValuesSettingsReference SettingsServices::GetAllowedValues(const SettingIdentifier& setting) const {
  const OptionCapability capability = m_pModel->GetOptionCapability(setting);
  std::vector<ValueId> allowed;
  for (unsigned int i = 0; i < capability.GetNumberOfValues(); ++i) {
    const OptionWithState option = capability.GetOptionWithState(i);
    // Keeps the model's order and drops options in any other state. The list is built once and
    // does not follow later changes of state.
    if (option.state == OPTION_STATE_AVAILABLE) allowed.push_back(option.value);
  }
  return ListOfValuesSettingsReference(std::move(allowed));
}

bool SettingsServices::GetIntegerRange(const SettingIdentifier& setting, int& lower, int& upper) const {
  return CapabilitiesNode(m_pModel, setting).GetIntegerRange(lower, upper);
}

bool SettingsServices::GetDimensionRange(const SettingIdentifier& setting, Dimension& lower, Dimension& upper,
                                         int /*reserved*/) const {
  return CapabilitiesNode(m_pModel, setting).GetDimensionRange(lower, upper);
}

bool SettingsServices::GetSupportedResolutions(const SettingIdentifier& setting, std::vector<Resolution>& resolutions,
                                               int /*reserved*/) const {
  resolutions = CapabilitiesNode(m_pModel, setting).GetSupportedResolutions();
  return !resolutions.empty();
}

void SettingsServices::AddNewValues(const SettingIdentifier& setting, const std::vector<ValueId>& values, bool fNotify) {
  {
    // The block releases the log's lock before the model is touched. The call is logged even if
    // nothing is added below.
    std::lock_guard guard(m_callsLock);
    m_newValuesCalls.push_back(NewValuesCall{setting, values, fNotify});
  }
  coldra::detail::ModelState::Operation operation(*m_pModel);
  coldra::detail::FeatureDefinition* definition = m_pModel->DeclareSetting(setting);
  // Values are added only to a setting that can be declared and can take the option kind.
  if (definition == nullptr || !m_pModel->AdoptKind(*definition, FEATURE_KIND_OPTION)) return;
  bool added = false;
  for (const ValueId& value : values) {
    // Checked against the growing list, so repeats within one call are dropped too: with 1
    // offered, adding 1, 2, 2 appends a single 2.
    if (std::find(definition->optionValues.begin(), definition->optionValues.end(), value.GetValueEnum()) ==
        definition->optionValues.end()) {
      definition->optionValues.push_back(value.GetValueEnum());
      added = true;
    }
  }
  // Observers hear nothing when every value was already offered.
  if (added && fNotify) m_pModel->PostCapabilityChange(setting, FEATURE_CHANGE_VALUE);
}

std::vector<SettingsServices::NewValuesCall> SettingsServices::GetNewValuesCalls() const {
  // The lock covers the copying, so the caller gets a list that later calls do not change.
  std::lock_guard guard(m_callsLock);
  return m_newValuesCalls;
}

MediaHandler& SettingsServices::GetMediaHandler() const { return m_pModel->Media(); }
