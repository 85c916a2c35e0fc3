// The telemetry helper's hand-off between processes, measured with real
// Tunvik processes against one serving master:
//
//   BM_HandoffsIntoOneMaster   events handed to the master per second, when
//                              100 helpers start at once (each event is one
//                              process, so process start is part of the cost)
//   BM_SlaveStartToExit/N      wall time from starting N helpers at once to
//                              the end of the last one; "budget_share" is
//                              that time as a share of the 30-second hand-off
//                              budget a helper has to reach the master
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr double kHandoffBudgetSeconds = 30.0;

std::filesystem::path ProgramFolder() { return std::filesystem::canonical("/proc/self/exe").parent_path(); }

// A machine directory and sink of the benchmark's own, and one master
// serving in it for the whole benchmark.
class ServingMaster {
 public:
  ServingMaster() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tunvik-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
    std::filesystem::create_directories(m_root / "machine");
    m_sink = m_root / "sink.jsonl";
    m_master = Start("master", {"TUNVIK_IDLE_WAIT_MS=600000"});
    while (CountLines() < 1) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~ServingMaster() {
    ::kill(m_master, SIGKILL);
    ::waitpid(m_master, nullptr, 0);
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }

  pid_t Start(const std::string& id, const std::vector<std::string>& extra = {}) const {
    const std::string program = (ProgramFolder() / "Tunvik").string();
    std::vector<std::string> texts = {program, "Print|PrintEventType:Default", "1", "id|" + id + ";", "NumberPages|1;"};
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
      const std::string text = *entry;
      if (text.rfind("PLATFORM_MACHINE_DIR=", 0) == 0 || text.rfind("QELVO_TELEMETRY_SINK=", 0) == 0 ||
          text.rfind("TUNVIK_", 0) == 0) {
        continue;
      }
      environment.push_back(text);
    }
    environment.push_back("PLATFORM_MACHINE_DIR=" + (m_root / "machine").string());
    environment.push_back("QELVO_TELEMETRY_SINK=" + m_sink.string());
    environment.push_back("TUNVIK_QUEUE_WAIT_MS=100");
    environment.insert(environment.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& text : environment) envp.push_back(text.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
      throw std::runtime_error("cannot start " + program);
    }
    return pid;
  }

  // Starts count helpers at once and waits for all of them.
  void RunBurst(int count) {
    std::vector<pid_t> started;
    for (int n = 0; n < count; ++n) started.push_back(Start("bench-" + std::to_string(m_next++)));
    for (pid_t pid : started) ::waitpid(pid, nullptr, 0);
  }

  std::size_t CountLines() const {
    std::ifstream in(m_sink);
    std::size_t lines = 0;
    std::string line;
    while (std::getline(in, line)) ++lines;
    return lines;
  }

 private:
  std::filesystem::path m_root;
  std::filesystem::path m_sink;
  pid_t m_master = -1;
  int m_next = 0;
};

void BM_HandoffsIntoOneMaster(benchmark::State& state) {
  ServingMaster master;
  const int count = static_cast<int>(state.range(0));
  std::size_t expected = master.CountLines();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    master.RunBurst(count);
    expected += static_cast<std::size_t>(count);
    while (master.CountLines() < expected) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_HandoffsIntoOneMaster)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SlaveStartToExit(benchmark::State& state) {
  ServingMaster master;
  const int count = static_cast<int>(state.range(0));
  double slowest = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    master.RunBurst(count);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    slowest = std::max(slowest, seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["budget_share"] = slowest / kHandoffBudgetSeconds;
}
BENCHMARK(BM_SlaveStartToExit)->Arg(1)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
