// The phonebook's main window over full books: a keystroke in the search box
// (from EN_CHANGE to the filled, sorted list) at 2,500 entries matching all,
// half and none, with the comparisons of its one sort counted; a click on a
// column header sorting 2,500 entries; converting a full old book (980
// persons and 20 groups of 50); deleting 1,000 selected entries.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "bench/phonebook/FullBook.h"
#include "faxphonebook/app/CPhoneBookDlg.h"
#include "faxphonebook/app/PhoneBookCommandIds.h"
#include "faxphonebook/app/SkelboDialogs.h"
#include "faxphonebook/files/BookConversion.h"
#include "faxphonebook/files/BookFiles.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "platform/FileSystem.h"
#include "platform/MachineDirectory.h"
#include "platform/Modules.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/testing/ModalScript.h"
#include "platform/ui/testing/UiDriver.h"

namespace {

using benchphonebook::Book;

// A main window on a book, as the program makes it (without its frame).
class MainWindow {
 public:
  // Sets text 593 and registers the dialogs before the window is created, then pumps messages
  // until idle, so that work queued by the creation is finished before a benchmark starts to
  // measure. With readOnly the arguments become -f, the path, -^ and 1.
  MainWindow(const CQString& path, bool readOnly) {
    TextResourceLoader::SetText(593, u"-0123456789 +()*#,");
    RegisterSkelboDialogs(GetModuleHandleW(nullptr));
    std::vector<std::string> arguments{"-f", path.ToUtf8()};
    if (readOnly) arguments.insert(arguments.end(), {"-^", "1"});
    m_dialog = std::make_unique<CPhoneBookDlg>(SkelboCommandLine::Parse(arguments), CQString());
    m_dialog->Create(GetModuleHandleW(nullptr), nullptr);
    platform::ui::test::PumpUntilIdle();
  }
  // The dialog goes first, while the text set by the constructor still stands, and only then are
  // the texts reset.
  ~MainWindow() {
    m_dialog.reset();
    TextResourceLoader::Reset();
  }
  CPhoneBookDlg& Dialog() { return *m_dialog; }
  HWND List() const { return GetDlgItem(m_dialog->Window(), IDC_ENTRY_LIST); }
  int Shown() const { return static_cast<int>(SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0)); }

 private:
  std::unique_ptr<CPhoneBookDlg> m_dialog;
};

// Filling stops at the first entry the store refuses, so a smaller count means a partial or
// missing book. The caller must return at once on false, since the run is then already marked as
// skipped.
bool BookReady(benchmark::State& state) {
  if (Book().Entries() == PHONEBOOK_LARGE_CAPACITY) return true;
  state.SkipWithError("the book could not be filled (is Drommel.dll beside the program?)");
  return false;
}

// The comparisons per sort against n log2 n of the entries shown.
void CountComparisons(benchmark::State& state, long long comparisons, int shown) {
  // Must be called after the measured loop, as it averages the total over the iterations run.
  const double perKeystroke = static_cast<double>(comparisons) / static_cast<double>(state.iterations());
  state.counters["comparisons"] = perKeystroke;
  // For 2,500 entries n log2 n is about 28,200. With one entry the logarithm is 0 and with none it
  // is not finite, so both report 0 instead of dividing.
  state.counters["comparisons_per_nlogn"] = shown > 1 ? perKeystroke / (shown * std::log2(shown)) : 0.0;
  state.counters["shown"] = shown;
}

void Keystroke(benchmark::State& state, const char16_t* search) {
  if (!BookReady(state)) return;
  MainWindow window(Book().Path(), true);
  HWND dialog = window.Dialog().Window();
  // Read after the window has been built, so that comparisons made while it first filled its list
  // are left out.
  const long long before = ListViewUIControl::ComparisonCount();
  for (auto _ : state) {
    // WM_SETTEXT sends EN_CHANGE, as a typed key does.
    SetDlgItemTextW(dialog, IDC_SEARCH, search);
  }
  CountComparisons(state, ListViewUIControl::ComparisonCount() - before, window.Shown());
}

void KeystrokeMatchingAll(benchmark::State& state) { Keystroke(state, u""); }
// The book names entry i with Side and i % 2, so Side1 lets 1,250 of the 2,500 through.
void KeystrokeMatchingHalf(benchmark::State& state) { Keystroke(state, u"Side1"); }
void KeystrokeMatchingNone(benchmark::State& state) { Keystroke(state, u"nobody"); }

void ColumnClickSort(benchmark::State& state) {
  if (!BookReady(state)) return;
  MainWindow window(Book().Path(), true);
  const long long before = ListViewUIControl::ComparisonCount();
  for (auto _ : state) platform::ui::test::ClickListColumn(window.List(), 0);
  CountComparisons(state, ListViewUIControl::ComparisonCount() - before, window.Shown());
}

// A full book of the older format, made once per process.
class FullOldBook {
 public:
  // Shares the folder of the large book, whose destructor removes it with everything in it.
  // Calling Book() here also completes that object first, so at exit it is destroyed after this
  // one.
  FullOldBook() : m_folder(platform::NativePath(Book().Path().View()).parent_path()) {
    m_path = CQString(platform::WindowsPath(m_folder / "full-old.pb").c_str());
    CPhonebook book(nullptr);
    PhonebookDB& store = book.Store();
    // Each early return leaves m_ready false, and a half-filled book is never converted.
    if (!CreateOldFormatBook(store, m_path)) return;
    constexpr int kPersons = 980;
    for (int i = 0; i < kPersons; ++i) {
      CQString name;
      name.Format(u"Person%d", i);
      CQString fax;
      fax.Format(u"%d", 200000 + i);
      if (book.AddEntry(name, fax, u"", u"", u"", u"", false, false) != 0) return;
    }
    for (int g = 0; g < 20; ++g) {
      CQString name;
      name.Format(u"Group%d", g);
      WORD id = 0;
      if (!store.AddGroup(name, &id, false)) return;
      for (int m = 0; m < 50; ++m) {
        CQString member;
        // The 20 groups ask for 1,000 members but there are 980 persons, so the index wraps:
        // member 30 of Group19 is 980 % 980 = 0, Person0 again. The fax number takes the same
        // remainder, which keeps name and number those of one person.
        member.Format(u"Person%d", (g * 50 + m) % kPersons);
        CQString fax;
        fax.Format(u"%d", 200000 + (g * 50 + m) % kPersons);
        if (!store.AddGroupMember(id, member, fax)) return;
      }
    }
    m_ready = true;
  }
  const CQString& Path() const { return m_path; }
  bool Ready() const { return m_ready; }
  std::filesystem::path Folder() const { return m_folder; }

 private:
  std::filesystem::path m_folder;
  CQString m_path;
  bool m_ready = false;
};

const FullOldBook& OldBook() {
  static FullOldBook book;
  return book;
}

void ConvertFullOldBook(benchmark::State& state) {
  // The order matters: OldBook() builds on the large book's folder and is not touched unless that
  // book is full.
  if (!BookReady(state) || !OldBook().Ready()) {
    state.SkipWithError("the old book could not be made");
    return;
  }
  const CQString newPath(platform::WindowsPath(OldBook().Folder() / "full-old.qpb2").c_str());
  PhonebookDB store;
  for (auto _ : state) {
    if (!ConvertBook(store, OldBook().Path(), newPath)) state.SkipWithError("the conversion failed");
    // Removing the result is kept out of the time, and lets each conversion start without a file
    // at the new path.
    state.PauseTiming();
    DeleteFileW(newPath.GetString());
    state.ResumeTiming();
  }
}

void DeleteThousandSelected(benchmark::State& state) {
  if (!BookReady(state)) return;
  const CQString copy(platform::WindowsPath(OldBook().Folder() / "delete.qpb2").c_str());
  platform::ui::test::ModalScript script([](const std::string&) {});
  for (auto _ : state) {
    state.PauseTiming();
    // Each round deletes from a fresh copy, overwriting the last one, so it starts with 2,500
    // entries and the shared book stays full for the other benchmarks.
    CopyFileW(Book().Path().GetString(), copy.GetString(), FALSE);
    auto window = std::make_unique<MainWindow>(copy, false);
    for (int i = 0; i < 1000; ++i) {
      LVITEMW item{};
      item.stateMask = LVIS_SELECTED;
      item.state = LVIS_SELECTED;
      // Selects every second row, 0 to 1998, so the deleted entries lie scattered and not in one
      // block. The state mask limits the change to the selection bit.
      SendMessageW(window->List(), LVM_SETITEMSTATE, static_cast<WPARAM>(i * 2), reinterpret_cast<LPARAM>(&item));
    }
    // The answer has to be in place before OnDelete runs, as the call is made directly and nobody
    // is there to press OK.
    script.ExpectMessageBox(IDOK);
    state.ResumeTiming();
    window->Dialog().OnDelete();
    state.PauseTiming();
    if (window->Shown() != PHONEBOOK_LARGE_CAPACITY - 1000) state.SkipWithError("not every entry was deleted");
    // Closes the window before the next round copies over its book, or the file is deleted after
    // the loop.
    window.reset();
    state.ResumeTiming();
  }
  DeleteFileW(copy.GetString());
}

BENCHMARK(KeystrokeMatchingAll)->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeMatchingHalf)->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeMatchingNone)->Unit(benchmark::kMillisecond);
BENCHMARK(ColumnClickSort)->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertFullOldBook)->Unit(benchmark::kMillisecond);
// The count is fixed because the library would otherwise choose it from the timed deletion alone,
// while every round also pays for an untimed copy, window and selection.
BENCHMARK(DeleteThousandSelected)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
