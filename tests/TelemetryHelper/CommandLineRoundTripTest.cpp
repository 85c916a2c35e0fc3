// The Windows command line rebuilt from an argument vector splits back into
// the same arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TelemetryHelper/CommandLineBuilder.h"
#include "TelemetryHelper/TelemetryCommandLine.h"

namespace {

using Arguments = std::vector<std::u16string>;

// The result is unwrapped without a check, so pass only lines that are expected to split.
Arguments Split(const std::u16string& line) { return telemetry::SplitArguments(line).value(); }

TEST(CommandLineRoundTripTest, EveryArgumentVectorComesBackUnchanged) {
  const std::vector<Arguments> cases = {
      {u"Print|PrintEventType:Default", u"1", u"a|1;b|2;", u"n|3;"},
      {u"Print|PrintEventType:Default", u"", u"", u""},                            // empty arguments
      {u"Print Event", u"two words", u"\ttab", u"new\nline"},                      // blanks
      {u"Print|x", u"say \"hi\"", u"\"", u"\"\"", u"a\"b"},                        // quotes
      {u"Print|x", u"C:\\path\\", u"C:\\path with blank\\", u"\\\\", u"\\"},       // trailing backslashes
      {u"Print|x", u"\\\"", u"a\\\\\"b", u"\\\\server\\share", u"x\\y z\\\\"},     // backslashes before quotes
      {u"a\"b", u"1"},                                                             // a quote inside a bare first argument
      {u""},                                                                       // only an empty first argument
      {u"", u"x"},
      {u"Print|PrintEventType:Default", u"\u00e9\u4e2d\U0001F600", u"k|\u00fcml\u00e4ut;"},
  };
  for (const Arguments& arguments : cases) {
    const std::optional<std::u16string> line = telemetry::BuildWindowsCommandLine(arguments);
    // A refused vector ends the test here, since the next line dereferences the optional; a mere
    // mismatch there lets the remaining vectors run.
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(Split(*line), arguments);
  }
}

TEST(CommandLineRoundTripTest, ArgumentsAreQuotedOnlyWhereTheyMustBe) {
  EXPECT_EQ(telemetry::BuildWindowsCommandLine({u"Print|PrintEventType:Default", u"1", u"a|1;", u"n|3;"}),
            u"Print|PrintEventType:Default 1 a|1; n|3;");
  EXPECT_EQ(telemetry::BuildWindowsCommandLine({u"two words", u"", u"a b", u"q\"", u"tail\\"}),
            u"\"two words\" \"\" \"a b\" \"q\\\"\" tail\\");
  // The final backslash is doubled; single, it would escape the closing quote and the argument
  // would run on.
  EXPECT_EQ(telemetry::QuoteArgument(u"end \\"), u"\"end \\\\\"");
}

TEST(CommandLineRoundTripTest, AFirstArgumentThatTheProgramNameRuleCannotCarryIsRefused) {
  // The blank calls for quotes around the name, but a quoted program name ends at the next quote
  // and knows no backslash escape. Without a blank, a"b can stay bare and passes above.
  EXPECT_FALSE(telemetry::BuildWindowsCommandLine({u"a \"b\""}).has_value());
  // A leading quote would be read as the opening delimiter, not as part of the name.
  EXPECT_FALSE(telemetry::BuildWindowsCommandLine({u"\"quoted"}).has_value());
  // No arguments give an empty line, which differs from the nullopt of a refusal.
  EXPECT_EQ(telemetry::BuildWindowsCommandLine({}), u"");
}

}  // namespace
