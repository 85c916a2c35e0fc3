// The standard controls: what they tell their parent, in which order.
#include "tests/platform/ui/support/UiTestSupport.h"

namespace uitest {
namespace {

using namespace platform::ui::test;

// What a list-view notification carried, copied while it was valid.
struct ItemChange {
  UINT code;
  int item;
  UINT oldState;
  UINT newState;
  // Lets a test compare the whole sequence of changes at once, order included.
  bool operator==(const ItemChange&) const = default;
};

// Fixture with a parent window that records what its child controls tell it. List-view details are
// copied into the members below, while the plain id and code pairs come from Seen(). The two
// refuse members steer the answers the parent gives.
class ControlNotificationTest : public UiTest {
 protected:
  ControlNotificationTest() {
    // The handler captures this, so notifications sent while a test drives a control land directly
    // in that test's members.
    parent = MakeTestWindow([this](HWND, UINT message, WPARAM, LPARAM lParam) -> LRESULT {
      // Edits, buttons, list boxes and combo boxes report through WM_COMMAND, which takes the
      // default way here; the tests read those through Seen().
      if (message != WM_NOTIFY) return kDefault;
      // Every WM_NOTIFY structure used here begins with an NMHDR, so its code can be read first
      // and then decides which larger type the pointer may be cast to.
      auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->code == LVN_ITEMCHANGING || header->code == LVN_ITEMCHANGED) {
        auto* info = reinterpret_cast<const NMLISTVIEW*>(lParam);
        changes.push_back(ItemChange{header->code, info->iItem, info->uOldState, info->uNewState});
        // TRUE forbids the change. The attempt is stored before this line, so a refused change
        // leaves an LVN_ITEMCHANGING entry without an LVN_ITEMCHANGED.
        if (header->code == LVN_ITEMCHANGING && info->iItem == refuseItem) return TRUE;
      }
      if (header->code == LVN_COLUMNCLICK) clickedColumn = reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem;
      if (header->code == NM_CLICK || header->code == NM_DBLCLK) {
        activatedItem = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem;
      }
      // Here too TRUE means no: the tab control then keeps its current tab and sends no
      // TCN_SELCHANGE.
      if (header->code == TCN_SELCHANGING) return refuseTabChange ? TRUE : FALSE;
      return 0;
    });
    ShowWindow(parent, SW_SHOW);
    PumpUntilIdle();
  }

  // For a WS_CHILD window the menu parameter carries the control id, which comes back as the first
  // value of each Notification.
  HWND Child(LPCWSTR className, DWORD style, int id, int height = 24, LPCWSTR text = u"") {
    return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, 5, 5, 300, height, parent,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  }

  // Reads and then clears, so a call returns just what came since the one before. Tests also call
  // it for the clearing alone, to drop what their setup caused. The changes vector is separate and
  // has to be cleared by hand.
  std::vector<Notification> Seen() {
    std::vector<Notification> seen = NotificationsSeenBy(parent);
    ForgetReceived(parent);
    return seen;
  }

  HWND parent = nullptr;
  std::vector<ItemChange> changes;
  // Matches no item. The value -1 would not do, because list views use it in notifications for "no
  // single item".
  int refuseItem = -2;
  bool refuseTabChange = false;
  // Columns count from 0, so -1 means that no header was clicked yet.
  int clickedColumn = -1;
  // Differs from -1, which a click beside the items reports, so "no click at all" can be told
  // apart.
  int activatedItem = -2;
};

TEST_F(ControlNotificationTest, EditReportsEveryChangeUpdateFirst) {
  HWND edit = Child(u"Edit", WS_BORDER, 10);
  // Typing into a named window focuses it first, hence the EN_SETFOCUS ahead of the two pairs, one
  // pair for each letter.
  TypeText(edit, u"ab");
  EXPECT_EQ(Seen(), (std::vector<Notification>{
                        {10, EN_SETFOCUS}, {10, EN_UPDATE}, {10, EN_CHANGE}, {10, EN_UPDATE}, {10, EN_CHANGE}}));
  SetWindowTextW(edit, u"set");
  SendMessageW(edit, EM_SETSEL, 0, -1);
  EXPECT_EQ(Seen(), (std::vector<Notification>{{10, EN_UPDATE}, {10, EN_CHANGE}}))
      << "WM_SETTEXT notifies, selecting does not";
  // With a limit of 4 and "set" in the edit there is room for one more character: x makes "setx",
  // then y and z are each turned away with EN_MAXTEXT and without an EN_UPDATE.
  SendMessageW(edit, EM_LIMITTEXT, 4, 0);
  SendMessageW(edit, EM_SETSEL, 3, 3);
  // A null window leaves the typing to whichever control has the focus, here still the edit.
  TypeText(nullptr, u"xyz");
  WCHAR text[16] = {};
  GetWindowTextW(edit, text, 16);
  EXPECT_EQ(std::u16string(text), u"setx");
  EXPECT_EQ(Seen(), (std::vector<Notification>{
                        {10, EN_UPDATE}, {10, EN_CHANGE}, {10, EN_MAXTEXT}, {10, EN_MAXTEXT}}));
  SetFocus(parent);
  EXPECT_EQ(Seen(), (std::vector<Notification>{{10, EN_KILLFOCUS}}));
}

TEST_F(ControlNotificationTest, EditTakesEveryCodeUnitAndHonoursReadOnly) {
  HWND edit = Child(u"Edit", WS_BORDER, 11);
  TypeText(edit, u"\u017C\U0001F600");  // one BMP letter and a surrogate pair
  // Lengths count UTF-16 units: one for U+017C and two for U+1F600 make 3.
  EXPECT_EQ(GetWindowTextLengthW(edit), 3);
  // Backspace takes one unit and not the whole pair, so 3 becomes 2.
  TypeText(nullptr, u"\b");
  EXPECT_EQ(GetWindowTextLengthW(edit), 2);
  // Read-only stops the user's ways in, typing and pasting alike, so the length has to stay at 2.
  SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
  TypeText(nullptr, u"q");
  PasteText(edit, u"pasted");
  EXPECT_EQ(GetWindowTextLengthW(edit), 2);
  SendMessageW(edit, EM_SETREADONLY, FALSE, 0);
  PasteText(edit, u"one\r\ntwo");
  WCHAR text[32] = {};
  GetWindowTextW(edit, text, 32);
  // The two units left from the typing stand before the pasted text, so the comparison starts at
  // index 2.
  EXPECT_EQ(std::u16string(text).substr(2), u"one") << "a single-line edit pastes up to the line end";
}

TEST_F(ControlNotificationTest, ListViewClickChangesStatesThenSendsClick) {
  HWND list = Child(u"SysListView32", LVS_REPORT | LVS_SHOWSELALWAYS, 20, 200);
  // Report view lays its items out in columns, so one is needed before the items; it is also the
  // header clicked at the end.
  LVCOLUMNW column = TextColumn(u"Name", 150);
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  for (int i = 0; i < 3; ++i) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = i;
    item.pszText = const_cast<LPWSTR>(u"item");
    item.lParam = 1000 + i;
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  // This does not empty changes, so the comparison below also requires that inserting items
  // records no state change.
  Seen();
  ASSERT_TRUE(SelectListItem(list, 1));
  const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
  // Selection and focus arrive in one step, from 0 to both bits, as a single question and a single
  // report.
  EXPECT_EQ(changes, (std::vector<ItemChange>{{LVN_ITEMCHANGING, 1, 0, both}, {LVN_ITEMCHANGED, 1, 0, both}}));
  std::vector<Notification> seen = Seen();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), (Notification{20, NM_CLICK})) << "the click comes after the state changes";
  EXPECT_EQ(activatedItem, 1);

  changes.clear();
  ASSERT_TRUE(SelectListItem(list, 2));
  // The old item loses its selection, then, while the new one changes, its
  // focus; the new item's change is asked for first and told last.
  EXPECT_EQ(changes, (std::vector<ItemChange>{{LVN_ITEMCHANGING, 1, both, LVIS_FOCUSED},
                                              {LVN_ITEMCHANGED, 1, both, LVIS_FOCUSED},
                                              {LVN_ITEMCHANGING, 2, 0, both},
                                              {LVN_ITEMCHANGING, 1, LVIS_FOCUSED, 0},
                                              {LVN_ITEMCHANGED, 1, LVIS_FOCUSED, 0},
                                              {LVN_ITEMCHANGED, 2, 0, both}}));
  // Starting from -1 searches from the first item on, so the answer 2 also shows that items 0 and
  // 1 are no longer selected.
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);

  Seen();
  ASSERT_TRUE(DoubleClickListItem(list, 2));
  std::vector<Notification> doubleClick = Seen();
  // A double click begins with an ordinary click, so other notifications may precede it; just the
  // number of NM_DBLCLK and its place at the end are fixed.
  EXPECT_EQ(std::count(doubleClick.begin(), doubleClick.end(), Notification{20, NM_DBLCLK}), 1);
  EXPECT_EQ(doubleClick.back(), (Notification{20, NM_DBLCLK}));

  ASSERT_TRUE(ClickListColumn(list, 0));
  EXPECT_EQ(clickedColumn, 0);
}

TEST_F(ControlNotificationTest, ListViewParentCanRefuseAStateChange) {
  HWND list = Child(u"SysListView32", LVS_REPORT, 21, 200);
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  // Set after the insertion, so that it is the state change below that meets the refusal.
  refuseItem = 0;
  LVITEMW state{};
  // The mask says which bits of state count. The item index travels in wParam of the message, not
  // in iItem.
  state.stateMask = LVIS_SELECTED;
  state.state = LVIS_SELECTED;
  EXPECT_FALSE(SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state)));
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 0, LVIS_SELECTED), 0);
  // The question was asked and nothing was reported afterwards, because the change did not take
  // place.
  EXPECT_EQ(changes, (std::vector<ItemChange>{{LVN_ITEMCHANGING, 0, 0, LVIS_SELECTED}}));
}

TEST_F(ControlNotificationTest, TabChangingThenChangedAndTheParentMayRefuse) {
  HWND tab = Child(u"SysTabControl32", 0, 30, 100);
  for (int i = 0; i < 3; ++i) {
    TCITEMW item = TextTab(i == 0 ? u"Status" : i == 1 ? u"Active" : u"Done");
    // The answer to an insertion is the index the new tab got.
    EXPECT_EQ(SendMessageW(tab, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)), i);
  }
  // The first tab inserted becomes the current one without being selected.
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0);
  Seen();
  ASSERT_TRUE(SelectTab(tab, 2));
  EXPECT_EQ(Seen(), (std::vector<Notification>{{30, TCN_SELCHANGING}, {30, TCN_SELCHANGE}}));
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 2);
  refuseTabChange = true;
  // The result is not checked, since the parent refuses; the notifications and the current tab
  // show what happened.
  SelectTab(tab, 0);
  EXPECT_EQ(Seen(), (std::vector<Notification>{{30, TCN_SELCHANGING}}));
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 2);
  // TCM_SETCURSEL answers with the tab that was current before, so 2 is returned while 1 is being
  // set. The parent still refuses changes, but it is not asked on this path.
  EXPECT_EQ(SendMessageW(tab, TCM_SETCURSEL, 1, 0), 2);
  EXPECT_TRUE(Seen().empty()) << "TCM_SETCURSEL does not notify";
  RECT first{};
  SendMessageW(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  EXPECT_GT(first.bottom, first.top);
}

TEST_F(ControlNotificationTest, ButtonsToggleBeforeTheyReportAndDisabledOnesStayQuiet) {
  HWND check = Child(u"Button", BS_AUTOCHECKBOX, 40, 20, u"Check");
  ASSERT_TRUE(Click(check));
  EXPECT_EQ(Seen(), (std::vector<Notification>{{40, BN_CLICKED}}));
  // An automatic check box flips its own mark; the parent's handler does nothing for it.
  EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);
  EnableWindow(check, FALSE);
  // A disabled button ignores both the simulated mouse click and a BM_CLICK sent to it, so the
  // mark stays as the first click left it.
  EXPECT_FALSE(Click(check));
  SendMessageW(check, BM_CLICK, 0, 0);
  EXPECT_TRUE(Seen().empty());
  EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(ControlNotificationTest, ListBoxNotifiesUserSelectionsOnly) {
  // Without LBS_NOTIFY a list box does not tell its parent about selection changes.
  HWND list = Child(u"ListBox", LBS_NOTIFY, 50, 100);
  for (const char16_t* text : {u"one", u"two", u"three"}) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  SendMessageW(list, LB_SETCURSEL, 1, 0);
  Seen();
  ASSERT_TRUE(SelectListItem(list, 2));
  std::vector<Notification> seen = Seen();
  // Counted and not compared as a whole list, because a click may also bring focus notifications.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), Notification{50, LBN_SELCHANGE}), 1);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  EXPECT_TRUE(Seen().empty());
}

TEST_F(ControlNotificationTest, ComboPickSendsChangeOkAndCloseUp) {
  HWND combo = Child(u"ComboBox", CBS_DROPDOWNLIST, 60);
  // The doubled backslashes make these entries visible text, a backslash and a letter, not real
  // line ends.
  for (const char16_t* text : {u"\\r", u"\\r\\n", u"other"}) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  Seen();
  ASSERT_TRUE(SelectComboItem(combo, 2));
  std::vector<Notification> seen = Seen();
  std::vector<Notification> expected{{60, CBN_DROPDOWN}, {60, CBN_SELCHANGE}, {60, CBN_SELENDOK}, {60, CBN_CLOSEUP}};
  // This has to stop the test when it fails, since seen.end() - 4 below is valid only with at
  // least four entries. Anything ahead of those four is accepted.
  ASSERT_GE(seen.size(), expected.size());
  EXPECT_EQ(std::vector<Notification>(seen.end() - 4, seen.end()), expected);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  WCHAR text[16] = {};
  GetWindowTextW(combo, text, 16);
  EXPECT_EQ(std::u16string(text), u"other");
}

TEST_F(ControlNotificationTest, ProgressTooltipAndDroppedFiles) {
  HWND bar = Child(u"msctls_progress32", 0, 70);
  SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 200));
  // PBM_DELTAPOS returns the position before the step: 0 first, then 150. The second step would
  // reach 300, beyond the upper end of 200.
  EXPECT_EQ(SendMessageW(bar, PBM_DELTAPOS, 150, 0), 0);
  EXPECT_EQ(SendMessageW(bar, PBM_DELTAPOS, 150, 0), 150);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 200) << "clamped to the range";

  HWND tip = CreateWindowExW(0, u"tooltips_class32", nullptr, WS_POPUP, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
  TOOLINFOW tool{};
  tool.cbSize = 64;  // the older size, without the reserved pointer
  // TTF_IDISHWND makes uId a window handle, so the tool is the whole progress bar and needs no
  // rectangle.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = parent;
  tool.uId = reinterpret_cast<UINT_PTR>(bar);
  tool.lpszText = const_cast<LPWSTR>(u"");
  EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
  tool.lpszText = const_cast<LPWSTR>(u"Progress");
  SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  WCHAR text[80] = {};
  // For TTM_GETTEXTW lpszText is an output buffer, so it must point to writable memory now and no
  // longer to the literal.
  tool.lpszText = text;
  SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
  EXPECT_EQ(std::u16string(text), u"Progress");
  // The answer is the previous width, where -1 means none was set; the next call therefore gets
  // 640 back.
  EXPECT_EQ(SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 640), -1);
  EXPECT_EQ(SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 200), 640);

  // Being static, the vector can be used by the handler without a capture. It also outlives one
  // run of the test, hence the clear().
  static std::vector<std::u16string> dropped;
  dropped.clear();
  HWND target = MakeTestWindow([](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
    if (message != WM_DROPFILES) return kDefault;
    auto drop = reinterpret_cast<HDROP>(wParam);
    // The index 0xFFFFFFFF asks for the number of files and not for a name.
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      WCHAR name[261] = {};
      DragQueryFileW(drop, i, name, 261);
      dropped.push_back(name);
    }
    // The receiver of WM_DROPFILES has to release the drop handle, and only after the last query.
    DragFinish(drop);
    return 0;
  });
  DropFiles(target, {u"C:\\Books\\a.qpb", u"C:\\Books\\b.qpb"});
  EXPECT_EQ(dropped, (std::vector<std::u16string>{u"C:\\Books\\a.qpb", u"C:\\Books\\b.qpb"}));
}

}  // namespace
}  // namespace uitest
