// What the short-edge rule costs per page: IsShortEdgeFeed asks the
// printer's stored capabilities for the largest and the smallest paper
// (DC_MAXEXTENT and DC_MINEXTENT) at every call, as the rotation rules ask
// it once for every page. Beside it the same question without a printer
// handle, which answers from the built-in extents.
#include <benchmark/benchmark.h>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/layout/LayoutFeatureManager.h"
#include "outside/Brannel/ProductData.h"
#include "tests/complugins/capabilities/CapabilityTestPrinter.h"

namespace {

struct ShortEdgePrinter {
  capabilitytest::CapabilityTestPrinter printer;
  ProductData product;

  ShortEdgePrinter() {
    // A device from 150 x 150 mm to 330 x 480 mm.
    capabilities::DevCapsRecord record{};
    record.dwValidBits = capabilities::DEVCAPS_EXTENTS;
    record.sMaxWidth = 3300;
    record.sMaxLength = 4800;
    record.sMinWidth = 1500;
    record.sMinLength = 1500;
    printer.Store(u"QDevCaps", capabilitytest::BytesOf(capabilities::WriteDevCaps(
                                   record, capabilitytest::CapabilityTestPrinter::ExpectedSeed())));
    product.InitializeFromText(R"({ "format": "qelvo-model", "formatVersion": 1, "productData": { )"
                               R"("modelName": "Bench", "productCode": "X100", "controllerFamily": 8432 } })",
                               u"bench.qmodel.json");
  }
};

ShortEdgePrinter& ThePrinter() {
  static ShortEdgePrinter printer;
  return printer;
}

// A4 landscape (297 x 210 mm), in tenths of a millimetre.
const ULONGLONG kA4Landscape = LayoutFeatureManager::PackPaperSize(2970, 2100);

void BM_ShortEdgeFeedPerPageFromTheStore(benchmark::State& state) {
  ShortEdgePrinter& bench = ThePrinter();
  for (auto _ : state) {
    benchmark::DoNotOptimize(LayoutFeatureManager::IsShortEdgeFeed(bench.product, kA4Landscape, bench.printer.Handle()));
  }
}
BENCHMARK(BM_ShortEdgeFeedPerPageFromTheStore);

void BM_ShortEdgeFeedPerPageWithoutAPrinter(benchmark::State& state) {
  ShortEdgePrinter& bench = ThePrinter();
  for (auto _ : state) {
    benchmark::DoNotOptimize(LayoutFeatureManager::IsShortEdgeFeed(bench.product, kA4Landscape, nullptr));
  }
}
BENCHMARK(BM_ShortEdgeFeedPerPageWithoutAPrinter);

}  // namespace
