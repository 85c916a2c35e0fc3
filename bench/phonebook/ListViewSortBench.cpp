// Sorting a phonebook list by a column with the utility's comparison, which
// looks each item up by its value and reads its text through the list view.
// The comparisons are counted: a sort must take O(n log n) of them, and
// each comparison must stay cheap (finding an item by value is constant
// time), so the whole sort is O(n log n).
//
// Beside it, PlainSortOfTexts sorts the same texts with std::sort and the
// same comparison made directly on the texts, with no window message. The
// list sort reports what one of its comparisons costs against one of the
// plain sort's (per_comparison_ratio): the price of going through messages.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "faxphonebook/controls/ListViewUIControl.h"
#include "platform/ui/WinUser.h"

namespace {

using Clock = std::chrono::steady_clock;

long long g_comparisons = 0;
int CountingCompare(LPARAM first, LPARAM second, LPARAM context) {
  ++g_comparisons;
  return ListViewUIControl::CompareItems(first, second, context);
}

INT_PTR QuietProcedure(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// A name for entry i, spread over the alphabet so the order is scrambled.
CQString NameOf(int i) {
  std::u16string name;
  unsigned value = static_cast<unsigned>(i) * 2654435761u;
  for (int letter = 0; letter < 8; ++letter) {
    name.push_back(static_cast<char16_t>(u'a' + value % 26));
    value /= 26;
  }
  if (i % 10 == 0) name = u"[" + name + u"]";  // a group
  return CQString(name);
}

// The utility's comparison made on the texts themselves: each text is copied
// as the list hands it out, its group brackets dropped, then compared
// without regard to case.
int CompareTexts(const CQString& firstText, const CQString& secondText, bool descending) {
  CQString first = firstText;
  CQString second = secondText;
  for (CQString* text : {&first, &second}) {
    text->Replace(u"[", u"");
    text->Replace(u"]", u"");
  }
  return descending ? second.CompareNoCase(first) : first.CompareNoCase(second);
}

// Sorts the indexes of texts with std::sort; answers the comparisons made.
long long SortTextsPlainly(const std::vector<CQString>& texts, std::vector<int>& order, bool descending) {
  std::iota(order.begin(), order.end(), 0);
  long long comparisons = 0;
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    ++comparisons;
    return CompareTexts(texts[static_cast<std::size_t>(a)], texts[static_cast<std::size_t>(b)], descending) < 0;
  });
  benchmark::DoNotOptimize(order.data());
  return comparisons;
}

std::vector<CQString> Texts(int count) {
  std::vector<CQString> texts;
  texts.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) texts.push_back(NameOf(i));
  return texts;
}

// Nanoseconds one comparison of the plain sort takes, over enough sorts to
// smooth out a busy machine.
double PlainNanosecondsPerComparison(int count) {
  const std::vector<CQString> texts = Texts(count);
  std::vector<int> order(texts.size());
  constexpr int kRounds = 20;
  long long comparisons = 0;
  const auto start = Clock::now();
  for (int round = 0; round < kRounds; ++round) comparisons += SortTextsPlainly(texts, order, round % 2 != 0);
  const double nanoseconds = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  return nanoseconds / static_cast<double>(comparisons);
}

void SortByColumn(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  static const DialogTemplate form{WS_POPUP | DS_SETFONT, 0, 0, 0, 300, 200, u"Phonebook", u"MS Shell Dlg", 8,
                                   {{1045, u"SysListView32", u"", WS_VISIBLE | LVS_REPORT, 0, 5, 5, 290, 190}}};
  HWND dialog = CreateDialogIndirectParamW(nullptr, &form, nullptr, QuietProcedure, 0);
  ListViewUIControl list(1045);
  list.Attach(dialog);
  list.InsertColumn(0, u"Name", 50);
  list.InsertColumn(1, u"Fax", 50);
  for (int i = 0; i < count; ++i) {
    int index = list.InsertItem(1000 + i, false);
    list.SetItemText(index, 0, NameOf(i), false);
    list.SetItemText(index, 1, u"0049 30 1234", false);
  }
  bool descending = false;
  long long comparisons = 0;
  long long allComparisons = 0;
  Clock::duration sorting{};
  for (auto _ : state) {
    ListViewSortContext context{&list, 0, static_cast<BYTE>(descending ? 1 : 0)};
    g_comparisons = 0;
    const auto start = Clock::now();
    SendMessageW(list.GetListWindow(), LVM_SORTITEMS, reinterpret_cast<WPARAM>(&context),
                 reinterpret_cast<LPARAM>(&CountingCompare));
    sorting += Clock::now() - start;
    comparisons = g_comparisons;
    allComparisons += comparisons;
    descending = !descending;  // each run sorts the other way round
  }
  const double nanosecondsPerComparison =
      std::chrono::duration<double, std::nano>(sorting).count() / static_cast<double>(allComparisons);
  double nLogN = count * std::log2(static_cast<double>(count));
  state.counters["comparisons"] = static_cast<double>(comparisons);
  state.counters["comparisons_per_nlog2n"] = static_cast<double>(comparisons) / nLogN;
  state.counters["ns_per_comparison"] = nanosecondsPerComparison;
  state.counters["per_comparison_ratio"] = nanosecondsPerComparison / PlainNanosecondsPerComparison(count);
  state.SetComplexityN(count);
  DestroyWindow(dialog);
}

void PlainSortOfTexts(benchmark::State& state) {
  const std::vector<CQString> texts = Texts(static_cast<int>(state.range(0)));
  std::vector<int> order(texts.size());
  bool descending = false;
  long long comparisons = 0;
  long long allComparisons = 0;
  Clock::duration sorting{};
  for (auto _ : state) {
    const auto start = Clock::now();
    comparisons = SortTextsPlainly(texts, order, descending);
    sorting += Clock::now() - start;
    allComparisons += comparisons;
    descending = !descending;
  }
  state.counters["comparisons"] = static_cast<double>(comparisons);
  state.counters["ns_per_comparison"] =
      std::chrono::duration<double, std::nano>(sorting).count() / static_cast<double>(allComparisons);
}

BENCHMARK(SortByColumn)->RangeMultiplier(2)->Range(625, 2500)->Arg(2500)->Complexity(benchmark::oNLogN)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSortOfTexts)->Arg(2500)->Unit(benchmark::kMillisecond);

}  // namespace
