// The hooked TextOut and FillPath (device context found, drawing mark, call
// through to the core driver's saved function) against a direct call of the
// same core function. Each benchmark fails when an iteration allocates.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "complugins/renps/hooks/DdiHooks.h"
#include "complugins/renps/jpeg/PSJpeg.h"
#include "complugins/renps/pdev/QOemPdevPs.h"
#include "platform/DeviceObject.h"

namespace {

// The core driver's functions: they only keep the compiler from dropping
// the call.
__attribute__((noinline)) BOOL CoreTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*,
                                           BRUSHOBJ*, BRUSHOBJ*, POINTL*, MIX mix) {
  benchmark::DoNotOptimize(pso);
  benchmark::DoNotOptimize(pstro);
  return mix != 0 ? TRUE : FALSE;
}

__attribute__((noinline)) BOOL CoreFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX mix,
                                            FLONG) {
  benchmark::DoNotOptimize(pso);
  benchmark::DoNotOptimize(ppo);
  return mix != 0 ? TRUE : FALSE;
}

// A device context whose plug-in state holds the two core functions.
struct HookedDeviceContext {
  HookedDeviceContext() {
    state.m_apfnCoreDriverFunctions[DDI_HOOK_TEXTOUT] = reinterpret_cast<PFN>(&CoreTextOut);
    state.m_apfnCoreDriverFunctions[DDI_HOOK_FILLPATH] = reinterpret_cast<PFN>(&CoreFillPath);
    state.m_oJpeg = MakePdevOwned<PSJpeg>();
    pdev.dwSize = sizeof pdev;
    pdev.pdevOEM = static_cast<QOemPdev*>(&state);
    surface.dhpdev = &pdev;
  }

  QOemPdevPs state;
  DEVOBJ pdev{};
  SURFOBJ surface{};
};

// Runs the call in the loop; fails the benchmark when it allocated.
template <typename Call>
void RunWithoutAllocation(benchmark::State& state, Call&& call) {
  const std::size_t before = allocationcounter::ThreadAllocations();
  for (auto _ : state) benchmark::DoNotOptimize(call());
  const std::size_t allocations = allocationcounter::ThreadAllocations() - before;
  state.counters["allocations"] = static_cast<double>(allocations);
  if (allocations != 0) state.SkipWithError("the call allocated");
}

void BM_TextOutDirect(benchmark::State& state) {
  HookedDeviceContext context;
  RunWithoutAllocation(state, [&] {
    return CoreTextOut(&context.surface, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 13);
  });
}
BENCHMARK(BM_TextOutDirect);

void BM_TextOutHooked(benchmark::State& state) {
  HookedDeviceContext context;
  RunWithoutAllocation(state, [&] {
    return OEMTextOut(&context.surface, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 13);
  });
}
BENCHMARK(BM_TextOutHooked);

void BM_FillPathDirect(benchmark::State& state) {
  HookedDeviceContext context;
  RunWithoutAllocation(state,
                       [&] { return CoreFillPath(&context.surface, nullptr, nullptr, nullptr, nullptr, 13, 0); });
}
BENCHMARK(BM_FillPathDirect);

void BM_FillPathHooked(benchmark::State& state) {
  HookedDeviceContext context;
  RunWithoutAllocation(state,
                       [&] { return OEMFillPath(&context.surface, nullptr, nullptr, nullptr, nullptr, 13, 0); });
}
BENCHMARK(BM_FillPathHooked);

}  // namespace
