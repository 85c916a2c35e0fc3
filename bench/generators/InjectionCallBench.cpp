// One injection call of the generators as the command dispatcher makes it:
// the generator object built, Initialize, the PJL job header, the DSC header
// comments and GeneratePSStrings, on a secure job of the Halvern family.
// Counters per call: product-data look-ups and rebuilds of the devmode's
// data-model item (the paper database and the page-size dictionary are not
// read by the parts built so far).
#include <benchmark/benchmark.h>

#include <gtest/gtest.h>

#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/insertion/QPdlInsertionData.h"
#include "complugins/renps/insertion/QPSInsertionCode.h"
#include "complugins/renps/pdev/QOemPdevPs.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/GlobalCaches.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/complugins/devmode/JobSettings.h"
#include "tests/complugins/renps/insertion/ProductOnlyWorkflow.h"

namespace {

constexpr char kProduct[] = R"({ "format": "qelvo-model", "formatVersion": 1, "productData": {
  "modelName": "Bench Model", "productCode": "M160", "controllerFamily": 8434,
  "infoNumbers": { "14": "Color" }, "flags": { "usesZavovarApi": true } } })";

void InjectionCall(benchmark::State& state) {
  devmodetest::TestPrinter printer(devmodetest::PS_COLOR_PPD);
  devmodetest::TestDevmode devmode(devmodetest::CoreLayout::PostScript);
  AttributeBytesRawList settings;
  settings.AddOptionValue(36, 7891);
  settings.AddStringValue(960, CQString(u"4711"));
  settings.AddStringValue(1015, CQString(u"Quarterly report"));
  settings.AddOptionValue(215, 7242);
  devmodetest::StoreJobSettings(devmode, settings);
  ProductData product;
  product.InitializeFromText(kProduct, u"bench.qmodel.json");
  insertiontest::ProductOnlyWorkflow workflow(product);
  QOemPdevPs pdev;
  ByteBuffer itemBefore;
  QDevmode(devmode.Get()).GetItem(DEVMODE_KEY_DATAMODEL_DATA, itemBefore);
  int rebuilds = 0;
  for (auto _ : state) {
    QDevmode job(devmode.Get());
    auto mapper = MsFeatureManager::Create(printer.Handle(), job, 3, nullptr, nullptr, true);
    QPSInsertionCode code(&workflow);
    pdev.m_oPdlInsertionData.StartUpdate();
    code.Initialize(printer.Handle(), pdev, job, *mapper, pdev.m_oPdlInsertionData, CQString(u"ann"), nullptr, false);
    code.GeneratePJLJobHeader(printer.Handle(), pdev, job, *mapper, pdev.m_oPdlInsertionData);
    code.GenerateDscHeaderComments(printer.Handle(), pdev.m_oPdlInsertionData, *mapper);
    code.GeneratePSStrings(printer.Handle(), pdev, job, *mapper, pdev.m_oPdlInsertionData);
    pdev.m_oPdlInsertionData.UpdateDone();
    ByteBuffer itemAfter;
    job.GetItem(DEVMODE_KEY_DATAMODEL_DATA, itemAfter);
    if (itemAfter.bytes() != itemBefore.bytes()) ++rebuilds;
  }
  state.counters["product_lookups_per_call"] =
      benchmark::Counter(workflow.m_productLookUps, benchmark::Counter::kAvgIterations);
  state.counters["devmode_rebuilds_per_call"] = benchmark::Counter(rebuilds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(InjectionCall)->Unit(benchmark::kMicrosecond);

}  // namespace
