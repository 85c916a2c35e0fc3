// Refilling the job pages' lists from the data model's job list (866), as
// each change of the device's jobs and each visit of a page does it.
//
//   BM_RefillActiveJobs/<device jobs>              30 rows shown of the list
//   BM_RefillCompletedJobs/<device jobs>/<reversed> every job shown; with 1,
//                                                  a device that reports local
//                                                  times, whose rows go in the
//                                                  opposite order
// Every job is the user's; the active list holds only active jobs, the
// completed list only finished ones.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "jobtracker/pages/HistoryDlg.h"
#include "jobtracker/pages/JobStatDlg.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/User.h"
#include "outside/Coldra/DataModelDefinition.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/FeatureServices.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowStyles.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TextEdits.h"

namespace {

// The sample mono model, whose job list the jobs go into; with local
// times its product data says so.
std::string ModelText(bool localTimes) {
  std::string text = testsupport::ReadWholeFile(testsupport::SampleDriverFile("QelvoMonoCompact2100.qmodel.json"));
  if (localTimes) text = testsupport::ReplacedOnce(text, "\"QBDS_SUPPORT\": \"\"", "\"QBDS_SUPPORT\": \"1\"");
  return text;
}

// A data model of the sample model whose job list holds the jobs.
struct JobModel {
  JobModel(int jobs, int state, bool localTimes)
      : text(ModelText(localTimes)), model(DataModelDefinition::LoadFromText(text, u"bench model")) {
    product.InitializeFromText(text, u"bench model");
    model.PopulateFromSourceData({}, true);
    FeatureServices& features = model.GetFeatureServices();
    const CQString owner = User::GetCurrentUserName();
    features.BeginMassSet();
    ListOfValuesRef list = features.GetListOfValues(SettingIdentifier(866));
    for (int n = 0; n < jobs; ++n) {
      ListOfFeaturesRef job = list.CreateListOfFeatures();
      job.GetIntegerFeature(FeatureId(867)).SetValue(n + 1);
      const std::string name = "Document " + std::to_string(n);
      job.GetStringFeature(FeatureId(78)).SetValue(CQString(std::u16string(name.begin(), name.end())));
      job.GetStringFeature(FeatureId(278)).SetValue(owner);
      job.GetOptionFeature(FeatureId(279)).SetValue(ValueId(state));
      job.GetListOfValues(FeatureId(868)).CreateOptionFeature().SetValue(ValueId(10193));
      job.GetIntegerFeature(FeatureId(281)).SetValue(n % 40);
      job.GetStringFeature(FeatureId(716)).SetValue(CQString(u"tag"));
    }
    features.EndMassSet();
  }

  std::string text;
  ProductData product;
  DataModelManager model;
};

// The tab control the pages place their windows in.
HWND MakeTabControl() {
  return CreateWindowExW(0, WC_TABCONTROLW, u"", WS_OVERLAPPED, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
}

void BM_RefillActiveJobs(benchmark::State& state) {
  JobModel jobs(static_cast<int>(state.range(0)), 8356, false);
  HWND tab = MakeTabControl();
  JobStatDlg page(tab, &jobs.product, CQString(u"Bench"), &jobs.model.GetFeatureServices(), nullptr, true, nullptr);
  for (auto _ : state) page.RefreshJobList();
  state.counters["rows"] = page.List()->getItemCount();
  DestroyWindow(tab);
}
BENCHMARK(BM_RefillActiveJobs)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_RefillCompletedJobs(benchmark::State& state) {
  JobModel jobs(static_cast<int>(state.range(0)), 8359, state.range(1) != 0);
  HWND tab = MakeTabControl();
  HistoryDlg page(tab, &jobs.product, CQString(u"Bench"), &jobs.model.GetFeatureServices());
  for (auto _ : state) page.RefreshJobList();
  state.counters["rows"] = page.List()->getItemCount();
  DestroyWindow(tab);
}
BENCHMARK(BM_RefillCompletedJobs)->Args({1000, 0})->Args({1000, 1})->Args({10000, 0})->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
