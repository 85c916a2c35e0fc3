// The telemetry helper's hand-off between processes, measured with real
// Tunvik processes against one serving master:
//
//   BM_HandoffsIntoOneMaster   events handed to the master per second, when
//                              100 helpers start at once (each event is one
//                              process, so process start is part of the cost)
//   BM_SlaveStartToExit/N      wall time from starting N helpers at once to
//                              the end of the last one; "budget_share" is
//                              that time as a share of the 30-second hand-off
//                              budget a helper has to reach the master
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/TelemetrySink.h"
#include "tests/support/TunvikProcesses.h"
#include "tests/support/WaitUntil.h"

namespace {

constexpr double kHandoffBudgetSeconds = 30.0;

// The program's own waits, but for a sending thread that sends at once.
constexpr testsupport::TunvikWaits kHelperWaits{30000, 30000, 100, 30000};

// A machine directory and sink of the benchmark's own, and one master
// serving in it for the whole benchmark.
class ServingMaster {
 public:
  ServingMaster() {
    testsupport::TunvikWaits masterWaits = kHelperWaits;
    masterWaits.idleMs = 600000;
    m_master = Start("master", masterWaits);
    if (!WaitForLines(1)) throw std::runtime_error("the master sent nothing");
  }

  std::unique_ptr<testsupport::ChildProcess> Start(const std::string& id,
                                                   const testsupport::TunvikWaits& waits = kHelperWaits) const {
    return testsupport::StartTunvik(testsupport::PrintEventArguments(id), m_sink.Path(), waits);
  }

  // Starts count helpers at once and waits for all of them.
  void RunBurst(int count) {
    std::vector<std::unique_ptr<testsupport::ChildProcess>> started;
    for (int n = 0; n < count; ++n) started.push_back(Start("bench-" + std::to_string(m_next++)));
    for (auto& helper : started) helper->Wait();
  }

  std::size_t CountLines() const { return m_sink.Records().size(); }

  // Waits until the sink holds count lines; false when they did not come.
  bool WaitForLines(std::size_t count) const {
    return testsupport::WaitUntil([&] { return CountLines() >= count; }, std::chrono::minutes(5),
                                  std::chrono::milliseconds(1));
  }

 private:
  testsupport::TelemetrySink m_sink;
  std::unique_ptr<testsupport::ChildProcess> m_master;  // killed at the end
  int m_next = 0;
};

void BM_HandoffsIntoOneMaster(benchmark::State& state) {
  ServingMaster master;
  const int count = static_cast<int>(state.range(0));
  std::size_t expected = master.CountLines();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    master.RunBurst(count);
    expected += static_cast<std::size_t>(count);
    if (!master.WaitForLines(expected)) state.SkipWithError("events were lost");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_HandoffsIntoOneMaster)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SlaveStartToExit(benchmark::State& state) {
  ServingMaster master;
  const int count = static_cast<int>(state.range(0));
  double slowest = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    master.RunBurst(count);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    slowest = std::max(slowest, seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["budget_share"] = slowest / kHandoffBudgetSeconds;
}
BENCHMARK(BM_SlaveStartToExit)->Arg(1)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
