// Number: a numeric value, built from a number or from text, made whole or
// written as text with an explicit rounding constant.
//
// Rounding with constant r: the magnitude's fraction is dropped, and the
// magnitude goes up by one when fraction + r reaches 1. So r = 0.499999 rounds
// to the nearest whole number with an exact half going down (2.5 -> 2,
// 2.500001 -> 3, -2.5 -> -2), r = 0 cuts the fraction off, and r = 0.999
// rounds up anything but a whole number. Values within 1e-9 of the next
// whole number count as reaching it, so that a length converted between
// units does not lose one through binary floating-point error.
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

class Number {
 public:
  Number() = default;
  explicit Number(double value) : m_value(value) {}
  // Text: optional white space, sign, digits, a "." and an exponent; what
  // follows the number is ignored. Text that starts with no number is 0.
  // Reading and writing never depend on the process's locale: the decimal
  // point is always ".".
  explicit Number(const CQString& text);

  double GetDoubleValue() const { return m_value; }
  // Whole values, rounded with the constant; beyond the 32-bit range they
  // stop at its ends.
  int GetIntValue(double rounding) const;
  LONG GetLongValue(double rounding) const;

  // The value rounded to the given number of decimals with the constant, as
  // text with "." as the decimal point. fGroupThousands puts "," between
  // groups of three digits; fShowPlusSign writes "+" before a positive value;
  // fKeepTrailingZeros keeps every decimal (else trailing zeros and a bare
  // point are dropped).
  CQString GetStringValue(int decimals, double rounding, bool fGroupThousands, bool fShowPlusSign,
                          bool fKeepTrailingZeros) const;

  // The rounding rule above, on a double (no range limit).
  static double RoundWith(double value, double rounding);
  // value rounded to decimals places with the constant.
  static double RoundToDecimals(double value, int decimals, double rounding);

 private:
  double m_value = 0;
};
