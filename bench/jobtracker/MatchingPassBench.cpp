// The tracker's matching pass over a snapshot of the device's job list:
// every tracked job looked up by tag (lookup B) or by name and owner
// (lookup C), as each WM_TRACKER_JOBS_CHANGED does it.
//
//   BM_MatchByTag/<tracked>/<device jobs>           tracked jobs against the list
//   BM_MatchByNameAndOwner/<tracked>/<device jobs>
// None of the tracked jobs is on the device, so every lookup walks the
// whole list (the worst case of a pass).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "jobtracker/tracking/JobMatchRules.h"

namespace {

CQString Text(const std::string& text) { return CQString(std::u16string(text.begin(), text.end())); }

jobtracker::DeviceSnapshot DeviceJobs(int count) {
  jobtracker::DeviceSnapshot snapshot;
  for (int n = 0; n < count; ++n) {
    jobtracker::DeviceJobEntry job;
    job.tag = Text("device-tag-" + std::to_string(n));
    job.name = Text("Document " + std::to_string(n) + ".pdf");
    job.owner = Text(n % 2 == 0 ? "anna" : "bert");
    job.state = n % 3 == 0 ? 8359 : 8355;
    job.reasons = {10197};
    snapshot.jobs.push_back(std::move(job));
  }
  return snapshot;
}

void Arguments(benchmark::internal::Benchmark* benchmark) {
  for (int tracked : {1, 10, 50})
    for (int deviceJobs : {100, 1000}) benchmark->Args({tracked, deviceJobs});
}

void BM_MatchByTag(benchmark::State& state) {
  const auto device = DeviceJobs(static_cast<int>(state.range(1)));
  std::vector<CQString> tags;
  for (int n = 0; n < state.range(0); ++n) tags.push_back(Text("tracked-tag-" + std::to_string(n)));
  for (auto _ : state) {
    for (const CQString& tag : tags) benchmark::DoNotOptimize(jobtracker::MatchByTag(tag, device));
  }
}
BENCHMARK(BM_MatchByTag)->Apply(Arguments);

void BM_MatchByNameAndOwner(benchmark::State& state) {
  const auto device = DeviceJobs(static_cast<int>(state.range(1)));
  std::vector<CQString> names;
  for (int n = 0; n < state.range(0); ++n) names.push_back(Text("Tracked " + std::to_string(n) + ".pdf"));
  const CQString user(u"anna");
  for (auto _ : state) {
    for (const CQString& name : names) benchmark::DoNotOptimize(jobtracker::MatchByNameAndOwner(name, user, device));
  }
}
BENCHMARK(BM_MatchByNameAndOwner)->Apply(Arguments);

}  // namespace
