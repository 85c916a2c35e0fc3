// Short forms of the data-model calls that the ticket's field groups make
// on the rendering model's current settings: the value of an option
// (5001 when it has none), a boolean (false when the model lacks it),
// whether a setting is supported or specified, and the writes "set to"
// (specified, not locked) and "unspecify" (neither).
#pragma once

#include "outside/Coldra/FeatureServices.h"

namespace qpifsettings {

inline bool IsSupported(const FeatureServices& services, const SettingIdentifier& setting) {
  return services.IsFeatureSupported(setting, true);
}

inline int ValueOf(const FeatureServices& services, const SettingIdentifier& setting) {
  return services.GetOptionFeature(setting).GetValue().GetValueEnum();
}

inline bool BooleanOf(const FeatureServices& services, const SettingIdentifier& setting) {
  bool value = false;
  return services.GetBooleanFeature(setting).GetValue(value) && value;
}

inline bool IsSpecified(const FeatureServices& services, const SettingIdentifier& setting) {
  return services.GetFeature(setting).IsSpecified();
}

inline void SetOption(const FeatureServices& services, const SettingIdentifier& setting, int value) {
  services.GetOptionFeature(setting).SetValue(ValueId(value), true, false);
}

inline void Unspecify(const FeatureServices& services, const SettingIdentifier& setting) {
  services.GetFeature(setting).SetIsSpecified(false, false);
}

}  // namespace qpifsettings
