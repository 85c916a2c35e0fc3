// The list view's items: 64-bit values, finding by value, sorting by a
// comparison that reads the list while it runs.
#include "tests/platform/ui/support/UiTestSupport.h"

namespace uitest {
namespace {

// Drives a report-style list view by window messages alone. The fixture builds the list with one
// column, and its helpers insert an item, find one by its value and read its text. The sort tests
// hand plain functions to the list; these can capture nothing, so they reach it through g_list,
// which a test must set before it sorts. A comparison receives item values, not indexes, and
// CompareByText has to look each value up again, so the values in a list sorted with it must be
// distinct.
class ListViewItemsTest : public UiTest {
 protected:
  ListViewItemsTest() {
    parent = MakeTestWindow();
    // For a child window the menu argument carries the control id, here 7.
    list = CreateWindowExW(0, u"SysListView32", u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 300, 200, parent,
                           reinterpret_cast<HMENU>(7), nullptr, nullptr);
    LVCOLUMNW column = TextColumn(u"Name", 100);
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  }

  // The default position lies far past the end, which appends the item. The answer is the index
  // the item really got.
  int Add(LPARAM value, const char16_t* text, int at = 0x7FFF) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = at;
    item.pszText = const_cast<LPWSTR>(text);
    item.lParam = value;
    return static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  }

  // The search begins after start, so -1 covers the whole list and the item at start itself is not
  // looked at first. No match answers -1.
  int Find(LPARAM value, int start = -1, UINT extra = 0) {
    LVFINDINFOW find{};
    find.flags = LVFI_PARAM | extra;
    find.lParam = value;
    return static_cast<int>(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(&find)));
  }

  // Reads column 0, as the zeroed item leaves the subitem at 0. The buffer holds 63 characters and
  // the terminator.
  std::u16string Text(int index) {
    WCHAR buffer[64] = {};
    LVITEMW item{};
    item.pszText = buffer;
    item.cchTextMax = 64;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return buffer;
  }

  HWND parent = nullptr;
  HWND list = nullptr;
};

TEST_F(ListViewItemsTest, FindingByValueFollowsInsertionsAndDeletions) {
  // Needs more than 32 bits: cut to an int it would become 0x89ABCDEF, and the comparison at the
  // end would fail.
  const LPARAM big = static_cast<LPARAM>(0x0123456789ABCDEFll);
  EXPECT_EQ(Add(big, u"big"), 0);
  EXPECT_EQ(Add(5, u"five"), 1);
  EXPECT_EQ(Add(6, u"six", 0), 0) << "inserted at the top";
  EXPECT_EQ(Find(big), 1);
  EXPECT_EQ(Find(5), 2);
  // Removes "six" from the top, so "big" moves from index 1 to 0.
  SendMessageW(list, LVM_DELETEITEM, 0, 0);
  EXPECT_EQ(Find(big), 0);
  EXPECT_EQ(Find(6), -1);
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = 0;
  SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.lParam, big) << "all 64 bits kept";
}

TEST_F(ListViewItemsTest, FindingStartsAfterTheGivenItemAndCanWrap) {
  Add(9, u"a");
  Add(9, u"b");
  Add(3, u"c");
  EXPECT_EQ(Find(9), 0);
  EXPECT_EQ(Find(9, 0), 1);
  // After index 1 only the item with value 3 is left. With LVFI_WRAP the search goes on from the
  // top and meets index 0.
  EXPECT_EQ(Find(9, 1), -1);
  EXPECT_EQ(Find(9, 1, LVFI_WRAP), 0);
  EXPECT_EQ(Find(4), -1);
}

// Sorts by the item texts, which it reads through the list itself while the
// sort runs, as the phonebook's comparison does.
HWND g_list = nullptr;
// Counts calls of CompareByText; a test resets it just before the sort it measures.
int g_comparisons = 0;
// Answers below, at or above zero for the order of two items. The third argument is the wParam of
// LVM_SORTITEMS, where non-zero asks for descending order.
int CompareByText(LPARAM first, LPARAM second, LPARAM descending) {
  ++g_comparisons;
  auto textOf = [](LPARAM value) {
    LVFINDINFOW find{};
    find.flags = LVFI_PARAM;
    find.lParam = value;
    // Turns the value back into an index. The list must therefore answer finds and text reads
    // correctly while its sort is still running.
    int index = static_cast<int>(SendMessageW(g_list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
    WCHAR buffer[64] = {};
    LVITEMW item{};
    item.pszText = buffer;
    item.cchTextMax = 64;
    SendMessageW(g_list, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return std::u16string(buffer);
  };
  int order = textOf(first).compare(textOf(second));
  return descending != 0 ? -order : order;
}

TEST_F(ListViewItemsTest, SortingByACallbackThatReadsTheListIsStable) {
  g_list = list;
  const char16_t* names[] = {u"delta", u"alpha", u"charlie", u"alpha", u"bravo"};
  // The values are 100 to 104, and the two "alpha" items carry 101 and 103. A stable sort must
  // leave 101 before 103.
  for (int i = 0; i < 5; ++i) Add(100 + i, names[i]);
  EXPECT_TRUE(SendMessageW(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(CompareByText)));
  std::vector<std::u16string> sorted;
  for (int i = 0; i < 5; ++i) sorted.push_back(Text(i));
  EXPECT_EQ(sorted, (std::vector<std::u16string>{u"alpha", u"alpha", u"bravo", u"charlie", u"delta"}));
  EXPECT_EQ(Find(101), 0) << "equal texts keep their order";
  EXPECT_EQ(Find(103), 1);
  SendMessageW(list, LVM_SORTITEMS, 1, reinterpret_cast<LPARAM>(CompareByText));
  EXPECT_EQ(Text(0), u"delta");
}

// Counts down to the call that empties the list. Set to 3, it reaches 0 on the third comparison
// and goes negative afterwards, so the deletion happens once.
int g_deleteAfter = 0;
int CompareAndDelete(LPARAM first, LPARAM second, LPARAM) {
  if (--g_deleteAfter == 0) SendMessageW(g_list, LVM_DELETEALLITEMS, 0, 0);
  // Compares instead of subtracting, since the difference of two 64-bit values may not fit the int
  // result.
  return first < second ? -1 : first > second ? 1 : 0;
}

TEST_F(ListViewItemsTest, AComparisonThatEmptiesTheListEndsTheSortSafely) {
  g_list = list;
  // Ordering eight items takes at least seven comparisons, so the third one is sure to come.
  for (int i = 0; i < 8; ++i) Add(8 - i, u"x");
  g_deleteAfter = 3;
  EXPECT_FALSE(SendMessageW(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(CompareAndDelete)));
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(ListViewItemsTest, SortingMakesAboutNLogNComparisons) {
  g_list = list;
  for (int i = 0; i < 1024; ++i) {
    // The letters advance by 15, 5 and 1 places per item, modulo 26, so item 1 is "pfb" and item 2
    // is "ekc". The 1024 items share 26 different texts, which gives the sort many ties.
    char16_t text[8] = {static_cast<char16_t>(u'a' + (i * 7919) % 26), static_cast<char16_t>(u'a' + (i * 31) % 26),
                        static_cast<char16_t>(u'a' + i % 26), 0};
    Add(i, text);
  }
  g_comparisons = 0;
  SendMessageW(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(CompareByText));
  // 1024 is 2 to the power 10, so the limit is 10240 calls.
  EXPECT_LE(g_comparisons, 1024 * 10) << "a merge sort needs at most n log2 n comparisons";
  for (int i = 1; i < 1024; ++i) ASSERT_LE(Text(i - 1), Text(i));
}

TEST_F(ListViewItemsTest, ColumnsAutosizeToTheRestOfTheWidthAndAnswerViewRect) {
  RECT client{};
  GetClientRect(list, &client);
  // Starts 1 pixel wide, so the width read later can only come from the autosize request.
  LVCOLUMNW second = TextColumn(u"Fax", 1);
  SendMessageW(list, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&second));
  SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0));
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0), client.right - 100) << "the last column fills the list";
  LRESULT view = SendMessageW(list, LVM_APPROXIMATEVIEWRECT, 1, static_cast<LPARAM>(0xFFFFFFFF));
  // The low word is the width: 100 for the first column plus the rest of the client area for the
  // second.
  EXPECT_EQ(LOWORD(view), client.right);
  LVCOLUMNW probe{};
  probe.mask = LVCF_TEXT;
  WCHAR buffer[256] = {};
  probe.pszText = buffer;
  probe.cchTextMax = 256;
  EXPECT_TRUE(SendMessageW(list, LVM_GETCOLUMNW, 1, reinterpret_cast<LPARAM>(&probe)));
  // Index 2 is past the two columns, so the request fails.
  EXPECT_FALSE(SendMessageW(list, LVM_GETCOLUMNW, 2, reinterpret_cast<LPARAM>(&probe)));
}

}  // namespace
}  // namespace uitest
