// ListOfFeaturesRef: a collection of settings (the current or default
// settings as a whole, or a collection inside them). The getters by FeatureId
// take a feature directly inside the collection; the ...FromContext getters
// take a path relative to it ([210, 168] inside the settings is feature 168
// inside 210).
#pragma once

#include "outside/Coldra/ColdraApi.h"
#include "outside/Coldra/FeatureRef.h"
#include "outside/Coldra/OptionFeatureRef.h"
#include "outside/Coldra/ValueFeatureRefs.h"

class ListOfValuesRef;

class COLDRA_API ListOfFeaturesRef : public FeatureRef {
 public:
  ListOfFeaturesRef() = default;
  ListOfFeaturesRef(coldra::detail::ModelState* pModel, SettingsInstanceId instance, const SettingIdentifier& setting)
      : FeatureRef(pModel, instance, setting, FEATURE_KIND_LIST_OF_FEATURES) {}

  FeatureRef GetFeature(const FeatureId& feature) const;
  OptionFeatureRef GetOptionFeature(const FeatureId& feature) const;
  BooleanFeatureRef GetBooleanFeature(const FeatureId& feature) const;
  IntegerFeatureRef GetIntegerFeature(const FeatureId& feature) const;
  DimensionFeatureRef GetDimensionFeature(const FeatureId& feature) const;
  StringFeatureRef GetStringFeature(const FeatureId& feature) const;
  BytesFeatureRef GetBytesFeature(const FeatureId& feature) const;
  DateTimeFeatureRef GetDateTimeFeature(const FeatureId& feature) const;
  ResolutionFeatureRef GetResolutionFeature(const FeatureId& feature) const;
  ListOfFeaturesRef GetListOfFeatures(const FeatureId& feature) const;
  ListOfValuesRef GetListOfValues(const FeatureId& feature) const;

  OptionFeatureRef GetOptionFeatureFromContext(const SettingIdentifier& setting) const;
  BooleanFeatureRef GetBooleanFeatureFromContext(const SettingIdentifier& setting) const;
  IntegerFeatureRef GetIntegerFeatureFromContext(const SettingIdentifier& setting) const;
  DimensionFeatureRef GetDimensionFeatureFromContext(const SettingIdentifier& setting) const;
  StringFeatureRef GetStringFeatureFromContext(const SettingIdentifier& setting) const;
  BytesFeatureRef GetBytesFeatureFromContext(const SettingIdentifier& setting) const;
  ListOfFeaturesRef GetListOfFeaturesFromContext(const SettingIdentifier& setting) const;
  ListOfValuesRef GetListOfValuesFromContext(const SettingIdentifier& setting) const;

 private:
  SettingIdentifier Inside(const FeatureId& feature) const;
  SettingIdentifier Inside(const SettingIdentifier& setting) const;
};
