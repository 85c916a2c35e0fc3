// The file commands of the main window over real books: New, Save As and a
// failed Open (the previous book comes back in the mode it had), shared
// books, and opening an old book with its conversion: the question, a
// new-format file that exists or appears meanwhile, a failing conversion
// that changes nothing, and the activity window.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "faxphonebook/app/ActivityDialog.h"
#include "faxphonebook/app/PhoneBookCommandIds.h"
#include "faxphonebook/model/GroupMembers.h"
#include "platform/FileSystem.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "tests/faxphonebook/app/MainWindowFixture.h"

namespace {

using namespace platform::ui::test;

class PhoneBookFileCommandsTest : public apptest::MainWindowFixture {
 protected:
  // Chooses a command of the file button's pop-up; expect queues what the
  // command then shows.
  void FileCommand(UINT command, const std::function<void()>& expect) {
    // The pop-up comes first in the script because it shows first. The click runs the menu and the
    // chosen command, so everything they show has to be queued before it.
    script.ExpectPopupMenu([command](HMENU) { return command; });
    expect();
    Click(Control(IDC_FILE_COMMANDS));
  }

  // An old book with Anna, Bert and the group Team of both.
  std::u16string OldBookWithGroup() {
    const std::u16string path = MakeOldBook("books/old.pb", {"Anna", "Bert"});
    // The group goes in after the persons, which makes three entries in the book; tests that count
    // rows or adds rely on this.
    AddGroupToBook(path, u"Team", {u"Anna", u"Bert"});
    return path;
  }

  // Answers the conversion question; action runs while it shows.
  void AnswerConversion(int answer, std::function<void()> action = {}) {
    // Queued before Start, because the question shows while Start opens the book. The answer and
    // the action are copied into the function, but what an action itself captures by reference
    // must live until then.
    script.ExpectDialog(IDD_CONVERT, [answer, action](HWND dialog) {
      if (action) action();
      // Posted, not sent, so that the dialog handles the answer in its own loop after this
      // function has returned.
      PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(answer), 0);
    });
  }
};

// The three attempts run in one window, so the later ones also show that the earlier ones left it
// working.
TEST_F(PhoneBookFileCommandsTest, NewCancelledOrFailingKeepsTheBookAndNewSucceedingStartsAnEmptyOne) {
  const std::u16string path = MakeNewBook("books/book.qpb2", {u"Anna"});
  CPhoneBookDlg& dialog = Start({"-f", CQString(path).ToUtf8()});

  FileCommand(IDM_FILE_NEW, [&]() { script.ExpectFileDialog(false, std::nullopt); });
  EXPECT_EQ(Column(0), (std::vector<std::u16string>{u"Anna"}));

  // The folder named missing does not exist, so the new book cannot be made. The window has to end
  // up with the previous book, still open for editing and not merely listed.
  FileCommand(IDM_FILE_NEW, [&]() { script.ExpectFileDialog(false, BookPath("missing/new.qpb2")); });
  EXPECT_EQ(Column(0), (std::vector<std::u16string>{u"Anna"}));
  EXPECT_EQ(dialog.BookPath(), CQString(path));
  EXPECT_TRUE(dialog.IsEditable());
  EXPECT_TRUE(Enabled(IDC_NEW_ENTRY));

  FileCommand(IDM_FILE_NEW, [&]() { script.ExpectFileDialog(false, BookPath("new.qpb2")); });
  EXPECT_TRUE(Column(0).empty());
  EXPECT_EQ(dialog.BookPath(), CQString(BookPath("new.qpb2")));
  EXPECT_EQ(Title(), apptest::kTitle);
  EXPECT_TRUE(Enabled(IDC_NEW_ENTRY));
}

// The window changes over to the copy: its path is the new one, while the list stays the same.
TEST_F(PhoneBookFileCommandsTest, SaveAsCopiesTheBookAndGoesOnInTheCopy) {
  const std::u16string path = MakeNewBook("books/book.qpb2", {u"Anna", u"Bert"});
  CPhoneBookDlg& dialog = Start({"-f", CQString(path).ToUtf8()});
  FileCommand(IDM_FILE_SAVE_AS, [&]() {
    script.ExpectFileDialog(true, BookPath("copy.qpb2"), [](const OPENFILENAMEW& request) {
      EXPECT_EQ(std::u16string(request.lpstrDefExt), u".qpb2");
    });
  });
  EXPECT_EQ(dialog.BookPath(), CQString(BookPath("copy.qpb2")));
  EXPECT_EQ(Column(0), (std::vector<std::u16string>{u"Anna", u"Bert"}));
  // The copy has to match the source byte for byte, and the listing of the folder shows that no
  // further file was left there.
  EXPECT_EQ(machine.ReadFile("books/copy.qpb2"), machine.ReadFile("books/book.qpb2"));
  EXPECT_EQ(BookFolderNames(), (std::vector<std::string>{"book.qpb2", "copy.qpb2"}));
}

TEST_F(PhoneBookFileCommandsTest, SaveAsOntoTheOpenBookFailsAndLeavesItWhole) {
  const std::u16string path = MakeNewBook("books/book.qpb2", {u"Anna", u"Bert"});
  // A hard link is a second name for the same file. Comparing paths would not find that link.qpb2
  // is the open book, so this target covers the case that the names differ.
  std::filesystem::create_hard_link(machine.Path("books/book.qpb2"), machine.Path("books/link.qpb2"));
  CPhoneBookDlg& dialog = Start({"-f", CQString(path).ToUtf8()});
  // Taken after the window has opened the book, so that the comparison sees changes by Save As and
  // none from the opening.
  const std::string before = machine.ReadFile("books/book.qpb2");
  for (const char* target : {"book.qpb2", "link.qpb2"}) {
    SCOPED_TRACE(target);
    FileCommand(IDM_FILE_SAVE_AS, [&]() {
      script.ExpectFileDialog(true, BookPath(target));
      script.ExpectMessageBox(IDOK, u"being used by another process");
    });
    EXPECT_EQ(dialog.BookPath(), CQString(path));
    EXPECT_EQ(Column(0), (std::vector<std::u16string>{u"Anna", u"Bert"}));
    EXPECT_EQ(machine.ReadFile("books/book.qpb2"), before);
    EXPECT_TRUE(dialog.IsEditable());
  }
  EXPECT_EQ(BookFolderNames(), (std::vector<std::string>{"book.qpb2", "link.qpb2"}));
}

// One target lies in a folder that does not exist, the other has a plain file where the folder
// should be. Both have to show the same text and leave the book open.
TEST_F(PhoneBookFileCommandsTest, SaveAsIntoAFolderThatCannotTakeItShowsTheSystemsReason) {
  const std::u16string path = MakeNewBook("books/book.qpb2", {u"Anna"});
  machine.WriteFile("books/plain-file", "");
  CPhoneBookDlg& dialog = Start({"-f", CQString(path).ToUtf8()});
  for (const char* target : {"missing/copy.qpb2", "plain-file/copy.qpb2"}) {
    SCOPED_TRACE(target);
    FileCommand(IDM_FILE_SAVE_AS, [&]() {
      script.ExpectFileDialog(true, BookPath(target));
      script.ExpectMessageBox(IDOK, u"The system cannot find the path specified.");
    });
    EXPECT_EQ(dialog.BookPath(), CQString(path));
    EXPECT_EQ(Column(0), (std::vector<std::u16string>{u"Anna"}));
  }
  // One box for each target. The size is asserted first because the next lines index the boxes.
  ASSERT_EQ(script.MessageBoxes().size(), 2u);
  EXPECT_EQ(script.MessageBoxes()[0].owner, Window());
  EXPECT_EQ(script.MessageBoxes()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
  EXPECT_EQ(BookFolderNames(), (std::vector<std::string>{"book.qpb2", "plain-file"}));
}

// The book is opened with -^ 1, and the failed Open must not turn it into an editable one. The
// path, the store, the title and the buttons are checked separately, since each could fall back to
// the normal mode on its own.
TEST_F(PhoneBookFileCommandsTest, AFailedOpenReopensTheReadOnlyBookReadOnly) {
  const std::u16string path = MakeNewBook("books/book.qpb2", {u"Anna"});
  // The file exists but its content is no book, so the failure comes from reading it and not from
  // a missing file.
  machine.WriteFile("books/broken.qpb2", "not a book");
  CPhoneBookDlg& dialog = Start({"-f", CQString(path).ToUtf8(), "-^", "1"});
  ASSERT_EQ(Title(), apptest::kReadOnlyTitle);
  FileCommand(IDM_FILE_OPEN, [&]() {
    script.ExpectFileDialog(false, BookPath("broken.qpb2"));
    ExpectMessageDialog(u"Cannot open", u"The book " + BookPath("broken.qpb2") + u" cannot be opened.");
  });
  EXPECT_EQ(dialog.BookPath(), CQString(path));
  EXPECT_EQ(Column(0), (std::vector<std::u16string>{u"Anna"}));
  EXPECT_TRUE(dialog.Model()->Store().IsReadOnly());
  EXPECT_EQ(Title(), apptest::kReadOnlyTitle);
  EXPECT_FALSE(dialog.IsEditable());
  EXPECT_FALSE(Enabled(IDC_NEW_ENTRY));
  EXPECT_TRUE(Visible(IDC_COPY_TO_SECOND_BOOK));
}

// The arguments are those of an ordinary editable book; the network check alone makes it shared.
TEST_F(PhoneBookFileCommandsTest, ABookOnANetworkFileSystemOpensShared) {
  const std::u16string path = MakeNewBook("books/book.qpb2", {u"Anna"});
  CPhoneBookDlg& dialog = Start({"-f", CQString(path).ToUtf8()}, CQString(), apptest::OnNetwork);
  EXPECT_EQ(dialog.BookLocationKind(), BOOK_LOCATION_SHARED);
  EXPECT_FALSE(dialog.IsEditable());
  EXPECT_FALSE(Enabled(IDC_NEW_ENTRY));
  EXPECT_FALSE(Enabled(IDC_NEW_GROUP));
  // With one item selected, Edit and Delete would be on in an editable book. Without the selection
  // they would be off anyway, and the checks below would prove nothing.
  Select({0});
  EXPECT_FALSE(Enabled(IDC_DELETE));
  EXPECT_FALSE(Enabled(IDC_EDIT_ENTRY));
}

// No answer to the conversion question is queued: a file old.qpb2 beside old.pb is enough for the
// old book to open as it is. The other file holds a different person, Zed, so the list tells which
// of the two was opened.
TEST_F(PhoneBookFileCommandsTest, AnOldBookWhoseNewFormatFileExistsOpensUnchanged) {
  const std::u16string path = OldBookWithGroup();
  MakeNewBook("books/old.qpb2", {u"Zed"});
  const std::string newBytes = machine.ReadFile("books/old.qpb2");
  CPhoneBookDlg& dialog = Start({"-f", CQString(path).ToUtf8()});
  EXPECT_EQ(dialog.BookPath(), CQString(path));
  EXPECT_EQ(Column(0), (std::vector<std::u16string>{u"Anna", u"Bert", u"[Team]"}));
  EXPECT_EQ(machine.ReadFile("books/old.qpb2"), newBytes);
}

TEST_F(PhoneBookFileCommandsTest, ConvertingAnOldBookOpensTheNewOneWithItsGroupWhole) {
  const std::u16string path = OldBookWithGroup();
  // Read before Start, because the conversion already runs there. The old file has to keep these
  // bytes.
  const std::string oldBytes = machine.ReadFile("books/old.pb");
  AnswerConversion(IDYES);
  CPhoneBookDlg& dialog = Start({"-f", CQString(path).ToUtf8()});
  EXPECT_EQ(dialog.BookPath(), CQString(BookPath("old.qpb2")));
  EXPECT_EQ(Column(0), (std::vector<std::u16string>{u"Anna", u"Bert", u"[Team]"}));
  EXPECT_EQ(Title(), apptest::kTitle);
  EXPECT_TRUE(dialog.Model()->Store().IsLargeBook());
  EXPECT_TRUE(dialog.IsEditable());
  EXPECT_EQ(machine.ReadFile("books/old.pb"), oldBytes);
  EXPECT_EQ(BookFolderNames(), (std::vector<std::string>{"old.pb", "old.qpb2"}));
  // Reads the converted book through a second handle, so the members are taken from the file and
  // not from what the window shows.
  PhonebookDB reader;
  ASSERT_TRUE(reader.Open(CQString(BookPath("old.qpb2")), 0, 1));
  PhonebookRecordList records;
  reader.EnumerateEntries(records, true);
  ASSERT_EQ(records.size(), 3u);
  for (const PhonebookRecordPtr& record : records) {
    // Anna and Bert are skipped, which leaves the group; it has to have both of them as members. A
    // group that lost its members would still pass the checks of the list above.
    if (record->kind == PHONEBOOK_KIND_PERSON) continue;
    EXPECT_EQ(ReadGroupMembers(reader, record->id).size(), 2u);
  }
}

// After a No there is no new-format file in the folder, and the two persons and the group are
// listed from the old book.
TEST_F(PhoneBookFileCommandsTest, ANoLeavesTheOldBookOpen) {
  const std::u16string path = OldBookWithGroup();
  AnswerConversion(IDNO);
  CPhoneBookDlg& dialog = Start({"-f", CQString(path).ToUtf8()});
  EXPECT_EQ(dialog.BookPath(), CQString(path));
  EXPECT_EQ(Column(0).size(), 3u);
  EXPECT_EQ(BookFolderNames(), (std::vector<std::string>{"old.pb"}));
}

// In each row the file old.qpb2 appears after the program has looked for it and before the answer
// Yes is handled. Whatever follows, its bytes have to stay those of the book with Zed.
TEST_F(PhoneBookFileCommandsTest, ANewFormatFileMadeWhileTheQuestionShowsIsNeverLost) {
  struct Case {
    const char* name;
    bool readOnly;
    int answer;           // to the question whether to replace it
    const char* failAt;   // the library's fault setting during the conversion
  };
  // The old book has three entries, Anna, Bert and the group. With the fault at the third add, two
  // adds succeed before the conversion fails, so the last row covers a half-finished conversion
  // after the user agreed to replace the file. In the read-only row the answer 0 is not used, as
  // no question about replacing is expected.
  const Case cases[] = {
      {"read-only", true, 0, nullptr},
      {"Cancel", false, IDCANCEL, nullptr},
      {"OK, then the third add fails", false, IDOK, "3"},
  };
  const std::u16string path = OldBookWithGroup();
  const std::string oldBytes = machine.ReadFile("books/old.pb");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string newBytes;
    // The file must not exist earlier, or the old book would open without a question. The fault is
    // set last, after Zed has been added, so that it strikes the conversion and not the making of
    // this file.
    AnswerConversion(IDYES, [&]() {
      MakeNewBook("books/old.qpb2", {u"Zed"});
      newBytes = machine.ReadFile("books/old.qpb2");
      if (c.readOnly) SetFileAttributesW(BookPath("old.qpb2").c_str(), FILE_ATTRIBUTE_READONLY);
      if (c.failAt != nullptr) environment.Set("DROMMEL_FAIL_ADD_AT", c.failAt);
    });
    if (c.readOnly) script.ExpectMessageBox(IDOK, apptest::kReadOnlyFile);
    if (!c.readOnly) script.ExpectMessageBox(c.answer, apptest::kReplaceFile);
    if (c.failAt != nullptr) script.ExpectMessageBox(IDOK, apptest::kConversionFailed);
    CPhoneBookDlg& dialog = Start({"-f", CQString(path).ToUtf8()});
    // Ended before the next row, which makes a book again and would otherwise meet the fault.
    environment.Unset("DROMMEL_FAIL_ADD_AT");
    EXPECT_TRUE(script.AllMet());
    EXPECT_EQ(machine.ReadFile("books/old.qpb2"), newBytes);
    EXPECT_EQ(machine.ReadFile("books/old.pb"), oldBytes);
    EXPECT_EQ(BookFolderNames(), (std::vector<std::string>{"old.pb", "old.qpb2"}));
    if (c.failAt == nullptr) {
      // Not replacing the file is the user's answer: the old book opens.
      EXPECT_EQ(dialog.BookPath(), CQString(path));
      EXPECT_EQ(Column(0).size(), 3u);
    } else {
      // A failed conversion is a failed open: with no previous book, none.
      EXPECT_TRUE(dialog.BookPath().IsEmpty());
      EXPECT_TRUE(Column(0).empty());
      EXPECT_FALSE(Enabled(IDC_NEW_ENTRY));
    }
    CloseWindow();
    // The read-only attribute of the first row is cleared before the file is removed. If the file
    // stayed, the next row would open the old book without the question its script expects.
    SetFileAttributesW(BookPath("old.qpb2").c_str(), FILE_ATTRIBUTE_NORMAL);
    std::filesystem::remove(machine.Path("books/old.qpb2"));
  }
}

// Nothing pumps messages between Start and Stop, so Stop may meet a window that is still being
// made. Afterwards the thread and the dialog have to be gone, with an empty message as well as
// with one, and the same object has to be ready for another Start.
TEST_F(PhoneBookFileCommandsTest, TheActivityWindowStartedAndStoppedAtOnceEndsItsThread) {
  HWND owner = uitest::MakeTestWindow();
  ActivityDialog activity;
  activity.owner = owner;
  for (const char16_t* message : {u"", u"Copying"}) {
    ActivityDialog::Start(activity, u"Working", message);
    ActivityDialog::Stop(activity);
    EXPECT_EQ(activity.thread, nullptr);
    EXPECT_EQ(activity.dialog, nullptr);
  }
  ActivityDialog::Start(activity, u"Working", u"");
  // A Start on an activity that is still running. One Close then has to end it, and also to give
  // up the event, which is not checked after Stop.
  ActivityDialog::Start(activity, u"Working again", u"");
  ActivityDialog::Close(activity);
  EXPECT_EQ(activity.thread, nullptr);
  EXPECT_EQ(activity.readyEvent, nullptr);
  // The owner outlives the activity that refers to it, so it is destroyed last.
  DestroyWindow(owner);
}

}  // namespace
