// Enumerating a full large book (2,500 entries) through the store and its
// library, with 0, 1 and 3 search tokens. Each run walks every entry of the
// book, so the cost is reported per entry walked (items_per_second), and
// the number of entries the tokens let through is reported beside it.
#include <benchmark/benchmark.h>

#include "bench/phonebook/FullBook.h"
#include "faxphonebook/store/PhonebookDB.h"

namespace {

using benchphonebook::Book;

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
