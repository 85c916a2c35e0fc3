// What the tracker reads of the device at one moment: its job list (feature
// 866) and its alerts (feature 879), each entry with the features the
// tracking rules look at. A value the entry does not specify reads as 5001
// (options) or as empty text.
#pragma once

#include <vector>

#include "outside/Brannel/CQString.h"

class FeatureServices;

namespace jobtracker {

inline constexpr int kUnspecifiedValue = 5001;

struct DeviceJobEntry {
  CQString tag;          // 716
  CQString name;         // 78
  CQString owner;        // 278
  int state = kUnspecifiedValue;  // 279
  std::vector<int> reasons;       // 868, in list order
  CQString detail;       // 925
};

struct DeviceAlertEntry {
  int severity = kUnspecifiedValue;  // 883
  int kind = kUnspecifiedValue;      // 886
  CQString title;                    // 881
  CQString description;              // 882
};

struct DeviceSnapshot {
  std::vector<DeviceJobEntry> jobs;
  std::vector<DeviceAlertEntry> alerts;
};

// Reads the job list and the alerts from the data model's current
// settings; a list the model does not have reads as empty.
DeviceSnapshot ReadDeviceSnapshot(const FeatureServices& services);

}  // namespace jobtracker
