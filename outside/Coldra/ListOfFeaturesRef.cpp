/*
 * Turns a feature or a relative path into a full path below this collection and wraps it in a
 * reference of the wanted type. The getters all go through one of the two Inside overloads and
 * pass on the same model and settings instance, so a reference taken from the defaults stays in
 * the defaults. The getters themselves neither look up the setting nor compare its kind with the
 * type asked for.
 */
#include "outside/Coldra/ListOfFeaturesRef.h"

#include "outside/Coldra/ListOfValuesRef.h"

// Extends a copy of the collection's own path, so this reference keeps pointing at the collection.
SettingIdentifier ListOfFeaturesRef::Inside(const FeatureId& feature) const {
  SettingIdentifier setting = m_setting;
  setting.PushFeature(feature);
  return setting;
}

// Drops the root of the relative path before appending it, because the collection's path already
// supplies the start. For a collection at [477], the relative path [210, 168] leads to [477, 210,
// 168].
SettingIdentifier ListOfFeaturesRef::Inside(const SettingIdentifier& relative) const {
  SettingIdentifier setting = m_setting;
  setting.Append(relative.WithoutRoot());
  return setting;
}

// The untyped reference, for callers that do not know or care which kind the setting has.
FeatureRef ListOfFeaturesRef::GetFeature(const FeatureId& feature) const {
  return FeatureRef(m_pModel, m_instance, Inside(feature));
}
OptionFeatureRef ListOfFeaturesRef::GetOptionFeature(const FeatureId& feature) const {
  return OptionFeatureRef(m_pModel, m_instance, Inside(feature));
}
BooleanFeatureRef ListOfFeaturesRef::GetBooleanFeature(const FeatureId& feature) const {
  return BooleanFeatureRef(m_pModel, m_instance, Inside(feature));
}
IntegerFeatureRef ListOfFeaturesRef::GetIntegerFeature(const FeatureId& feature) const {
  return IntegerFeatureRef(m_pModel, m_instance, Inside(feature));
}
DimensionFeatureRef ListOfFeaturesRef::GetDimensionFeature(const FeatureId& feature) const {
  return DimensionFeatureRef(m_pModel, m_instance, Inside(feature));
}
StringFeatureRef ListOfFeaturesRef::GetStringFeature(const FeatureId& feature) const {
  return StringFeatureRef(m_pModel, m_instance, Inside(feature));
}
BytesFeatureRef ListOfFeaturesRef::GetBytesFeature(const FeatureId& feature) const {
  return BytesFeatureRef(m_pModel, m_instance, Inside(feature));
}
DateTimeFeatureRef ListOfFeaturesRef::GetDateTimeFeature(const FeatureId& feature) const {
  return DateTimeFeatureRef(m_pModel, m_instance, Inside(feature));
}
ResolutionFeatureRef ListOfFeaturesRef::GetResolutionFeature(const FeatureId& feature) const {
  return ResolutionFeatureRef(m_pModel, m_instance, Inside(feature));
}
ListOfFeaturesRef ListOfFeaturesRef::GetListOfFeatures(const FeatureId& feature) const {
  // The answer is a collection again, so getters can be chained to go down one level at a time.
  return ListOfFeaturesRef(m_pModel, m_instance, Inside(feature));
}
// Needs the complete ListOfValuesRef, which the header can only declare in advance, as
// ListOfValuesRef.h includes ListOfFeaturesRef.h itself.
ListOfValuesRef ListOfFeaturesRef::GetListOfValues(const FeatureId& feature) const {
  return ListOfValuesRef(m_pModel, m_instance, Inside(feature));
}

// From here on the getters take a path instead of a single feature and can reach several levels
// down in one step.
OptionFeatureRef ListOfFeaturesRef::GetOptionFeatureFromContext(const SettingIdentifier& setting) const {
  return OptionFeatureRef(m_pModel, m_instance, Inside(setting));
}
BooleanFeatureRef ListOfFeaturesRef::GetBooleanFeatureFromContext(const SettingIdentifier& setting) const {
  return BooleanFeatureRef(m_pModel, m_instance, Inside(setting));
}
IntegerFeatureRef ListOfFeaturesRef::GetIntegerFeatureFromContext(const SettingIdentifier& setting) const {
  return IntegerFeatureRef(m_pModel, m_instance, Inside(setting));
}
DimensionFeatureRef ListOfFeaturesRef::GetDimensionFeatureFromContext(const SettingIdentifier& setting) const {
  return DimensionFeatureRef(m_pModel, m_instance, Inside(setting));
}
StringFeatureRef ListOfFeaturesRef::GetStringFeatureFromContext(const SettingIdentifier& setting) const {
  return StringFeatureRef(m_pModel, m_instance, Inside(setting));
}
BytesFeatureRef ListOfFeaturesRef::GetBytesFeatureFromContext(const SettingIdentifier& setting) const {
  return BytesFeatureRef(m_pModel, m_instance, Inside(setting));
}
ListOfFeaturesRef ListOfFeaturesRef::GetListOfFeaturesFromContext(const SettingIdentifier& setting) const {
  return ListOfFeaturesRef(m_pModel, m_instance, Inside(setting));
}
ListOfValuesRef ListOfFeaturesRef::GetListOfValuesFromContext(const SettingIdentifier& setting) const {
  return ListOfValuesRef(m_pModel, m_instance, Inside(setting));
}
