// The state document of the scripted device (ScriptedDeviceFormat.md), as
// the device interface reads it. Internal to the library.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "outside/Brannel/CQString.h"
#include "outside/Coldra/ColdraNumbers.h"
#include "platform/WinTypes.h"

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

// One entry of the device's job list (list 866); a member the document
// leaves out stays unspecified in the data model.
struct DeviceJob {
  std::optional<int> id;              // 867
  std::optional<CQString> name;       // 78
  std::optional<CQString> owner;      // 278
  std::optional<int> state;           // 279, option
  std::optional<std::vector<int>> reasons;  // 868, options
  std::optional<CQString> detail;     // 925
  std::optional<CQString> tag;        // 716
  std::optional<int> pages;           // 281
  std::optional<FILETIME> submitted;  // 836, UTC
  std::optional<FILETIME> completed;  // 837, UTC

  bool operator==(const DeviceJob& other) const;
};

// One entry of the device's alerts (list 879).
struct DeviceAlert {
  std::optional<CQString> title;        // 881
  std::optional<CQString> description;  // 882
  std::optional<int> severity;          // 883, option
  std::optional<CQString> help;         // 884
  std::optional<int> kind;              // 886, option

  bool operator==(const DeviceAlert& other) const = default;
};

struct DeviceState {
  int connection = 8202;
  bool tracksJobs = false;
  std::vector<DeviceSettingValue> settings;
  std::vector<EndedDeviceJob> endedJobs;
  std::vector<DeviceJob> jobs;
  std::vector<DeviceAlert> alerts;
};

// The answer document of a cancel request: its result (0: the job was
// cancelled); nothing for a body that is not one.
std::optional<int> ParseCancelAnswerDocument(std::string_view body);

// The state of a reply body; nothing for a body that is not a state
// document (any mistake refuses it whole).
std::optional<DeviceState> ParseDeviceStateDocument(std::string_view body);

}  // namespace coldra::detail
