// What the feature services cost their callers: the stored tray mapping of
// 64 entries read while its checksum is unchanged (the checksum alone is
// read) and after it changed (the blob read, uncompressed and parsed), and
// the page-size lookups - Letter/A4 by paper number, another paper number,
// by dimensions with the data model's filter, and the best match.
#include <benchmark/benchmark.h>

#include <memory>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/featureservices/TrayHandler.h"
#include "tests/complugins/featureservices/FeatureServicesFixture.h"

using namespace featureservicestest;

namespace {

// Two printers are set up on first use and kept for the life of the process: one with a written
// tray mapping for the two mapping benchmarks, one with three stored papers for the four page-size
// lookups. Each benchmark takes its shared printer before its loop, so the setup is not timed.
// After the loop it checks the answer, so a fast run that found nothing is reported as an error.
// Lengths are given in millimetres here, while the stored papers are in tenths of a millimetre.
Dimension Mm(double value) { return Dimension(value, Dimension::UNITS_MILLIMETERS); }

struct MappedPrinter {
  FeatureServicesFixture fixture;
  // Declared after the fixture so that it is destroyed first, while the printer whose handle it
  // was given still exists.
  std::unique_ptr<TrayHandler> handler;

  MappedPrinter() {
    handler = std::make_unique<TrayHandler>(fixture.Handle(), nullptr, nullptr, nullptr);
    // Bins 257 to 320, with even steps mapped to tray 1 and odd ones to tray 2.
    for (WORD bin = 0; bin < 64; ++bin) {
      handler->m_MappingEntries.push_back(
          MappingEntry(static_cast<WORD>(257 + bin), bin % 2 == 0 ? VAL_TRAY_1 : VAL_TRAY_2, u"Mapped tray name"));
    }
    handler->WriteTrayMappings(CQString(u"Benchmark emulation"));
    // Reading back what was just written leaves the handler with the stored checksum, so the first
    // timed read of the unchanged case already finds it equal.
    handler->ReadTrayMappings();
  }
};

// The benchmark library may call a benchmark function several times while it settles the iteration
// count; the static keeps the mapping from being written again each time.
MappedPrinter& TheMappedPrinter() {
  static MappedPrinter printer;
  return printer;
}

void BM_ReadTrayMappingsUnchanged(benchmark::State& state) {
  TrayHandler& handler = *TheMappedPrinter().handler;
  for (auto _ : state) {
    handler.ReadTrayMappings();
    benchmark::DoNotOptimize(handler.m_MappingEntries.data());
  }
  if (handler.m_MappingEntries.size() != 64) state.SkipWithError("the mapping was not read");
}
BENCHMARK(BM_ReadTrayMappingsUnchanged);

void BM_ReadTrayMappingsChanged(benchmark::State& state) {
  TrayHandler& handler = *TheMappedPrinter().handler;
  for (auto _ : state) {
    // Flipping one bit gives a value different from the stored checksum whatever that is, such as
    // 7 for 6. The read has to put the stored value back, or the next flip would make the two
    // equal again.
    handler.m_dwMappingCrc ^= 1;  // as after another writer's change
    handler.ReadTrayMappings();
    benchmark::DoNotOptimize(handler.m_MappingEntries.data());
  }
  if (handler.m_MappingEntries.size() != 64) state.SkipWithError("the mapping was not read");
}
BENCHMARK(BM_ReadTrayMappingsChanged);

struct PaperPrinter {
  FeatureServicesFixture fixture;
  std::unique_ptr<ApplicationFeatureServices> services;

  PaperPrinter() {
    // The papers must be stored before the dictionary is filled from the cache below. A4 is not
    // among them, so the lookup of paper number 9 cannot be answered from these records.
    fixture.StorePapers({Paper(8, 0, 2970, 4200, 6437, 25001, u"A3"), Paper(5, 0, 2159, 3556, 6431, 25001, u"Legal"),
                         Paper(300, 0, 1000, 1500, 0, 25005, u"Card")});
    services = fixture.MakeServices();
    fixture.Attach(*services);
    // Filled here, ahead of the loops, so that the lookups are timed without the building of the
    // dictionary.
    services->PopulatePageSizeDictonaryFromCache(true, false);
  }
};

PaperPrinter& ThePaperPrinter() {
  static PaperPrinter printer;
  return printer;
}

void BM_GetPageSizesA4(benchmark::State& state) {
  ApplicationFeatureServices& services = *ThePaperPrinter().services;
  for (auto _ : state) benchmark::DoNotOptimize(services.GetPageSizes(9, false));
  if (services.GetPageSizes(9, false).size() != 1) state.SkipWithError("A4 was not found");
}
BENCHMARK(BM_GetPageSizesA4);

void BM_GetPageSizesA3(benchmark::State& state) {
  ApplicationFeatureServices& services = *ThePaperPrinter().services;
  for (auto _ : state) benchmark::DoNotOptimize(services.GetPageSizes(8, false));
  if (services.GetPageSizes(8, false).size() != 1) state.SkipWithError("A3 was not found");
}
BENCHMARK(BM_GetPageSizesA3);

void BM_GetPageSizesByDimensionsFiltered(benchmark::State& state) {
  ApplicationFeatureServices& services = *ThePaperPrinter().services;
  for (auto _ : state) benchmark::DoNotOptimize(services.GetPageSizes(Mm(215.9), Mm(355.6), true, false));
  // 215.9 by 355.6 mm is the stored 2159 by 3556 of Legal, so exactly one size has to pass the
  // filter.
  if (services.GetPageSizes(Mm(215.9), Mm(355.6), true, false).size() != 1) state.SkipWithError("Legal was not found");
}
BENCHMARK(BM_GetPageSizesByDimensionsFiltered);

void BM_GetBestMatchPageSize(benchmark::State& state) {
  ApplicationFeatureServices& services = *ThePaperPrinter().services;
  for (auto _ : state) {
    benchmark::DoNotOptimize(services.GetBestMatchPageSize(Mm(215.9), Mm(355.6), ValueId(), false, nullptr));
  }
  // The dimensions are exactly those of Legal, so any answer but its value id 6431 means that the
  // match went wrong.
  if (services.GetBestMatchPageSize(Mm(215.9), Mm(355.6), ValueId(), false, nullptr).GetValueId() != ValueId(6431))
    state.SkipWithError("Legal was not the best match");
}
BENCHMARK(BM_GetBestMatchPageSize);

}  // namespace
