// The telemetry library's sink: one JSON object per event, appended whole
// even when many writers record at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <thread>

#include <nlohmann/json.hpp>

#include "outside/Brannel/TelemetryUtil.h"
#include "tests/support/JsonLines.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

using nlohmann::json;

class TelemetryUtilTest : public ::testing::Test {
 protected:
  std::vector<json> Records() const { return testsupport::ReadJsonLines(m_sink); }

  testsupport::TempMachineDirectory m_machine;
  std::filesystem::path m_sink = m_machine.Root() / "events.jsonl";
  testsupport::ScopedEnvironment m_sinkVariable{TelemetryUtil::SINK_VARIABLE, m_sink.c_str()};
};

TEST_F(TelemetryUtilTest, EventsAreRecordedAsJsonObjects) {
  TelemetryUtil sender;
  ASSERT_TRUE(sender.TrackPrintEvent({{u"DriverName", u"Qelvo \"PS\" \u00e9"}, {u"Bad", u"\xD800"}},
                                     {{u"NumberPages", 2}, {u"Odd", std::numeric_limits<double>::quiet_NaN()}}));
  ASSERT_TRUE(sender.TrackRunEvent({{u"k", u"v"}}, RunEventType::JobTracker));

  const auto records = Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["event"], "Print");
  EXPECT_EQ(records[0]["strings"], (json{{"DriverName", "Qelvo \"PS\" \u00e9"}, {"Bad", "\ufffd"}}));
  EXPECT_EQ(records[0]["numbers"], (json{{"NumberPages", 2.0}, {"Odd", nullptr}}));
  EXPECT_EQ(records[0]["process"], static_cast<long long>(::getpid()));
  EXPECT_EQ(records[1]["event"], "Run");
  EXPECT_EQ(records[1]["runEventType"], 2);
  EXPECT_FALSE(records[1].contains("numbers"));

  struct stat info {};
  ASSERT_EQ(::stat(m_sink.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(TelemetryUtilTest, WritersAtTheSameTimeNeverMixTheirLines) {
  const std::u16string big(20000, u'x');  // longer than a pipe's atomic write
  std::vector<std::thread> writers;
  for (int w = 0; w < 8; ++w) {
    writers.emplace_back([&, w] {
      TelemetryUtil sender;
      for (int n = 0; n < 50; ++n) sender.TrackPrintEvent({{u"big", big}, {u"writer", std::u16string(1, u'a' + w)}}, {});
    });
  }
  for (auto& writer : writers) writer.join();
  const auto records = Records();  // each line parses on its own
  EXPECT_EQ(records.size(), 400u);
  for (const auto& record : records) EXPECT_EQ(record["strings"]["big"].get<std::string>().size(), big.size());
}

TEST_F(TelemetryUtilTest, ASinkThatIsALinkIsRefused) {
  const std::filesystem::path target = m_machine.Root() / "elsewhere";
  std::filesystem::create_symlink(target, m_sink);
  TelemetryUtil sender;
  EXPECT_FALSE(sender.TrackPrintEvent({{u"a", u"b"}}, {}));
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(TelemetryUtilTest, WithoutASettingEventsGoToTheUsersOwnFolder) {
  m_sinkVariable.Unset(TelemetryUtil::SINK_VARIABLE);
  const std::string path = TelemetryUtil::GetSinkPath();
  EXPECT_EQ(std::filesystem::path(path).filename(), "events.jsonl");
  EXPECT_EQ(path.rfind(m_machine.Root().string(), 0), 0u) << path;
  TelemetryUtil sender;
  EXPECT_TRUE(sender.TrackRunEvent({}, RunEventType::V3));
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(TelemetryUtilIdentityTest, TheIdentityNeverHoldsTheAddress) {
  struct Case {
    const char16_t* serial;
    const char16_t* dns;
    const char16_t* identity;
    const char16_t* name;
  };
  const Case cases[] = {
      {u"SN1", u"host.example.", u"SN1", u"host.example."},
      {u"", u"host.example.", u"host.example.", u"host.example."},
      {u" ", u"", u"", u""},
      {u"SN1", u"", u"SN1", u""},
  };
  TelemetryUtil sender;
  for (const Case& c : cases) {
    CQString identity = u"stale";
    CQString name = u"stale";
    EXPECT_EQ(sender.GetPrinterId(u"10.0.0.1", c.serial, c.dns, identity, name), *c.identity != 0);
    EXPECT_EQ(identity, CQString(c.identity));
    EXPECT_EQ(name, CQString(c.name));
  }
}

}  // namespace
