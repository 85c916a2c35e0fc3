// Short forms of the data-model calls that the ticket's field groups make on
// the rendering model's current settings, each named for what it does:
//
//   IsSupported      the device has the setting (capabilities checked)
//   IsSpecified      the setting is specified
//   OptionValue      an option's value; 5001 when unspecified or unsupported
//   BooleanOf        a boolean's value; false when it has none
//   SetOption        an option set and specified, not locked
//   SetOptionFirmly  an option set, specified and locked
//   Unspecify        the setting marked unspecified and unlocked
//   GetString/GetBytes  whether the setting gives a value, quietly for an
//                    unsupported one
#pragma once

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "outside/Coldra/FeatureServices.h"

namespace qpif {

inline bool IsSupported(const FeatureServices& services, const SettingIdentifier& setting) {
  return services.IsFeatureSupported(setting, true);
}

inline bool IsSpecified(const FeatureServices& services, const SettingIdentifier& setting) {
  return services.GetFeature(setting).IsSpecified();
}

inline int OptionValue(const FeatureServices& services, const SettingIdentifier& setting) {
  ValueId value;
  if (!services.GetOptionFeature(setting).GetValue(value, QUIET_IF_UNSUPPORTED)) return VAL_UNSPECIFIED;
  return value.GetValueEnum();
}

inline bool BooleanOf(const FeatureServices& services, const SettingIdentifier& setting) {
  bool value = false;
  return services.GetBooleanFeature(setting).GetValue(value) && value;
}

inline bool SetOption(const FeatureServices& services, const SettingIdentifier& setting, int value) {
  return services.GetOptionFeature(setting).SetValue(ValueId(value), true, false);
}

inline bool SetOptionFirmly(const FeatureServices& services, const SettingIdentifier& setting, int value) {
  return services.GetOptionFeature(setting).SetValue(ValueId(value), true, true);
}

inline bool Unspecify(const FeatureServices& services, const SettingIdentifier& setting) {
  return services.GetFeature(setting).SetIsSpecified(false, false);
}

inline bool GetString(const FeatureServices& services, const SettingIdentifier& setting, CQString& value) {
  return services.GetStringFeature(setting).GetValue(value, QUIET_IF_UNSUPPORTED);
}

inline bool GetBytes(const FeatureServices& services, const SettingIdentifier& setting, ByteBuffer& value) {
  return services.GetBytesFeature(setting).GetValue(value, QUIET_IF_UNSUPPORTED);
}

}  // namespace qpif
