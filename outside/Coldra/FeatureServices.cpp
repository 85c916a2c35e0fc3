/*
 * Gives callers access to one model's current settings and leaves nearly all the work to the
 * shared ModelState. The getters only pair the model, the current instance and a path into a
 * reference, which goes to the model later, when it is used. Support checks, mass sets and
 * notifications go to the model at once. DataModelFeatureServices adds job-ticket translators
 * built from the feature sets in the model's definition.
 */
#include "outside/Coldra/FeatureServices.h"

#include "outside/Coldra/EventNotification.h"
#include "outside/Coldra/detail/ModelState.h"

namespace {
const SettingsInstanceId CURRENT(SETTINGS_INSTANCE_CURRENT);
}

// The model must not be null and must outlive this object, since support checks, mass sets and
// events use the pointer without a test.
FeatureServices::FeatureServices(coldra::detail::ModelState* pModel) : DataModelObserverInterfaces(pModel) {}

bool FeatureServices::IsFeatureSupported(const SettingIdentifier& setting, bool fCheckCapabilities) const {
  return m_pModel->IsSupported(setting, fCheckCapabilities, fCheckCapabilities);
}

bool FeatureServices::IsSettingAvailable(const SettingIdentifier& setting, bool fCheckCapabilities) const {
  // Without the capability check, constraints are not consulted either, so this gives the same
  // answer as IsFeatureSupported with false.
  if (!fCheckCapabilities) return m_pModel->IsSupported(setting, false, false);
  return m_pModel->IsAvailable(setting);
}

ListOfFeaturesRef FeatureServices::GetFeatures() const {
  // The empty path stands for the outermost collection, so the list starts at the top of the
  // current settings.
  return ListOfFeaturesRef(m_pModel, CURRENT, SettingIdentifier());
}

FeatureRef FeatureServices::GetFeature(const SettingIdentifier& setting) const {
  // No kind is passed, so IsValid on this reference accepts a setting of whatever kind.
  return FeatureRef(m_pModel, CURRENT, setting);
}
OptionFeatureRef FeatureServices::GetOptionFeature(const SettingIdentifier& setting) const {
  return OptionFeatureRef(m_pModel, CURRENT, setting);
}
BooleanFeatureRef FeatureServices::GetBooleanFeature(const SettingIdentifier& setting) const {
  return BooleanFeatureRef(m_pModel, CURRENT, setting);
}
IntegerFeatureRef FeatureServices::GetIntegerFeature(const SettingIdentifier& setting) const {
  return IntegerFeatureRef(m_pModel, CURRENT, setting);
}
DimensionFeatureRef FeatureServices::GetDimensionFeature(const SettingIdentifier& setting) const {
  return DimensionFeatureRef(m_pModel, CURRENT, setting);
}
StringFeatureRef FeatureServices::GetStringFeature(const SettingIdentifier& setting) const {
  return StringFeatureRef(m_pModel, CURRENT, setting);
}
BytesFeatureRef FeatureServices::GetBytesFeature(const SettingIdentifier& setting) const {
  return BytesFeatureRef(m_pModel, CURRENT, setting);
}
DateTimeFeatureRef FeatureServices::GetDateTimeFeature(const SettingIdentifier& setting) const {
  return DateTimeFeatureRef(m_pModel, CURRENT, setting);
}
ResolutionFeatureRef FeatureServices::GetResolutionFeature(const SettingIdentifier& setting) const {
  return ResolutionFeatureRef(m_pModel, CURRENT, setting);
}
ListOfFeaturesRef FeatureServices::GetListOfFeatures(const SettingIdentifier& setting) const {
  return ListOfFeaturesRef(m_pModel, CURRENT, setting);
}
ListOfValuesRef FeatureServices::GetListOfValues(const SettingIdentifier& setting) const {
  return ListOfValuesRef(m_pModel, CURRENT, setting);
}

CapabilitiesNode FeatureServices::GetCapabilitiesNode(const SettingIdentifier& setting) const {
  return CapabilitiesNode(m_pModel, setting.WithoutRoot());
}

SettingIdentifier FeatureServices::GetAppropriateFeatureForDefaults(const SettingIdentifier& setting) const {
  const SettingIdentifier path = setting.WithoutRoot();
  SettingIdentifier result;
  for (int i = 0; i < path.GetDepth(); ++i) {
    const int index = path.GetItemIndex(i);
    // Item indexes become 0 while steps without an index keep NO_INDEX: feature 10 at item 3
    // followed by feature 20 without an index becomes feature 10 at item 0, then feature 20. An
    // empty path gives an empty result.
    result.PushFeatureWithIndex(path.GetFeatureEnum(i), index == SettingIdentifier::NO_INDEX ? index : 0);
  }
  return result;
}

// Every call needs its matching EndMassSet, on early returns too, or the gathered changes stay
// undelivered.
void FeatureServices::BeginMassSet() { m_pModel->BeginMassSet(); }
void FeatureServices::EndMassSet() { m_pModel->EndMassSet(); }

void FeatureServices::RaiseEvent(EventId event) {
  // A named local keeps the operation open until the function returns, which is after the post.
  coldra::detail::ModelState::Operation operation(*m_pModel);
  m_pModel->Post(std::make_shared<EventNotification>(event));
}

void FeatureServices::PostFeatureChange(SettingsInstanceId instance, const SettingIdentifier& setting,
                                        FeatureChangeId change) {
  coldra::detail::ModelState::Operation operation(*m_pModel);
  // Only announces the change and writes no value. The root is dropped, as FeatureRef does, so
  // both name a setting by the same form of path.
  m_pModel->PostChange(instance.GetSettingsEnum(), setting.WithoutRoot(), change.GetFeatureChangeEnum());
}

MediaHandler& FeatureServices::GetMediaHandler() const { return m_pModel->Media(); }

int FeatureServices::GetContextKind() const { return m_pModel->ContextKind(); }

// Only counts, and the count belongs to this object: another FeatureServices on the same model has
// its own.
void FeatureServices::TrayMappingsReloaded() { ++m_trayMappingsReloaded; }

unsigned int FeatureServices::GetTrayMappingsReloadedCount() const { return m_trayMappingsReloaded; }

DataModelFeatureServices::DataModelFeatureServices(coldra::detail::ModelState* pModel) : FeatureServices(pModel) {}

std::unique_ptr<AttributeTranslatorForXml> DataModelFeatureServices::GetQpifTranslator(int featureSet) const {
  const auto& sets = m_pModel->Definition().ticketFeatureSets;
  const auto set = sets.find(featureSet);
  // An unlisted set gives null rather than an empty translator, so callers must test the result.
  if (set == sets.end()) return nullptr;
  return std::make_unique<AttributeTranslatorForXml>(m_pModel, featureSet, set->second);
}
