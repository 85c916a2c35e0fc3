// Windows as objects: handles, destruction order, procedures, subclassing,
// properties and the window longs.
#include <set>

#include "tests/platform/ui/support/UiTestSupport.h"

namespace uitest {
namespace {

class WindowLifetimeTest : public UiTest {};

TEST_F(WindowLifetimeTest, HandlesAreNeverReusedAndStaleHandlesAreRefused) {
  // Each window is destroyed before the next is made, which is when a reused handle value would
  // show up. insert reports false for a value already in the set.
  std::set<HWND> seen;
  for (int i = 0; i < 20; ++i) {
    HWND window = MakeTestWindow();
    ASSERT_TRUE(seen.insert(window).second) << "handle handed out twice";
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_FALSE(IsWindow(window));
  }
  HWND stale = *seen.begin();
  // Clears the error first, since 0 is also a valid text length and only the error code tells the
  // refusal apart.
  SetLastError(0);
  EXPECT_EQ(SendMessageW(stale, WM_GETTEXTLENGTH, 0, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(PostMessageW(stale, WM_USER, 0, 0));
  EXPECT_FALSE(SetWindowTextW(stale, u"x"));
  EXPECT_EQ(GetWindowLongPtrW(stale, GWLP_USERDATA), 0);
  EXPECT_FALSE(DestroyWindow(stale));
}

TEST_F(WindowLifetimeTest, DestructionSendsDestroyParentFirstAndNcDestroyChildrenFirst) {
  std::vector<std::pair<HWND, UINT>> order;
  // Both windows get a copy of this handler, and the copies write to the same list by reference,
  // so the order between parent and child is visible. Returning kDefault leaves the default
  // handling in place.
  auto record = [&order](HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_DESTROY || message == WM_NCDESTROY) order.emplace_back(window, message);
    return kDefault;
  };
  HWND parent = MakeTestWindow(record);
  HWND child = MakeTestWindow(record, parent, WS_CHILD | WS_VISIBLE, 5);
  ASSERT_TRUE(DestroyWindow(parent));
  std::vector<std::pair<HWND, UINT>> expected{
      {parent, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(IsWindow(child));
}

TEST_F(WindowLifetimeTest, WindowDestroyedInsideItsOwnProcedureIsSafe) {
  bool stillRunning = false;
  // DestroyWindow enters this handler again with WM_DESTROY and WM_NCDESTROY before it returns.
  // Those take the kDefault path, while the outer call still uses its captured variables.
  HWND window = MakeTestWindow([&](HWND self, UINT message, WPARAM, LPARAM) -> LRESULT {
    if (message == WM_COMMAND) {
      DestroyWindow(self);
      // The procedure goes on after its window is gone, as real code does.
      stillRunning = !IsWindow(self) && GetWindowLongPtrW(self, GWLP_USERDATA) == 0;
      return 0;
    }
    return kDefault;
  });
  PostMessageW(window, WM_COMMAND, 1, 0);
  PostMessageW(window, WM_COMMAND, 2, 0);  // arrives after the window is gone: dropped
  platform::ui::test::PumpUntilIdle();
  EXPECT_TRUE(stillRunning);
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowLifetimeTest, SubclassChainRunsNewestFirstAndCanBeUndone) {
  // A WNDPROC is a plain function pointer, so the lambdas below cannot capture and share their
  // state through statics. Statics outlive the test, hence the clear before use.
  static std::vector<int> calls;
  static WNDPROC original = nullptr;
  static WNDPROC middle = nullptr;
  calls.clear();
  HWND window = MakeTestWindow([](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
    if (message == WM_USER) calls.push_back(0);
    return kDefault;
  });
  WNDPROC first = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER) calls.push_back(1);
    return CallWindowProcW(original, w, m, wp, lp);
  };
  WNDPROC second = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER) calls.push_back(2);
    return CallWindowProcW(middle, w, m, wp, lp);
  };
  // The call returns the procedure it replaces, which first must pass messages on to. original is
  // null until the assignment is done, so no message may be sent to the window in between.
  original = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(first)));
  middle = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(second)));
  SendMessageW(window, WM_USER, 0, 0);
  // second records 2 and calls middle, which is first; that records 1 and calls original, the test
  // window's procedure, whose handler records 0.
  EXPECT_EQ(calls, (std::vector<int>{2, 1, 0}));
  // Undone in reverse order: putting middle back drops second, then putting original back drops
  // first.
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(middle));
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
  calls.clear();
  SendMessageW(window, WM_USER, 0, 0);
  EXPECT_EQ(calls, (std::vector<int>{0}));
}

TEST_F(WindowLifetimeTest, PropertiesAndUserDataHoldWholePointers) {
  HWND window = MakeTestWindow();
  // Has bits set in both 32-bit halves, so a value cut to 32 bits on the way would not compare
  // equal.
  auto big = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x123456789ABCDEF0ull));
  EXPECT_TRUE(SetPropW(window, u"QlvWndSubclassProp", big));
  EXPECT_EQ(GetPropW(window, u"qlvwndsubclassprop"), big) << "property names ignore case";
  EXPECT_EQ(GetPropW(window, u"Other"), nullptr);
  // Removing hands the stored value back, so a caller can still free what it points to.
  EXPECT_EQ(RemovePropW(window, u"QlvWndSubclassProp"), big);
  EXPECT_EQ(GetPropW(window, u"QlvWndSubclassProp"), nullptr);
  SetWindowLongPtrW(window, GWLP_USERDATA, static_cast<LONG_PTR>(0x7FFFFFFFFFFFll));
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 0x7FFFFFFFFFFFll);
}

TEST_F(WindowLifetimeTest, CreationFailsForUnknownClassesAndRefusedCreation) {
  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
  // -1 is not kDefault, so the test procedure returns it as the answer to WM_CREATE, and
  // CreateWindowExW then gives up the window and returns null.
  HWND refused = MakeTestWindow([](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
    return message == WM_CREATE ? -1 : kDefault;
  });
  EXPECT_EQ(refused, nullptr);
}

TEST_F(WindowLifetimeTest, TextRectanglesAndTreeQueries) {
  HWND parent = MakeTestWindow(nullptr, nullptr, WS_POPUP | WS_BORDER);
  HWND child = MakeTestWindow(nullptr, parent, WS_CHILD, 42);
  EXPECT_TRUE(SetWindowTextW(parent, u"Titel \u017C"));
  // Room for three characters and the terminating null.
  WCHAR buffer[4] = {};
  EXPECT_EQ(GetWindowTextW(parent, buffer, 4), 3) << "cut to the buffer";
  EXPECT_EQ(std::u16string(buffer), u"Tit");
  // Counts the whole title, not the part that was copied: "Titel " is six units and the last
  // letter one UTF-16 unit.
  EXPECT_EQ(GetWindowTextLengthW(parent), 7);
  RECT client{};
  GetClientRect(parent, &client);
  // MakeTestWindow makes the window 400 wide, so 400 - 1 - 1 = 398.
  EXPECT_EQ(client.right, 398) << "one-pixel border on each side";
  EXPECT_EQ(GetParent(child), parent);
  EXPECT_TRUE(IsChild(parent, child));
  EXPECT_EQ(GetDlgItem(parent, 42), child);
  EXPECT_EQ(GetAncestor(child, GA_ROOT), parent);
  POINT point{0, 0};
  ClientToScreen(child, &point);
  // The parent's left edge, its border, then the child's own offset inside the parent's client
  // area: 21. The child has no border to add.
  EXPECT_EQ(point.x, 10 + 1 + 10);
}

}  // namespace
}  // namespace uitest
