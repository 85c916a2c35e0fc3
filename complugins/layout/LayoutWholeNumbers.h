// Whole numbers made from the margins file's numbers and from the devmode's
// paper fields. Converting a floating-point value that does not fit to an
// integer is undefined, so every such value is checked first.
#pragma once

#include <cmath>

#include "outside/Brannel/Number.h"
#include "platform/WinTypes.h"

namespace layout {

// Rounding to the nearest whole number, an exact half going down.
constexpr double ROUND_TO_NEAREST = 0.499999;

// A whole value (its fraction dropped) into whole; false, leaving whole as
// it was, when it is not finite or does not fit 32 bits.
inline bool ToLong(double value, LONG& whole) {
  if (!std::isfinite(value) || value < -2147483648.0 || value > 2147483647.0) return false;
  whole = static_cast<LONG>(value);
  return true;
}

// The value rounded with the constant (Number's rule) into whole; false,
// leaving whole as it was, when it is not finite or does not fit 32 bits.
inline bool RoundToLong(double value, double rounding, LONG& whole) {
  return std::isfinite(value) && ToLong(Number::RoundWith(value, rounding), whole);
}

}  // namespace layout
