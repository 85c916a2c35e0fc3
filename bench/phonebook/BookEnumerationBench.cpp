// Enumerating a full large book (2,500 entries) through the store and its
// library, with 0, 1 and 3 search tokens. Each run walks every entry of the
// book, so the cost is reported per entry walked (items_per_second), and
// the number of entries the tokens let through is reported beside it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "faxphonebook/store/PhonebookDB.h"
#include "platform/MachineDirectory.h"

namespace {

// A large book filled once per process, in a folder of its own.
class FullBook {
 public:
  FullBook() {
    std::string pattern = (std::filesystem::temp_directory_path() / "book-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    m_folder = pattern;
    m_path = CQString(platform::WindowsPath(m_folder / "full.qpb2").c_str());
    PhonebookDB store;
    if (!store.Create(m_path)) return;
    PhonebookEntry entry{};
    store.AllocEntry(&entry);
    for (int i = 0; i < PHONEBOOK_LARGE_CAPACITY; ++i) {
      store.ClearEntry(&entry);
      CQString name;
      name.Format(u"Given%d Family%d Team%d", i % 50, i % 37, i % 7);
      CQString fax;
      fax.Format(u"%d", 100000 + i);
      std::copy_n(name.GetString(), name.GetLength(), entry.name);
      std::copy_n(fax.GetString(), fax.GetLength(), entry.fax);
      if (store.AddEntry(&entry, false) != 0) break;
      ++m_entries;
    }
    store.FreeEntry(&entry);
  }
  ~FullBook() {
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
  }
  const CQString& Path() const { return m_path; }
  int Entries() const { return m_entries; }

 private:
  std::filesystem::path m_folder;
  CQString m_path;
  int m_entries = 0;
};

const FullBook& Book() {
  static FullBook book;
  return book;
}

void Enumerate(benchmark::State& state, const char16_t* search) {
  if (Book().Entries() != PHONEBOOK_LARGE_CAPACITY) {
    state.SkipWithError("the book could not be filled (is Drommel.dll beside the program?)");
    return;
  }
  PhonebookDB store;
  if (!store.Open(Book().Path(), 0, 1)) {
    state.SkipWithError("the book does not open");
    return;
  }
  store.SetSearchFilter(search);
  PhonebookRecordList records;
  for (auto _ : state) {
    store.EnumerateEntries(records, true);
    benchmark::DoNotOptimize(records.data());
  }
  state.SetItemsProcessed(state.iterations() * Book().Entries());
  state.counters["matches"] = static_cast<double>(records.size());
}

void NoToken(benchmark::State& state) { Enumerate(state, u""); }
void OneToken(benchmark::State& state) { Enumerate(state, u"given1"); }
void ThreeTokens(benchmark::State& state) { Enumerate(state, u"given1 family2 team3"); }

BENCHMARK(NoToken)->Unit(benchmark::kMillisecond);
BENCHMARK(OneToken)->Unit(benchmark::kMillisecond);
BENCHMARK(ThreeTokens)->Unit(benchmark::kMillisecond);

}  // namespace
