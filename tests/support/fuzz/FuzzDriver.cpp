// A small mutation fuzzer for the targets of this tree: deterministic (a
// fixed random seed unless one is given), bounded by a number of runs and a
// time limit, so a CI run takes a known time. It runs the empty input, each
// seed as it is, then mutated seeds. When a run crashes, the input is written
// to "<program>.crash" in the current folder before the process dies, so the
// case can be replayed with --replay.
//
//   fuzz_target [--runs N] [--seconds S] [--seed X] [--max-length L] [--replay FILE]

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/support/fuzz/FuzzTarget.h"

namespace {

const std::uint8_t* g_currentData = nullptr;
std::size_t g_currentSize = 0;
char g_crashPath[512] = "fuzz.crash";

void WriteCurrentInput(int signalNumber) {
  int file = ::open(g_crashPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (file >= 0) {
    std::size_t written = 0;
    while (written < g_currentSize) {
      ssize_t n = ::write(file, g_currentData + written, g_currentSize - written);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    ::close(file);
  }
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
}

void RunOne(const std::string& input) {
  g_currentData = reinterpret_cast<const std::uint8_t*>(input.data());
  g_currentSize = input.size();
  LLVMFuzzerTestOneInput(g_currentData, g_currentSize);
}

class Mutator {
 public:
  Mutator(std::uint64_t seed, std::size_t maxLength) : m_random(seed), m_maxLength(maxLength) {}

  std::string Mutate(const std::vector<std::string>& seeds) {
    std::string input = seeds.empty() ? RandomBytes(Below(64) + 1) : seeds[Below(seeds.size())];
    const std::size_t steps = Below(8) + 1;
    for (std::size_t i = 0; i < steps; ++i) Step(input, seeds);
    if (input.size() > m_maxLength) input.resize(m_maxLength);
    return input;
  }

 private:
  std::size_t Below(std::size_t bound) { return bound == 0 ? 0 : static_cast<std::size_t>(m_random() % bound); }

  std::string RandomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(m_random());
    return bytes;
  }

  // Values that sit on the edges of sizes, counts and signed numbers.
  std::uint32_t InterestingWord() {
    static const std::uint32_t kWords[] = {0, 1, 2, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFF,
                                           0x10000, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    return kWords[Below(std::size(kWords))];
  }

  void Step(std::string& input, const std::vector<std::string>& seeds) {
    switch (Below(7)) {
      case 0:  // flip a bit
        if (!input.empty()) input[Below(input.size())] ^= static_cast<char>(1u << Below(8));
        break;
      case 1:  // set a byte
        if (!input.empty()) input[Below(input.size())] = static_cast<char>(m_random());
        break;
      case 2: {  // write an edge value, little-endian, 1 to 4 bytes wide
        if (input.empty()) break;
        const std::uint32_t word = InterestingWord();
        const std::size_t width = std::min<std::size_t>(Below(4) + 1, input.size());
        const std::size_t at = Below(input.size() - width + 1);
        for (std::size_t i = 0; i < width; ++i) input[at + i] = static_cast<char>(word >> (8 * i));
        break;
      }
      case 3:  // insert random bytes
        input.insert(Below(input.size() + 1), RandomBytes(Below(16) + 1));
        break;
      case 4:  // erase a range
        if (!input.empty()) {
          const std::size_t at = Below(input.size());
          input.erase(at, Below(input.size() - at) + 1);
        }
        break;
      case 5:  // repeat a range
        if (!input.empty() && input.size() < m_maxLength) {
          const std::size_t at = Below(input.size());
          const std::string piece = input.substr(at, Below(input.size() - at) + 1);
          input.insert(Below(input.size() + 1), piece);
        }
        break;
      default:  // splice with another seed
        if (!seeds.empty()) {
          const std::string& other = seeds[Below(seeds.size())];
          const std::size_t keep = Below(input.size() + 1);
          const std::size_t from = Below(other.size() + 1);
          input = input.substr(0, keep) + other.substr(from);
        }
        break;
    }
  }

  std::mt19937_64 m_random;
  std::size_t m_maxLength;
};

bool ReadFile(const char* path, std::string& contents) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  contents.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return true;
}

int Usage(const char* program) {
  std::cerr << "usage: " << program << " [--runs N] [--seconds S] [--seed X] [--max-length L] [--replay FILE]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long runs = 5000;
  unsigned long seconds = 60;
  std::uint64_t randomSeed = 20261217;
  std::size_t maxLength = 1 << 16;
  const char* replay = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return Usage(argv[0]);
    const char* value = argv[++i];
    if (option == "--runs") runs = std::strtoul(value, nullptr, 10);
    else if (option == "--seconds") seconds = std::strtoul(value, nullptr, 10);
    else if (option == "--seed") randomSeed = std::strtoull(value, nullptr, 10);
    else if (option == "--max-length") maxLength = std::strtoul(value, nullptr, 10);
    else if (option == "--replay") replay = value;
    else return Usage(argv[0]);
  }

  std::snprintf(g_crashPath, sizeof(g_crashPath), "%s.crash", std::strrchr(argv[0], '/') ? std::strrchr(argv[0], '/') + 1 : argv[0]);
  for (int signalNumber : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(signalNumber, WriteCurrentInput);

  if (replay) {
    std::string input;
    if (!ReadFile(replay, input)) {
      std::cerr << "cannot read " << replay << "\n";
      return 2;
    }
    RunOne(input);
    return 0;
  }

  const std::vector<std::string> seeds = FuzzSeedInputs ? FuzzSeedInputs() : std::vector<std::string>{};
  RunOne(std::string());
  for (const std::string& seed : seeds) RunOne(seed);

  // The time limit only ends the run early on a slow machine; it is never a
  // failure.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  Mutator mutator(randomSeed, maxLength);
  unsigned long done = 0;
  for (; done < runs; ++done) {
    if ((done & 63) == 0 && std::chrono::steady_clock::now() > deadline) break;
    RunOne(mutator.Mutate(seeds));
  }
  std::cout << done << " mutated inputs and " << seeds.size() << " seeds ran clean\n";
  return 0;
}
