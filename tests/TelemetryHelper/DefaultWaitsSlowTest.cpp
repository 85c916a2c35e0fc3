// Tunvik with the program's own waits: a lone master waits 30 seconds for
// lines, and its sending thread ends with its next 6-second wait.
#include "tests/TelemetryHelper/TelemetryTestSupport.h"

namespace telemetrytest {
namespace {

TEST_F(TelemetryProcessTest, ALoneMasterWithTheRealWaitsEndsAfterItsIdleTime) {
  const auto start = std::chrono::steady_clock::now();
  testsupport::ChildProcess master(TunvikPath(), EventArguments("alone"), {"QELVO_TELEMETRY_SINK=" + m_sink.string()});
  ASSERT_TRUE(WaitForId("alone", std::chrono::seconds(10)));
  EXPECT_TRUE(master.Running()) << "a master waits for later lines";
  EXPECT_EQ(master.Wait(std::chrono::seconds(60)), 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(seconds, 30.0);
  EXPECT_LE(seconds, 40.0);
  ExpectEachIdOnce(ReadSink(), {"alone"});
}

}  // namespace
}  // namespace telemetrytest
