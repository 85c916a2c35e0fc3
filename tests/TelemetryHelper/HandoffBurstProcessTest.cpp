// Many helpers started at once: one master serves, the others hand their
// lines over; every event reaches the sink exactly once.
#include <map>

#include "tests/TelemetryHelper/TelemetryTestSupport.h"

namespace telemetrytest {
namespace {

class HandoffBurstProcessTest : public TelemetryProcessTest, public ::testing::WithParamInterface<int> {};

TEST_P(HandoffBurstProcessTest, EveryEventArrivesOnceAndTheMastersOwnLineFirst) {
  auto started = StartBurst("burst", GetParam());
  std::vector<std::string> ids;
  std::map<long long, std::string> idOfProcess;
  for (auto& [child, id] : started) {
    ids.push_back(id);
    idOfProcess[child->Pid()] = id;
  }
  for (auto& [child, id] : started) EXPECT_EQ(child->Wait(std::chrono::seconds(180)), 0) << id;

  const std::vector<SinkRecord> records = ReadSink();
  ExpectEachIdOnce(records, ids);
  ASSERT_FALSE(records.empty());
  // The first master's own line is the first event of all.
  EXPECT_EQ(idOfProcess[records.front().process], records.front().Id());
  const int senders = ExpectSendersSendOwnLineFirst(records, idOfProcess);
  if (GetParam() > 2) {
    EXPECT_LT(senders, GetParam()) << "the lines were handed over, not each sent alone";
  }
}

INSTANTIATE_TEST_SUITE_P(Bursts, HandoffBurstProcessTest, ::testing::Values(2, 10, 50, 200),
                         [](const auto& info) { return "Of" + std::to_string(info.param); });

}  // namespace
}  // namespace telemetrytest
