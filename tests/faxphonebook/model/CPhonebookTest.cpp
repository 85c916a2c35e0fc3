// The phonebook model over real books: filling the main list (sorted by name
// once, groups in brackets, faxes outside the allowed characters hidden),
// item fields, adding entries and sorting by a column.
#include "faxphonebook/model/CPhonebook.h"

#include <gtest/gtest.h>

#include <vector>

#include "faxphonebook/controls/QEdit.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "platform/ui/controls/ListView.h"
#include "tests/faxphonebook/store/StoreFixture.h"
#include "tests/support/TextLibraries.h"

namespace {

using namespace platform::ui::test;

// The dialog template and the list member both use this id, so the list attaches to the control
// the template creates.
constexpr WORD kListId = 1045;
constexpr WORD kEditId = 1100;
// The fixture installs this as text 593, the set a fax is checked against. It has no letters,
// which is why the fax "12x4" further down stays off the list.
constexpr char16_t kAllowedFax[] = u"-0123456789 +()*#,";

// TRUE for WM_INITDIALOG lets the system set the first focus, and FALSE leaves other messages to
// the default handling.
INT_PTR OwnerProcedure(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

class CPhonebookTest : public storetest::StoreFixture {
 protected:
  CPhonebookTest() {
    TextResourceLoader::SetText(593, kAllowedFax);
    TextResourceLoader::SetText(2498, u"0123456789");
    TextResourceLoader::SetText(3801, u"Name");
    TextResourceLoader::SetText(3655, u"Fax");
    InstallLibrary(storetest::kFullLibrary);
    static const DialogTemplate form{
        WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT, 0, 0, 0, 250, 150, u"Phonebook", u"MS Shell Dlg", 8,
        {{kListId, u"SysListView32", u"", WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 5, 5, 200, 100},
         {kEditId, u"Edit", u"", WS_VISIBLE | WS_BORDER, 0, 5, 110, 100, 14}}};
    // This dialog is modeless, so the call returns at once and the tests drive the list by
    // messages. It has to exist before the list can attach to it.
    dialog = CreateDialogIndirectParamW(nullptr, &form, nullptr, OwnerProcedure, 0);
    list.Attach(dialog);
  }
  // The model goes first because it was built on the dialog and was handed the list. The base
  // destructor runs after this body and clears the texts.
  ~CPhonebookTest() override {
    phonebook.reset();
    DestroyWindow(dialog);
  }

  // A model on the list with the book open read-write and listed.
  CPhonebook& OpenBook(const std::u16string& path) {
    // The fixture owns the model, so the returned reference holds until the next OpenBook or the
    // end of the test.
    phonebook = std::make_unique<CPhonebook>(dialog);
    phonebook->AttachListView(&list);
    EXPECT_TRUE(phonebook->Store().Open(CQString(path), 0, 0));
    phonebook->Refresh(true);
    return *phonebook;
  }

  // Reads back what the list control holds, row by row in its present order, so the tests see
  // filtering and sorting as displayed and not the model's own records.
  std::vector<CQString> Column(int column) {
    std::vector<CQString> texts;
    const auto count = static_cast<int>(SendMessageW(list.GetListWindow(), LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      CQString text;
      list.GetItemText(i, column, text, 260);
      texts.push_back(text);
    }
    return texts;
  }

  HWND dialog = nullptr;
  ListViewUIControl list{kListId};
  std::unique_ptr<CPhonebook> phonebook;
};

TEST_F(CPhonebookTest, FillsTheListSortedByNameWithGroupsInBrackets) {
  CPhonebook& book = OpenBook(MakeNewBook("book.pb", {u"Mira", u"anton", u"Zoe", u"Berta"}));
  // The empty fax makes this a group. The last flag is false, so the item reaches the list through
  // the Refresh that follows.
  ASSERT_EQ(book.AddEntry(u"Sales", u"", u"", u"", u"", u"", false, false), 0);
  book.Refresh(true);
  // Case does not count, so "anton" comes before "Berta". The group is placed by its bare name:
  // Sales falls between Mira and Zoe although its text starts with a bracket.
  EXPECT_EQ(Column(0), (std::vector<CQString>{u"anton", u"Berta", u"Mira", u"[Sales]", u"Zoe"}));
  EXPECT_EQ(Column(1), (std::vector<CQString>{u"100", u"100", u"100", u"", u"100"}));
  EXPECT_EQ(book.GetSelectedIndex(), 0);
  // The argument says whether groups are listed, and with false "[Sales]" drops out while the
  // persons keep their order.
  book.Refresh(false);
  EXPECT_EQ(Column(0), (std::vector<CQString>{u"anton", u"Berta", u"Mira", u"Zoe"}));
}

TEST_F(CPhonebookTest, AnEntryWhoseFaxHasACharacterOutsideTheAllowedOnesIsEnumeratedButNotShown) {
  CPhonebook& book = OpenBook(MakeNewBook("book.pb", {u"Anna"}));
  ASSERT_EQ(book.AddEntry(u"Bad", u"12x4", u"", u"", u"", u"", false, false), 0);
  // This fax mixes digits with plus, blank, brackets, hyphen, star, hash and comma, each of them
  // in the allowed set, so the entry is shown.
  ASSERT_EQ(book.AddEntry(u"Good", u"+49 (0) 30-1*2#3,4", u"", u"", u"", u"", false, false), 0);
  book.Refresh(true);
  // The filter works on the list and not on the enumeration: Anna, Bad and Good give three
  // records, of which two become items.
  EXPECT_EQ(book.Records().size(), 3u);
  EXPECT_EQ(Column(0), (std::vector<CQString>{u"Anna", u"Good"}));
}

TEST_F(CPhonebookTest, FieldsComeFromTheColumnsThenFromTheBook) {
  CPhonebook& book = OpenBook(MakeNewBook("book.pb"));
  // The texts are passed in the order of the field numbers 0 to 5. The book was empty and the list
  // flag is true, so the entry is item 0 without a Refresh.
  ASSERT_EQ(book.AddEntry(u"Anna", u"555", u"Acme", u"777", u"a@b.c", u"12", false, true), 0);
  // Fields 0 and 1 are the two list columns, and 2 to 5 have no column. The numbers 6 and -1 lie
  // outside the range on either side and answer an empty text.
  const struct {
    int field;
    const char16_t* text;
  } cases[] = {{0, u"Anna"}, {1, u"555"}, {2, u"Acme"}, {3, u"777"}, {4, u"a@b.c"}, {5, u"12"}, {6, u""}, {-1, u""}};
  for (const auto& c : cases) EXPECT_EQ(book.GetItemField(0, c.field), c.text) << "field " << c.field;
}

TEST_F(CPhonebookTest, AGroupItemAnswersItsNameWithoutBrackets) {
  CPhonebook& book = OpenBook(MakeNewBook("book.pb", {u"Anna"}));
  ASSERT_EQ(book.AddEntry(u"Sales", u"", u"", u"", u"", u"", false, false), 0);
  book.Refresh(true);
  // Anna sorts before Sales, so the group is item 1. The assertion guards the index used in the
  // checks below.
  ASSERT_EQ(Column(0)[1], u"[Sales]");
  EXPECT_EQ(book.GetItemName(1), u"Sales");
  EXPECT_FALSE(book.IsPersonItem(1));
  EXPECT_TRUE(book.IsPersonItem(0));
  book.SelectItem(1);
  EXPECT_EQ(book.GetSelectedIndex(), 1);
}

TEST_F(CPhonebookTest, AddingAnEntry) {
  CPhonebook& book = OpenBook(MakeNewBook("book.pb", {u"Mira"}));
  // An empty fax adds a group; with the list flag the item joins the sorted list.
  EXPECT_EQ(book.AddEntry(u"Team", u"", u"", u"", u"", u"", false, true), 0);
  EXPECT_EQ(book.AddEntry(u"Anna", u"1", u"", u"", u"", u"", false, true), 0);
  EXPECT_EQ(Column(0), (std::vector<CQString>{u"Anna", u"Mira", u"[Team]"}));
  // A name of blanks only adds nothing.
  EXPECT_EQ(book.AddEntry(u"   ", u"1", u"", u"", u"", u"", false, true), PHONEBOOK_BLANK_NAME);
  // Filling the list from the book again shows that the two good entries were stored and that the
  // blank name reached neither the list nor the book.
  book.Refresh(true);
  EXPECT_EQ(Column(0), (std::vector<CQString>{u"Anna", u"Mira", u"[Team]"}));
}

TEST_F(CPhonebookTest, SortingTheSameColumnTwiceReversesTheOrder) {
  CPhonebook& book = OpenBook(MakeNewBook("book.pb", {u"b", u"a", u"c"}));
  // Refresh has already sorted by name, yet that does not count as a first sort by this column:
  // this call still gives a, b, c, and the next one reverses it.
  book.SortByColumn(0);
  EXPECT_EQ(Column(0), (std::vector<CQString>{u"a", u"b", u"c"}));
  book.SortByColumn(0);
  EXPECT_EQ(Column(0), (std::vector<CQString>{u"c", u"b", u"a"}));
}

TEST_F(CPhonebookTest, AnOldBookIsListedThroughTheNarrowForm) {
  CPhonebook& book = OpenBook(MakeOldBook("old.pb", {"Zed", "Abe"}));
  EXPECT_FALSE(book.Store().IsWideForm());
  EXPECT_EQ(Column(0), (std::vector<CQString>{u"Abe", u"Zed"}));
  // Item 1 is Zed after sorting, and MakeOldBook gives its persons the fax 100.
  EXPECT_EQ(book.GetItemField(1, 1), u"100");
  // Adding works through the narrow form too, and the new item takes its sorted place between Abe
  // and Zed without a Refresh.
  EXPECT_EQ(book.AddEntry(u"Mid", u"9", u"", u"", u"", u"0", false, true), 0);
  EXPECT_EQ(Column(0), (std::vector<CQString>{u"Abe", u"Mid", u"Zed"}));
}

TEST_F(CPhonebookTest, ClosingEmptiesTheListAndLeavesItOnLaterRefreshes) {
  CPhonebook& book = OpenBook(MakeNewBook("book.pb", {u"Anna"}));
  book.Close();
  EXPECT_TRUE(Column(0).empty());
  // With no book open, even a Refresh that asks for groups must not bring the old entries back.
  book.Refresh(true);
  EXPECT_TRUE(Column(0).empty());
}

// The shipped text of allowed fax characters is a plain list with "-" first,
// so the list filter (a set of characters) and the entry dialog's filter
// edit (which reads ranges) allow the same characters.
TEST_F(CPhonebookTest, TheShippedFaxCharactersReadAsOneSetByTheListAndTheFilterEdit) {
  for (const std::string& language : testsupport::ShippedTextLanguages()) {
    SCOPED_TRACE(language);
    const std::u16string shipped = testsupport::ExpectedTexts(language).at(593);
    TextResourceLoader::SetText(593, CQString(shipped));
    // The model is built after the text is set, once for each language. IsFaxShown needs neither
    // an open book nor an attached list.
    CPhonebook book(dialog);
    QEdit edit;
    ASSERT_TRUE(edit.Attach(dialog, kEditId, shipped.c_str()));
    // A hyphen between two characters would show up here: the edit would read "+-9" as a range
    // that lets "." and "/" through, while the list would take three single characters.
    for (WCHAR c = 0x20; c < 0x180; ++c) {
      EXPECT_EQ(book.IsFaxShown(CQString(&c, 1)), edit.IsCharAllowed(c)) << "character " << static_cast<int>(c);
    }
  }
}

}  // namespace
