/*
 * Turns text into a double and a double back into whole numbers or text, with the caller choosing
 * the rounding constant. The whole-number getters and the text output all pass through RoundWith,
 * so they share one rounding rule. Text output rounds first and formats afterwards, so the
 * formatter is given a value already cut to the wanted decimals.
 */
#include "outside/Brannel/Number.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace {

constexpr double kWholeTolerance = 1e-9;

// Decimals beyond this carry no information in a double.
constexpr int kMostDecimals = 15;

// The range is tested before the cast because converting an out-of-range double or a NaN to int is
// undefined in C++. NaN becomes 0.
int ClampToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

// A comma follows a digit when the count of digits still to come is a non-zero multiple of three:
// "1234567" has 6 left after "1" and 3 after "4", giving "1,234,567".
std::string GroupThousands(const std::string& digits) {
  std::string grouped;
  std::size_t count = digits.size();
  for (std::size_t i = 0; i < count; ++i) {
    grouped.push_back(digits[i]);
    std::size_t remaining = count - i - 1;
    if (remaining > 0 && remaining % 3 == 0) grouped.push_back(',');
  }
  return grouped;
}

}  // namespace

Number::Number(const CQString& text) {
  std::string narrow = text.ToUtf8();
  std::size_t position = narrow.find_first_not_of(" \t\r\n\v\f");
  if (position == std::string::npos) return;
  // std::from_chars accepts a leading minus but not a plus, so the plus is stepped over here.
  if (narrow[position] == '+') ++position;
  double value = 0;
  auto result = std::from_chars(narrow.data() + position, narrow.data() + narrow.size(), value);
  // On failure, which includes a number too large for a double, m_value keeps its initial 0.
  if (result.ec == std::errc()) m_value = value;
}

double Number::RoundWith(double value, double rounding) {
  if (!std::isfinite(value)) return value;
  // Working on the magnitude makes negative values round as mirror images of positive ones.
  double magnitude = std::fabs(value);
  double whole = std::floor(magnitude);
  double fraction = magnitude - whole;
  if (fraction + rounding >= 1.0 - kWholeTolerance) whole += 1.0;
  return value < 0 ? -whole : whole;
}

double Number::RoundToDecimals(double value, int decimals, double rounding) {
  if (decimals <= 0) return RoundWith(value, rounding);
  if (decimals > kMostDecimals) decimals = kMostDecimals;
  double scale = std::pow(10.0, decimals);
  // With value 1.25, one decimal and constant 0.5, 12.5 is rounded to 13 and scaled back to 1.3.
  return RoundWith(value * scale, rounding) / scale;
}

int Number::GetIntValue(double rounding) const { return ClampToInt(RoundWith(m_value, rounding)); }

LONG Number::GetLongValue(double rounding) const { return static_cast<LONG>(GetIntValue(rounding)); }

CQString Number::GetStringValue(int decimals, double rounding, bool fGroupThousands, bool fShowPlusSign,
                                bool fKeepTrailingZeros) const {
  if (decimals < 0) decimals = 0;
  if (decimals > kMostDecimals) decimals = kMostDecimals;
  double rounded = RoundToDecimals(m_value, decimals, rounding);
  if (rounded == 0) rounded = 0;  // no "-0"
  // std::to_chars ignores the C locale, so the text has "." whatever
  // locale the process runs under (printf would write "," under some).
  char buffer[512];
  const auto written =
      std::to_chars(buffer, buffer + sizeof(buffer), std::fabs(rounded), std::chars_format::fixed, decimals);
  std::string text(buffer, written.ec == std::errc() ? written.ptr : buffer);
  // The sign was removed by fabs, so grouping sees digits alone; 1234.5 with two decimals and
  // grouping goes from "1234.50" to "1,234.5" when trailing zeros are dropped.
  std::string integral = text.substr(0, text.find('.'));
  std::string fraction = text.find('.') == std::string::npos ? std::string() : text.substr(text.find('.') + 1);
  if (!fKeepTrailingZeros) {
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  }
  if (fGroupThousands) integral = GroupThousands(integral);
  std::string result;
  if (rounded < 0) {
    result = "-";
  } else if (fShowPlusSign && rounded > 0) {
    result = "+";
  }
  result += integral;
  if (!fraction.empty()) result += "." + fraction;
  return CQString(result.c_str());
}
