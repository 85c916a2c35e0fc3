// The value a settings node holds: what the typed references read and
// write. Options and integers both keep an int; the node's kind tells them
// apart.
#pragma once

#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "outside/Brannel/Dimension.h"
#include "outside/Coldra/Resolution.h"
#include "platform/WinTypes.h"

namespace coldra::detail {

struct DateTimeValue {
  FILETIME time{};
  friend bool operator==(const DateTimeValue& a, const DateTimeValue& b) {
    return a.time.dwLowDateTime == b.time.dwLowDateTime && a.time.dwHighDateTime == b.time.dwHighDateTime;
  }
};

struct DimensionValue {
  Dimension length;
  friend bool operator==(const DimensionValue& a, const DimensionValue& b) {
    return a.length.GetRawValue() == b.length.GetRawValue() && a.length.GetUnits() == b.length.GetUnits();
  }
};

using FeatureValue = std::variant<std::monostate, int, bool, DimensionValue, std::u16string, std::vector<BYTE>,
                                  DateTimeValue, Resolution>;

}  // namespace coldra::detail
