// A timing scope of the plug-in while performance measurement is off: one
// call of GetPerformanceScopes and one flag test, and nothing allocated. The
// benchmark fails when an iteration allocates.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "complugins/tracing/ModuleTiming.h"

namespace {

void BM_TimingScopeWithMeasurementOff(benchmark::State& state) {
  if (GetPerformanceScopes().m_fEnabled) {
    state.SkipWithError("performance measurement is configured on this machine");
    return;
  }
  const std::size_t before = allocationcounter::ThreadAllocations();
  for (auto _ : state) {
    ScopedModuleTiming timing(u"RenPs::EnableDriver", __LINE__, u"a description");
    benchmark::DoNotOptimize(&timing);
  }
  const std::size_t allocations = allocationcounter::ThreadAllocations() - before;
  state.counters["allocations"] = static_cast<double>(allocations);
  if (allocations != 0) state.SkipWithError("a timing scope allocated while measurement was off");
}
BENCHMARK(BM_TimingScopeWithMeasurementOff);

void BM_GetPerformanceScopes(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(&GetPerformanceScopes());
}
BENCHMARK(BM_GetPerformanceScopes);

}  // namespace
