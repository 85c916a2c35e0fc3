/*
 * Converts a length by multiplying it by the base units of its own unit and dividing by those of
 * the target, both from BaseUnitsPer. The rounded, text and equivalence methods build on GetValue,
 * while operator< compares directly in base units.
 */
#include "outside/Brannel/Dimension.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// Below this difference two lengths in the same unit are the same length.
constexpr double kEqualTolerance = 1e-9;

// BaseUnitsPer divides these as integers, 914400 / 7200 = 127, and a remainder would be lost
// silently.
static_assert(914400 % Dimension::DEVICE_MARGIN_UNITS_PER_INCH == 0, "the margin unit is a whole number of base units");

}  // namespace

double Dimension::BaseUnitsPer(int unit) {
  switch (unit) {
    case UNITS_INCHES:
      return 914400;
    case UNITS_MILLIMETERS:
      return 36000;
    case UNITS_TENTHS_OF_MILLIMETER:
      return 3600;
    case UNITS_MICROMETERS:
      return 36;
    case UNITS_POINTS:
      return 12700;
    case UNITS_TENTHS_OF_POINT:
      return 1270;
    case UNITS_DEVICE_MARGIN:
      return 914400 / DEVICE_MARGIN_UNITS_PER_INCH;
    default:
      throw std::invalid_argument("Dimension: unknown unit code " + std::to_string(unit));
  }
}

// BaseUnitsPer is called only for its exception, so that no object is made with an unknown unit.
Dimension::Dimension(double value, int unit) : m_value(value), m_unit(unit) { BaseUnitsPer(unit); }

Number Dimension::GetValue(int unit) const {
  if (unit == m_unit) return Number(m_value);
  // 1 inch in millimetres is 1 * 914400 / 36000 = 25.4.
  return Number(m_value * BaseUnitsPer(m_unit) / BaseUnitsPer(unit));
}

double Dimension::GetDoubleValue(int unit, int decimals, double rounding) const {
  return Number::RoundToDecimals(GetValue(unit).GetDoubleValue(), decimals, rounding);
}

CQString Dimension::GetStringValue(int unit, int decimals, double rounding, bool fGroupThousands,
                                   bool fKeepTrailingZeros) const {
  return GetValue(unit).GetStringValue(decimals, rounding, fGroupThousands, false, fKeepTrailingZeros);
}

bool Dimension::IsEquivalent(const Dimension& other, int unit, int decimals, double tolerance) const {
  return IsEquivalent(*this, other, unit, decimals, tolerance);
}

bool Dimension::IsEquivalent(const Dimension& a, const Dimension& b, int unit, int decimals, double tolerance) {
  double difference = std::fabs(a.GetValue(unit).GetDoubleValue() - b.GetValue(unit).GetDoubleValue());
  // With decimals 1 a difference of 0.03 becomes 0.3, which a tolerance of 0.499999 accepts.
  if (decimals > 0) difference *= std::pow(10.0, decimals);
  return difference <= tolerance + kEqualTolerance;
}

bool operator<(const Dimension& a, const Dimension& b) {
  // No tolerance applies here, so lengths that IsEquivalent accepts may still be ordered.
  double left = a.m_value * Dimension::BaseUnitsPer(a.m_unit);
  double right = b.m_value * Dimension::BaseUnitsPer(b.m_unit);
  return left < right;
}
