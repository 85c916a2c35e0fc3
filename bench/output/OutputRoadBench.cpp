// The output road of a plain job (RenBase::HandleWritePrinter through the
// PDEV's encryption state to the spooler) against WritePrinter of the same
// buffers straight to the spooler, for buffers of 1, 4, 16 and 64 KiB. Both
// write into a spooled job of a temporary machine directory; the ratio of
// the two times is the road's cost.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "complugins/job/RenBase.h"
#include "complugins/pdev/PdevState.h"
#include "platform/Spooler.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/SpooledTestJob.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

constexpr const char16_t* PRINTER = u"Bench Printer";

class PlainRoad final : public RenBase {
 public:
  HRESULT ProcessVerticalFeaturesRequiringJobRedirection(PDEVOBJ, QOemPdev*, const CQString&) override {
    return S_OK;
  }
  void InitializeDataSourceProvider() override {}
};

// One machine directory and printer for the whole run.
struct BenchPrinter {
  BenchPrinter() { testsupport::AddPrinter(testsupport::TestPrinterDefinition(PRINTER)); }
  testsupport::TempMachineDirectory machine;
};

BenchPrinter& Printer() {
  static BenchPrinter printer;
  return printer;
}

void BM_RawWritePrinter(benchmark::State& state) {
  Printer();
  std::vector<BYTE> buffer(static_cast<size_t>(state.range(0)), 'x');
  testsupport::SpooledTestJob job(PRINTER);
  for (auto _ : state) {
    DWORD written = 0;
    if (!WritePrinter(job.Printer(), buffer.data(), static_cast<DWORD>(buffer.size()), &written)) {
      state.SkipWithError("WritePrinter failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_OutputRoad(benchmark::State& state) {
  Printer();
  std::vector<BYTE> buffer(static_cast<size_t>(state.range(0)), 'x');
  testsupport::SpooledTestJob job(PRINTER);
  PlainRoad road;
  QOemPdev pdev;
  DEVOBJ pdevobj{};
  pdevobj.dwSize = sizeof pdevobj;
  pdevobj.hPrinter = job.Printer();
  pdevobj.pdevOEM = PdevHandleOf(&pdev);
  for (auto _ : state) {
    DWORD written = 0;
    if (road.HandleWritePrinter(&pdevobj, buffer.data(), static_cast<DWORD>(buffer.size()), &written, false) !=
        S_OK) {
      state.SkipWithError("the road failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_RawWritePrinter)->Arg(1024)->Arg(4096)->Arg(16384)->Arg(65536);
BENCHMARK(BM_OutputRoad)->Arg(1024)->Arg(4096)->Arg(16384)->Arg(65536);

}  // namespace
