// One injection call of the generators as the command dispatcher makes it:
// the generator object built, Initialize, the PJL job header, the DSC header
// comments, the page size that the family's generator starts with
// (GetPageSizeInfo) and GeneratePSStrings, on a secure job of the Halvern
// family whose printer has a paper database in its capability cache; and
// the page-size step alone.
// Counters per call: product-data look-ups, rebuilds of the devmode's
// data-model item, paper-database reads and page-size dictionary builds.
#include <benchmark/benchmark.h>

#include <gtest/gtest.h>

#include <memory>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/insertion/QPdlInsertionData.h"
#include "complugins/renps/insertion/QPSInsertionCode.h"
#include "complugins/renps/pdev/QOemPdevPs.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/GlobalCaches.h"
#include "tests/complugins/capabilities/CapabilityTestPrinter.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/complugins/devmode/JobSettings.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/ProductOnlyWorkflow.h"

namespace {

constexpr char kProduct[] = R"({ "format": "qelvo-model", "formatVersion": 1, "productData": {
  "modelName": "Bench Model", "productCode": "M160", "controllerFamily": 8434,
  "infoNumbers": { "14": "Color" }, "flags": { "usesZavovarApi": true } } })";

// A PostScript colour printer whose capability cache holds a paper
// database of Letter and A4.
std::unique_ptr<capabilitytest::CapabilityTestPrinter> PrinterWithPapers() {
  platform::PrinterDriverDescription driver = testsupport::TestDriverDescription();
  driver.capabilities = devmodetest::PS_COLOR_PPD;
  auto printer = std::make_unique<capabilitytest::CapabilityTestPrinter>(driver);
  capabilities::PaperCapsValue papers;
  papers.records.resize(2);
  papers.records[0] = {1, 0, 2159, 2794, 6430, 0, 25001, {}};
  papers.records[1] = {9, 0, 2100, 2970, 6436, 0, 25001, {}};
  printer->Store(u"QPaperCaps", papers.Write(capabilities::PaperCapsLayout(),
                                             capabilitytest::CapabilityTestPrinter::ExpectedSeed())
                                    .bytes());
  return printer;
}

// A PostScript devmode on A4.
void UseA4(devmodetest::TestDevmode& devmode) {
  devmode.Get()->dmFields |= DM_PAPERSIZE;
  devmode.Get()->dmPaperSize = 9;
}

// The page-size look-ups counted from here to the end of the run.
class PageSizeLookUpCounter {
 public:
  PageSizeLookUpCounter()
      : m_reads(QPSInsertionCode::GetPageSizeLookUpCounts().paperDatabaseReads),
        m_builds(QPSInsertionCode::GetPageSizeLookUpCounts().dictionaryBuilds) {}
  void Report(benchmark::State& state) const {
    const PageSizeLookUpCounts& counts = QPSInsertionCode::GetPageSizeLookUpCounts();
    const double reads = static_cast<double>(counts.paperDatabaseReads - m_reads);
    const double builds = static_cast<double>(counts.dictionaryBuilds - m_builds);
    state.counters["paper_database_reads_per_call"] = benchmark::Counter(reads, benchmark::Counter::kAvgIterations);
    state.counters["dictionary_builds_per_call"] = benchmark::Counter(builds, benchmark::Counter::kAvgIterations);
  }

 private:
  unsigned long m_reads;
  unsigned long m_builds;
};

void InjectionCall(benchmark::State& state) {
  const auto printer = PrinterWithPapers();
  devmodetest::TestDevmode devmode(devmodetest::CoreLayout::PostScript);
  UseA4(devmode);
  AttributeBytesRawList settings;
  settings.AddOptionValue(36, 7891);
  settings.AddStringValue(960, CQString(u"4711"));
  settings.AddStringValue(1015, CQString(u"Quarterly report"));
  settings.AddOptionValue(215, 7242);
  devmodetest::StoreJobSettings(devmode, settings);
  ProductData product;
  product.InitializeFromText(kProduct, u"bench.qmodel.json");
  testsupport::ProductOnlyWorkflow workflow(product);
  QOemPdevPs pdev;
  ByteBuffer itemBefore;
  QDevmode(devmode.Get()).GetItem(DEVMODE_KEY_DATAMODEL_DATA, itemBefore);
  int rebuilds = 0;
  const PageSizeLookUpCounter lookUps;
  for (auto _ : state) {
    QDevmode job(devmode.Get());
    auto mapper = MsFeatureManager::Create(printer->Handle(), job, 3, nullptr, nullptr, true);
    QPSInsertionCode code(&workflow);
    pdev.m_oPdlInsertionData.StartUpdate();
    code.Initialize(printer->Handle(), pdev, job, *mapper, pdev.m_oPdlInsertionData, CQString(u"ann"), nullptr,
                    false);
    code.GeneratePJLJobHeader(printer->Handle(), pdev, job, *mapper, pdev.m_oPdlInsertionData);
    code.GenerateDscHeaderComments(printer->Handle(), pdev.m_oPdlInsertionData, *mapper);
    PageSizeInfo pageSize;
    QPSInsertionCode::GetPageSizeInfo(printer->Handle(), *mapper, pageSize);
    benchmark::DoNotOptimize(pageSize);
    code.GeneratePSStrings(printer->Handle(), pdev, job, *mapper, pdev.m_oPdlInsertionData);
    pdev.m_oPdlInsertionData.UpdateDone();
    ByteBuffer itemAfter;
    job.GetItem(DEVMODE_KEY_DATAMODEL_DATA, itemAfter);
    if (itemAfter.bytes() != itemBefore.bytes()) ++rebuilds;
  }
  state.counters["product_lookups_per_call"] =
      benchmark::Counter(workflow.m_productLookUps, benchmark::Counter::kAvgIterations);
  state.counters["devmode_rebuilds_per_call"] = benchmark::Counter(rebuilds, benchmark::Counter::kAvgIterations);
  lookUps.Report(state);
}
BENCHMARK(InjectionCall)->Unit(benchmark::kMicrosecond);

void PageSizeLookUp(benchmark::State& state) {
  const auto printer = PrinterWithPapers();
  devmodetest::TestDevmode devmode(devmodetest::CoreLayout::PostScript);
  UseA4(devmode);
  devmodetest::StoreJobSettings(devmode, AttributeBytesRawList());
  QDevmode job(devmode.Get());
  auto mapper = MsFeatureManager::Create(printer->Handle(), job, 3, nullptr, nullptr, true);
  const PageSizeLookUpCounter lookUps;
  for (auto _ : state) {
    PageSizeInfo pageSize;
    QPSInsertionCode::GetPageSizeInfo(printer->Handle(), *mapper, pageSize);
    benchmark::DoNotOptimize(pageSize);
  }
  lookUps.Report(state);
}
BENCHMARK(PageSizeLookUp)->Unit(benchmark::kMicrosecond);

}  // namespace
