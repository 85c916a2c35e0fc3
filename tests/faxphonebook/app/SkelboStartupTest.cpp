// The main window at start: the book of "-f" listed and sorted, groups in
// brackets, the buttons by the book's flags and the selection; a read-only
// request; books that cannot be opened; dropped files; closing; and the
// built program writing its window as a picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "faxphonebook/app/PhoneBookCommandIds.h"
#include "faxphonebook/app/SkelboProgram.h"
#include "outside/Brannel/RegistryKey.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "platform/PrinterDriverDescription.h"
#include "platform/Registry.h"
#include "platform/SpoolerPrinters.h"
#include "platform/ui/Menu.h"
#include "tests/faxphonebook/app/MainWindowFixture.h"
#include "tests/support/ByteBuilders.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/TextLibraries.h"

namespace {

using namespace platform::ui::test;

class SkelboStartupTest : public apptest::MainWindowFixture {
 protected:
  // A new book with four persons and the group "Sales" of two of them.
  std::u16string BookWithGroup(const std::string& name) {
    // The names are out of order and differ in case on purpose. A comparison by character code
    // would put "anton" last, so its first place in the list shows that case is ignored.
    const std::u16string path = MakeNewBook("books/" + name, {u"Mira", u"anton", u"Zoe", u"Berta"});
    // The group names persons of the book just made, so the book has to be written first.
    AddGroupToBook(path, u"Sales", {u"Mira", u"Zoe"});
    return path;
  }
};

TEST_F(SkelboStartupTest, ANewBookIsListedSortedWithItsGroupAndTheButtonsFollowTheSelection) {
  CPhoneBookDlg& dialog = Start({"-f", CQString(BookWithGroup("book.qpb2")).ToUtf8()});
  // The group takes its place by its bare name: "[Sales]" stands between "Mira" and "Zoe", where
  // sorting by the bracket would not put it.
  EXPECT_EQ(Column(0), (std::vector<std::u16string>{u"anton", u"Berta", u"Mira", u"[Sales]", u"Zoe"}));
  EXPECT_EQ(Title(), apptest::kTitle);
  EXPECT_EQ(dialog.BookLocationKind(), BOOK_LOCATION_LOCAL);
  EXPECT_TRUE(dialog.IsEditable());
  EXPECT_TRUE(Enabled(IDC_NEW_ENTRY));
  EXPECT_TRUE(Enabled(IDC_NEW_GROUP));
  // Nothing selected at start; the copy button shows only for a read-only book.
  EXPECT_FALSE(Enabled(IDC_EDIT_ENTRY));
  EXPECT_FALSE(Enabled(IDC_DELETE));
  EXPECT_FALSE(Visible(IDC_COPY_TO_SECOND_BOOK));

  // Rows count from 0 in sorted order, so 1 is "Berta" and 3 is the group.
  Select({1});
  EXPECT_TRUE(Enabled(IDC_EDIT_ENTRY));
  EXPECT_TRUE(Enabled(IDC_DELETE));
  // Editing works on a single row, while deleting also accepts several, a person and a group
  // together.
  Select({1, 3});
  EXPECT_FALSE(Enabled(IDC_EDIT_ENTRY));
  EXPECT_TRUE(Enabled(IDC_DELETE));
  EXPECT_FALSE(Visible(IDC_COPY_TO_SECOND_BOOK));
}

TEST_F(SkelboStartupTest, TheSearchBoxFiltersTheList) {
  Start({"-f", CQString(BookWithGroup("book.qpb2")).ToUtf8()});
  SetDlgItemTextW(Window(), IDC_SEARCH, u"");
  TypeText(Control(IDC_SEARCH), u"Mi");
  // Only names are matched: the group "Sales" has Mira as a member but is filtered out.
  EXPECT_EQ(Column(0), (std::vector<std::u16string>{u"Mira"}));
  SetDlgItemTextW(Window(), IDC_SEARCH, u"");
  // The list is read only after the waiting messages are handled, so that a refresh caused by the
  // new text is included. The four persons and the group make five rows again.
  PumpUntilIdle();
  EXPECT_EQ(Column(0).size(), 5u);
}

TEST_F(SkelboStartupTest, AReadOnlyRequestOpensAnOldBookReadOnlyWithoutOfferingItsConversion) {
  const std::u16string path = MakeOldBook("books/old.pb", {"Anna", "Bert"});
  // No conversion question is expected: the script fails the test on one.
  CPhoneBookDlg& dialog = Start({"-f", CQString(path).ToUtf8(), "-^", "1"});
  EXPECT_EQ(Column(0), (std::vector<std::u16string>{u"Anna", u"Bert"}));
  EXPECT_EQ(Title(), apptest::kReadOnlyTitle);
  // This old book opened with "-^" counts as shared, where the new book opened without it in the
  // first test counted as local.
  EXPECT_EQ(dialog.BookLocationKind(), BOOK_LOCATION_SHARED);
  EXPECT_FALSE(dialog.IsEditable());
  EXPECT_FALSE(Enabled(IDC_NEW_ENTRY));
  EXPECT_FALSE(Enabled(IDC_NEW_GROUP));
  // With a row selected, the disabled edit and delete buttons can only come from the book being
  // read-only, not from an empty selection.
  Select({0});
  EXPECT_FALSE(Enabled(IDC_EDIT_ENTRY));
  EXPECT_FALSE(Enabled(IDC_DELETE));
  EXPECT_TRUE(Visible(IDC_COPY_TO_SECOND_BOOK));
  EXPECT_TRUE(Enabled(IDC_COPY_TO_SECOND_BOOK));
  // A converted book would stand beside the old one with the new extension, so its absence shows
  // that opening wrote none.
  EXPECT_FALSE(std::filesystem::exists(machine.Path("books/old.qpb2")));
}

TEST_F(SkelboStartupTest, ABookThatCannotBeOpenedLeavesNoBook) {
  machine.WriteFile("books/broken.qpb2", "not a book");
  // One path has no file and the other has a file with the wrong content. Both must give the same
  // message and the same empty window.
  for (const char* name : {"missing.qpb2", "broken.qpb2"}) {
    SCOPED_TRACE(name);
    const std::u16string path = BookPath(name);
    // The message comes up while the window starts, so the script has to know of it before Start
    // is called.
    ExpectMessageDialog(u"Cannot open", u"The book " + path + u" cannot be opened.");
    CPhoneBookDlg& dialog = Start({"-f", CQString(path).ToUtf8()});
    EXPECT_TRUE(Column(0).empty());
    // The path that failed is not kept, so later steps cannot take it for an open book.
    EXPECT_TRUE(dialog.BookPath().IsEmpty());
    // Without a book the window bears the read-only title, not the plain one.
    EXPECT_EQ(Title(), apptest::kReadOnlyTitle);
    EXPECT_FALSE(Enabled(IDC_NEW_ENTRY));
    // The fixture starts one window at a time, so this one is closed before the next name is
    // tried.
    CloseWindow();
  }
}

TEST_F(SkelboStartupTest, OneDroppedBookOpensAndTwoDoNothing) {
  const std::u16string first = MakeNewBook("books/first.qpb2", {u"Anna"});
  const std::u16string second = MakeNewBook("books/second.qpb2", {u"Bert"});
  CPhoneBookDlg& dialog = Start({});
  EXPECT_EQ(dialog.BookLocationKind(), BOOK_LOCATION_NONE);
  EXPECT_FALSE(Enabled(IDC_NEW_ENTRY));
  // Two files are ignored as a whole: not even the first of them is opened.
  DropFiles(Window(), {first, second});
  EXPECT_TRUE(Column(0).empty());
  // The single drop comes after the ignored one, which shows that the refusal leaves the window
  // able to take a book.
  DropFiles(Window(), {second});
  EXPECT_EQ(Column(0), (std::vector<std::u16string>{u"Bert"}));
  EXPECT_EQ(dialog.BookPath(), CQString(second));
  EXPECT_TRUE(Enabled(IDC_NEW_ENTRY));
}

TEST_F(SkelboStartupTest, ClosingWritesBothSizesAndLeavesNoObjectBehind) {
  CPhoneBookDlg& dialog = Start({"-f", CQString(MakeNewBook("books/book.qpb2", {u"Anna"})).ToUtf8()});
  MoveWindow(Window(), 10, 10, 600, 400, TRUE);
  PumpUntilIdle();
  RECT outer{};
  // The size is read back instead of taken as 600 by 400, since a window may adjust what it is
  // given. It must be read before closing, because the handle is no longer valid afterwards.
  GetWindowRect(Window(), &outer);
  CloseWindow();
  // The dialog object outlives its window, so the reference can still be asked. Window, model and
  // list must all read as null by then.
  EXPECT_EQ(dialog.Window(), nullptr);
  EXPECT_EQ(dialog.Model(), nullptr);
  EXPECT_EQ(dialog.MainList(), nullptr);
  RegistryKey key;
  ASSERT_TRUE(key.OpenRegistryKey(HKEY_CURRENT_USER, u"Software\\Qelvo\\Fax Phonebook"));
  // The default of -1 cannot be a window's width, so a value that was not written fails the
  // comparison.
  EXPECT_EQ(key.GetLongValue(u"InitSize_X", -1), outer.right - outer.left);
  EXPECT_EQ(key.GetLongValue(u"InitSize_Y", -1), outer.bottom - outer.top);
}

TEST_F(SkelboStartupTest, ResizingStretchesTheListAndKeepsTheButtonsAtTheBottom) {
  Start({"-f", CQString(MakeNewBook("books/book.qpb2", {u"Anna"})).ToUtf8()});
  // These are screen coordinates. The window's left and top stay where they are below, so the
  // differences come from the new size alone.
  RECT listBefore{};
  RECT closeBefore{};
  GetWindowRect(Control(IDC_ENTRY_LIST), &listBefore);
  GetWindowRect(Control(IDC_CLOSE), &closeBefore);
  RECT window{};
  GetWindowRect(Window(), &window);
  MoveWindow(Window(), window.left, window.top, (window.right - window.left) + 100, (window.bottom - window.top) + 50,
             TRUE);
  PumpUntilIdle();
  RECT listAfter{};
  RECT closeAfter{};
  GetWindowRect(Control(IDC_ENTRY_LIST), &listAfter);
  GetWindowRect(Control(IDC_CLOSE), &closeAfter);
  // The list takes up the whole growth, 100 in width and 50 in height, while the close button
  // keeps its distance to the lower right corner and so moves by the same 100 and 50.
  EXPECT_EQ(listAfter.right - listAfter.left, (listBefore.right - listBefore.left) + 100);
  EXPECT_EQ(listAfter.bottom - listAfter.top, (listBefore.bottom - listBefore.top) + 50);
  EXPECT_EQ(closeAfter.left - closeBefore.left, 100);
  EXPECT_EQ(closeAfter.top - closeBefore.top, 50);
  // The window fills in the smallest size it can be dragged to. The structure starts at zero, so
  // the two numbers must come from the window's answer.
  MINMAXINFO limits{};
  SendMessageW(Window(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(limits.ptMinTrackSize.x, 580);
  EXPECT_EQ(limits.ptMinTrackSize.y, 362);
}

TEST_F(SkelboStartupTest, TheBuiltProgramWritesItsWindowAndEnds) {
  const std::filesystem::path book = machine.Path("books/Sample.qpb2");
  // The program gets a copy in the test's own folder, so the sample in the build folder stays as
  // it is.
  std::filesystem::copy_file(testsupport::BuildBinDirectory() / "samples" / "phonebook" / "Sample.qpb2", book);
  const std::filesystem::path picture = machine.Path("window.png");
  // The argument list includes the program's own name as its first entry. The environment variable
  // names the picture file to write.
  testsupport::ChildProcess skelbo(testsupport::BuildBinDirectory() / "Skelbo", {"Skelbo", "-f", book.string()},
                                   {std::string(kSkelboWindowPngVariable) + "=" + picture.string()});
  // The picture is read only after the process has ended, when the file is complete.
  EXPECT_EQ(skelbo.Wait(), 0) << skelbo.Errors();
  std::ifstream file(picture, std::ios::binary);
  // The zeroed buffer makes a missing or empty picture fail the comparison below instead of
  // comparing leftover memory.
  char signature[8] = {};
  file.read(signature, 8);
  // A PNG file starts with one non-text byte followed by the letters "PNG", so the comparison
  // skips the first byte.
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

TEST_F(SkelboStartupTest, TheSystemMenuOpensTheAboutDialog) {
  // The texts are set before Start, because the menu item is already expected to carry its text
  // when the window is up.
  TextResourceLoader::SetText(3712, u"About...");
  TextResourceLoader::SetText(3225, u"About title");
  TextResourceLoader::SetText(412, u"Product");
  TextResourceLoader::SetText(3973, u"Version");
  TextResourceLoader::SetText(4825, u"Copyright %s");
  Start({});
  HMENU systemMenu = GetSystemMenu(Window(), FALSE);
  WCHAR item[64] = {};
  GetMenuStringW(systemMenu, IDM_SYSTEM_ABOUT, item, 64, MF_BYCOMMAND);
  EXPECT_EQ(std::u16string(item), u"About...");
  // The script has to be ready before the command is sent: the dialog is modal, so SendMessageW
  // below returns only once it has been closed.
  script.ExpectDialog(IDD_ABOUT, [](HWND about) {
    WCHAR text[128] = {};
    GetWindowTextW(about, text, 128);
    EXPECT_EQ(std::u16string(text), u"About title");
    GetDlgItemTextW(about, 135, text, 128);
    EXPECT_EQ(std::u16string(text), u"Product");
    GetDlgItemTextW(about, 1286, text, 128);
    EXPECT_EQ(std::u16string(text), u"Version 5.1055.3.0N 2025.06.11");
    GetDlgItemTextW(about, 1288, text, 128);
    // The "%s" of the text set above is filled in by the dialog.
    EXPECT_EQ(std::u16string(text), u"Copyright 2000");
    // The close is posted, not sent, so it is handled after these checks have returned and the
    // dialog is running its own message loop.
    PostMessageW(about, WM_CLOSE, 0, 0);
  });
  SendMessageW(Window(), WM_SYSCOMMAND, IDM_SYSTEM_ABOUT, 0);
  EXPECT_TRUE(script.AllMet());
}

TEST_F(SkelboStartupTest, TextsComeFromTheProgramsFolderOrFromThePrintersLibrary) {
  // LC_ALL outranks the other two variables, and clearing those keeps the result independent of
  // the machine the test runs on.
  testsupport::ScopedEnvironment locale({{"LC_ALL", "en_GB.UTF-8"}, {"LC_MESSAGES", nullptr}, {"LANG", nullptr}});
  testsupport::InstallTextLibraries(machine.Path("program/Qelvo/Language Data/V5.0"));
  // Resetting before each load makes the language checked afterwards the result of that load, not
  // a leftover of an earlier one.
  TextResourceLoader::Reset();
  LoadSkelboTexts(CQString());
  EXPECT_EQ(TextResourceLoader::GetCurrentLanguage(), u"English");

  // "-n": the printer's library, in the printer's language.
  const std::u16string printer = u"Phonebook Printer";
  testsupport::AddPrinter(testsupport::TestPrinterDefinition(printer));
  testsupport::InstallTextLibraries(platform::PrinterDriverFilesFolder() / "Qelvo" / "Language Data" / "V5.0");
  HANDLE handle = testsupport::OpenPrinterWithAllAccess(printer);
  // The registry-style value is stored as bytes, so the size passed below is a count of bytes and
  // not of characters.
  const std::vector<BYTE> german = testsupport::WideTextBytes(u"German");
  ASSERT_EQ(SetPrinterDataExW(handle, u"PrinterDriverData", TextResourceLoader::PRINTER_LANGUAGE_VALUE, REG_SZ,
                              german.data(), static_cast<DWORD>(german.size())),
            ERROR_SUCCESS);
  ClosePrinter(handle);
  TextResourceLoader::Reset();
  LoadSkelboTexts(CQString(printer.c_str()));
  // The locale is still English here, so German shows that the printer's own language wins over
  // the environment.
  EXPECT_EQ(TextResourceLoader::GetCurrentLanguage(), u"German");
  // A text is compared as well, since the language name alone would not show that the German
  // library's contents were loaded.
  EXPECT_EQ(TextResourceLoader::LoadStringW(3808), CQString(testsupport::ExpectedTexts("German").at(3808).c_str()));
}

}  // namespace
