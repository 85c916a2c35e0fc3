// The printer's device settings as switches of the job-level decisions.
#pragma once

#include "outside/Brannel/DeviceSettingsManager.h"

namespace jobnames {

// A device setting is on when it is specified and its boolean value is true.
inline bool IsDeviceSettingOn(DeviceSettingsManager& settings, AttributeBytesFeatureId setting) {
  bool found = false;
  const bool value = settings.GetBooleanValueFromAttributeBytes(setting, &found);
  return found && value;
}

}  // namespace jobnames
