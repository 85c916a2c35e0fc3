// The fading notice in a running tracker on the stepped clock: its fade,
// hover and leave, dragging and "Pos", placement, texts, clicks on its link
// line, picture and buttons, the options menu, and what notices leave
// behind. The mouse moves, presses and releases at screen points.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "jobtracker/notice/NoticeResources.h"
#include "jobtracker/notice/PopupDlg.h"
#include "jobtracker/startup/Master.h"
#include "jobtracker/startup/TrackerMessages.h"
#include "jobtracker/tracker/TrackerDlg.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Brannel/User.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/LayeredWindows.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Regions.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Sound.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/testing/ModalScript.h"
#include "platform/ui/testing/UiDriver.h"
#include "tests/jobtracker/RunningInstance.h"
#include "tests/platform/ui/support/UiTestSupport.h"

namespace {

namespace ui = platform::ui;
namespace driver = platform::ui::test;
using jobtracker::PopupDlg;

constexpr int kDoneHeight = 97;  // the kind-1 background is 400 x 97

// Start has to come before the helpers that go through Tracker, because they reach the dialog
// through m_master, which the running instance provides. The usual path is Start, then Launch to
// show a notice, then Step for time or the driver's mouse calls for input, and last the state read
// back from the window, the notice object or the stored user data.
class PopupDlgTest : public jobtrackertest::RunningInstanceTest {
 protected:
  PopupDlgTest() {
    ui::ResetScreenSettings();
    // Taking the sounds empties the record, so a later count covers just what this test's notices
    // played.
    ui::TakePlayedSounds();
  }
  ~PopupDlgTest() override {
    // The mouse position and the screen settings live outside the fixture and would carry over
    // into the next test. This body runs before the base class destructor.
    driver::MoveMouseAway();
    ui::ResetScreenSettings();
  }

  void Start() {
    m_device.SetState("\"connection\": 8202");
    StartInstance();
    Tracker().m_bNotificationsEnabled = true;
  }

  TrackerDlg& Tracker() const { return *m_master->m_pTrackerDlg; }
  // The notice object outlives its window: after a close, Notice() can still be asked for its
  // state while NoticeWindow() gives null. A test that must check the old window afterwards keeps
  // its handle from before.
  PopupDlg& Notice() const { return static_cast<PopupDlg&>(*Tracker().m_pNotice); }
  HWND NoticeWindow() const { return Notice().Window(); }

  // The sixth text becomes the link line of kinds 2 and 3; kind 4 takes that line from the string
  // table and kind 1 has none. The ASSERT at the end leaves just this helper when it fails, so the
  // calling test runs on.
  void Launch(int kind, const char16_t* sixth = u"", const char16_t* message = u"Job ended") {
    Tracker().LaunchFadeWindowMsg(CQString(message), CQString(u"Report.pdf"), g_strInstanceLabel,
                                  CQString(u"Fifth"), CQString(sixth), kind);
    driver::PumpUntilIdle();
    ASSERT_NE(NoticeWindow(), nullptr);
  }

  // Moves the clock on and runs what became due, one fade tick at a time.
  void Step(ULONGLONG milliseconds) {
    // The queue is pumped after each advance, so a tick that falls due is handled before the clock
    // moves further. The last advance is cut to what is left: with a period of 62, Step(100)
    // advances 62 and then 38, and the total stays exact.
    for (ULONGLONG done = 0; done < milliseconds; done += PopupDlg::kFadePeriod) {
      m_clock.Advance(std::chrono::milliseconds(std::min<ULONGLONG>(PopupDlg::kFadePeriod, milliseconds - done)));
      driver::PumpUntilIdle();
    }
  }

  RECT NoticeRect() const {
    RECT rect{};
    GetWindowRect(NoticeWindow(), &rect);
    return rect;
  }

  POINT CentreOf(int controlId) const {
    RECT rect{};
    GetWindowRect(GetDlgItem(NoticeWindow(), controlId), &rect);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  }

  // A point of the notice's face away from its controls.
  POINT PlainPoint() const {
    // For the 97-pixel kind-1 notice this is 60 across and 85 down. The tests use it to hover, to
    // grab for a drag and to let a button go outside its control.
    const RECT rect = NoticeRect();
    return POINT{rect.left + 60, rect.bottom - 12};
  }

  bool Layered() const { return (GetWindowLongW(NoticeWindow(), GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }

  // An alpha of 0 also stands for a failed call, so a test checks Layered() as well where it has
  // to tell "not layered" from "fully transparent".
  BYTE AppliedAlpha() const {
    BYTE alpha = 0;
    return GetLayeredWindowAttributes(NoticeWindow(), nullptr, &alpha, nullptr) ? alpha : 0;
  }

  // The value packs x into the low word and y into the high word; -1 comes back when nothing is
  // stored.
  LONG StoredPosition() const { return User().GetUserDataLongFromRegistry(u"JobTracker", u"Pos", -1, false); }
  // Each coordinate is cut to 16 bits, so a negative one loses its sign: -20 is stored as 65516.
  void StorePosition(int x, int y) const {
    User().StoreUserDataLongInRegistry(u"JobTracker", u"Pos", false,
                                       static_cast<LONG>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y))));
  }

  void ClickAt(POINT point) {
    driver::PressMouseAt(point);
    driver::ReleaseMouseAt(point);
  }
};

TEST_F(PopupDlgTest, AnUntouchedNoticeStaysOpaqueFadesOutClosesItselfAndStoresItsPosition) {
  Start();
  Launch(1);
  // Kept because NoticeWindow() turns null once the notice closes, and the end of the test asks
  // about this very window.
  HWND window = NoticeWindow();
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_FALSE(Layered());
  const RECT placed = NoticeRect();
  EXPECT_EQ(placed.right - placed.left, 400);
  EXPECT_EQ(placed.bottom - placed.top, kDoneHeight);

  // The expected times are multiples of 62 ms. 3000 lies between the 48th (2976) and the 49th
  // (3038), where the window becomes layered at 255. Each further tick takes 4 off: 251 at 3100,
  // and after 62 more ticks 251 - 248 = 3 at 6944. Another 4 would go below zero, and at 7006 the
  // notice closes instead.
  Step(3000);
  EXPECT_FALSE(Layered()) << "opaque for 3000 ms";
  Step(38);
  ASSERT_TRUE(Layered()) << "3038 ms";
  EXPECT_EQ(AppliedAlpha(), 255);
  Step(62);
  EXPECT_EQ(AppliedAlpha(), 251) << "3100 ms";
  Step(6944 - 3100);
  EXPECT_EQ(AppliedAlpha(), 3) << "6944 ms";
  EXPECT_TRUE(IsWindow(window));
  Step(62);
  EXPECT_FALSE(IsWindow(window)) << "7006 ms";
  EXPECT_EQ(NoticeWindow(), nullptr);
  EXPECT_FALSE(Notice().IsActive());
  // Closing by fading stores the place too, even though the notice was never dragged.
  EXPECT_EQ(StoredPosition(), MAKELONG(placed.left, placed.top));
}

TEST_F(PopupDlgTest, TheMouseHoldsAFadingNoticeAndLeavingRestartsTheWholeWait) {
  Start();
  Launch(1);
  Step(3100);
  ASSERT_EQ(AppliedAlpha(), 251);

  driver::MoveMouseTo(PlainPoint());
  EXPECT_FALSE(Layered());
  EXPECT_TRUE(Notice().Hovering());
  EXPECT_FALSE(Notice().FadeTimerRuns());
  // Longer than the 7006 ms an untouched notice lives, so a timer still running would have closed
  // it.
  Step(10000);
  EXPECT_TRUE(IsWindow(NoticeWindow())) << "held while the mouse is over it";

  const RECT rect = NoticeRect();
  driver::MoveMouseTo(POINT{rect.right + 50, rect.top - 50});
  EXPECT_FALSE(Notice().Hovering());
  EXPECT_TRUE(Notice().FadeTimerRuns());
  // Counted from the leave, not from the launch: had the fade gone on from where it stopped, the
  // window would be layered again well before this.
  Step(3000);
  EXPECT_FALSE(Layered()) << "another 3000 ms opaque";
  Step(62);
  EXPECT_TRUE(Layered());
}

// The notice's rectangle is larger than its rounded shape, so the mouse can be off the window and
// still inside the rectangle. Three pixels in counts as still hovering and keeps the timer
// stopped; one pixel in counts as gone and starts it again.
TEST_F(PopupDlgTest, ALeaveIntoTheCutCornerHoldsTheNoticeUnlessWithinTwoPixelsOfTheEdge) {
  Start();
  const struct {
    int inset;  // from the top left corner, outside the rounded shape
    bool held;
  } cases[] = {{3, true}, {1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inset);
    Launch(1);
    driver::MoveMouseTo(PlainPoint());
    ASSERT_TRUE(Notice().Hovering());
    const RECT rect = NoticeRect();
    const POINT corner{rect.left + c.inset, rect.top + c.inset};
    // If the point belonged to the window, the move would be an ordinary hover and the case would
    // show nothing about leaving.
    ASSERT_NE(WindowFromPoint(corner), NoticeWindow()) << "outside the shape";
    driver::MoveMouseTo(corner);
    EXPECT_EQ(Notice().Hovering(), c.held);
    EXPECT_EQ(Notice().FadeTimerRuns(), !c.held);
    driver::MoveMouseAway();
  }
}

TEST_F(PopupDlgTest, ADraggedNoticeStoresItsPlaceAndTheNextOneOpensThere) {
  Start();
  Launch(1);
  const RECT rect = NoticeRect();
  const POINT grab = PlainPoint();
  driver::PressMouseAt(grab);
  // The detour shows that the final place depends on the last mouse position and not on the way
  // there. Moving the grab point by (100 - left, 200 - top) in total puts the top left corner at
  // (100, 200).
  driver::MoveMouseTo(POINT{grab.x - 300, grab.y - 300});
  driver::MoveMouseTo(POINT{grab.x + 100 - rect.left, grab.y + 200 - rect.top});
  driver::ReleaseMouseAt(POINT{grab.x + 100 - rect.left, grab.y + 200 - rect.top});
  EXPECT_EQ(NoticeRect().left, 100);
  EXPECT_EQ(NoticeRect().top, 200);

  ClickAt(CentreOf(jobtracker::kNoticeControlClose));
  EXPECT_EQ(NoticeWindow(), nullptr);
  EXPECT_EQ(StoredPosition(), MAKELONG(100, 200));
  Launch(1);
  EXPECT_EQ(NoticeRect().left, 100);
  EXPECT_EQ(NoticeRect().top, 200);
}

TEST_F(PopupDlgTest, TheStoredPositionPlacesTheNoticeOrCentresItOnTheAxisThatIsOffTheScreen) {
  Start();
  // On a 1920 x 1080 screen this gives 760, and 540 - 48 = 492 for y, since 97 / 2 rounds down to
  // 48.
  const int centreX = 1920 / 2 - 400 / 2;
  const int centreY = 1080 / 2 - kDoneHeight / 2;
  const struct {
    const char* name;
    bool stored;
    int x, y;
    bool workArea;
    POINT expected;
  } cases[] = {
      {"stored", true, 100, 200, true, {100, 200}},
      {"negative y (read back as a large number)", true, 100, -20, true, {100, centreY}},
      {"x beyond the screen", true, 3000, 200, true, {centreX, 200}},
      {"none: bottom right of the work area", false, 0, 0, true, {1600 - 400, 900 - kDoneHeight}},
      {"none and no work area: centred", false, 0, 0, false, {centreX, centreY}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed first so that the position of the case before cannot decide this one. With nothing
    // stored and a 1600 x 900 work area the corner is 1600 - 400 = 1200 and 900 - 97 = 803.
    User().DeleteUserDataInRegistry(u"JobTracker", u"Pos");
    if (c.stored) StorePosition(c.x, c.y);
    ui::SetWorkArea(c.workArea ? std::optional<RECT>(RECT{0, 0, 1600, 900}) : std::nullopt);
    Launch(1);
    EXPECT_EQ(NoticeRect().left, c.expected.x);
    EXPECT_EQ(NoticeRect().top, c.expected.y);
    Notice().CloseShowing();
  }
}

TEST_F(PopupDlgTest, EachKindShowsTheLinesItsTemplateHolds) {
  Start();
  const CQString otherJobLink = TextResourceLoader::LoadStringW(1301);
  // A blank string would let the kind-4 comparison pass on an empty link line.
  ASSERT_FALSE(otherJobLink.IsBlank());
  const struct {
    int kind;
    const char16_t* sixth;
    int height;
    const char16_t* fifthShown;  // null: no such line
    CQString linkShown;
    bool hasLink;
  } cases[] = {
      {1, u"", 97, nullptr, CQString(), false},
      {2, u"Details", 115, u"Fifth", CQString(u"Details"), true},
      {3, u"See the list", 103, nullptr, CQString(u"See the list"), true},
      {4, u"", 126, u"Fifth", otherJobLink, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Launch(c.kind, c.sixth);
    EXPECT_EQ(NoticeRect().bottom - NoticeRect().top, c.height);
    // A control that does not exist also reads as an empty text, so whether the fifth and link
    // lines exist is checked separately through their handles.
    auto text = [&](int id) {
      WCHAR buffer[256] = {};
      GetDlgItemTextW(NoticeWindow(), id, buffer, 256);
      return std::u16string(buffer);
    };
    EXPECT_EQ(text(jobtracker::kNoticeControlMessage), u"Job ended");
    EXPECT_EQ(text(jobtracker::kNoticeControlJobName), u"Report.pdf");
    HWND fifth = GetDlgItem(NoticeWindow(), jobtracker::kNoticeControlFifthText);
    EXPECT_EQ(fifth != nullptr, c.fifthShown != nullptr);
    if (c.fifthShown != nullptr) {
      EXPECT_EQ(text(jobtracker::kNoticeControlFifthText), c.fifthShown);
    }
    HWND link = GetDlgItem(NoticeWindow(), jobtracker::kNoticeControlLink);
    EXPECT_EQ(link != nullptr, c.hasLink);
    if (c.hasLink) {
      EXPECT_EQ(text(jobtracker::kNoticeControlLink), std::u16string(c.linkShown.View()));
    }
    Notice().CloseShowing();
  }
}

TEST_F(PopupDlgTest, ClicksOnTheLinkLineAndPictureOpenTheTrackerInTheKindsModeAndCloseTheNotice) {
  Start();
  HWND realMain = g_hMainWnd;
  HWND recorder = uitest::MakeTestWindow();
  const struct {
    int kind;
    int control;
    WPARAM mode;
  } cases[] = {
      {2, jobtracker::kNoticeControlLink, 5},         {2, jobtracker::kNoticeControlPrinterPicture, 1},
      {3, jobtracker::kNoticeControlLink, 0},         {3, jobtracker::kNoticeControlPrinterPicture, 0},
      {4, jobtracker::kNoticeControlLink, 0},         {1, jobtracker::kNoticeControlPrinterPicture, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " control " << c.control);
    Launch(c.kind, u"Open the list");
    uitest::ForgetReceived(recorder);
    // The recorder stands in for the main window just during the click, so launch messages land
    // there instead of opening the tracker. The handle is put back before the checks.
    g_hMainWnd = recorder;
    ClickAt(CentreOf(c.control));
    g_hMainWnd = realMain;
    std::vector<WPARAM> modes;
    for (const auto& received : uitest::ReceivedBy(recorder)) {
      if (received.message == jobtracker::WM_TRACKER_LAUNCH) modes.push_back(received.wParam);
    }
    // Comparing the whole list also catches a second launch message from the same click.
    EXPECT_EQ(modes, std::vector<WPARAM>{c.mode});
    EXPECT_EQ(NoticeWindow(), nullptr);
  }
  DestroyWindow(recorder);
}

TEST_F(PopupDlgTest, PressingTheCloseButtonAndReleasingOffItLeavesTheNoticeOpen) {
  Start();
  Launch(1);
  driver::PressMouseAt(CentreOf(jobtracker::kNoticeControlClose));
  driver::ReleaseMouseAt(PlainPoint());
  EXPECT_NE(NoticeWindow(), nullptr);
  ClickAt(CentreOf(jobtracker::kNoticeControlClose));
  EXPECT_EQ(NoticeWindow(), nullptr);
}

TEST_F(PopupDlgTest, TheOptionsMenuTurnsTheSoundOffWhenItWasAbsentAndTheNextNoticeIsSilent) {
  Start();
  User().DeleteUserDataInRegistry(u"JobTracker", u"PlaySound");
  Launch(1);
  auto sounds = ui::TakePlayedSounds();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].name, u"SystemExclamation");

  driver::ModalScript script([](const std::string& failure) { ADD_FAILURE() << failure; });
  UINT checkedSound = 0;
  // The answer is set up before the click because the menu is modal: the click does not return
  // until a command has been chosen.
  script.ExpectPopupMenu([&](HMENU menu) {
    checkedSound = GetMenuState(menu, PopupDlg::kCommandPlaySound, MF_BYCOMMAND) & MF_CHECKED;
    return PopupDlg::kCommandPlaySound;
  });
  ClickAt(CentreOf(jobtracker::kNoticeControlOptions));
  EXPECT_TRUE(script.AllMet());
  EXPECT_NE(checkedSound, 0u) << "an absent value reads as on";
  // The default passed here is true, so false can come just from a value the menu command stored.
  EXPECT_FALSE(User().GetUserDataBooleanFromRegistry(u"JobTracker", u"PlaySound", true, false));
  EXPECT_NE(NoticeWindow(), nullptr) << "the notice keeps showing";

  Launch(1);
  EXPECT_TRUE(ui::TakePlayedSounds().empty());
}

TEST_F(PopupDlgTest, TheOptionsMenuShowsThePreferencesAndEachCommandTurnsItsOwnOneOver) {
  Start();
  HWND realMain = g_hMainWnd;
  HWND recorder = uitest::MakeTestWindow();
  const struct {
    UINT command;
    const char16_t* turned;  // null: none
    bool launches;
  } cases[] = {
      {PopupDlg::kCommandNotifyCompleted, u"NotifyOnCompletedJobs", false},
      {PopupDlg::kCommandNotifyOthers, u"NotifyOnOtherJobs", false},
      {PopupDlg::kCommandOpenTracker, nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // All three start as true, so the one preference a command turns over reads false afterwards
    // and a change to either of the others shows up.
    for (const char16_t* name : {u"NotifyOnCompletedJobs", u"NotifyOnOtherJobs", u"PlaySound"}) {
      User().StoreUserDataBooleanInRegistry(u"JobTracker", name, false, true);
    }
    Launch(1);
    driver::ModalScript script([](const std::string& failure) { ADD_FAILURE() << failure; });
    script.ExpectPopupMenu([&](HMENU menu) {
      EXPECT_EQ(GetMenuItemCount(menu), 6);
      // A 0 marks a separator. Items are fetched by position, since separators have no command id
      // to look them up by.
      const UINT expected[] = {PopupDlg::kCommandNotifyCompleted, PopupDlg::kCommandNotifyOthers, 0,
                               PopupDlg::kCommandPlaySound, 0, PopupDlg::kCommandOpenTracker};
      for (int position = 0; position < 6; ++position) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE;
        GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info);
        EXPECT_EQ(expected[position] == 0, (info.fType & MFT_SEPARATOR) != 0) << position;
        if (expected[position] != 0) {
          EXPECT_EQ(info.wID, expected[position]) << position;
        }
      }
      return c.command;
    });
    uitest::ForgetReceived(recorder);
    g_hMainWnd = recorder;
    ClickAt(CentreOf(jobtracker::kNoticeControlOptions));
    g_hMainWnd = realMain;
    EXPECT_TRUE(script.AllMet());
    for (const char16_t* name : {u"NotifyOnCompletedJobs", u"NotifyOnOtherJobs", u"PlaySound"}) {
      const bool turned = c.turned != nullptr && std::u16string(name) == c.turned;
      EXPECT_EQ(User().GetUserDataBooleanFromRegistry(u"JobTracker", name, true, false), !turned)
          << std::string(name, name + std::char_traits<char16_t>::length(name));
    }
    int launches = 0;
    for (const auto& received : uitest::ReceivedBy(recorder)) {
      if (received.message == jobtracker::WM_TRACKER_LAUNCH && received.wParam == 0) ++launches;
    }
    EXPECT_EQ(launches, c.launches ? 1 : 0);
  }
  DestroyWindow(recorder);
}

TEST_F(PopupDlgTest, TheWindowTakesTheShapeOfItsBackgroundAndShowsItsPictures) {
  Start();
  Launch(1);
  // The background, the kind's GIF status picture (a green disc) and the
  // close button's icon (a dark cross) as painted.
  driver::PaintNow(NoticeWindow());
  HDC source = CreateCompatibleDC(nullptr);
  HBITMAP background = LoadBitmapW(g_hInstance, MAKEINTRESOURCEW(576));
  ASSERT_NE(background, nullptr);
  HGDIOBJ previous = SelectObject(source, background);
  EXPECT_EQ(driver::ClientPixel(NoticeWindow(), 200, 85), GetPixel(source, 200, 85));
  // A bitmap cannot be deleted while it is selected into a device context, so the previous one
  // goes back in first.
  SelectObject(source, previous);
  DeleteObject(background);
  DeleteDC(source);
  EXPECT_EQ(driver::ClientPixel(GetDlgItem(NoticeWindow(), jobtracker::kNoticeControlStatusPicture), 3, 8),
            RGB(40, 150, 40));
  EXPECT_EQ(driver::ClientPixel(GetDlgItem(NoticeWindow(), jobtracker::kNoticeControlClose), 7, 7),
            RGB(64, 64, 64));

  // GetWindowRgn copies into a region that must already exist. The result stays the test's own to
  // delete.
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetWindowRgn(NoticeWindow(), shape), COMPLEXREGION);
  RECT box{};
  GetRgnBox(shape, &box);
  EXPECT_EQ(box.right - box.left, 400);
  EXPECT_EQ(box.bottom - box.top, kDoneHeight);
  EXPECT_FALSE(PtInRegion(shape, 0, 0)) << "the rounded corner is outside";
  EXPECT_TRUE(PtInRegion(shape, 200, 48));
  DeleteObject(shape);
}

TEST_F(PopupDlgTest, AThousandNoticesLeaveNoWindowOrGdiObjectBehind) {
  Start();
  // The first notice makes what lives for the process (the link brush,
  // the shared button icons).
  Launch(2, u"Link");
  Notice().CloseShowing();
  driver::PumpUntilIdle();
  const DWORD gdiBefore = GetGuiResources(nullptr, GR_GDIOBJECTS);
  const DWORD windowsBefore = GetGuiResources(nullptr, GR_USEROBJECTS);
  // Four kinds against every third notice hovered gives each kind with and without the mouse
  // within twelve rounds. Nothing closes a notice inside the loop, so each launch has to clear
  // away the one before it, sometimes with the mouse still over it.
  for (int i = 0; i < 1000; ++i) {
    Launch(1 + i % 4, u"Link");
    if (i % 3 == 0) driver::MoveMouseTo(PlainPoint());
  }
  Notice().CloseShowing();
  // The last round, i = 999, is a hovered one, so the mouse is taken away and the queue emptied
  // before the counts are compared.
  driver::MoveMouseAway();
  driver::PumpUntilIdle();
  EXPECT_EQ(GetGuiResources(nullptr, GR_GDIOBJECTS), gdiBefore);
  EXPECT_EQ(GetGuiResources(nullptr, GR_USEROBJECTS), windowsBefore);
}

}  // namespace
