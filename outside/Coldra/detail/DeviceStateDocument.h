// The state document of the scripted device (ScriptedDeviceFormat.md), as
// the device interface reads it. Internal to the library.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "outside/Brannel/CQString.h"
#include "outside/Coldra/ColdraNumbers.h"

namespace coldra::detail {

struct DeviceSettingValue {
  int feature = 0;
  FeatureKind kind = FEATURE_KIND_UNKNOWN;  // option, string, integer or boolean
  int number = 0;                           // option value, integer, or 0/1
  CQString text;                            // string
};

// A job the device reports as ended, with its final value.
struct EndedDeviceJob {
  CQString tag;
  int outcome = 0;
};

struct DeviceState {
  int connection = 8202;
  bool tracksJobs = false;
  std::vector<DeviceSettingValue> settings;
  std::vector<EndedDeviceJob> endedJobs;
};

// The state of a reply body; nothing for a body that is not a state
// document (any mistake refuses it whole).
std::optional<DeviceState> ParseDeviceStateDocument(std::string_view body);

}  // namespace coldra::detail
