/*
 * Checks the arithmetic of lengths and its text form. Dimension takes a value with its unit and
 * converts it to another unit as a Number; Number then rounds, clamps and formats. Rounding is not
 * fixed: the caller passes the fraction to add before the digits behind the wanted place are cut
 * off, so the same value can go down, up or to the nearest. Text is read and written with a
 * decimal point whatever the C locale is.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/Number.h"
#include "tests/support/ScopedLocale.h"

namespace {

// Just under one half, so an exact half goes down: 2.5 + 0.499999 is 2.999999, cut to 2.
constexpr double kHalfDown = 0.499999;

TEST(Number, RoundsWithTheGivenConstant) {
  // Negative values mirror the positive ones: -2.5 goes to -2.999999 and is cut to -2. With 0.0
  // the fraction is dropped, with 0.999 nearly any fraction counts up. Values a hair below a whole
  // number, such as 2.9999999999995, count as that number, and those beyond the int range stop at
  // its limits.
  struct Case {
    double value;
    double rounding;
    int expected;
  } cases[] = {
      {2.5, kHalfDown, 2},        {2.500001, kHalfDown, 3}, {2.4999, kHalfDown, 2}, {2.6, kHalfDown, 3},
      {-2.5, kHalfDown, -2},      {-2.6, kHalfDown, -3},    {3.0, kHalfDown, 3},    {0.0, kHalfDown, 0},
      {2.9, 0.0, 2},              {-2.9, 0.0, -2},          {2.001, 0.999, 3},      {2.0, 0.999, 2},
      {2099.9999999999995, kHalfDown, 2100},  {2.9999999999995, 0.0, 3},
      {1e12, kHalfDown, 2147483647},          {-1e12, kHalfDown, -2147483647 - 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Number(c.value).GetIntValue(c.rounding), c.expected) << c.value << " with " << c.rounding;
    EXPECT_EQ(Number(c.value).GetLongValue(c.rounding), c.expected) << c.value << " with " << c.rounding;
  }
}

TEST(Number, ReadsTextAndWritesIt) {
  // Leading blanks are skipped and reading stops at the first character that does not fit; text
  // without a number gives 0.
  EXPECT_EQ(Number(CQString(u"  42.5abc")).GetDoubleValue(), 42.5);
  EXPECT_EQ(Number(CQString(u"+1.0")).GetDoubleValue(), 1.0);
  EXPECT_EQ(Number(CQString(u"-3e2")).GetDoubleValue(), -300.0);
  EXPECT_EQ(Number(CQString(u"abc")).GetDoubleValue(), 0.0);
  EXPECT_EQ(Number(CQString(u"")).GetDoubleValue(), 0.0);

  EXPECT_EQ(Number(7.0).GetStringValue(0, kHalfDown, false, false, true), u"7");
  EXPECT_EQ(Number(2.5).GetStringValue(0, kHalfDown, false, false, true), u"2");
  EXPECT_EQ(Number(8.5).GetStringValue(2, kHalfDown, false, false, true), u"8.50");
  // The last argument keeps or drops trailing zeros: 8.50 becomes 8.5.
  EXPECT_EQ(Number(8.5).GetStringValue(2, kHalfDown, false, false, false), u"8.5");
  EXPECT_EQ(Number(1234567.0).GetStringValue(0, kHalfDown, true, false, true), u"1,234,567");
  // A negative value that rounds to zero loses its sign.
  EXPECT_EQ(Number(-0.2).GetStringValue(0, kHalfDown, false, false, true), u"0");
  EXPECT_EQ(Number(3.0).GetStringValue(0, kHalfDown, false, true, true), u"+3");
}

TEST(Number, ReadsAndWritesAlikeUnderEveryLocale) {
  // German and French use a decimal comma, so number functions that follow the C locale would read
  // 3.8 as 3.
  for (const char* name : {"C", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
    testsupport::ScopedCLocale locale(name);
    if (!locale.IsSet()) continue;  // the locale is not installed here
    SCOPED_TRACE(name);
    EXPECT_EQ(Number(CQString(u"3.8")).GetDoubleValue(), 3.8);
    EXPECT_EQ(Number(CQString(u"1,5")).GetDoubleValue(), 1.0) << "the comma ends the number";
    EXPECT_EQ(Number(8.5).GetStringValue(2, kHalfDown, false, false, true), u"8.50");
    // In tenths the value is 12342.5, an exact half, so it goes down to 1,234.2.
    EXPECT_EQ(Number(1234.25).GetStringValue(1, kHalfDown, true, false, true), u"1,234.2");
    EXPECT_EQ(Dimension(2159, Dimension::UNITS_TENTHS_OF_MILLIMETER)
                  .GetStringValue(Dimension::UNITS_INCHES, 2, kHalfDown, false, true),
              u"8.50");
  }
}

TEST(Dimension, TheDeviceMarginUnitIsA7200thOfAnInch) {
  const Dimension pclMargin(1152, Dimension::UNITS_DEVICE_MARGIN);
  EXPECT_DOUBLE_EQ(pclMargin.GetValue(Dimension::UNITS_INCHES).GetDoubleValue(), 0.16);
  EXPECT_EQ(pclMargin.GetStringValue(Dimension::UNITS_INCHES, 2, kHalfDown, false, true), u"0.16");
  // 0.16 inch is 115.2 tenths of a point.
  EXPECT_EQ(pclMargin.GetValue(Dimension::UNITS_TENTHS_OF_POINT).GetIntValue(kHalfDown), 115);
  EXPECT_EQ(Dimension(72, Dimension::UNITS_POINTS).GetValue(Dimension::UNITS_DEVICE_MARGIN).GetIntValue(0), 7200);
}

TEST(Dimension, ConvertsBetweenUnitsAndRoundsExactly) {
  // 2100 tenths of a millimetre are 210 / 25.4 * 72 = 595.28 points, so 595; 2970 give 841.89, so
  // 842. The exact halves must still go down after conversion, which shows that converting adds no
  // error big enough to push them up.
  struct Case {
    const char* name;
    double value;
    int from;
    int to;
    int expected;
  } cases[] = {
      {"A4 width in points", 2100, Dimension::UNITS_TENTHS_OF_MILLIMETER, Dimension::UNITS_POINTS, 595},
      {"A4 length in points", 2970, Dimension::UNITS_TENTHS_OF_MILLIMETER, Dimension::UNITS_POINTS, 842},
      {"Letter width in tenths of a millimetre", 612, Dimension::UNITS_POINTS, Dimension::UNITS_TENTHS_OF_MILLIMETER,
       2159},
      {"exact half goes down", 5, Dimension::UNITS_TENTHS_OF_MILLIMETER, Dimension::UNITS_MILLIMETERS, 0},
      {"exact half goes down again", 2105, Dimension::UNITS_TENTHS_OF_MILLIMETER, Dimension::UNITS_MILLIMETERS, 210},
      {"just above half goes up", 2106, Dimension::UNITS_TENTHS_OF_MILLIMETER, Dimension::UNITS_MILLIMETERS, 211},
      {"micrometres to tenths", 215900, Dimension::UNITS_MICROMETERS, Dimension::UNITS_TENTHS_OF_MILLIMETER, 2159},
      {"inches to points", 11, Dimension::UNITS_INCHES, Dimension::UNITS_POINTS, 792},
      {"margin unit to inches", 7200, Dimension::UNITS_DEVICE_MARGIN, Dimension::UNITS_INCHES, 1},
      {"tenths of a point", 725, Dimension::UNITS_TENTHS_OF_POINT, Dimension::UNITS_POINTS, 72},
      {"negative shift", -35, Dimension::UNITS_TENTHS_OF_MILLIMETER, Dimension::UNITS_MILLIMETERS, -3},
      {"negative exact half", -25, Dimension::UNITS_TENTHS_OF_MILLIMETER, Dimension::UNITS_MILLIMETERS, -2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Dimension(c.value, c.from).GetValue(c.to).GetIntValue(kHalfDown), c.expected) << c.name;
  }
  // An unknown unit is refused when the object is built, not at the first conversion.
  EXPECT_THROW(Dimension(1, 7), std::invalid_argument);
  EXPECT_THROW(Dimension(1, 6).GetValue(4), std::invalid_argument);
}

TEST(Dimension, DoubleAndStringValues) {
  Dimension letterWidth(2159, Dimension::UNITS_TENTHS_OF_MILLIMETER);
  EXPECT_EQ(letterWidth.GetStringValue(Dimension::UNITS_POINTS, 0, kHalfDown, false, true), u"612");
  EXPECT_EQ(letterWidth.GetStringValue(Dimension::UNITS_INCHES, 2, kHalfDown, false, true), u"8.50");
  EXPECT_EQ(letterWidth.GetStringValue(Dimension::UNITS_MILLIMETERS, 1, kHalfDown, false, true), u"215.9");
  EXPECT_EQ(letterWidth.GetDoubleValue(Dimension::UNITS_MICROMETERS, 0, kHalfDown), 215900.0);
  // The value is 251.88 tenths of a millimetre; adding 0.999 gives 252.88, cut to 252.
  EXPECT_EQ(Dimension(0.9916666666666667, Dimension::UNITS_INCHES)
                .GetDoubleValue(Dimension::UNITS_TENTHS_OF_MILLIMETER, 0, 0.999),
            252.0);
  // A rounding constant of 0 cuts even without a change of unit.
  EXPECT_EQ(Dimension(2519.5, Dimension::UNITS_TENTHS_OF_MILLIMETER)
                .GetDoubleValue(Dimension::UNITS_TENTHS_OF_MILLIMETER, 0, 0),
            2519.0);
}

TEST(Dimension, EquivalenceWithinATolerance) {
  Dimension b5Width(176, Dimension::UNITS_MILLIMETERS);
  Dimension b5Length(250, Dimension::UNITS_MILLIMETERS);
  // 499 points are 176.04 mm, 0.04 from the B5 width and within the tolerance; 502 points are
  // 177.09 mm and miss it.
  EXPECT_TRUE(Dimension(499, Dimension::UNITS_POINTS).IsEquivalent(b5Width, Dimension::UNITS_MILLIMETERS, 0, kHalfDown));
  EXPECT_TRUE(Dimension(709, Dimension::UNITS_POINTS).IsEquivalent(b5Length, Dimension::UNITS_MILLIMETERS, 0, kHalfDown));
  EXPECT_FALSE(Dimension(502, Dimension::UNITS_POINTS).IsEquivalent(b5Width, Dimension::UNITS_MILLIMETERS, 0, kHalfDown));
  Dimension a4(2100, Dimension::UNITS_TENTHS_OF_MILLIMETER);
  EXPECT_TRUE(Dimension::IsEquivalent(a4, Dimension(210000, Dimension::UNITS_MICROMETERS), 5, 0, kHalfDown));
  EXPECT_FALSE(Dimension::IsEquivalent(a4, Dimension(2095, Dimension::UNITS_TENTHS_OF_MILLIMETER), 5, 0, kHalfDown))
      << "half a millimetre apart is not within 0.499999";
  // 2104 differs by 0.4 mm: inside 0.499999 with no decimals, outside 0.0499999 with one.
  EXPECT_TRUE(Dimension::IsEquivalent(a4, Dimension(2104, Dimension::UNITS_TENTHS_OF_MILLIMETER), 5, 0, kHalfDown));
  EXPECT_FALSE(Dimension::IsEquivalent(a4, Dimension(2104, Dimension::UNITS_TENTHS_OF_MILLIMETER), 5, 1, kHalfDown))
      << "with one decimal the tolerance is 0.0499999 mm";
  EXPECT_TRUE(Dimension(1, Dimension::UNITS_INCHES) > Dimension(25, Dimension::UNITS_MILLIMETERS));
  EXPECT_FALSE(Dimension(72, Dimension::UNITS_POINTS) < Dimension(254, Dimension::UNITS_TENTHS_OF_MILLIMETER))
      << "one inch either way";
}

}  // namespace
