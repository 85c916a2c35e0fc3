// What a margins look-up costs: GetMarginsForPaper reads the section
// "PostScript" of the margins file at every call. The section fills the
// 4,096-character buffer (157 lines, 4,078 characters); the paper asked is
// the last line (the whole list is walked) or none (the device settings
// answer too).
#include <benchmark/benchmark.h>

#include <string>

#include "complugins/layout/LayoutFeatureManager.h"
#include "outside/Brannel/ProductData.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

struct MarginsModel {
  testsupport::TempMachineDirectory machine;
  ProductData product;
  std::size_t sectionCharacters = 0;

  MarginsModel() {
    machine.WriteFile("models/Bench.qmodel.json",
                      R"({ "format": "qelvo-model", "formatVersion": 1, "productData": { "modelName": "Bench Model", )"
                      R"("productCode": "M196", "controllerFamily": 8430, "paths": { "16": "Bench.margins.ini" } }, )"
                      R"("dataModel": { "features": [] } })");
    std::string section;
    // 156 lines of other sizes ("3000x4000=12 12 2988 3988" and the like),
    // then Letter last.
    for (int i = 0; i < 156; ++i) {
      const std::string line = std::to_string(3000 + i) + "x4000=12 12 " + std::to_string(2988 + i) + " 3988";
      section += line + "\n";
      sectionCharacters += line.size() + 1;
    }
    section += "612x792=12 12 600 780\n";
    sectionCharacters += 22;
    machine.WriteFile("models/Bench.margins.ini", "[PostScript]\n" + section);
    product.InitializeFromFile(CQString(machine.WindowsPath("models/Bench.qmodel.json")));
  }
};

MarginsModel& TheModel() {
  static MarginsModel model;
  return model;
}

void BM_GetMarginsForPaperLastEntry(benchmark::State& state) {
  MarginsModel& model = TheModel();
  RECT margins{};
  for (auto _ : state) {
    LayoutFeatureManager::GetMarginsForPaper(model.product, nullptr, 1, RECT{0, 0, 215900, 279400}, margins, 9);
    benchmark::DoNotOptimize(margins);
  }
  if (margins.left != 13) state.SkipWithError("the Letter entry was not found");
  state.counters["section_chars"] = static_cast<double>(model.sectionCharacters);
}
BENCHMARK(BM_GetMarginsForPaperLastEntry);

void BM_GetMarginsForPaperNoEntry(benchmark::State& state) {
  MarginsModel& model = TheModel();
  RECT margins{};
  for (auto _ : state) {
    LayoutFeatureManager::GetMarginsForPaper(model.product, nullptr, 9, RECT{0, 0, 210000, 297000}, margins, 9);
    benchmark::DoNotOptimize(margins);
  }
}
BENCHMARK(BM_GetMarginsForPaperNoEntry);

}  // namespace
