// No handler of the main window runs on a deleted object: list clicks and
// notifications still queued when the window closes, the window closed while
// the conversion question shows, and the object deleted with its window
// still up. Run in the sanitizer configuration, a use after free fails.
#include <gtest/gtest.h>

#include <filesystem>

#include "faxphonebook/app/PhoneBookCommandIds.h"
#include "faxphonebook/app/SkelboCommandLine.h"
#include "faxphonebook/app/StandInDialogs.h"
#include "platform/Modules.h"
#include "platform/ui/controls/ListView.h"
#include "tests/faxphonebook/app/MainWindowFixture.h"

namespace {

using namespace platform::ui::test;

class MainWindowLifetimeTest : public apptest::MainWindowFixture {};

// The client point of an item's label in the list.
LPARAM ItemPoint(HWND list, int item) {
  RECT rect{};
  rect.left = LVIR_LABEL;
  SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&rect));
  return MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

TEST_F(MainWindowLifetimeTest, ClosingWithListInputAndNotificationsInFlight) {
  const std::u16string path = MakeNewBook("books/book.qpb2", {u"Anna", u"Bert", u"Cleo"});
  CPhoneBookDlg& dialog = Start({"-f", CQString(path).ToUtf8()});
  HWND window = Window();
  HWND list = Control(IDC_ENTRY_LIST);
  // Clicks, a double click and a search change queued around the close.
  PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, ItemPoint(list, 1));
  PostMessageW(list, WM_LBUTTONUP, 0, ItemPoint(list, 1));
  PostMessageW(window, WM_CLOSE, 0, 0);
  PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, ItemPoint(list, 2));
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_SEARCH, EN_CHANGE), 0);
  PostMessageW(window, WM_COMMAND, IDC_DELETE, 0);
  PumpUntilIdle();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(dialog.Window(), nullptr);
  EXPECT_EQ(dialog.Model(), nullptr);
  // Commands reaching the object after the close do nothing.
  dialog.OnDelete();
  dialog.OnEdit();
  dialog.OnNewEntry();
  dialog.Update(1);
  EXPECT_TRUE(StandInOpenings().empty());
}

TEST_F(MainWindowLifetimeTest, ClosingWhileTheConversionQuestionShows) {
  const std::u16string path = MakeOldBook("books/old.pb", {"Anna"});
  script.ExpectDialog(IDD_CONVERT, [](HWND question) {
    SendMessageW(GetWindow(question, GW_OWNER), WM_CLOSE, 0, 0);
    PostMessageW(question, WM_COMMAND, IDYES, 0);
  });
  main = std::make_unique<CPhoneBookDlg>(SkelboCommandLine::Parse({"-f", CQString(path).ToUtf8()}), CQString());
  EXPECT_EQ(main->Create(GetModuleHandleW(nullptr), nullptr), nullptr);
  PumpUntilIdle();
  EXPECT_EQ(main->Window(), nullptr);
  EXPECT_EQ(main->Model(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(machine.Path("books/old.qpb2")));
}

TEST_F(MainWindowLifetimeTest, DeletingTheObjectWithItsWindowUpDestroysTheWindowFirst) {
  const std::u16string path = MakeNewBook("books/book.qpb2", {u"Anna"});
  Start({"-f", CQString(path).ToUtf8()});
  HWND window = Window();
  Select({0});
  PostMessageW(window, WM_COMMAND, IDC_EDIT_ENTRY, 0);
  main.reset();
  PumpUntilIdle();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(StandInOpenings().empty());
}

}  // namespace
