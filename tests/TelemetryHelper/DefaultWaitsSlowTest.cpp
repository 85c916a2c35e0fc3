// Tunvik with the program's own waits: a lone master waits 30 seconds for
// lines, and its sending thread ends with its next 6-second wait.
#include "tests/TelemetryHelper/TelemetryTestSupport.h"

namespace telemetrytest {
namespace {

TEST_F(TelemetryProcessTest, ALoneMasterWithTheRealWaitsEndsAfterItsIdleTime) {
  const auto start = std::chrono::steady_clock::now();
  testsupport::ChildProcess master(TunvikPath(), PrintEventArguments("alone"),
                                   {"QELVO_TELEMETRY_SINK=" + m_sink.Path().string()});
  ASSERT_TRUE(WaitForId("alone"));
  EXPECT_TRUE(master.Running()) << "a master waits for later lines";
  EXPECT_EQ(master.Wait(std::chrono::seconds(200)), 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // It waits its 30 seconds (a load only makes that longer), and then its
  // sending thread at most one 6-second wait; the upper bound leaves a wide
  // margin over those 36 seconds for a loaded machine.
  EXPECT_GE(seconds, 30.0);
  EXPECT_LE(seconds, 3 * 36.0);
  ExpectEachIdOnce(ReadSink(), {"alone"});
}

}  // namespace
}  // namespace telemetrytest
