// A keystroke in the search box of a full large book (2,500 persons): the
// new search text, the book enumerated through it, the main list emptied,
// filled and sorted by name once. Searches that let through every entry,
// about a fifth of them ("given1") and none. The column-click sort alone is
// ListViewSortBench.
#include <benchmark/benchmark.h>

#include "bench/phonebook/FullBook.h"
#include "faxphonebook/model/CPhonebook.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/controls/ListView.h"

namespace {

using benchphonebook::Book;

INT_PTR QuietProcedure(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

void Keystroke(benchmark::State& state, const char16_t* search) {
  if (Book().Entries() != PHONEBOOK_LARGE_CAPACITY) {
    state.SkipWithError("the book could not be filled (is Drommel.dll beside the program?)");
    return;
  }
  TextResourceLoader::SetText(593, u"-0123456789 +()*#,");
  static const DialogTemplate form{WS_POPUP | DS_SETFONT, 0, 0, 0, 300, 200, u"Phonebook", u"MS Shell Dlg", 8,
                                   {{1045, u"SysListView32", u"", WS_VISIBLE | LVS_REPORT, 0, 5, 5, 290, 190}}};
  HWND dialog = CreateDialogIndirectParamW(nullptr, &form, nullptr, QuietProcedure, 0);
  ListViewUIControl list(1045);
  list.Attach(dialog);
  {
    CPhonebook phonebook(dialog);
    phonebook.AttachListView(&list);
    if (!phonebook.Store().Open(Book().Path(), 0, 1)) {
      state.SkipWithError("the book does not open");
    } else {
      for (auto _ : state) {
        phonebook.SetSearchText(search);
        phonebook.Refresh(true);
      }
      state.counters["shown"] =
          static_cast<double>(SendMessageW(list.GetListWindow(), LVM_GETITEMCOUNT, 0, 0));
    }
  }
  DestroyWindow(dialog);
  TextResourceLoader::Reset();
}

void MatchingAll(benchmark::State& state) { Keystroke(state, u""); }
void MatchingAFifth(benchmark::State& state) { Keystroke(state, u"given1"); }
void MatchingNone(benchmark::State& state) { Keystroke(state, u"nobody"); }

BENCHMARK(MatchingAll)->Unit(benchmark::kMillisecond);
BENCHMARK(MatchingAFifth)->Unit(benchmark::kMillisecond);
BENCHMARK(MatchingNone)->Unit(benchmark::kMillisecond);

}  // namespace
