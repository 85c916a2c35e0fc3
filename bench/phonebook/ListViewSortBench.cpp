// Sorting a phonebook list by a column with the utility's comparison, which
// looks each item up by its value and reads its text through the list view.
// The comparisons are counted: a sort must take O(n log n) of them, and
// each comparison must stay cheap (finding an item by value is constant
// time), so the whole sort is O(n log n).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "faxphonebook/controls/ListViewUIControl.h"
#include "platform/ui/WinUser.h"

namespace {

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
  for (auto _ : state) {
    ListViewSortContext context{&list, 0, static_cast<BYTE>(descending ? 1 : 0)};
    g_comparisons = 0;
    SendMessageW(list.GetListWindow(), LVM_SORTITEMS, reinterpret_cast<WPARAM>(&context),
                 reinterpret_cast<LPARAM>(&CountingCompare));
    comparisons = g_comparisons;
    descending = !descending;  // each run sorts the other way round
  }
  double nLogN = count * std::log2(static_cast<double>(count));
  state.counters["comparisons"] = static_cast<double>(comparisons);
  state.counters["comparisons_per_nlog2n"] = static_cast<double>(comparisons) / nLogN;
  state.SetComplexityN(count);
  DestroyWindow(dialog);
}

BENCHMARK(SortByColumn)->RangeMultiplier(2)->Range(625, 2500)->Arg(2500)->Complexity(benchmark::oNLogN)->Unit(benchmark::kMillisecond);

}  // namespace
