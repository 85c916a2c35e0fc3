#include "outside/Coldra/ICapabilitiesIntegrator.h"

#include "outside/Coldra/CapabilitiesNode.h"
#include "outside/Coldra/detail/ModelReports.h"
#include "outside/Coldra/detail/ModelState.h"

using coldra::detail::FeatureDefinition;
using coldra::detail::ModelState;

ICapabilitiesIntegrator::ICapabilitiesIntegrator(ModelState* pModel) : m_pModel(pModel) {}

bool ICapabilitiesIntegrator::GetIntegerRange(const SettingIdentifier& setting, int& lower, int& upper) const {
  return CapabilitiesNode(m_pModel, setting).GetIntegerRange(lower, upper);
}

void ICapabilitiesIntegrator::AddSupportedFeatures(const SettingIdentifier& collection,
                                                   const std::vector<FeatureId>& features, bool fSupported) {
  ModelState::Operation operation(*m_pModel);
  FeatureDefinition* outer = m_pModel->DeclareSetting(collection);
  if (outer == nullptr || !m_pModel->AdoptKind(*outer, FEATURE_KIND_LIST_OF_FEATURES)) {
    COLDRA_REPORT_ASSERTION("ICapabilitiesIntegrator::AddSupportedFeatures", "collection",
                            CQString(u"Features can only be added to a collection."));
    return;
  }
  for (const FeatureId& feature : features) {
    SettingIdentifier setting = collection.WithoutRoot();
    if (!setting.PushFeature(feature)) continue;
    FeatureDefinition* definition = m_pModel->DeclareSetting(setting);
    if (definition == nullptr) continue;
    if (definition->supported != fSupported) {
      definition->supported = fSupported;
      m_pModel->PostCapabilityChange(setting, FEATURE_CHANGE_SUPPORT);
    }
  }
}

void ICapabilitiesIntegrator::AddSelectableFeatures(const SettingIdentifier& collection,
                                                    const std::vector<FeatureId>& features, bool fSelectable) {
  ModelState::Operation operation(*m_pModel);
  for (const FeatureId& feature : features) {
    SettingIdentifier setting = collection.WithoutRoot();
    if (!setting.PushFeature(feature)) continue;
    FeatureDefinition* definition = m_pModel->DeclareSetting(setting);
    if (definition != nullptr && definition->selectable != fSelectable) {
      definition->selectable = fSelectable;
      m_pModel->PostCapabilityChange(setting, FEATURE_CHANGE_VALUE);
    }
  }
}

void ICapabilitiesIntegrator::SetIntegerRange(const SettingIdentifier& setting, int lower, int upper) {
  ModelState::Operation operation(*m_pModel);
  FeatureDefinition* definition = m_pModel->DeclareSetting(setting);
  if (definition == nullptr || !m_pModel->AdoptKind(*definition, FEATURE_KIND_INTEGER)) {
    CQString message;
    message.Format(u"Setting %d cannot take this capability.", setting.GetLeafFeatureEnum());
    COLDRA_REPORT_ASSERTION("ICapabilitiesIntegrator::SetIntegerRange", "kind of setting", message);
    return;
  }
  const std::pair<int, int> range(lower, upper);
  if (definition->integerRange == range) return;
  definition->integerRange = range;
  m_pModel->PostCapabilityChange(setting, FEATURE_CHANGE_VALUE);
}

bool ICapabilitiesIntegrator::IsSettingPresent(const SettingIdentifier& setting, bool fMustBeSupported,
                                               bool fAncestorsMustBeSupported) const {
  return m_pModel->IsSupported(setting, fMustBeSupported, fAncestorsMustBeSupported);
}

void ICapabilitiesIntegrator::SetSupportedValues(const SettingIdentifier& setting, const std::vector<ValueId>& values,
                                                 bool fNotify) {
  ModelState::Operation operation(*m_pModel);
  FeatureDefinition* definition = m_pModel->DeclareSetting(setting);
  // A list of options takes the values for its items.
  if (definition != nullptr && definition->kind == FEATURE_KIND_LIST_OF_VALUES && definition->item)
    definition = definition->item.get();
  if (definition == nullptr || !m_pModel->AdoptKind(*definition, FEATURE_KIND_OPTION)) {
    CQString message;
    message.Format(u"Setting %d is not an option; it cannot offer values.", setting.GetLeafFeatureEnum());
    COLDRA_REPORT_ASSERTION("ICapabilitiesIntegrator::SetSupportedValues", "option setting", message);
    return;
  }
  std::vector<int> numbers;
  numbers.reserve(values.size());
  for (const ValueId& value : values) numbers.push_back(value.GetValueEnum());
  if (definition->optionValues == numbers) return;
  definition->optionValues = std::move(numbers);
  if (fNotify) m_pModel->PostCapabilityChange(setting, FEATURE_CHANGE_VALUE);
}
