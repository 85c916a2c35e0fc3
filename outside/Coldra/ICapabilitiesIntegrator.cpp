#include "outside/Coldra/ICapabilitiesIntegrator.h"

#include "outside/Coldra/CapabilitiesNode.h"
#include "outside/Coldra/detail/ModelReports.h"
#include "outside/Coldra/detail/ModelState.h"

using coldra::detail::FeatureDefinition;
using coldra::detail::ModelState;

namespace {

// Runs a change on the definition of a setting (made when missing) that has
// or takes the kind; reports and does nothing when the setting cannot have
// it. The change answers whether anything changed; then the capabilities
// observers hear of it.
template <typename Change>
void ChangeDefinition(ModelState* pModel, const char* method, const SettingIdentifier& setting, FeatureKind kind,
                      Change change) {
  ModelState::Operation operation(*pModel);
  FeatureDefinition* definition = pModel->DeclareSetting(setting);
  if (definition == nullptr || !pModel->AdoptKind(*definition, kind)) {
    CQString message;
    message.Format(u"Setting %d cannot take this capability.", setting.GetLeafFeatureEnum());
    COLDRA_REPORT_ASSERTION(method, "kind of setting", message);
    return;
  }
  if (change(*definition)) pModel->PostCapabilityChange(setting, FEATURE_CHANGE_VALUE);
}

}  // namespace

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
  ChangeDefinition(m_pModel, "ICapabilitiesIntegrator::SetIntegerRange", setting, FEATURE_KIND_INTEGER,
                   [&](FeatureDefinition& definition) {
                     const std::pair<int, int> range(lower, upper);
                     if (definition.integerRange == range) return false;
                     definition.integerRange = range;
                     return true;
                   });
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

void ICapabilitiesIntegrator::SetDimensionRange(const SettingIdentifier& setting, const Dimension& lower,
                                                const Dimension& upper) {
  ChangeDefinition(m_pModel, "ICapabilitiesIntegrator::SetDimensionRange", setting, FEATURE_KIND_DIMENSION,
                   [&](FeatureDefinition& definition) {
                     definition.dimensionRange = std::make_pair(lower, upper);
                     return true;
                   });
}

void ICapabilitiesIntegrator::SetStringCapabilities(const SettingIdentifier& setting, int minCharacters,
                                                    int maxCharacters, const CQString& supportedCharacters) {
  ModelState::Operation operation(*m_pModel);
  FeatureDefinition* definition = m_pModel->DeclareSetting(setting);
  if (definition == nullptr) return;
  // Strings and bytes both take string limits; a setting without a kind
  // becomes a string.
  if (definition->kind != FEATURE_KIND_BYTES && !m_pModel->AdoptKind(*definition, FEATURE_KIND_STRING)) {
    COLDRA_REPORT_ASSERTION("ICapabilitiesIntegrator::SetStringCapabilities", "string setting",
                            CQString(u"Only string and bytes settings take string limits."));
    return;
  }
  definition->stringLimits = coldra::detail::StringLimits{minCharacters, maxCharacters, supportedCharacters.Str()};
  m_pModel->PostCapabilityChange(setting, FEATURE_CHANGE_VALUE);
}

void ICapabilitiesIntegrator::SetSupportedResolutions(const SettingIdentifier& setting,
                                                      const std::vector<Resolution>& resolutions) {
  ChangeDefinition(m_pModel, "ICapabilitiesIntegrator::SetSupportedResolutions", setting, FEATURE_KIND_RESOLUTION,
                   [&](FeatureDefinition& definition) {
                     if (definition.resolutions == resolutions) return false;
                     definition.resolutions = resolutions;
                     return true;
                   });
}

void ICapabilitiesIntegrator::SetRequired(const SettingIdentifier& setting, bool fRequired) {
  ChangeDefinition(m_pModel, "ICapabilitiesIntegrator::SetRequired", setting, FEATURE_KIND_UNKNOWN,
                   [&](FeatureDefinition& definition) {
                     if (definition.required == fRequired) return false;
                     definition.required = fRequired;
                     return true;
                   });
}

void ICapabilitiesIntegrator::SetFeatureKind(const SettingIdentifier& setting, FeatureKind kind) {
  ChangeDefinition(m_pModel, "ICapabilitiesIntegrator::SetFeatureKind", setting, kind, [&](FeatureDefinition&) {
    m_pModel->SyncTrees();
    return false;
  });
}

void ICapabilitiesIntegrator::RemoveSupportedFeature(const SettingIdentifier& setting) {
  ModelState::Operation operation(*m_pModel);
  FeatureDefinition* definition = m_pModel->FindDefinition(setting);
  if (definition == nullptr || !definition->supported) return;
  definition->supported = false;
  m_pModel->PostCapabilityChange(setting, FEATURE_CHANGE_SUPPORT);
}
