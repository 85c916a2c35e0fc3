// The per-job ticket build as the plug-in runs it when a job's stream
// starts: the print-time validation through the built Ostrel on a copy of
// the job's devmode, the ticket written from the validated model (the XML
// form, or the DSC comment form for a device whose installed options ask
// for it), then the model deleted. The printers' model is the colour office
// sample grown to an office's size (GrownOfficeModel.h). Each benchmark
// reports per job the time and the allocations (the operator new calls of
// the job's thread, those inside Ostrel among them; libxml2's own mallocs
// are not counted), with the ticket's size and the model's feature count.
// A job that validates to nothing or writes no ticket fails the benchmark
// before it is measured; the assertion reports a job raises are counted and
// the first is named in the benchmark's label.
#include <benchmark/benchmark.h>

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/ticket/TicketBenchMachine.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/job/RenBase.h"
#include "complugins/pdev/QOemPdev.h"
#include "complugins/pdev/QOemPdevItemId.h"
#include "platform/TextConversion.h"
#include "tests/support/ReportRecorder.h"

namespace {

using ticketbench::TicketBenchMachine;
using ticketbench::TicketForm;

class JobRenBase final : public RenBase {
 public:
  HRESULT ProcessVerticalFeaturesRequiringJobRedirection(PDEVOBJ, QOemPdev*, const CQString&) override { return S_OK; }
  void InitializeDataSourceProvider() override {}
  // The validation's model serves the ticket only: it goes once the
  // stream's start is written, as the plug-in deletes it.
  void EndStreamStart() {
    delete m_apWorkflowWrapperWithRenderingDataModel;
    m_apWorkflowWrapperWithRenderingDataModel = nullptr;
  }
};

struct JobResult {
  bool validated = false;
  bool ticketWritten = false;
  ByteBuffer ticket;
};

// One job's stream start; the ticket only when asked for.
JobResult RunJob(JobRenBase& base, TicketBenchMachine& machine, TicketForm form, QOemPdev& pdev, bool fTicket) {
  JobResult result;
  const HANDLE printer = machine.Printer(form);
  ByteBuffer merged = machine.JobDevmode();
  DEVMODEW* pMerged = reinterpret_cast<DEVMODEW*>(merged.getLpbyte());
  result.validated = base.InstantiateDataModelAndValidatePrintTimeDevmode(printer, pMerged, nullptr);
  if (result.validated && fTicket) {
    QDevmode view(pMerged);
    result.ticketWritten =
        base.GenerateQpif(printer, view.GetPPublicDevmode(), &pdev, view, result.ticket, machine.PdlType(),
                          machine.ColorBits(form), machine.Product(form), nullptr, nullptr);
  }
  base.EndStreamStart();
  return result;
}

// What is wrong with a job's outcome; empty when nothing is.
std::string JobProblem(const JobResult& result, TicketForm form, bool fTicket) {
  if (!result.validated) return "the validation gave no model";
  if (!fTicket) return {};
  if (!result.ticketWritten || result.ticket.size() == 0) return "no ticket was written";
  const std::string_view text(reinterpret_cast<const char*>(result.ticket.getLpbyte()), result.ticket.size());
  if (form == TicketForm::Dsc) {
    if (text.find("%QLVend") == std::string_view::npos) return "the DSC ticket has no closing line";
  } else {
    if (text.rfind("<?xml", 0) != 0) return "the XML ticket is not UTF-8 XML";
    // The added options reach the ticket: the model did grow.
    if (text.find("extra-option-") == std::string_view::npos) return "the XML ticket lacks the added options";
  }
  return {};
}

struct SharedMachine {
  std::unique_ptr<TicketBenchMachine> machine;
  std::string error;
};

SharedMachine& Machine() {
  static SharedMachine shared = [] {
    SharedMachine made;
    try {
      made.machine = std::make_unique<TicketBenchMachine>();
    } catch (const std::exception& e) {
      made.error = e.what();
    } catch (...) {
      made.error = "the benchmark's machine could not be made";
    }
    return made;
  }();
  return shared;
}

void RunJobs(benchmark::State& state, TicketForm form, bool fTicket) {
  SharedMachine& shared = Machine();
  if (!shared.machine) {
    state.SkipWithError(shared.error.c_str());
    return;
  }
  TicketBenchMachine& machine = *shared.machine;
  JobRenBase base;
  QOemPdev pdev;
  pdev.SetItem(QOEMPDEV_ITEM_DOCUMENT_NAME, CQString(u"Quarterly figures.docx"));

  // The first job loads the libraries and stores the printer's workflow
  // type; the second is checked as every measured job would be.
  RunJob(base, machine, form, pdev, fTicket);
  std::string problem;
  std::size_t ticketBytes = 0;
  std::size_t assertionReports = 0;
  {
    testsupport::ReportRecorder reports(false);
    const JobResult checked = RunJob(base, machine, form, pdev, fTicket);
    problem = JobProblem(checked, form, fTicket);
    ticketBytes = checked.ticket.size();
    const std::vector<ReportRecord> assertions = reports.Assertions();
    assertionReports = assertions.size();
    // The first report is named, so that a figure with reports is read
    // for what it is.
    if (!assertions.empty()) {
      state.SetLabel("reports: " + assertions[0].method + ": " + platform::Utf16ToUtf8(assertions[0].message.Str()));
    }
  }
  if (!problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }

  const std::size_t before = allocationcounter::ThreadAllocations();
  for (auto _ : state) {
    JobResult result = RunJob(base, machine, form, pdev, fTicket);
    benchmark::DoNotOptimize(result.ticket.getLpbyte());
  }
  state.counters["allocs/job"] = benchmark::Counter(
      static_cast<double>(allocationcounter::ThreadAllocations() - before), benchmark::Counter::kAvgIterations);
  state.counters["ticket_bytes"] = static_cast<double>(ticketBytes);
  state.counters["model_features"] = machine.ModelFeatures();
  state.counters["reports/job"] = static_cast<double>(assertionReports);
}

void BM_PrintTimeValidation(benchmark::State& state) { RunJobs(state, TicketForm::Xml, false); }
BENCHMARK(BM_PrintTimeValidation)->Unit(benchmark::kMillisecond);

void BM_TicketJob(benchmark::State& state, TicketForm form) { RunJobs(state, form, true); }
BENCHMARK_CAPTURE(BM_TicketJob, xml, TicketForm::Xml)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TicketJob, dsc, TicketForm::Dsc)->Unit(benchmark::kMillisecond);

}  // namespace
