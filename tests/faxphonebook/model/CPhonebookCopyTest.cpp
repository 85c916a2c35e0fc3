// Copying the selected entries into a second book of either format: persons
// first, a group's members found in the target by name and fax, a target
// that cannot be opened skipped with a message, the source read-only after.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "faxphonebook/model/CPhonebook.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "platform/ui/controls/ListView.h"
#include "tests/faxphonebook/model/BookContents.h"
#include "tests/faxphonebook/store/StoreFixture.h"

namespace {

using namespace platform::ui::test;

constexpr WORD kListId = 1045;

// The list's notifications are not passed on, as the tests call the phonebook directly.
INT_PTR OwnerProcedure(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

class CPhonebookCopyTest : public storetest::StoreFixture {
 protected:
  CPhonebookCopyTest() {
    TextResourceLoader::SetText(593, u"-0123456789 +()*#,");
    InstallLibrary(storetest::kFullLibrary);
    static const DialogTemplate form{
        WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT, 0, 0, 0, 250, 150, u"Phonebook", u"MS Shell Dlg", 8,
        {{kListId, u"SysListView32", u"", WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 5, 5, 200, 100}}};
    dialog = CreateDialogIndirectParamW(nullptr, &form, nullptr, OwnerProcedure, 0);
    list.Attach(dialog);
  }
  ~CPhonebookCopyTest() override {
    // The phonebook was given the dialog and the list, so it goes before the window is destroyed.
    phonebook.reset();
    DestroyWindow(dialog);
  }

  CPhonebook& Open(const std::u16string& path) {
    // Replaces the phonebook of an earlier call, which ends the reference that call returned.
    phonebook = std::make_unique<CPhonebook>(dialog);
    // The list must be attached before Refresh, which fills it from the open store.
    phonebook->AttachListView(&list);
    EXPECT_TRUE(phonebook->Store().Open(CQString(path), 0, 0));
    phonebook->Refresh(true);
    return *phonebook;
  }

  // Selects the items shown with these names (groups in brackets).
  void Select(std::initializer_list<const char16_t*> names) {
    // Starts from an empty selection, so that only the given names are selected afterwards. A name
    // that matches no item is passed over silently.
    list.ClearSelection();
    const auto count = static_cast<int>(SendMessageW(list.GetListWindow(), LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      CQString text;
      list.GetItemText(i, 0, text, 260);
      if (std::none_of(names.begin(), names.end(), [&](const char16_t* name) { return text == name; })) continue;
      LVITEMW state{};
      // The mask limits the change to the selection bit and leaves the item's other states alone.
      state.stateMask = LVIS_SELECTED;
      state.state = LVIS_SELECTED;
      SendMessageW(list.GetListWindow(), LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&state));
    }
  }

  HWND dialog = nullptr;
  ListViewUIControl list{kListId};
  std::unique_ptr<CPhonebook> phonebook;
};

TEST_F(CPhonebookCopyTest, BetweenTheFormatsPersonsFirstAndGroupsWithTheirMembersByName) {
  const struct {
    const char* what;
    bool sourceNew;
  } cases[] = {{"new to old", true}, {"old to new", false}};
  // Each pass puts its label into the file names, so the two passes never share a book.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::u16string source = c.sourceNew ? MakeNewBook(std::string(c.what) + ".qpb2", {u"Anna", u"Bert", u"Cleo"})
                                              : MakeOldBook(std::string(c.what) + ".pb", {"Anna", "Bert", "Cleo"});
    const std::u16string target = c.sourceNew ? MakeOldBook(std::string(c.what) + "-target.pb", {"Zed"})
                                              : MakeNewBook(std::string(c.what) + "-target.qpb2", {u"Zed"});
    CPhonebook& book = Open(source);
    WORD group = 0;
    CQString name(u"Aa");
    ASSERT_TRUE(book.Store().AddGroup(name, &group, false));
    ASSERT_TRUE(book.Store().AddGroupMember(group, u"Anna", u"100"));
    ASSERT_TRUE(book.Store().AddGroupMember(group, u"Bert", u"100"));
    // The group was added straight to the store, so the list shows it only after this refresh.
    book.Refresh(true);
    // The group is listed before one of its members; Bert is not selected.
    Select({u"[Aa]", u"Anna", u"Cleo"});
    book.CopySelectedTo(CQString(source), CQString(target));
    // Anna and Cleo join Zed. The group keeps only Anna, because Bert was not selected and so is
    // not found in the target. Had the group been copied in list order, before Anna, it would have
    // arrived without her.
    EXPECT_EQ(modeltest::BookContents(target), (std::vector<std::string>{"Anna 100", "Cleo 100", "Zed 100", "[Aa] Anna"}));
    EXPECT_TRUE(book.Store().IsReadOnly());
    // The store that held the source before the copy must hold it again afterwards.
    EXPECT_EQ(book.Store().BookPath(), CQString(source));
    // Dropped here because Open builds the new phonebook before it releases the old one, and both
    // would then be attached to the same list for a moment.
    phonebook.reset();
  }
}

TEST_F(CPhonebookCopyTest, ATargetThatCannotBeOpenedShowsTheMessageForEachEntry) {
  const std::u16string source = MakeNewBook("book.qpb2", {u"Anna", u"Bert"});
  CPhonebook& book = Open(source);
  Select({u"Anna", u"Bert"});
  const std::u16string missing = machine.WindowsPath("missing/none.qpb2");
  // One message for each of the two selected entries: the first failure does not end the copying.
  ExpectMessageDialog(u"Cannot open", u"The book " + missing + u" cannot be opened.");
  ExpectMessageDialog(u"Cannot open", u"The book " + missing + u" cannot be opened.");
  book.CopySelectedTo(CQString(source), CQString(missing));
  // Even when every entry fails, the source is open again and read-only, as after a successful
  // copy.
  EXPECT_TRUE(book.Store().IsReadOnly());
  EXPECT_TRUE(book.Store().IsBookOpen());
}

TEST_F(CPhonebookCopyTest, NothingSelectedCopiesNothing) {
  const std::u16string source = MakeNewBook("book.qpb2", {u"Anna"});
  const std::u16string target = MakeNewBook("target.qpb2");
  CPhonebook& book = Open(source);
  list.ClearSelection();
  book.CopySelectedTo(CQString(source), CQString(target));
  EXPECT_TRUE(modeltest::BookContents(target).empty());
  // With nothing selected the source is not reopened, so it stays writable, unlike after a real
  // copy.
  EXPECT_FALSE(book.Store().IsReadOnly());
}

TEST_F(CPhonebookCopyTest, ANameWithACharacterTheOldFormatLacksArrivesInItsCodePage) {
  const std::u16string source = MakeNewBook("book.qpb2", {u"\u017Caneta", u"Anna"});
  const std::u16string target = MakeOldBook("target.pb");
  CPhonebook& book = Open(source);
  Select({u"\u017Caneta", u"Anna"});
  book.CopySelectedTo(CQString(source), CQString(target));
  // The letter U+017C becomes a question mark, but the person is still copied with the fax number.
  // The question mark (0x3F) sorts before A (0x41), which puts this line first.
  EXPECT_EQ(modeltest::BookContents(target), (std::vector<std::string>{"?aneta 100", "Anna 100"}));
}

}  // namespace
