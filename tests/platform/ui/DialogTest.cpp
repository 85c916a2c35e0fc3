// Dialogs from template tables, keyboard navigation, nested modal loops and
// the scripted modal boxes.
#include "tests/platform/ui/support/UiTestSupport.h"

namespace uitest {
namespace {

using platform::ui::test::ModalScript;

constexpr int kEditId = 100;
constexpr int kCheckId = 101;
// No control in the template has this id; the nesting test posts it as a command of its own.
constexpr int kOpenInnerId = 102;

// Positions and sizes are in dialog units, which the font named here turns into pixels. The order
// of the controls is their tab order: edit, check box, OK, Cancel. OK is the default button, so
// Return chooses it from the edit.
DialogTemplate SimpleDialog(const char16_t* title) {
  return DialogTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT,
                        0,
                        20,
                        20,
                        100,
                        50,
                        title,
                        u"MS Shell Dlg",
                        8,
                        {{kEditId, u"Edit", u"", WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, 7, 7, 50, 14},
                         {kCheckId, u"Button", u"Check", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 7, 24, 50, 10},
                         {IDOK, u"Button", u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 60, 7, 35, 14},
                         {IDCANCEL, u"Button", u"Cancel", WS_VISIBLE | WS_TABSTOP, 0, 60, 24, 35, 14}}};
}

// What RecordingProcedure saw: the parameter passed at creation, and the ids of the clicked
// buttons in order.
struct DialogLog {
  LPARAM initParam = 0;
  std::vector<int> commands;
};
// Global because a dialog procedure is a plain function without a link to the fixture. The
// fixture's constructor resets it.
DialogLog g_log;

INT_PTR RecordingProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    g_log.initParam = lParam;
    return TRUE;
  }
  // Edits send WM_COMMAND too, so the notification code keeps EN_CHANGE and the like out of the
  // log.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    g_log.commands.push_back(LOWORD(wParam));
    // The button's id becomes the result of DialogBoxParamW, which is how the tests learn what
    // closed the dialog.
    if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

// Registers the same layout under 200 and 201 before each test and drops the module's resources
// afterwards, so registrations do not carry over into the next test.
class DialogTest : public UiTest {
 protected:
  DialogTest() {
    platform::ui::RegisterDialogResource(TestModule(), 200, SimpleDialog(u"Outer"));
    platform::ui::RegisterDialogResource(TestModule(), 201, SimpleDialog(u"Inner"));
    g_log = DialogLog{};
  }
  ~DialogTest() override { platform::ui::ForgetResources(TestModule()); }
};

TEST_F(DialogTest, TemplateUnitsBecomeExactPixels) {
  // WM_INITDIALOG is handled before this returns, so the 77 is already in the log on the next
  // lines.
  HWND dialog = CreateDialogParamW(TestModule(), MAKEINTRESOURCEW(200), nullptr, RecordingProcedure, 77);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(g_log.initParam, 77);
  RECT client{};
  GetClientRect(dialog, &client);
  EXPECT_EQ(client.right, 150);   // 100 units * 6 / 4
  EXPECT_EQ(client.bottom, 81);   // 50 units * 13 / 8, rounded
  HWND edit = GetDlgItem(dialog, kEditId);
  RECT editRect{};
  GetWindowRect(edit, &editRect);
  // GetWindowRect gives screen coordinates, while the expected position is relative to the
  // dialog's client area.
  POINT topLeft{editRect.left, editRect.top};
  ScreenToClient(dialog, &topLeft);
  EXPECT_EQ(topLeft.x, 11);  // 7 * 6 / 4 = 10.5, rounded away from zero
  EXPECT_EQ(topLeft.y, 11);  // 7 * 13 / 8 = 11.375
  // 50 * 6 / 4 = 75.
  EXPECT_EQ(editRect.right - editRect.left, 75);
  // 14 * 13 / 8 = 22.75, rounded to 23.
  EXPECT_EQ(editRect.bottom - editRect.top, 23);
  // The same conversion through the API: 10 * 6 / 4 = 15 across, and 9 * 13 / 8 = 14.625, rounded
  // to 15, down.
  RECT box{0, 0, 10, 9};
  MapDialogRect(dialog, &box);
  EXPECT_EQ(box.right, 15);
  EXPECT_EQ(box.bottom, 15);
  EXPECT_EQ(GetFocus(), edit) << "WM_INITDIALOG answered TRUE: the first tab stop gets the focus";
  EXPECT_NE(SendMessageW(edit, WM_GETFONT, 0, 0), 0) << "controls get the template's font";
}

TEST_F(DialogTest, TabEnterAndEscapeWorkThroughIsDialogMessage) {
  // The callback has to be queued first, because DialogBoxParamW does not return until the dialog
  // ends. It acts as the user while the dialog is open, and its last key press ends the dialog.
  script.ExpectDialog(200, [](HWND dialog) {
    using namespace platform::ui::test;
    HWND edit = GetDlgItem(dialog, kEditId);
    EXPECT_EQ(GetFocus(), edit);
    PressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kCheckId));
    PressKey(VK_TAB, kShift);
    EXPECT_EQ(GetFocus(), edit);
    TypeText(nullptr, u"ab\t");  // the Tab character is eaten by the dialog manager
    WCHAR text[16] = {};
    GetDlgItemTextW(dialog, kEditId, text, 16);
    EXPECT_EQ(std::u16string(text), u"ab");
    PressKey(VK_RETURN);  // the default button
  });
  EXPECT_EQ(DialogBoxParamW(TestModule(), MAKEINTRESOURCEW(200), nullptr, RecordingProcedure, 0), IDOK);
  // Moving the focus over the check box must not count as a click, so OK is the one command.
  EXPECT_EQ(g_log.commands, (std::vector<int>{IDOK}));

  g_log = DialogLog{};
  // Escape gives IDCANCEL although the focus is in the edit and not on the Cancel button.
  script.ExpectDialog(200, [](HWND) { platform::ui::test::PressKey(VK_ESCAPE); });
  EXPECT_EQ(DialogBoxParamW(TestModule(), MAKEINTRESOURCEW(200), nullptr, RecordingProcedure, 0), IDCANCEL);
}

HWND g_mainWindow = nullptr;
// Events from the main window and from the outer dialog go into one list, so their order can be
// checked.
std::vector<std::string> g_nesting;

INT_PTR OuterProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && LOWORD(wParam) == kOpenInnerId) {
    g_nesting.push_back("inner opens");
    // Runs a second modal loop inside the outer dialog's handling of a command; the next line is
    // reached only when the inner dialog has ended.
    INT_PTR inner = DialogBoxParamW(TestModule(), MAKEINTRESOURCEW(201), dialog, RecordingProcedure, 0);
    g_nesting.push_back("inner ended " + std::to_string(inner));
    // The sum shows that both results were passed on: the inner 3 makes the outer 53.
    EndDialog(dialog, 50 + inner);
    return TRUE;
  }
  return FALSE;
}

TEST_F(DialogTest, NestedModalLoopsKeepDispatchingAndDisableTheirOwners) {
  g_nesting.clear();
  g_mainWindow = MakeTestWindow([](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
    if (message == WM_APP) g_nesting.push_back("main window got a posted message");
    return kDefault;
  });
  ShowWindow(g_mainWindow, SW_SHOW);
  script.ExpectDialog(200, [](HWND outer) {
    EXPECT_FALSE(IsWindowEnabled(g_mainWindow));
    // Posted and not sent, so this callback can return before the command opens the inner dialog.
    PostMessageW(outer, WM_COMMAND, kOpenInnerId, 0);
  });
  script.ExpectDialog(201, [](HWND inner) {
    // The owner is the outer dialog, as OuterProcedure passes itself as the parent.
    HWND outer = GetWindow(inner, GW_OWNER);
    EXPECT_FALSE(IsWindowEnabled(outer));
    EXPECT_FALSE(IsWindowEnabled(g_mainWindow));
    // Disabling a window keeps mouse and keyboard input from it, not posted messages, so the main
    // window still gets this one.
    PostMessageW(g_mainWindow, WM_APP, 0, 0);
    platform::ui::test::PumpUntilIdle();  // the inner loop dispatches for every window of the thread
    EndDialog(inner, 3);
  });
  INT_PTR result = DialogBoxParamW(TestModule(), MAKEINTRESOURCEW(200), g_mainWindow, OuterProcedure, 0);
  EXPECT_EQ(result, 53);
  // The message stands between opening and ending, which proves it was handled while the inner
  // dialog was open.
  EXPECT_EQ(g_nesting, (std::vector<std::string>{"inner opens", "main window got a posted message", "inner ended 3"}));
  EXPECT_TRUE(IsWindowEnabled(g_mainWindow)) << "the owner is enabled again";
}

TEST_F(DialogTest, EndDialogDuringInitialisationSkipsTheLoop) {
  INT_PTR result = DialogBoxParamW(
      TestModule(), MAKEINTRESOURCEW(200), nullptr,
      [](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        // The dialog is over before its loop would start, so no script entry is needed to close
        // it, and 9 is still returned.
        if (message == WM_INITDIALOG) EndDialog(dialog, 9);
        return message == WM_INITDIALOG;
      },
      0);
  EXPECT_EQ(result, 9);
  // No template is registered under 999, so the dialog cannot be created and the answer is -1.
  EXPECT_EQ(DialogBoxParamW(TestModule(), MAKEINTRESOURCEW(999), nullptr, RecordingProcedure, 0), -1);
}

TEST_F(DialogTest, UnexpectedModalBoxesFailTheTestAndCloseCautiously) {
  // Declared outside the block, since strict reports its last failure when it is destroyed and the
  // vector must still exist then.
  std::vector<std::string> failures;
  {
    // Collects failures in the vector, so that the ones provoked here are examined and do not fail
    // this test.
    ModalScript strict([&failures](const std::string& failure) { failures.push_back(failure); });
    // A box nobody announced is answered with the choice that does least: No here, Cancel for the
    // dialog below.
    EXPECT_EQ(MessageBoxW(nullptr, u"Delete everything?", u"Question", MB_YESNO), IDNO);
    EXPECT_EQ(DialogBoxParamW(TestModule(), MAKEINTRESOURCEW(201), nullptr, RecordingProcedure, 0), IDCANCEL);
    // No box follows, so the end of the block turns this open expectation into the third failure.
    strict.ExpectMessageBox(IDOK);
  }
  ASSERT_EQ(failures.size(), 3u);
  EXPECT_NE(failures[0].find("Delete everything?"), std::string::npos);
  EXPECT_NE(failures[1].find("201"), std::string::npos);
  EXPECT_NE(failures[2].find("message box"), std::string::npos) << "the box that did not come is named";
}

TEST_F(DialogTest, MessageBoxesAreAnsweredInOrder) {
  // The second argument is a part of the expected text: "first" is found in "the first box".
  script.ExpectMessageBox(IDYES, u"first").ExpectMessageBox(IDCANCEL, u"second");
  EXPECT_EQ(MessageBoxW(nullptr, u"the first box", u"Title", MB_YESNO | MB_ICONQUESTION), IDYES);
  EXPECT_EQ(MessageBoxW(nullptr, u"the second box", nullptr, MB_OKCANCEL), IDCANCEL);
  ASSERT_EQ(script.MessageBoxes().size(), 2u);
  EXPECT_EQ(script.MessageBoxes()[0].type, MB_YESNO | MB_ICONQUESTION);
  // A null caption stands for the system's default title.
  EXPECT_EQ(script.MessageBoxes()[1].caption, u"Error");
}

TEST_F(DialogTest, PopupMenusReturnTheChosenCommandButNeverAGrayedOne) {
  HWND owner = MakeTestWindow();
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 32771, u"&New");
  AppendMenuW(menu, MF_STRING | MF_GRAYED, 32773, u"&Open");
  script.ExpectPopupMenu([](HMENU shown) {
    EXPECT_EQ(GetMenuState(shown, 32773, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    return 32773u;
  });
  // The first callback picks the grayed item; this one and the next answer the second and third
  // TrackPopupMenu call.
  script.ExpectPopupMenu([](HMENU) { return 32771u; });
  script.ExpectPopupMenu([](HMENU) { return 32771u; });
  // With TPM_RETURNCMD the result is the chosen id, and 0 means that nothing was chosen.
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0) << "grayed items cannot be chosen";
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 32771);
  // Forgets what the first two menus sent, so a WM_COMMAND found below belongs to the third.
  ForgetReceived(owner);
  // Without TPM_RETURNCMD the result only tells success, and the command is posted to the owner.
  // It has to be pumped before it can be found.
  EXPECT_TRUE(TrackPopupMenu(menu, 0, 0, 0, 0, owner, nullptr));
  platform::ui::test::PumpUntilIdle();
  bool commandPosted = false;
  for (const Received& received : ReceivedBy(owner)) commandPosted |= received.message == WM_COMMAND && LOWORD(received.wParam) == 32771;
  EXPECT_TRUE(commandPosted);
  // The menu belongs to no window, so nothing else would destroy it.
  DestroyMenu(menu);
}

TEST_F(DialogTest, FileDialogsFillTheCallersBuffers) {
  WCHAR file[261] = u"start.csv";
  WCHAR title[513] = {};
  OPENFILENAMEW request{};
  request.lStructSize = sizeof(request);
  // Pairs of a label and a pattern, each ended by a zero, with one more zero to end the list.
  request.lpstrFilter = u"Text\0*.txt\0\0";
  request.lpstrFile = file;
  request.nMaxFile = 261;
  request.lpstrFileTitle = title;
  request.nMaxFileTitle = 513;
  // Given with its dot, yet the result must hold just one: "export" becomes "export.csv".
  request.lpstrDefExt = u".csv";
  request.Flags = OFN_EXPLORER | OFN_HIDEREADONLY;
  EXPECT_EQ(sizeof(OPENFILENAMEW), 152u);
  // The callback sees the request before the answer is written, so the buffer still holds the
  // caller's suggestion.
  script.ExpectFileDialog(false, u"C:\\Books\\export", [](const OPENFILENAMEW& seen) {
    EXPECT_EQ(std::u16string(seen.lpstrFile), u"start.csv");
    EXPECT_EQ(seen.Flags & OFN_HIDEREADONLY, OFN_HIDEREADONLY);
  });
  ASSERT_TRUE(GetOpenFileNameW(&request));
  EXPECT_EQ(std::u16string(file), u"C:\\Books\\export.csv");
  EXPECT_EQ(std::u16string(title), u"export.csv");
  // "C:\Books\" has 9 characters, so the name begins at 9; "export." adds 7, so the extension
  // begins at 16, behind the dot.
  EXPECT_EQ(request.nFileOffset, 9);
  EXPECT_EQ(request.nFileExtension, 16);

  // No path stands for the user's cancel.
  script.ExpectFileDialog(true, std::nullopt);
  EXPECT_FALSE(GetSaveFileNameW(&request));
  EXPECT_EQ(CommDlgExtendedError(), 0u) << "a cancel is no error";

  // The path has 16 characters and a terminating zero, so it cannot fit into 5.
  request.nMaxFile = 5;
  script.ExpectFileDialog(true, u"C:\\long\\name.txt");
  EXPECT_FALSE(GetSaveFileNameW(&request));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
}

}  // namespace
}  // namespace uitest
