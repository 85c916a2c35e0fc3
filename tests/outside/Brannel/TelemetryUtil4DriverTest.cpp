// The launcher's side of the telemetry hand-off: the helper's arguments and
// where the helper is found. (Tunvik's own tests start it through the
// launcher.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <limits>

#include "outside/Brannel/TelemetryUtil4Driver.h"
#include "platform/TextConversion.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

class TelemetryUtil4DriverTest : public ::testing::Test {
 protected:
  testsupport::ScopedEnvironment m_environment;
};

TEST_F(TelemetryUtil4DriverTest, ThePropertiesBecomeTheTwoLists) {
  // Each pair is written as name, bar, value, semicolon. A bar or semicolon in a name or value
  // drops the whole pair, while quotes in a value are kept.
  const auto arguments = TelemetryUtil4Driver::BuildHelperArguments(
      u"Print|PrintEventType:Default", {{u"a", u"x y"}, {u"b", u"\"q\""}, {u"bad;key", u"v"}, {u"c", u"1|2"}},
      {{u"n", 3}, {u"m", 2.5}, {u"k|x", 1}});
  ASSERT_EQ(arguments.size(), 4u);
  EXPECT_EQ(arguments[0], u"Print|PrintEventType:Default");
  EXPECT_EQ(arguments[1], platform::Utf8ToUtf16(std::to_string(::getpid())));
  // Properties whose text holds a separator would shift every later pair.
  EXPECT_EQ(arguments[2], u"a|x y;b|\"q\";");
  // The pairs come out ordered by name, m before n, though n was given first.
  EXPECT_EQ(arguments[3], u"m|2.5;n|3;");
}

TEST_F(TelemetryUtil4DriverTest, NumbersAreWrittenSoThatTheyReadBackExactly) {
  for (const double value : {0.1, 1.0 / 3.0, -1.5e300, 5e-324, 123456789.0, -0.0}) {
    const auto arguments = TelemetryUtil4Driver::BuildHelperArguments(u"Print|a:b", {}, {{u"v", value}});
    const std::string text = platform::Utf16ToUtf8(arguments[3]);
    ASSERT_EQ(text.substr(0, 2), "v|");
    // Starts at a value that is not in the list: from_chars leaves it untouched on failure, so a
    // failed parse shows up as a mismatch.
    double back = 1;
    // Skips the leading "v|" and stops before the closing semicolon, so "v|0.1;" is read as 0.1.
    std::from_chars(text.data() + 2, text.data() + text.size() - 1, back);
    EXPECT_EQ(back, value) << text;
    EXPECT_EQ(text.find(','), std::string::npos) << text;
  }
}

TEST_F(TelemetryUtil4DriverTest, ADescriptorWithAQuoteIsNotLaunched) {
  // An empty list stands for a refusal, and the launch then answers false.
  EXPECT_TRUE(TelemetryUtil4Driver::BuildHelperArguments(u"Print|\"x\":y", {}, {}).empty());
  EXPECT_FALSE(TelemetryUtil4Driver::LaunchTelemetryHelperExe(nullptr, u"Print|\"x\":y", {}, {}));
}

TEST_F(TelemetryUtil4DriverTest, TheHelperIsFoundOnlyAtAnAbsolutePath) {
  m_environment.Unset(TelemetryUtil4Driver::HELPER_VARIABLE);
  const std::filesystem::path byDefault = TelemetryUtil4Driver::GetHelperPath();
  EXPECT_TRUE(byDefault.is_absolute());
  EXPECT_EQ(byDefault.filename(), "Tunvik");
  // The default helper path lies in the folder that holds Brannel.dll.
  EXPECT_TRUE(std::filesystem::exists(byDefault.parent_path() / "Brannel.dll")) << byDefault;

  m_environment.Set(TelemetryUtil4Driver::HELPER_VARIABLE, "Tunvik");
  // A relative name gives an empty path, so nothing is started.
  EXPECT_EQ(TelemetryUtil4Driver::GetHelperPath(), "");
  EXPECT_FALSE(TelemetryUtil4Driver::LaunchTelemetryHelperExe(nullptr, u"Print|PrintEventType:Default", {}, {}));

  m_environment.Set(TelemetryUtil4Driver::HELPER_VARIABLE, "/nonexistent/folder/Tunvik");
  // An absolute path is accepted as it is, but the launch still fails when no file is there.
  EXPECT_FALSE(TelemetryUtil4Driver::LaunchTelemetryHelperExe(nullptr, u"Print|PrintEventType:Default", {}, {}));
}

}  // namespace
