// Dimension: a length with its unit.
//
// Unit codes (UnitsEnum): 0 inches, 5 millimetres, 6 tenths of a millimetre,
// 8 thousandths of a millimetre (micrometres), 9 PostScript points (1/72
// inch), 10 tenths of a point, 11 the device margin unit (1/7200 inch).
// Conversions go through exact whole-number factors (1/914400 inch is the
// common base of all units), so a length that is a whole number in one unit
// converts with a single rounding step of the floating-point division.
#pragma once

#include "outside/Brannel/CQString.h"
#include "outside/Brannel/Number.h"

class Dimension {
 public:
  enum UnitsEnum {
    UNITS_INCHES = 0,
    UNITS_MILLIMETERS = 5,
    UNITS_TENTHS_OF_MILLIMETER = 6,
    UNITS_MICROMETERS = 8,
    UNITS_POINTS = 9,
    UNITS_TENTHS_OF_POINT = 10,
    UNITS_DEVICE_MARGIN = 11,
  };

  Dimension() = default;
  // An unknown unit code throws std::invalid_argument.
  Dimension(double value, int unit);

  double GetRawValue() const { return m_value; }
  int GetUnits() const { return m_unit; }

  // The length in another unit (an unknown unit throws std::invalid_argument).
  Number GetValue(int unit) const;
  // The length in the unit, rounded to decimals places with the constant.
  double GetDoubleValue(int unit, int decimals, double rounding) const;
  // The same as text (see Number::GetStringValue for the two flags).
  CQString GetStringValue(int unit, int decimals, double rounding, bool fGroupThousands,
                          bool fKeepTrailingZeros) const;

  // True when the two lengths, taken in the unit, differ by at most the
  // tolerance in units of the last of decimals places (decimals 0: whole
  // units), so 176.03 mm and 176 mm are equivalent with (5, 0, 0.499999).
  bool IsEquivalent(const Dimension& other, int unit, int decimals, double tolerance) const;
  static bool IsEquivalent(const Dimension& a, const Dimension& b, int unit, int decimals, double tolerance);

  friend bool operator<(const Dimension& a, const Dimension& b);
  friend bool operator>(const Dimension& a, const Dimension& b) { return b < a; }

  // The device margin unit (code 11) is 1/7200 inch: a margin of 1152 units
  // is 0.16 inch, the default PCL margin of the models that allow it.
  static constexpr int DEVICE_MARGIN_UNITS_PER_INCH = 7200;

  // Units of 1/914400 inch in one unit of the code; throws for an unknown code.
  static double BaseUnitsPer(int unit);

 private:
  double m_value = 0;
  int m_unit = UNITS_TENTHS_OF_MILLIMETER;
};
