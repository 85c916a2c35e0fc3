// A registry key with many values: loading its hive from disk, looking
// values up by name and enumerating them, at 1,000 to 40,000 values so that
// the growth with the count shows (Google Benchmark fits the complexity).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/RegistryHiveFile.h"
#include "platform/RegistryHiveFormat.h"
#include "platform/RegistryHives.h"
#include "tests/support/ByteBuilders.h"
#include "tests/support/SettingNames.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TestFiles.h"

namespace {

using platform::registry::RegistryKeyNode;
using testsupport::AsciiUpperCase;
using testsupport::SettingName;

// A machine directory whose HKLM hive holds `count` REG_DWORD values in the
// key Software\Qelvo\Many, written straight to the hive file.
class ManyValuesMachine {
 public:
  explicit ManyValuesMachine(std::int64_t count) {
    RegistryKeyNode root;
    RegistryKeyNode& key = root.AddSubkey(u"Software").AddSubkey(u"Qelvo").AddSubkey(u"Many");
    for (std::int64_t i = 0; i < count; ++i) {
      key.SetValue(SettingName(i), REG_DWORD, testsupport::DwordBytes(static_cast<DWORD>(i)));
    }
    std::filesystem::path file = platform::registry::MachineHiveFile();
    std::filesystem::create_directories(file.parent_path());
    testsupport::WriteWholeFile(file, platform::registry::SerializeHive(root));
  }

  // Opens the key; null when that fails.
  HKEY Open() const {
    HKEY key = nullptr;
    RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Qelvo\\Many", 0, KEY_READ, &key);
    return key;
  }

 private:
  testsupport::TempMachineDirectory m_machine;
};

void Counts(benchmark::internal::Benchmark* bench) {
  for (std::int64_t count : {1000, 5000, 10000, 20000, 40000}) bench->Arg(count);
  bench->Complexity();
}

// Reading, checking and parsing the hive file, as a process does on its
// first call or after another process changed the hive.
void BM_LoadHive(benchmark::State& state) {
  ManyValuesMachine machine(state.range(0));
  for (auto _ : state) {
    platform::registry::RegistryHiveFile hive(platform::registry::MachineHiveFile(), {});
    std::shared_ptr<const RegistryKeyNode> root;
    if (hive.Snapshot(root) != ERROR_SUCCESS) state.SkipWithError("the hive did not load");
    benchmark::DoNotOptimize(root);
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadHive)->Apply(Counts)->Unit(benchmark::kMillisecond);

// RegQueryValueExW by name (in another case) on a loaded hive.
void BM_QueryValueByName(benchmark::State& state) {
  ManyValuesMachine machine(state.range(0));
  HKEY key = machine.Open();
  if (!key) state.SkipWithError("the key did not open");
  std::vector<std::u16string> names;
  for (std::int64_t i = 0; i < state.range(0); i += 7) names.push_back(AsciiUpperCase(SettingName(i)));
  std::size_t next = 0;
  for (auto _ : state) {
    DWORD data = 0;
    DWORD size = sizeof data;
    if (RegQueryValueExW(key, names[next].c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&data), &size) !=
        ERROR_SUCCESS) {
      state.SkipWithError("a value was not found");
    }
    benchmark::DoNotOptimize(data);
    next = next + 1 == names.size() ? 0 : next + 1;
  }
  if (key) RegCloseKey(key);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_QueryValueByName)->Apply(Counts);

// RegEnumValueW over every value of the key, index by index.
void BM_EnumerateValues(benchmark::State& state) {
  ManyValuesMachine machine(state.range(0));
  HKEY key = machine.Open();
  if (!key) state.SkipWithError("the key did not open");
  for (auto _ : state) {
    WCHAR name[64];
    for (DWORD index = 0;; ++index) {
      DWORD length = 64;
      DWORD data = 0;
      DWORD size = sizeof data;
      if (RegEnumValueW(key, index, name, &length, nullptr, nullptr, reinterpret_cast<BYTE*>(&data), &size) !=
          ERROR_SUCCESS) {
        break;
      }
      benchmark::DoNotOptimize(data);
    }
  }
  if (key) RegCloseKey(key);
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EnumerateValues)->Apply(Counts)->Unit(benchmark::kMillisecond);

}  // namespace
