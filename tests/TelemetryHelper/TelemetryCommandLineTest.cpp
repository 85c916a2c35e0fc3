// Reading a telemetry command line: the descriptor and the two property
// lists.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "TelemetryHelper/TelemetryCommandLine.h"

namespace {

using telemetry::CutDescriptor;
using telemetry::ParseNumericProperties;
using telemetry::ParseStringProperties;
using telemetry::ReadNumberLikeStod;
using Tokens = std::vector<std::u16string>;

// Cutting treats '|', ':' and ';' alike and drops empty pieces, so only the order of the names
// counts. A line of separators alone gives no token, just as an empty text does.
TEST(TelemetryCommandLineTest, TheDescriptorCutsIntoTheSameTokensWhateverTheSeparators) {
  const Tokens three = {u"Print", u"PrintEventType", u"Default"};
  for (const char16_t* descriptor : {u"Print|PrintEventType:Default", u"|Print:PrintEventType;Default;",
                                     u";;Print||PrintEventType:;|Default|", u"Print;PrintEventType;Default"}) {
    EXPECT_EQ(CutDescriptor(descriptor), three) << std::u16string(descriptor).size();
  }
  EXPECT_EQ(CutDescriptor(u"Print|Default").size(), 2u);
  EXPECT_EQ(CutDescriptor(u"Print|a:b:c").size(), 4u);
  EXPECT_TRUE(CutDescriptor(u"|:;").empty());
  EXPECT_TRUE(CutDescriptor(u"").empty());
}

// A piece counts only once its ';' has come; it is then cut at '|' and its parts are taken as name
// and value. So "k|;" gives k an empty value, while "lone" has no partner and gives nothing.
TEST(TelemetryCommandLineTest, StringItemsEachEndWithASemicolon) {
  struct Case {
    std::u16string argument;
    TelemetryStringProperties expected;
  };
  // In the fifth case the text a, backslash, quote, b comes out with two backslashes before the
  // quote: the quote gets its own and the one already there is not doubled.
  const std::vector<Case> cases = {
      {u"a|1;b|2;", {{u"a", u"1"}, {u"b", u"2"}}},
      {u"a|1;b|2", {{u"a", u"1"}}},                        // the last piece has no ';': dropped
      {u"a|1;a|2;", {{u"a", u"1"}}},                       // the first value stays
      {u"say|\"hi\";", {{u"say", u"\\\"hi\\\""}}},         // quotes get a backslash
      {u"p|a\\\"b;", {{u"p", u"a\\\\\"b"}}},               // backslashes already there stay
      {u";;a|1;;", {{u"a", u"1"}}},                        // empty pieces add nothing
      {u"a|1|b|2;", {{u"a", u"1"}, {u"b", u"2"}}},         // parts two at a time
      {u"a|1|lone;", {{u"a", u"1"}}},                      // a lone last part is ignored
      {u"|empty key;k|;", {{u"", u"empty key"}, {u"k", u""}}},
      {u"no separators", {}},
      {u"", {}},
      {u";", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseStringProperties(c.argument), c.expected);
}

// The hexadecimal item is 1.5 times 2 to the power 1, so 3. Blanks before a number are skipped,
// and reading stops at the first character that cannot continue it: "12abc" gives 12.
TEST(TelemetryCommandLineTest, NumericItemsAreReadAsStodReadsThem) {
  const TelemetryNumericProperties numbers = ParseNumericProperties(u"n|3;m|2.5;h|0x1.8p1;w| \t7;t|12abc;e|1e3x;");
  const TelemetryNumericProperties expected = {{u"n", 3.0},  {u"m", 2.5},    {u"h", 3.0},
                                               {u"w", 7.0},  {u"t", 12.0},   {u"e", 1000.0}};
  EXPECT_EQ(numbers, expected);
  EXPECT_TRUE(ParseNumericProperties(u"").empty());
  EXPECT_EQ(ParseNumericProperties(u"a|1;a|2;").at(u"a"), 1.0);
}

TEST(TelemetryCommandLineTest, NumbersTakeTheLongestPrefixThatFormsOne) {
  struct Case {
    const char16_t* text;
    double value;
  };
  // An unfinished tail is given back: "1e" reads as 1 and "0x" as the 0 before the x. "-0X.8" is
  // minus 8/16, so -0.5. A comma or a superscript two ends the number.
  const std::vector<Case> cases = {
      {u"+4", 4},  {u"-4.25", -4.25}, {u".5", 0.5},      {u"5.", 5},         {u"1e", 1},     {u"0x", 0},
      {u"0x1F", 31}, {u"-0X.8", -0.5}, {u"1,5", 1},       {u"3\u00b2", 3}, {u"2e-3", 0.002},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadNumberLikeStod(c.text), c.value) << std::u16string(c.text).size();
  }
  EXPECT_TRUE(std::isinf(ReadNumberLikeStod(u"-inf")));
  EXPECT_TRUE(std::isinf(ReadNumberLikeStod(u"Infinity")));
  EXPECT_TRUE(std::isnan(ReadNumberLikeStod(u"nan")));
}

// Nothing readable at the start is an error, not a zero. The no-break space U+00A0 is not skipped
// as a blank, so the 1 behind it is not reached.
TEST(TelemetryCommandLineTest, AValueWithoutANumberFailsTheWholeList) {
  for (const char16_t* text : {u"abc", u"", u" ", u"+-1", u"--1", u".", u"e5", u"\u00a01", u"x1"}) {
    try {
      ReadNumberLikeStod(text);
      ADD_FAILURE() << "no error for a text of " << std::u16string(text).size() << " units";
    } catch (const std::invalid_argument& error) {
      EXPECT_STREQ(error.what(), "invalid stod argument");
    }
  }
  // The good item ahead of the bad one does not come back as a partial list.
  EXPECT_THROW(ParseNumericProperties(u"n|3;bad|abc;"), std::invalid_argument);
  try {
    // Too large for a double, whose limit is near 1.8e308, is a different exception from no number
    // at all; the written word "Infinity" is accepted above.
    ReadNumberLikeStod(u"1e999");
    ADD_FAILURE() << "no error for a number out of range";
  } catch (const std::out_of_range& error) {
    EXPECT_STREQ(error.what(), "stod argument out of range");
  }
}

}  // namespace
