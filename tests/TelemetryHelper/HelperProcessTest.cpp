// Tunvik as a program: its command line, long lines, its traces, the end of
// a lone master, a master that ends while its sink blocks, and the launcher
// that starts it.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "outside/Brannel/TelemetryUtil4Driver.h"
#include "tests/TelemetryHelper/TelemetryTestSupport.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

namespace telemetrytest {
namespace {

using testsupport::ChildProcess;

TEST_F(TelemetryProcessTest, AnEmptyCommandLineEndsAtOnceAndMakesNothing) {
  auto helper = StartHelper({});
  EXPECT_EQ(helper->Wait(), 0);
  EXPECT_FALSE(std::filesystem::exists(m_sink.Path()));
  EXPECT_TRUE(!std::filesystem::exists(ObjectsFolder()) || std::filesystem::is_empty(ObjectsFolder()));
}

TEST_F(TelemetryProcessTest, ALineLongerThanTheSectionIsSentWholeByItsOwnProcess) {
  const std::string big(40000, 'x');
  Waits waits;
  waits.idleMs = 1500;
  auto master = StartHelper(PrintEventArguments("master"), waits);
  ASSERT_TRUE(WaitForId("master"));
  auto longLine = StartHelper(PrintEventArguments("long", "big|" + big + ";"), waits);
  auto shortLine = StartHelper(PrintEventArguments("short"), waits);
  EXPECT_EQ(longLine->Wait(), 0);
  EXPECT_EQ(shortLine->Wait(), 0);
  EXPECT_EQ(master->Wait(), 0);
  // Alone, the long line's process is the master and sends it itself.
  auto alone = StartHelper(PrintEventArguments("long-alone", "big|" + big + ";"), waits);
  EXPECT_EQ(alone->Wait(), 0);

  const auto records = ReadSink();
  ExpectEachIdOnce(records, {"master", "long", "short", "long-alone"});
  for (const auto& record : records) {
    if (record.Id() == "long" || record.Id() == "long-alone") {
      EXPECT_EQ(record.strings.at("big"), big);
      EXPECT_EQ(record.process, record.Id() == "long" ? longLine->Pid() : alone->Pid());
    }
  }
}

TEST_F(TelemetryProcessTest, ALoneMastersSendingThreadEndsAboutSixSecondsAfterItsLastWaitBegan) {
  Waits waits;
  waits.idleMs = 300;
  waits.queueMs = 6000;    // the program's own value
  waits.joinMs = 3600000;  // a thread that missed the end would hold the master for an hour
  const auto start = std::chrono::steady_clock::now();
  auto master = StartHelper(PrintEventArguments("alone"), waits);
  EXPECT_EQ(master->Wait(std::chrono::seconds(120)), 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The master lets go after 0.3 s; the thread notices at the end of the
  // 6-second wait that began when it had sent the line, not earlier (a load
  // only makes that later) ...
  EXPECT_GE(seconds, 5.5);
  // ... and not after a wait of its own master: a wide margin over the six
  // seconds for a loaded machine.
  EXPECT_LE(seconds, 30.0);
  ExpectEachIdOnce(ReadSink(), {"alone"});
}

// The sink is locked by another writer for longer than the master waits for
// its sending thread: the master ends all the same, and the line it could
// not send is lost with it (the queue lives in the process), but not without
// a word: the trace names the line by its descriptor, never by its values.
TEST_F(TelemetryProcessTest, ALineAMasterEndsWithoutSendingIsTracedByItsDescriptor) {
  const std::filesystem::path traceFile = EnableTraceFile();
  const int sink = ::open(m_sink.Path().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(sink, 0);
  ASSERT_EQ(::flock(sink, LOCK_EX), 0);

  Waits waits;
  waits.idleMs = 300;
  waits.joinMs = 500;
  auto master = StartHelper(
      {"Print|PrintEventType:HeldBack", "1", "id|secret-held-back;Owner|SecretOwner;", "NumberPages|2;"}, waits);
  // The outcome bounds the test: the master ends although the sink is still
  // locked.
  EXPECT_EQ(master->Wait(), 0);
  ::flock(sink, LOCK_UN);
  ::close(sink);

  EXPECT_TRUE(ReadSink().empty());
  const std::string trace = testsupport::ReadWholeFile(traceFile);
  EXPECT_NE(trace.find("Print|PrintEventType:HeldBack"), std::string::npos) << "the lost line is not traced";
  for (const char* value : {"secret-held-back", "SecretOwner"}) {
    EXPECT_EQ(trace.find(value), std::string::npos) << value << " reached the trace";
  }
}

TEST_F(TelemetryProcessTest, ADescriptorThatNoCommandLineCanCarryIsNotSent) {
  auto helper = StartHelper({"Print|Print\"Event Type", "1", "id|x;", ""});
  EXPECT_EQ(helper->Wait(), 0);
  EXPECT_TRUE(ReadSink().empty());
}

// Traces name the descriptor, argument counts and lengths, never a
// property's value: not on a hand-off, nor when a line fails.
TEST_F(TelemetryProcessTest, TracesCarryNoPropertyValues) {
  const std::filesystem::path traceFile = EnableTraceFile();
  Waits waits;
  waits.idleMs = 800;
  auto master = StartHelper(PrintEventArguments("secret-id-1", "printer_Id|192.0.2.77;Owner|SecretOwner;"), waits);
  ASSERT_TRUE(WaitForId("secret-id-1"));
  auto slave = StartHelper(PrintEventArguments("secret-id-2", "Owner|SecretOwner;"), waits);
  auto badNumber = StartHelper({"Print|PrintEventType:BadNumber", "1", "id|secret-id-3;", "n|SecretNumber;"}, waits);
  EXPECT_EQ(slave->Wait(), 0);
  EXPECT_EQ(badNumber->Wait(), 0);
  EXPECT_EQ(master->Wait(), 0);
  ExpectEachIdOnce(ReadSink(), {"secret-id-1", "secret-id-2"});

  const std::string trace = testsupport::ReadWholeFile(traceFile);
  EXPECT_NE(trace.find("Print|PrintEventType:BadNumber"), std::string::npos) << "the failed line is named";
  for (const char* value : {"secret-id", "SecretOwner", "192.0.2.77", "SecretNumber"}) {
    EXPECT_EQ(trace.find(value), std::string::npos) << value << " reached the trace";
  }
}

// The driver's launcher starts Tunvik with an argument vector; the helper
// rebuilds the command line and the event arrives with its properties.
TEST_F(TelemetryProcessTest, TheLaunchersEventArrivesWithItsProperties) {
  const TelemetryStringProperties strings = {
      {u"id", u"launched"},
      {u"DriverName", u"Qelvo \"Office\" Driver \\ PS\\"},
      {u"JobAttr", u"{\\\"1\\\":\\\"1\\\"}"},
      {u"Empty", u""},
      {u"Bad;Key", u"left out"},
  };
  const TelemetryNumericProperties numbers = {{u"NumberCopies", 3}, {u"Tenth", 0.1}, {u"Huge", -1.5e300}};
  {
    // The launched helper inherits these.
    const testsupport::ScopedEnvironment environment{{"QELVO_TELEMETRY_SINK", m_sink.Path().c_str()},
                                                     {"TUNVIK_IDLE_WAIT_MS", "300"},
                                                     {"TUNVIK_QUEUE_WAIT_MS", "100"}};
    ASSERT_TRUE(TelemetryUtil4Driver::LaunchTelemetryHelperExe(nullptr, u"Print|PrintEventType:Default", strings,
                                                               numbers));
  }
  ASSERT_TRUE(WaitForId("launched"));

  const auto records = ReadSink();
  ASSERT_EQ(records.size(), 1u);
  const std::map<std::string, std::string> expected = {
      {"id", "launched"},
      // Each double quote reaches the library with a backslash before it.
      {"DriverName", "Qelvo \\\"Office\\\" Driver \\ PS\\"},
      {"JobAttr", "{\\\\\"1\\\\\":\\\\\"1\\\\\"}"},
      {"Empty", ""},
  };
  EXPECT_EQ(records[0].strings, expected);
  EXPECT_EQ(records[0].numbers.at("NumberCopies").get<double>(), 3.0);
  EXPECT_EQ(records[0].numbers.at("Tenth").get<double>(), 0.1);
  EXPECT_EQ(records[0].numbers.at("Huge").get<double>(), -1.5e300);

  // Let the helper end before its machine directory goes.
  testsupport::WaitUntil(
      [&] { return !std::filesystem::exists(ObjectsFolder()) || std::filesystem::is_empty(ObjectsFolder()); });
}

}  // namespace
}  // namespace telemetrytest
