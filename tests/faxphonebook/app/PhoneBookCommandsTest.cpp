// The main window's commands: the enable rules (as a table, and as the
// pop-up of the file button shows them), each accelerator key, deleting
// entries one of which someone else removed, and the online help by its
// format.
#include <gtest/gtest.h>

#include <array>

#include "faxphonebook/app/CommandRules.h"
#include "faxphonebook/app/PhoneBookCommandIds.h"
#include "faxphonebook/app/StandInDialogs.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "tests/faxphonebook/app/MainWindowFixture.h"

namespace {

using namespace platform::ui::test;

class PhoneBookCommandsTest : public apptest::MainWindowFixture {
 protected:
  // Gives the path in UTF-8, as the command line takes it. The file name is fixed, so a test has
  // one such book.
  std::string Book(const std::vector<std::u16string>& persons) {
    return CQString(MakeNewBook("books/book.qpb2", persons)).ToUtf8();
  }
};

// GetMenuState returns -1 for a command the menu lacks, which has the grayed bit set, so a missing
// command counts as grayed too.
bool Grayed(HMENU menu, UINT command) { return (GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED) != 0; }

// Checks the rules on plain values, without a window. As the rows show, a context holds in order:
// -t given, editable, book open, number selected, number of entries, help format blank.
TEST(CommandRulesTest, EachCommandIsEnabledByItsRule) {
  struct Case {
    const char* name;
    CommandContext context;
    // new, open, save as, import, export, edit, delete, new entry, new group, help
    std::array<bool, 10> enabled;
  };
  // Edit needs exactly one selected item: with 3 selected it goes off while Delete stays on.
  // Export needs at least one entry, so 0 entries turn it off although the book is open, while
  // Import stays on. With no book the editable flag is true, and yet New Entry and New Group are
  // off.
  const Case cases[] = {
      {"open editable book, nothing selected", {false, true, true, 0, 4, false},
       {true, true, true, true, true, false, false, true, true, true}},
      {"one selected", {false, true, true, 1, 4, false}, {true, true, true, true, true, true, true, true, true, true}},
      {"three selected", {false, true, true, 3, 4, false},
       {true, true, true, true, true, false, true, true, true, true}},
      {"-t", {true, true, true, 1, 4, false}, {false, false, false, true, true, true, true, true, true, true}},
      {"not editable", {false, false, true, 1, 4, false},
       {false, true, true, false, true, true, false, false, false, true}},
      {"no book", {false, true, false, 0, 0, false},
       {true, true, false, false, false, false, false, false, false, true}},
      {"empty book", {false, true, true, 0, 0, false},
       {true, true, true, true, false, false, false, true, true, true}},
      {"help blank", {false, true, true, 0, 4, true},
       {true, true, true, true, true, false, false, true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandStates s = ComputeCommandStates(c.context);
    // The order here has to match the order of the expected arrays; two swapped members would
    // compare the wrong commands without a compile error.
    const std::array<bool, 10> got{s.newBook, s.open,          s.saveAs,   s.import,   s.exportBook,
                                   s.edit,    s.deleteEntries, s.newEntry, s.newGroup, s.help};
    EXPECT_EQ(got, c.enabled);
  }
}

// Runs the same rules through a real window, where the context comes from the arguments and the
// network check. A book on a network file system and one opened with -^ 1 give the same row: New
// and Import off, the others on. A -t without a value changes nothing.
TEST_F(PhoneBookCommandsTest, ThePopUpOfTheFileButtonShowsTheEnableRules) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;  // after "-f <book>" (none: no book)
    bool withBook;
    NetworkFileSystemCheck check;
    // New, Open, Save As, Import, Export
    std::array<bool, 5> enabled;
  };
  const Case cases[] = {
      {"editable book", {}, true, apptest::NotOnNetwork, {true, true, true, true, true}},
      {"-t", {"-t", "1"}, true, apptest::NotOnNetwork, {false, false, false, true, true}},
      {"-t without a value", {"-t"}, true, apptest::NotOnNetwork, {true, true, true, true, true}},
      {"book on a network file system", {}, true, apptest::OnNetwork, {false, true, true, false, true}},
      {"-^", {"-^", "1"}, true, apptest::NotOnNetwork, {false, true, true, false, true}},
      {"no book", {}, false, apptest::NotOnNetwork, {true, true, false, false, false}},
  };
  // The book is made once for the whole table; the rows only open it, since no command is chosen
  // from the pop-up.
  const std::string book = Book({u"Anna", u"Bert"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments;
    if (c.withBook) arguments = {"-f", book};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    Start(arguments, CQString(), c.check);
    std::array<bool, 5> enabled{};
    // Starts at 0 so that a click which shows no pop-up fails the count of 5 below, even for a row
    // that expects grayed commands.
    int items = 0;
    // The function runs while the menu is up, the one time its states can be read. Returning 0
    // closes the pop-up without a command.
    script.ExpectPopupMenu([&](HMENU menu) {
      items = GetMenuItemCount(menu);
      const UINT commands[] = {IDM_FILE_NEW, IDM_FILE_OPEN, IDM_FILE_SAVE_AS, IDM_FILE_IMPORT, IDM_FILE_EXPORT};
      for (int i = 0; i < 5; ++i) enabled[i] = !Grayed(menu, commands[i]);
      return 0u;
    });
    Click(Control(IDC_FILE_COMMANDS));
    EXPECT_EQ(items, 5);
    EXPECT_EQ(enabled, c.enabled);
    CloseWindow();
  }
}

// The keys share one window and one book, so the steps before the last are cancelled or open
// recorded dialogs, and the book stays as it was for the next key.
TEST_F(PhoneBookCommandsTest, EachAcceleratorRunsItsCommand) {
  const std::string book = Book({u"Anna", u"Bert"});
  Start({"-f", book}, u"https://help.example/%s");
  // Makes a check for the title of a file dialog. The inner function holds its own copy of the
  // expected text, because it runs later, when the dialog shows.
  const auto title = [](std::u16string expected) {
    return [expected](const OPENFILENAMEW& request) { EXPECT_EQ(std::u16string(request.lpstrTitle), expected); };
  };

  // Three different titles tell the file dialogs apart; New and Open would otherwise look the same
  // to the script, which gets false for both.
  TextResourceLoader::SetText(522, u"New title");
  TextResourceLoader::SetText(515, u"Open title");
  TextResourceLoader::SetText(4344, u"Save title");
  // No path stands for a cancelled dialog, so the open book is kept.
  script.ExpectFileDialog(false, std::nullopt, title(u"New title"));
  PressAccelerator('N', true);
  script.ExpectFileDialog(false, std::nullopt, title(u"Open title"));
  PressAccelerator('O', true);
  script.ExpectFileDialog(true, std::nullopt, title(u"Save title"));
  PressAccelerator('S', true);

  // Without a menu bar nothing grays Edit: it opens the entry dialog even
  // with nothing selected, and the group dialog for a group.
  PressAccelerator('E', true);
  PressAccelerator('R', true);
  PressAccelerator('G', true);
  const std::vector<StandInOpening> openings = StandInOpenings();
  // An ASSERT, since the lines below index the three openings. They come in the order of the keys:
  // E, R, G.
  ASSERT_EQ(openings.size(), 3u);
  EXPECT_EQ(openings[0].templateId, IDD_ENTRY);
  EXPECT_EQ(openings[0].mode, u"edit entry");
  EXPECT_EQ(openings[1].templateId, IDD_ENTRY);
  EXPECT_EQ(openings[1].mode, u"new entry");
  EXPECT_EQ(openings[2].templateId, IDD_GROUP);
  EXPECT_EQ(openings[2].mode, u"new group");

  // Delete needs a selection and asks first. Cancel has to leave both entries in the list.
  Select({1});
  script.ExpectMessageBox(IDCANCEL);
  PressAccelerator('D', true);
  EXPECT_EQ(Column(0), (std::vector<std::u16string>{u"Anna", u"Bert"}));

  // The address reaches the recorder of the fixture, with the topic in place of %s.
  PressAccelerator(VK_F1, false);
  EXPECT_EQ(opened, (std::vector<std::u16string>{u"https://help.example/wi_fax_phonebook"}));
}

// The list shows a group in brackets after the person, so item 1 is the group. The same Edit
// button serves persons and groups; the kind of the selected item decides on the dialog, and the
// id shows that it got the right entry.
TEST_F(PhoneBookCommandsTest, EditingAGroupOpensTheGroupDialogForItsEntry) {
  const std::u16string path = MakeNewBook("books/book.qpb2", {u"Anna"});
  const WORD id = AddGroupToBook(path, u"Team");
  Start({"-f", CQString(path).ToUtf8()});
  ASSERT_EQ(Column(0), (std::vector<std::u16string>{u"Anna", u"[Team]"}));
  Select({1});
  Click(Control(IDC_EDIT_ENTRY));
  const std::vector<StandInOpening> openings = StandInOpenings();
  ASSERT_EQ(openings.size(), 1u);
  EXPECT_EQ(openings[0].templateId, IDD_GROUP);
  EXPECT_EQ(openings[0].mode, u"edit group");
  EXPECT_EQ(openings[0].entryId, id);
}

TEST_F(PhoneBookCommandsTest, DeletingThreeOfWhichOneWasRemovedElsewhereRemovesTheOtherTwo) {
  const std::string book = Book({u"Anna", u"Bert", u"Cleo", u"Dora"});
  Start({"-f", book});
  // Selected before the other handle deletes Bert, so the window still has three items to delete
  // when the button is clicked.
  Select({0, 1, 2});
  {
    // Someone else removes Bert from the book meanwhile.
    PhonebookDB other;
    ASSERT_TRUE(other.Open(CQString(book.c_str()), 0, 0));
    other.SetSearchFilter(CQString());
    PhonebookRecordList records;
    PhonebookEntry entry{};
    other.AllocEntry(&entry);
    ASSERT_EQ(other.GetEntry(&entry, u"Bert", u"100", -1), 0);
    // The record is made from the entry before FreeEntry releases it; the deletion works on
    // records.
    other.EntryToRecord(records, &entry);
    other.FreeEntry(&entry);
    std::vector<PhonebookDeleteItem> items{{0, 0}};
    // DeleteEntries asks its question here as well, so an answer has to be queued before the call.
    script.ExpectMessageBox(IDOK);
    other.DeleteEntries(records, items);
    ASSERT_EQ(items[0].deleted, 1);
    other.Close();
  }
  script.ExpectMessageBox(IDOK);
  Click(Control(IDC_DELETE));
  // Of the three selected rows, those of Anna and Cleo go; the row of Bert, which this window did
  // not delete, stays in its list beside Dora.
  EXPECT_EQ(Column(0), (std::vector<std::u16string>{u"Bert", u"Dora"}));
  EXPECT_FALSE(Enabled(IDC_DELETE));
}

// Follows the format from the Help button to the opener. The web addresses without internet open
// nothing and show the warning; a missing file, a relative path and other schemes open nothing and
// show no warning.
TEST_F(PhoneBookCommandsTest, HelpOpensOnlyWebAddressesAndExistingFiles) {
  machine.WriteFile("help/phonebook.htm", "<html></html>");
  const std::u16string helpFile = machine.WindowsPath("help/phonebook.htm");
  struct Case {
    std::u16string format;
    bool internet;
    std::vector<std::u16string> opened;  // what the opener gets
    bool warning;                        // text 1768 shown
  };
  const Case cases[] = {
      {u"http://h/%s", false, {}, true},
      {u"HTTPS://h/%s", false, {}, true},
      {u"https://h/a%20b/%s", true, {u"https://h/a%20b/wi_fax_phonebook"}, false},
      {helpFile, true, {helpFile}, false},
      {machine.WindowsPath("help/missing.htm"), true, {}, false},
      {u"help\\phonebook.htm", true, {}, false},
      {u"file:///etc/%s", true, {}, false},
      {u"javascript:alert(%s)", true, {}, false},
      {u"%s%n%s", true, {}, false},
      {u"", true, {}, false},
  };
  const std::string book = Book({u"Anna"});
  for (const Case& c : cases) {
    SCOPED_TRACE(CQString(c.format).ToUtf8());
    environment.Set("MIVREL_INTERNET_ACCESS", c.internet ? "1" : "0");
    // The recorder only appends, so without this a row would also see what the rows before it
    // opened.
    opened.clear();
    Start({"-f", book}, CQString(c.format.c_str()));
    if (c.warning) script.ExpectMessageBox(IDOK, apptest::kNoInternet);
    Click(Control(IDC_HELP));
    EXPECT_EQ(opened, c.opened);
    // An expected warning that never showed stays unmet in the script, and this check finds it.
    EXPECT_TRUE(script.AllMet());
    CloseWindow();
  }
}

TEST_F(PhoneBookCommandsTest, ImportIntoAFullBookShowsTheFullMessage) {
  const std::string book = Book({u"Anna"});
  CPhoneBookDlg& dialog = Start({"-f", book});
  // The book has one entry, so a capacity of 1 makes it full at once.
  dialog.Model()->Store().SetCapacity(1);
  script.ExpectPopupMenu([](HMENU) { return static_cast<UINT>(IDM_FILE_IMPORT); });
  script.ExpectMessageBox(IDOK, u"The book holds 1 entries.");
  Click(Control(IDC_FILE_COMMANDS));
  EXPECT_TRUE(StandInOpenings().empty());
  // Being full stops Import but not Export. The single opening counted below is therefore that of
  // the export dialog.
  script.ExpectPopupMenu([](HMENU) { return static_cast<UINT>(IDM_FILE_EXPORT); });
  Click(Control(IDC_FILE_COMMANDS));
  ASSERT_EQ(StandInOpenings().size(), 1u);
  EXPECT_EQ(StandInOpenings()[0].mode, u"export");
  EXPECT_EQ(StandInOpenings()[0].bitmapId, IDB_EXPORT_PICTURE);
}

}  // namespace
