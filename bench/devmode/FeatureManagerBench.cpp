// The feature manager as the plug-in core uses it at every injection point:
// made over the job's devmode, five settings read, deleted - through
// IPrintCoreHelper and by the private devmode's offsets, with the
// allocations per run.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/devmode/QDevmode.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/support/CoreDriverHelper.h"

namespace {

// Times the life of a feature manager, from Create through five reads to its destruction at the
// end of each iteration. The printer, devmode, settings bag and core helper are made once before
// the loop and shared by its iterations, so their cost stays out. The flag decides just whether
// Create gets the helper or null, which selects the private devmode's offsets; the two benchmarks
// below therefore differ in nothing else.
void RunCreateReadDelete(benchmark::State& state, bool fWithCoreHelper) {
  devmodetest::TestPrinter printer(devmodetest::PS_COLOR_PPD);
  devmodetest::TestDevmode devmode(devmodetest::CoreLayout::PostScript, devmodetest::POSTSCRIPT_CORE_SIZE);
  DEVMODEW* dm = devmode.Get();
  // The devmode fields are filled in before the bag is bound to the block.
  dm->dmFields |= DM_ORIENTATION | DM_SCALE | DM_COPIES | DM_COLLATE | DM_DEFAULTSOURCE;
  dm->dmOrientation = DMORIENT_PORTRAIT;
  dm->dmScale = 100;
  dm->dmCopies = 1;
  dm->dmDefaultSource = 15;
  QDevmode qdm(dm);
  testsupport::CoreDriverHelper helper;
  IPrintCoreHelper* pHelper = fWithCoreHelper ? &helper : nullptr;

  // Read after the setup, so the difference reported below covers the loop alone; kAvgIterations
  // then turns it into allocations per manager.
  const std::size_t before = allocationcounter::ThreadAllocations();
  for (auto _ : state) {
    auto manager = MsFeatureManager::Create(printer.Handle(), qdm, 3, pHelper, nullptr, true);
    benchmark::DoNotOptimize(manager->GetMsOptionFeatureValue(FEAT_MS_ORIENTATION));
    benchmark::DoNotOptimize(manager->GetMsIntegerFeatureValue(FEAT_MS_SCALE));
    benchmark::DoNotOptimize(manager->GetMsIntegerFeatureValue(FEAT_MS_COPIES));
    benchmark::DoNotOptimize(manager->GetMsOptionFeatureValue(FEAT_MS_COLLATION));
    benchmark::DoNotOptimize(manager->GetMsIntegerFeatureValue(FEAT_MS_INTERNAL_INPUT_TRAY_DEFSOURCE));
  }
  state.counters["allocations"] = benchmark::Counter(
      static_cast<double>(allocationcounter::ThreadAllocations() - before), benchmark::Counter::kAvgIterations);
}

void BM_FeatureManagerByOffsets(benchmark::State& state) { RunCreateReadDelete(state, false); }
void BM_FeatureManagerThroughCoreHelper(benchmark::State& state) { RunCreateReadDelete(state, true); }

BENCHMARK(BM_FeatureManagerByOffsets);
BENCHMARK(BM_FeatureManagerThroughCoreHelper);

}  // namespace
