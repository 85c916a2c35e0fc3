// The telemetry library's sink: one JSON object per event, appended whole
// even when many writers record at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>
#include <ostream>
#include <thread>

#include <nlohmann/json.hpp>

#include "outside/Brannel/TelemetryUtil.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TelemetrySink.h"
#include "tests/support/TestFiles.h"

namespace {

using nlohmann::json;

class TelemetryUtilTest : public ::testing::Test {
 protected:
  std::vector<json> Records() const { return m_sinkFile.Records(); }

  testsupport::TelemetrySink m_sinkFile{"events.jsonl"};
  const std::filesystem::path m_sink = m_sinkFile.Path();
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

// Records one event on a thread of its own and answers the result once the
// call has returned. A call still blocked after a long wait fails the test
// and is set free by opening the sink for reading (an open of a FIFO for
// writing waits for a reader).
bool TrackReturns(const std::filesystem::path& sink) {
  std::promise<bool> result;
  std::future<bool> returned = result.get_future();
  std::thread caller([&result] {
    TelemetryUtil sender;
    result.set_value(sender.TrackPrintEvent({{u"id", u"refused"}}, {}));
  });
  int reader = -1;
  if (returned.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    ADD_FAILURE() << "the call blocked on the sink";
    reader = ::open(sink.c_str(), O_RDONLY | O_NONBLOCK);
  }
  caller.join();
  if (reader >= 0) ::close(reader);
  return returned.get();
}

// Sinks that are not a file of this user's own with one name: the call
// fails at once, and the file that the sink names is left as it was.
struct RefusedSink {
  const char* name;
  bool needsRoot;
  // Makes the sink; answers the file whose bytes must stay as they are.
  std::function<std::filesystem::path(const std::filesystem::path& sink)> make;
};

void PrintTo(const RefusedSink& sink, std::ostream* out) { *out << sink.name; }

class RefusedSinkTest : public TelemetryUtilTest, public ::testing::WithParamInterface<RefusedSink> {};

TEST_P(RefusedSinkTest, NothingIsWrittenThroughIt) {
  if (GetParam().needsRoot && ::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const std::filesystem::path kept = GetParam().make(m_sink);
  const bool keptExisted = std::filesystem::exists(kept);
  const std::string before = testsupport::ReadWholeFile(kept);
  EXPECT_FALSE(TrackReturns(m_sink));
  EXPECT_EQ(std::filesystem::exists(kept), keptExisted);
  EXPECT_EQ(testsupport::ReadWholeFile(kept), before);
}

std::filesystem::path FileBeside(const std::filesystem::path& sink, const char* name) {
  const std::filesystem::path file = sink.parent_path() / name;
  testsupport::WriteWholeFile(file, "{\"kept\":true}\n");
  return file;
}

INSTANTIATE_TEST_SUITE_P(
    Sinks, RefusedSinkTest,
    ::testing::Values(
        RefusedSink{"SymbolicLink", false,
                    [](const std::filesystem::path& sink) {
                      const std::filesystem::path target = sink.parent_path() / "elsewhere";
                      std::filesystem::create_symlink(target, sink);
                      return target;
                    }},
        RefusedSink{"HardLink", false,
                    [](const std::filesystem::path& sink) {
                      const std::filesystem::path target = FileBeside(sink, "elsewhere");
                      std::filesystem::create_hard_link(target, sink);
                      return target;
                    }},
        RefusedSink{"AnotherUsersFile", true,
                    [](const std::filesystem::path& sink) {
                      FileBeside(sink, sink.filename().c_str());
                      EXPECT_EQ(::chown(sink.c_str(), 65534, 65534), 0);
                      return sink;
                    }},
        RefusedSink{"FifoWithoutReader", false,
                    [](const std::filesystem::path& sink) {
                      EXPECT_EQ(::mkfifo(sink.c_str(), 0600), 0);
                      return sink.parent_path() / "unused";
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// A FIFO that someone reads is refused as well: the reader gets nothing.
TEST_F(TelemetryUtilTest, AFifoWithAReaderGetsNothing) {
  ASSERT_EQ(::mkfifo(m_sink.c_str(), 0600), 0);
  const int reader = ::open(m_sink.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_FALSE(TrackReturns(m_sink));
  char byte = 0;
  EXPECT_LE(::read(reader, &byte, 1), 0) << "a record reached the FIFO";
  ::close(reader);
}

TEST_F(TelemetryUtilTest, WithoutASettingEventsGoToTheUsersOwnFolder) {
  const testsupport::ScopedEnvironment noSetting(TelemetryUtil::SINK_VARIABLE, nullptr);
  const std::string path = TelemetryUtil::GetSinkPath();
  EXPECT_EQ(std::filesystem::path(path).filename(), "events.jsonl");
  EXPECT_EQ(path.rfind(m_sinkFile.Machine().Root().string(), 0), 0u) << path;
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
