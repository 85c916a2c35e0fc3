// The list-view wrapper: columns, items by value, the sorting comparison,
// the reports to observers, copying, and the subclassing base.
#include "faxphonebook/controls/ListViewUIControl.h"
#include "tests/platform/ui/support/UiTestSupport.h"

namespace {

using namespace platform::ui::test;
using uitest::UiTest;

constexpr WORD kListId = 1045;
constexpr WORD kOtherListId = 1262;

// Remembers what the control said each time it told this observer.
struct RecordingObserver : Observer {
  // A copy of the control's answers at the moment of the call. The control keeps flags for its
  // last notification only, so reading them after a later event would give that event's answers.
  struct Told {
    int subject;
    bool doubleClicked;
    bool selectionChanged;
    bool columnClicked;
    int column;
  };
  explicit RecordingObserver(ListViewUIControl& control) : control(control) {}
  // Runs inside the control's own notification handling, so the flags read here belong to the
  // event being reported.
  void Update(int subject) override {
    told.push_back(Told{subject, control.WasDoubleClicked(), control.WasSelectionChanged(), control.WasColumnClicked(),
                        control.GetClickedColumn()});
  }
  ListViewUIControl& control;
  std::vector<Told> told;
};

// The dialog procedure is a plain function with no object of its own, so the fixture publishes its
// control here. It is null before the constructor ends and after the destructor starts.
ListViewUIControl* g_main = nullptr;
// Nothing in the fixture empties this list, so a test that reads it must clear it first.
std::vector<WPARAM> g_hoveredItems;

// The owner hands its list's notifications to the control.
INT_PTR OwnerProcedure(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  // For WM_NOTIFY wParam is the sender's control id, so notifications of the second list are
  // dropped here. The null check covers those that arrive while the dialog is being created or
  // destroyed.
  if (message == WM_NOTIFY && wParam == kListId && g_main != nullptr) g_main->OnNotify(message, wParam, lParam);
  if (message == ListViewUIControl::kHoverItemMessage) g_hoveredItems.push_back(wParam);
  return FALSE;
}

class ListViewUIControlTest : public UiTest {
 protected:
  // Creates the dialog but leaves Attach to each test, because some must prepare the list or the
  // control before the two are joined.
  ListViewUIControlTest() {
    static const DialogTemplate form{
        WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT, 0, 0, 0, 250, 150, u"Phonebook", u"MS Shell Dlg", 8,
        {{kListId, u"SysListView32", u"", WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 5, 5, 200, 60},
         {kOtherListId, u"SysListView32", u"", WS_VISIBLE | WS_BORDER | LVS_REPORT, 0, 5, 70, 200, 60}}};
    dialog = CreateDialogIndirectParamW(nullptr, &form, nullptr, OwnerProcedure, 0);
    g_main = &main;
  }
  ~ListViewUIControlTest() override {
    // Cleared before the window goes, so that notifications sent during DestroyWindow no longer
    // reach the control.
    g_main = nullptr;
    DestroyWindow(dialog);
  }

  // Appends the rows in the order given. The value becomes the item's parameter, and column 1 gets
  // a text derived from the name, so that a test can tell which row a fax text came from.
  void Fill(ListViewUIControl& control, std::initializer_list<std::pair<LONGLONG, const char16_t*>> rows) {
    for (const auto& [value, name] : rows) {
      int index = control.InsertItem(value, false);
      control.SetItemText(index, 0, name, false);
      control.SetItemText(index, 1, CQString(u"fax of ") + name, false);
    }
  }

  // Reads column 0 from top to bottom. The count comes from the list window itself, so the result
  // shows the displayed order after a sort or a copy.
  std::vector<CQString> Names(ListViewUIControl& control) {
    std::vector<CQString> names;
    int count = static_cast<int>(SendMessageW(control.GetListWindow(), LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      CQString text;
      control.GetItemText(i, 0, text, 260);
      names.push_back(text);
    }
    return names;
  }

  HWND dialog = nullptr;
  ListViewUIControl main{kListId};
};

// Compared by plain character codes the order would be Beta, [Team], alpha, since B is 0x42, the
// bracket 0x5B and a 0x61. The expected alpha, Beta, [Team] needs both the bracket and the case to
// be ignored.
TEST_F(ListViewUIControlTest, SortingIgnoresBracketsAndCaseBothWays) {
  main.Attach(dialog);
  main.InsertColumn(0, u"Name", 50);
  main.InsertColumn(1, u"Fax", 50);
  Fill(main, {{7, u"[Team]"}, {8, u"alpha"}, {9, u"Beta"}});
  // The fields are the control, the column and the direction, where 0 sorts upwards and 1
  // downwards. A local is enough, because the list finishes sorting before SendMessageW returns.
  ListViewSortContext ascending{&main, 0, 0};
  SendMessageW(main.GetListWindow(), LVM_SORTITEMS, reinterpret_cast<WPARAM>(&ascending),
               reinterpret_cast<LPARAM>(&ListViewUIControl::CompareItems));
  EXPECT_EQ(Names(main), (std::vector<CQString>{u"alpha", u"Beta", u"[Team]"}));
  ListViewSortContext descending{&main, 0, 1};
  SendMessageW(main.GetListWindow(), LVM_SORTITEMS, reinterpret_cast<WPARAM>(&descending),
               reinterpret_cast<LPARAM>(&ListViewUIControl::CompareItems));
  EXPECT_EQ(Names(main), (std::vector<CQString>{u"[Team]", u"Beta", u"alpha"}));
}

TEST_F(ListViewUIControlTest, OnlyTheFirstFiftyCharactersAreCompared) {
  main.Attach(dialog);
  main.InsertColumn(0, u"Name", 100);
  // Both names share 50 characters and differ only in the 51st, b against a, so the comparison
  // must answer 0, equal.
  CQString common(u'x', 50);
  Fill(main, {{1, (common + u"b").GetString()}, {2, (common + u"a").GetString()}});
  ListViewSortContext context{&main, 0, 0};
  // The first two arguments are the items' values, as LVM_SORTITEMS passes them, and not their
  // positions, which are 0 and 1 here.
  EXPECT_EQ(ListViewUIControl::CompareItems(1, 2, reinterpret_cast<LPARAM>(&context)), 0);
}

// The helpers act on the list window, which notifies the dialog. OwnerProcedure passes that on to
// OnNotify, and the control then calls Update on its observers.
TEST_F(ListViewUIControlTest, ObserversAreToldWhichSingleEventHappened) {
  main.Attach(dialog);
  main.InsertColumn(0, u"Name", 60);
  main.InsertColumn(1, u"Fax", 40);
  Fill(main, {{1, u"Ada"}, {2, u"Bob"}});
  RecordingObserver first(main);
  RecordingObserver second(main);
  main.RegisterObserver(&first);
  main.RegisterObserver(&second);

  ASSERT_TRUE(SelectListItem(main.GetListWindow(), 0));
  ASSERT_EQ(first.told.size(), 1u);
  EXPECT_TRUE(first.told[0].selectionChanged);
  EXPECT_FALSE(first.told[0].doubleClicked);
  EXPECT_EQ(first.told[0].subject, static_cast<int>(main.GetSubjectId()));
  EXPECT_EQ(second.told.size(), 1u) << "every observer, in order";

  // Emptied before each step, so that a size of 1 counts only the reports of the next event.
  first.told.clear();
  ASSERT_TRUE(DoubleClickListItem(main.GetListWindow(), 0));  // already selected: no selection change
  ASSERT_EQ(first.told.size(), 1u);
  EXPECT_TRUE(first.told[0].doubleClicked);
  EXPECT_FALSE(first.told[0].selectionChanged);
  EXPECT_FALSE(first.told[0].columnClicked);

  first.told.clear();
  ASSERT_TRUE(ClickListColumn(main.GetListWindow(), 1));
  ASSERT_EQ(first.told.size(), 1u);
  EXPECT_TRUE(first.told[0].columnClicked);
  EXPECT_FALSE(first.told[0].doubleClicked);
  EXPECT_EQ(first.told[0].column, 1);

  // A notification code the control does not handle, passed in directly. It must be answered with
  // false and still reset the column flag left over from the click above.
  NMHDR unrelated{main.GetListWindow(), kListId, NM_SETFOCUS};
  EXPECT_FALSE(main.OnNotify(WM_NOTIFY, kListId, reinterpret_cast<LPARAM>(&unrelated)));
  EXPECT_FALSE(main.WasColumnClicked()) << "the flags describe only the last notification";
  // With a message other than WM_NOTIFY there is no notification header behind lParam. It is 0
  // here and must not be read as a pointer.
  EXPECT_FALSE(main.OnNotify(WM_COMMAND, 0, 0));
}

TEST_F(ListViewUIControlTest, SubjectsAreNumberedOneAfterAnother) {
  ListViewUIControl a(1);
  ListViewUIControl b(2);
  // Only the distance is checked, because the fixture's own control has already taken a number
  // before these two.
  EXPECT_EQ(b.GetSubjectId(), a.GetSubjectId() + 1);
  EXPECT_GE(a.GetSubjectId(), 1u);
}

TEST_F(ListViewUIControlTest, ColumnWidthsComeFromTheWidthUnit) {
  // A list that already has a column 300 pixels wide: its view rectangle is
  // 300 wide, which becomes the width unit.
  HWND list = GetDlgItem(dialog, kListId);
  LVCOLUMNW existing{};
  existing.mask = LVCF_WIDTH;
  existing.cx = 300;
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&existing));
  main.Attach(dialog);
  EXPECT_EQ(main.GetWidthUnit(), 300);
  // The width is a percentage of the unit: 300 * 40 / 100 = 120 pixels.
  main.InsertColumn(1, u"Fax", 40);
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0), 120);
  // The first count includes the column that was there before Attach, the second only those added
  // through InsertColumn.
  EXPECT_EQ(main.GetColumnCount(), 2);
  EXPECT_EQ(main.GetInsertedColumnCount(), 1);
}

TEST_F(ListViewUIControlTest, AnEmptyListTakesItsWidthUnitFromTheFirstColumn) {
  main.Attach(dialog);
  // Without any column there is no width to measure, so the unit stays 0 until the first
  // InsertColumn sets it to the width of the client area.
  EXPECT_EQ(main.GetWidthUnit(), 0);
  main.InsertColumn(0, u"Name", 50);
  RECT client{};
  GetClientRect(main.GetListWindow(), &client);
  EXPECT_EQ(main.GetWidthUnit(), client.right);
  EXPECT_EQ(SendMessageW(main.GetListWindow(), LVM_GETCOLUMNWIDTH, 0, 0), client.right / 2);
}

TEST_F(ListViewUIControlTest, ItemsByValueAndTheirFailureAnswers) {
  main.Attach(dialog);
  main.InsertColumn(0, u"Name", 100);
  // Wider than 32 bits, so a value cut to an int anywhere between inserting and reading would fail
  // the comparison.
  const LONGLONG big = 0x1122334455667788ll;
  Fill(main, {{big, u"Big"}, {5, u"Small"}});
  EXPECT_EQ(main.GetItemParam(0), big);
  EXPECT_EQ(main.FindItemByParam(5), 1);
  EXPECT_EQ(main.FindItemByParam(6), -1);
  // Only items 0 and 1 exist. A missing index is answered with 0xFFFF, while a value that is not
  // found gives -1.
  EXPECT_EQ(main.GetItemParam(9), 0xFFFF);
  // Filled beforehand, so that the empty text afterwards proves that a failed read clears it.
  CQString text = u"left over";
  EXPECT_FALSE(main.GetItemText(9, 0, text, 20));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_TRUE(main.GetItemText(1, 0, text, 3));
  EXPECT_EQ(text, CQString(u"Sma")) << "at most the maximum length";
  LVITEMW select{};
  select.state = select.stateMask = LVIS_SELECTED;
  // Item index -1 applies the state to all items at once.
  SendMessageW(main.GetListWindow(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&select));
  // The search includes the start index itself: from 0 it finds 0, and from 1 it finds 1.
  EXPECT_EQ(main.GetNextSelected(0), 0);
  EXPECT_EQ(main.GetNextSelected(1), 1);
  main.ClearSelection();
  EXPECT_EQ(main.GetNextSelected(0), -1);
}

TEST_F(ListViewUIControlTest, CopyingFromTheLastItemUpKeepsTheOrder) {
  main.Attach(dialog);
  main.InsertColumn(0, u"Name", 50);
  main.InsertColumn(1, u"Fax", 50);
  ListViewUIControl members(kOtherListId);
  members.Attach(dialog);
  members.InsertColumn(0, u"Name", 50);
  members.InsertColumn(1, u"Fax", 50);
  Fill(main, {{1, u"Ada"}, {2, u"Bob"}, {3, u"Cy"}});
  // Each copy lands above the earlier ones, so the target grows from Cy to Bob, Cy and then to
  // Ada, Bob, Cy. Copying from the first item down would reverse the order.
  for (int i = 2; i >= 0; --i) EXPECT_EQ(main.CopyItem(i, &members), 0);
  EXPECT_EQ(Names(members), (std::vector<CQString>{u"Ada", u"Bob", u"Cy"}));
  CQString fax;
  members.GetItemText(1, 1, fax, 260);
  EXPECT_EQ(fax, CQString(u"fax of Bob"));
  EXPECT_EQ(members.GetItemParam(2), 3);
  EXPECT_EQ(main.CopyItem(17, &members), -1) << "an item that is not there is not copied";
  EXPECT_EQ(SendMessageW(members.GetListWindow(), LVM_GETITEMCOUNT, 0, 0), 3);
}

TEST_F(ListViewUIControlTest, HoverTrackingSubclassesThroughTwoPropertiesAndUndoesItOnDestroy) {
  // The control has no list window yet, so the request is only remembered here and takes effect in
  // Attach.
  main.SetHoverTracking(true);
  main.Attach(dialog);
  HWND list = main.GetListWindow();
  EXPECT_EQ(GetWindowLongPtrW(list, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&WindowSubclasser::StaticWindowProc));
  EXPECT_NE(GetPropW(list, u"QlvWndSubclassProp"), nullptr);
  // The property holds the address of the WindowSubclasser base. The inner cast matters because a
  // base's address can differ from that of the whole object.
  EXPECT_EQ(GetPropW(list, u"QlvWndSubclassPropCallerData"), static_cast<HANDLE>(static_cast<WindowSubclasser*>(&main)));
  ASSERT_NE(main.GetTooltipWindow(), nullptr);
  EXPECT_EQ(SendMessageW(main.GetTooltipWindow(), TTM_GETTOOLCOUNT, 0, 0), 1);
  main.InsertColumn(0, u"Name", 100);
  Fill(main, {{1, u"Ada"}, {2, u"Bob"}});
  // The list still answers through its own procedure.
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2);
  RECT row{};
  // LVM_GETITEMRECT reads left as an input that selects which part of the item to measure, then
  // overwrites the whole rectangle.
  row.left = LVIR_BOUNDS;
  SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
  g_hoveredItems.clear();
  // The vertical middle of the row keeps the point inside item 1 whatever the row height is.
  MoveMouse(list, POINT{10, (row.top + row.bottom) / 2});
  MoveMouse(list, POINT{12, (row.top + row.bottom) / 2});  // the same item: told once
  EXPECT_EQ(g_hoveredItems, (std::vector<WPARAM>{1}));
  // The dialog goes while the control still lives, so the control must detach itself during
  // WM_DESTROY and cannot leave it to its destructor.
  DestroyWindow(dialog);
  EXPECT_FALSE(IsWindow(list));
  // Keeps the fixture's destructor from passing on a handle that is no longer valid.
  dialog = nullptr;
  // Unsubclassed on WM_DESTROY: nothing is left to undo later.
  main.Unsubclass();
}

}  // namespace
