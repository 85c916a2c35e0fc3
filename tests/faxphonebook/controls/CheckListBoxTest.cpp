// The check-box list: toggling by click and space bar, the parent's code 40,
// accessibility events, drawing, and its limits.
#include "faxphonebook/controls/CheckListBox.h"
#include "tests/platform/ui/support/UiTestSupport.h"

namespace {

using namespace platform::ui::test;
using uitest::UiTest;

constexpr int kListId = 1219;

// The check-box bitmap is the test program's resources/check-boxes.bmp:
// three 11 by 11 cells (unchecked, checked, third), white inside a black
// frame; the checked cell has a blue square at 3..7 in both directions.

std::vector<int> g_codes;

// The owner: it sends the list box's drawing back to the list box, and
// records the code-40 notifications.
INT_PTR OwnerProcedure(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_DRAWITEM && wParam == kListId) {
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    // An owner-drawn list box asks its parent to draw, so the request goes back to the list box,
    // whose replaced procedure knows the check states.
    SendMessageW(item->hwndItem, WM_DRAWITEM, wParam, lParam);
    return TRUE;
  }
  // The list box's own codes are recorded along with the state change, which lets the tests
  // compare their order.
  if (message == WM_COMMAND && LOWORD(wParam) == kListId) g_codes.push_back(HIWORD(wParam));
  return FALSE;
}

class CheckListBoxTest : public UiTest {
 protected:
  CheckListBoxTest() {
    g_codes.clear();
    static const DialogTemplate form{
        WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT, 0, 0, 0, 140, 100, u"Fields", u"MS Shell Dlg", 8,
        {{kListId, u"ListBox", u"",
          WS_VISIBLE | WS_BORDER | WS_TABSTOP | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 0, 5, 5, 120, 80}}};
    dialog = CreateDialogIndirectParamW(nullptr, &form, nullptr, OwnerProcedure, 0);
    list = GetDlgItem(dialog, kListId);
    for (const char16_t* field : {u"Name", u"Fax", u"Organisation", u"Phone"}) {
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(field));
    }
    // What the owner does while it handles WM_INITDIALOG.
    boxes.m_hList = list;
    // The object is stored before the procedure is replaced, because the procedure finds its
    // object here and answers 0 to messages without it.
    SetWindowLongPtrW(list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&boxes));
    boxes.m_pfnPreviousProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CheckListBox::WindowProc)));
    // The tests start from four checked items. Setting a state raises events and may notify the
    // parent, so both records are emptied afterwards.
    for (int i = 0; i < 4; ++i) boxes.SetState(i, 1);
    TakeWinEvents();
    g_codes.clear();
  }
  ~CheckListBoxTest() override {
    // The list gets its old procedure back while its window still exists. The last test has
    // already called Destroy by then, so a second call must do no harm.
    boxes.Destroy();
    DestroyWindow(dialog);
  }

  POINT ItemPoint(int index, int x) {
    // Gives a point at half the item's height. The x is passed through, so the caller decides
    // between the box and the text.
    RECT rect{};
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
    return POINT{x, (rect.top + rect.bottom) / 2};
  }

  HWND dialog = nullptr;
  HWND list = nullptr;
  CheckListBox boxes;
};

TEST_F(CheckListBoxTest, ClickOnTheBoxTogglesAndTellsTheParent) {
  SIZE cell = CheckListBox::GetCellSize();
  EXPECT_EQ(cell.cx, 11);
  // With an 11 pixel cell the box area ends before x = 13: this click at 12 toggles, and the one
  // at 13 further down only selects.
  ASSERT_TRUE(ClickAt(list, ItemPoint(1, cell.cx + 1)));  // left of cell width + 2
  EXPECT_EQ(boxes.GetState(1), 0);
  EXPECT_EQ(g_codes, (std::vector<int>{CheckListBox::kStateChangedCode, LBN_SELCHANGE}))
      << "the toggle is told before the list box selects the item";
  auto events = TakeWinEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, EVENT_OBJECT_STATECHANGE);
  EXPECT_EQ(events[0].object, OBJID_CLIENT);
  EXPECT_EQ(events[0].child, 2) << "child ids count from 1";

  g_codes.clear();
  ASSERT_TRUE(ClickAt(list, ItemPoint(2, cell.cx + 2)));  // on the text
  EXPECT_EQ(boxes.GetState(2), 1);
  EXPECT_EQ(g_codes, (std::vector<int>{LBN_SELCHANGE}));
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);

  g_codes.clear();
  // The click on the text has selected item 2 and given the list the focus, so the space bar acts
  // on that item.
  PressKey(VK_SPACE);
  EXPECT_EQ(boxes.GetState(2), 0);
  PressKey(VK_SPACE);
  EXPECT_EQ(boxes.GetState(2), 1);
  // The space bar leaves the selection alone, so only the two state changes are told.
  EXPECT_EQ(g_codes, (std::vector<int>{CheckListBox::kStateChangedCode, CheckListBox::kStateChangedCode}));
  // Two toggles give two events. The click on the text raised none, or there would be more here.
  EXPECT_EQ(TakeWinEvents().size(), 2u);
}

TEST_F(CheckListBoxTest, ThreeStateModeAndDisabledItems) {
  boxes.m_iMode = CheckListBox::kThreeStateMode;
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  SetFocus(list);
  std::vector<int> states;
  for (int i = 0; i < 3; ++i) {
    PressKey(VK_SPACE);
    states.push_back(boxes.GetState(0));
  }
  // Starting from 1, the space bar leads to 2, then 0, then back to 1.
  EXPECT_EQ(states, (std::vector<int>{2, 0, 1}));
  boxes.m_pItems[3]->fEnabled = 0;
  g_codes.clear();
  ClickAt(list, ItemPoint(3, 2));
  EXPECT_EQ(boxes.GetState(3), 1);
  // Only the state-change code is counted, because the click may still select the disabled item
  // and tell the parent so.
  EXPECT_EQ(std::count(g_codes.begin(), g_codes.end(), CheckListBox::kStateChangedCode), 0);
  EnableWindow(list, FALSE);
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  // The key goes straight to the list box, since a disabled window does not get keyboard input in
  // the usual way.
  SendMessageW(list, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(boxes.GetState(0), 1) << "a disabled list box toggles nothing";
}

TEST_F(CheckListBoxTest, IndexesOutsideTheListAndPastTheSlotsAreIgnored) {
  // The list has items 0 to 3, so 4 is the first index past the end.
  boxes.SetState(4, 1);
  boxes.SetState(-1, 1);
  EXPECT_EQ(boxes.GetState(4), 0);
  EXPECT_TRUE(TakeWinEvents().empty());
  // A list longer than the eight slots: items 8 and beyond keep no state and
  // must not write past the slots.
  for (int i = 4; i < 10; ++i) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"More"));
  boxes.SetState(9, 1);
  EXPECT_EQ(boxes.GetState(9), 0);
  SendMessageW(list, LB_SETCURSEL, 9, 0);
  g_codes.clear();
  SendMessageW(list, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_TRUE(g_codes.empty());
  // Items 0 and 2 are both checked, so this swap changes nothing to see. After item 0 is cleared,
  // the swap with item 1 must carry the 0 to item 1 and bring the 1 to item 0.
  boxes.SwapItems(0, 2);
  boxes.SetState(0, 0);
  boxes.SwapItems(0, 1);
  EXPECT_EQ(boxes.GetState(1), 0);
  EXPECT_EQ(boxes.GetState(0), 1);
}

TEST_F(CheckListBoxTest, BoxesAreDrawnFromTheBitmapCells) {
  boxes.SetState(0, 0);
  PaintNow(list);
  RECT first{};
  SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&first));
  // The 11 pixel cell is centred in the item's height and moved down by 1, and the maximum keeps
  // it from starting above an item lower than the cell.
  int top = first.top + std::max(0, static_cast<int>((first.bottom - first.top) - 11) / 2) + 1;
  // Item 1 is checked: the blue square of cell 1.
  EXPECT_EQ(ClientPixel(list, first.left + 1 + 5, top + 5), RGB(0, 0, 255));
  RECT zero{};
  SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&zero));
  int topZero = zero.top + std::max(0, static_cast<int>((zero.bottom - zero.top) - 11) / 2) + 1;
  EXPECT_EQ(ClientPixel(list, zero.left + 1 + 5, topZero + 5), RGB(255, 255, 255));
}

TEST_F(CheckListBoxTest, WithoutItsObjectTheProcedureAnswersNothing) {
  SetWindowLongPtrW(list, GWLP_USERDATA, 0);
  // The list still holds four items. The 0 shows that the message was not passed on to the list
  // box's own procedure.
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);
  SetWindowLongPtrW(list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&boxes));
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 4);
  boxes.Destroy();
  EXPECT_EQ(GetWindowLongPtrW(list, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&CheckListBox::WindowProc), false);
}

}  // namespace
