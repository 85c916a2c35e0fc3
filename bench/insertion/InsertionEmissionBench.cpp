// The command dispatcher's emission loop at one injection point: at
// BEGINPAGESETUP of each of 100 pages, GetNextItemToEmit until it answers
// false, over a list of 10, 100 or 500 records due there, their modes
// running through all fifteen. Every call walks the list from its start, so
// the cost of a page grows with the records written on it times the records
// in the list; the complexity fit shows how the whole run grows.
#include <benchmark/benchmark.h>

#include <string>

#include "complugins/insertion/QPdlInsertionData.h"
#include "platform/PrinterPluginModel.h"

namespace {

constexpr DWORD PAGE_COUNT = 100;

// The first update of a job: records of features 1..n at BEGINPAGESETUP,
// two pages per sheet, duplex.
void BuildList(QPdlInsertionData& list, int records) {
  list.ResetForNextDocument();
  list.SetPagesPerSheetAndDuplex(2, true);
  list.StartUpdate();
  PdlInsertion record;
  record.dwInsertionPoint = PSINJECT_BEGINPAGESETUP;
  for (int i = 0; i < records; ++i) {
    const std::string text = "/QlvFeature" + std::to_string(i) + " setpagedevice\r\n";
    record.iFeatUniqueId = i + 1;
    record.oPdl = ByteBuffer(reinterpret_cast<const BYTE*>(text.data()), static_cast<DWORD>(text.size()));
    record.eMode = static_cast<DWORD>(i % 15) + 1;
    list.AddOrUpdateItem(record);
  }
  list.UpdateDone();
}

void BM_EmissionAtPageSetup(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  QPdlInsertionData list;
  std::int64_t written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BuildList(list, records);
    state.ResumeTiming();
    PdlInsertion out;
    for (DWORD page = 1; page <= PAGE_COUNT; ++page) {
      while (list.GetNextItemToEmit(PSINJECT_BEGINPAGESETUP, out, page)) {
        benchmark::DoNotOptimize(out.oPdl.getLpbyte());
        ++written;
      }
    }
  }
  state.SetComplexityN(records);
  state.counters["records written per run"] =
      benchmark::Counter(static_cast<double>(written) / static_cast<double>(state.iterations()));
}

BENCHMARK(BM_EmissionAtPageSetup)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
