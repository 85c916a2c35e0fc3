// Regions and window shapes, layered windows, the window under a screen
// point, and the test driver's mouse at screen points with capture.
#include <algorithm>
#include <optional>

#include "platform/ui/LayeredWindows.h"
#include "platform/ui/Regions.h"
#include "platform/ui/SystemMetrics.h"
#include "tests/platform/ui/support/UiTestSupport.h"

namespace {

using platform::ui::test::MoveMouseAway;
using platform::ui::test::MoveMouseTo;
using platform::ui::test::PressMouseAt;
using platform::ui::test::ReleaseMouseAt;

class WindowShapeAndMouseTest : public uitest::UiTest {
 protected:
  // Runs after a failed ASSERT too, so neither the mouse position nor a changed screen size
  // reaches the next test. It comes before the base destructor, which destroys leftover windows.
  ~WindowShapeAndMouseTest() override {
    MoveMouseAway();
    platform::ui::ResetScreenSettings();
  }
};

// A region from rectangles, the caller deletes it.
HRGN RegionOf(std::initializer_list<RECT> rects) {
  // A rectangle without area is an empty region, so adding to it with RGN_OR builds the plain
  // union. An empty list leaves it empty.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  for (const RECT& rect : rects) {
    HRGN part = CreateRectRgnIndirect(&rect);
    CombineRgn(region, region, part, RGN_OR);
    // The combined region holds its own pixels, so the part is no longer needed.
    DeleteObject(part);
  }
  return region;
}

TEST_F(WindowShapeAndMouseTest, CombiningRegionsGivesTheSetOfPixelsOfEachMode) {
  const RECT left{0, 0, 10, 10};
  const RECT right{5, 5, 15, 15};
  const struct {
    const char* name;
    int mode;
    // CombineRgn returns the kind of its result: SIMPLEREGION for a single rectangle,
    // COMPLEXREGION for more.
    int kind;
    // The two squares of 100 pixels share the 25 pixels from (5,5) to (10,10). So "diff" keeps 75,
    // as a 10 by 5 strip and a 5 by 5 square, and "xor" keeps 150.
    std::initializer_list<RECT> expected;
  } cases[] = {
      {"or", RGN_OR, COMPLEXREGION, {left, right}},
      {"and", RGN_AND, SIMPLEREGION, {RECT{5, 5, 10, 10}}},
      {"diff", RGN_DIFF, COMPLEXREGION, {RECT{0, 0, 10, 5}, RECT{0, 5, 5, 10}}},
      {"xor", RGN_XOR, COMPLEXREGION, {RECT{0, 0, 10, 5}, RECT{0, 5, 5, 10}, RECT{10, 5, 15, 15}, RECT{5, 10, 10, 15}}},
      {"copy", RGN_COPY, SIMPLEREGION, {left}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HRGN first = CreateRectRgnIndirect(&left);
    HRGN second = CreateRectRgnIndirect(&right);
    HRGN result = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(result, first, second, c.mode), c.kind);
    HRGN expected = RegionOf(c.expected);
    // EqualRgn compares the areas covered, so it does not matter into which rectangles the
    // expected area was split.
    EXPECT_TRUE(EqualRgn(result, expected));
    // Combining into one of the sources works as into a third region.
    EXPECT_EQ(CombineRgn(first, first, second, c.mode), c.kind);
    // first has been overwritten by now, which is why each case makes its regions anew.
    EXPECT_TRUE(EqualRgn(first, expected));
    for (HRGN region : {first, second, result, expected}) EXPECT_TRUE(DeleteObject(region));
  }
  HRGN region = CreateRectRgn(0, 0, 4, 4);
  // 99 is no combine mode, and the next line lacks a source region; both must be reported as
  // ERROR.
  EXPECT_EQ(CombineRgn(region, region, region, 99), ERROR);
  EXPECT_EQ(CombineRgn(region, nullptr, region, RGN_OR), ERROR);
  EXPECT_FALSE(PtInRegion(region, 4, 0)) << "right edges are outside";
  EXPECT_TRUE(PtInRegion(region, 3, 3));
  RECT box{};
  // Left and right are both 5, so the region has height but no width and counts as empty.
  EXPECT_EQ(GetRgnBox(CreateRectRgn(5, 5, 5, 9), &box), NULLREGION);
  DeleteObject(region);
}

TEST_F(WindowShapeAndMouseTest, AWindowOwnsItsShapeAndTakesTheMouseOnlyInsideIt) {
  HWND window = uitest::MakeTestWindow({}, nullptr, WS_POPUP | WS_VISIBLE);
  // Topmost, so that no other window lies over the points asked for below. The label covers the
  // window's rows 0 to 9 and the button its rows 30 to 39.
  SetWindowPos(window, HWND_TOPMOST, 100, 100, 40, 40, 0);
  HWND label = CreateWindowExW(0, WC_STATICW, u"label", WS_CHILD | WS_VISIBLE, 0, 0, 40, 10, window, nullptr,
                               nullptr, nullptr);
  HWND button = CreateWindowExW(0, WC_BUTTONW, u"", WS_CHILD | WS_VISIBLE, 0, 30, 40, 10, window, nullptr, nullptr,
                                nullptr);
  // Counted before the first shape is made, so the comparison at the end covers both shapes and
  // the copy.
  const DWORD objectsBefore = GetGuiResources(nullptr, GR_GDIOBJECTS);
  // Region coordinates start at the window's own corner: with the window at x = 100, screen points
  // left of 110 fall outside the shape.
  HRGN shape = RegionOf({RECT{10, 0, 40, 40}});  // the left 10 pixels cut off
  // From here on the window owns the region, and the test must not delete it.
  ASSERT_NE(SetWindowRgn(window, shape, TRUE), 0);
  // (105,120) is (5,20) inside the window, left of the shape.
  EXPECT_EQ(WindowFromPoint(POINT{105, 120}), nullptr) << "cut off";
  EXPECT_EQ(WindowFromPoint(POINT{120, 120}), window);
  EXPECT_EQ(WindowFromPoint(POINT{120, 105}), window) << "a static passes the mouse to its parent";
  EXPECT_EQ(WindowFromPoint(POINT{120, 135}), button);

  // GetWindowRgn copies into a region that already exists, so one has to be made first, and this
  // copy stays the test's to delete.
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(window, copy), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(copy, shape));
  DeleteObject(copy);
  // The new region goes straight to the window without a variable, since ownership moves with the
  // call.
  ASSERT_NE(SetWindowRgn(window, RegionOf({RECT{0, 0, 5, 5}}), FALSE), 0);
  // 0 means that the handle no longer names an object.
  EXPECT_EQ(GetObjectType(shape), 0u) << "the replaced shape is deleted";
  DestroyWindow(label);
  // Takes the button and the second shape with it.
  DestroyWindow(window);
  EXPECT_EQ(GetGuiResources(nullptr, GR_GDIOBJECTS), objectsBefore) << "the window deletes its shape";
}

TEST_F(WindowShapeAndMouseTest, LayeredAttributesAreKeptWhileTheWindowIsLayered) {
  HWND window = uitest::MakeTestWindow({}, nullptr, WS_POPUP | WS_VISIBLE);
  EXPECT_FALSE(SetLayeredWindowAttributes(window, 0, 100, LWA_ALPHA)) << "not layered";
  // Sets one bit and keeps the other extended styles.
  SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | static_cast<LONG>(WS_EX_LAYERED));
  BYTE alpha = 0;
  EXPECT_FALSE(GetLayeredWindowAttributes(window, nullptr, &alpha, nullptr)) << "none given yet";
  ASSERT_TRUE(SetLayeredWindowAttributes(window, 0, 100, LWA_ALPHA));
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(window, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 100);
  EXPECT_EQ(flags, LWA_ALPHA);
  // Clearing the style drops the stored alpha, and setting it again on the next line must not
  // bring the old 100 back.
  SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) & ~static_cast<LONG>(WS_EX_LAYERED));
  SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | static_cast<LONG>(WS_EX_LAYERED));
  EXPECT_FALSE(GetLayeredWindowAttributes(window, nullptr, &alpha, nullptr)) << "forgotten with the style";
  DestroyWindow(window);
}

TEST_F(WindowShapeAndMouseTest, TheScreenAndItsWorkAreaAreSettings) {
  RECT area{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
  EXPECT_EQ(area.right, GetSystemMetrics(SM_CXSCREEN));
  platform::ui::SetScreenSize(800, 600);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
  // No work area has been set on its own yet, so it takes the new screen size.
  EXPECT_EQ(area.right, 800) << "the work area follows the screen";
  platform::ui::SetWorkArea(RECT{0, 30, 700, 600});
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
  EXPECT_EQ(area.top, 30);
  platform::ui::SetWorkArea(std::nullopt);
  // nullopt means that there is no work area: the query fails and does not fall back to the whole
  // screen.
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
  platform::ui::ResetScreenSettings();
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
}

TEST_F(WindowShapeAndMouseTest, TheMouseAtScreenPointsGoesToTheCaptureAndLeavesWhatItLeft) {
  HWND under = uitest::MakeTestWindow({}, nullptr, WS_POPUP | WS_VISIBLE);
  SetWindowPos(under, nullptr, 0, 0, 300, 300, SWP_NOZORDER);
  HWND window = uitest::MakeTestWindow(
      [](HWND self, UINT message, WPARAM, LPARAM) -> LRESULT {
        // Capturing on the press keeps mouse messages coming to this window while the pointer is
        // elsewhere, until the release gives the capture up.
        if (message == WM_LBUTTONDOWN) SetCapture(self);
        if (message == WM_LBUTTONUP) ReleaseCapture();
        if (message == WM_MOUSEMOVE) {
          // Leave tracking ends once WM_MOUSELEAVE has been sent, so it is asked for again on each
          // move.
          TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, self, HOVER_DEFAULT};
          TrackMouseEvent(&track);
        }
        return uitest::kDefault;
      },
      nullptr, WS_POPUP | WS_VISIBLE);
  SetWindowPos(window, HWND_TOPMOST, 100, 100, 50, 50, 0);

  PressMouseAt(POINT{110, 120});
  // Drops the messages from creation and the press, so that exactly one move remains to be
  // counted.
  uitest::ForgetReceived(window);
  MoveMouseTo(POINT{250, 260});
  ASSERT_EQ(uitest::ReceivedBy(window).size(), 1u) << "captured";
  // The point lies over the other window, but goes to the captured one in its own client
  // coordinates: 250 - 100 = 150 and 260 - 100 = 160. MK_LBUTTON shows that the button is still
  // held.
  EXPECT_EQ(uitest::ReceivedBy(window)[0], (uitest::Received{WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, 160)}));
  ReleaseMouseAt(POINT{250, 260});
  const std::vector<UINT> released = uitest::MessagesReceivedBy(window);
  // Only looked for in the list, as the release may bring other messages with it.
  EXPECT_NE(std::find(released.begin(), released.end(), static_cast<UINT>(WM_LBUTTONUP)), released.end());
  EXPECT_EQ(GetCapture(), nullptr);

  uitest::ForgetReceived(window);
  uitest::ForgetReceived(under);
  MoveMouseTo(POINT{120, 120});
  // Leaves the window for the one below. With the capture gone, the first gets WM_MOUSELEAVE and
  // the other gets the move, at unchanged coordinates because it sits at (0,0).
  MoveMouseTo(POINT{20, 20});
  EXPECT_EQ(uitest::MessagesReceivedBy(window), (std::vector<UINT>{WM_MOUSEMOVE, WM_MOUSELEAVE}));
  EXPECT_EQ(uitest::ReceivedBy(under).back(), (uitest::Received{WM_MOUSEMOVE, 0, MAKELPARAM(20, 20)}));
  POINT cursor{};
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, 20);
  DestroyWindow(window);
  DestroyWindow(under);
}

}  // namespace
