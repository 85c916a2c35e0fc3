// The job hand-off between two processes: this process sends the hand-off
// record (WM_COPYDATA, 4096 bytes) to a running Wendak instance of the
// same user and waits for its answer, as a later instance does.
//
//   BM_HandOffRoundTrip   one send and its answer per iteration; the
//                         counters p50_us and p99_us give the median and
//                         the 99th percentile of the round trips
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "jobtracker/startup/JobTrackerCopyData.h"
#include "jobtracker/startup/TrackerCommandLine.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/ScriptedDevice.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/WaitUntil.h"

namespace {

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t index = std::min(values.size() - 1, static_cast<std::size_t>(share * values.size()));
  return values[index];
}

void BM_HandOffRoundTrip(benchmark::State& state) {
  testsupport::TempMachineDirectory machine;
  testsupport::CopySampleMachine(machine);
  testsupport::ScriptedDevice device;
  testsupport::SetSamplePrinterPort(machine, "Qelvo Office Colour", device.Address());
  testsupport::ChildProcess instance(testsupport::BuildBinDirectory() / "Wendak",
                                     {"Qelvo Office Colour", "/s"}, {"WENDAK_JOB_WAIT_MS=0"});
  jobtracker::TrackerCommandLine fields;
  fields.printerName = u"Qelvo Office Colour";
  const std::u16string name = jobtracker::TrackerInstanceName(u"Qelvo Job Tracker", fields);
  HWND running = nullptr;
  if (!testsupport::WaitUntil([&] { return (running = FindWindowW(name.c_str(), nullptr)) != nullptr; })) {
    state.SkipWithError("the instance did not start");
    return;
  }
  jobtracker::JobTrackerCopyData record;
  record.Fill(u"bench-tag", u"Bench document.pdf");
  std::vector<double> micros;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    DWORD_PTR result = 0;
    const LRESULT sent = SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record.copyData),
                                             SMTO_BLOCK, 30000, &result);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    if (sent == 0 || result != TRUE) {
      state.SkipWithError("the hand-off was not taken");
      break;
    }
  }
  state.counters["p50_us"] = Percentile(micros, 0.50);
  state.counters["p99_us"] = Percentile(micros, 0.99);
  instance.Kill();
  instance.Wait();
}
BENCHMARK(BM_HandOffRoundTrip)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
