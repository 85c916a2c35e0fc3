// The rules of the tracker window that need no window: saved positions,
// hide or quit on closing, the tab pages per device, the links it opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jobtracker/tracker/HelpLinks.h"
#include "jobtracker/tracker/IdleCheck.h"
#include "jobtracker/tracker/SavedPosition.h"
#include "jobtracker/tracker/TrackerPages.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Mivrel/NetworkInterfaces.h"
#include "platform/TextConversion.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ShellExecute.h"
#include "platform/ui/testing/ModalScript.h"
#include "tests/support/OpenedTargets.h"
#include "tests/support/ScopedEnvironment.h"

namespace jobtracker {
namespace {

// Checks the tracker's window decisions as plain functions, mostly table by table: which saved
// corners become a rectangle, when closing hides the window, which pages a device gets, which
// links are opened and when an idle program ends. Each test passes literal inputs and compares
// what comes back, so no window has to exist. The tests that open links also look at what reached
// the opener, recorded in OpenedTargets. The one for web help further depends on a text resource,
// an environment variable and a scripted message box.
std::string Narrow(std::u16string_view text) { return platform::Utf16ToUtf8(text); }

using testsupport::OpenedTargets;

TEST(SavedPositionTest, CornerOfClosedWindowIsPacked) {
  // The left edge goes into the high 16 bits and the top edge into the low 16: 100 * 65536 + 50 =
  // 6553650.
  EXPECT_EQ(PackCorner(100, 50), 6553650);
  EXPECT_EQ(PackCorner(0, 0), 0);
  const std::optional<RECT> restored = ReadSavedPosition(PackCorner(100, 50), PackCorner(700, 450), 1024, 768);
  ASSERT_TRUE(restored.has_value());
  EXPECT_EQ(restored->left, 100);
  EXPECT_EQ(restored->top, 50);
  EXPECT_EQ(restored->right, 700);
  EXPECT_EQ(restored->bottom, 450);
}

// Each row breaks one condition for accepting the saved corners on a 1024 by 768 screen. The value
// -1 means that nothing was saved. The limits are exclusive: a right edge of 1024 or a bottom of
// 768 is already refused. A left of -5 keeps only its low 16 bits, 65531, and so lies far to the
// right of 700. A rectangle without width, 700 to 700, is refused as well.
TEST(SavedPositionTest, PositionsOffScreenInvertedOrAbsentAreIgnored) {
  const struct {
    const char* name;
    LONG topLeft;
    LONG bottomRight;
  } cases[] = {
      {"absent top left", -1, PackCorner(700, 450)},
      {"absent bottom right", PackCorner(100, 50), -1},
      {"right beyond screen", PackCorner(100, 50), PackCorner(1024, 450)},
      {"bottom beyond screen", PackCorner(100, 50), PackCorner(700, 768)},
      {"left beyond screen", PackCorner(2000, 50), PackCorner(2100, 450)},
      {"negative left reads as large", PackCorner(-5, 50), PackCorner(700, 450)},
      {"right not beyond left", PackCorner(700, 50), PackCorner(700, 450)},
      {"right left of left", PackCorner(700, 50), PackCorner(100, 450)},
      {"bottom above top", PackCorner(100, 450), PackCorner(700, 50)},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(ReadSavedPosition(c.topLeft, c.bottomRight, 1024, 768).has_value()) << c.name;
  }
}

// The rows cover all eight combinations and amount to notice || (jobs && !launched). A notice
// hides the window in every case, while tracked jobs alone hide it only if the program was not
// launched: jobs without launch hides, jobs with launch quits.
TEST(CloseRuleTest, HideOrQuitForJobsNoticeAndLaunch) {
  // {jobs, notice, launched} -> hides
  const struct {
    bool jobs, notice, launched, hides;
  } cases[] = {
      {false, false, false, false}, {true, false, false, true}, {false, true, false, true},
      {true, true, false, true},    {false, false, true, false}, {true, false, true, false},
      {false, true, true, true},    {true, true, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HidesOnClose(c.jobs, c.notice, c.launched), c.hides)
        << "jobs " << c.jobs << ", notice " << c.notice << ", launched " << c.launched;
  }
}

// Page 1 is there for every device; the rows decide whether 3 and 4 join it. A device that does
// not track jobs gets page 1 alone, and certain products are cut down whatever their version. The
// version limit applies to family 8430 only and includes its bound: 3.6 gives page 1, 3.7 gives
// all three, and 8431 at 3.6 is not limited.
TEST(TrackerPagesTest, PagesPerDevice) {
  const std::vector<int> all = {1, 3, 4};
  const std::vector<int> status = {1};
  const std::vector<int> active = {1, 3};
  const struct {
    const char* name;
    bool tracks;
    int family;
    double version;
    std::u16string product;
    std::vector<int> pages;
  } cases[] = {
      {"tracking device", true, 11000, 4.0, u"M200", all},
      {"no job tracking", false, 11000, 4.0, u"M200", status},
      {"M117", true, 11000, 4.0, u"M117", status},
      {"M125", true, 11000, 4.0, u"M125", status},
      {"M129", true, 11000, 4.0, u"M129", active},
      {"M130", true, 11000, 4.0, u"M130", status},
      {"M131", true, 11000, 4.0, u"M131", active},
      {"family 8430 below 3.7", true, 8430, 3.6, u"M200", status},
      {"family 8430 at 3.7", true, 8430, 3.7, u"M200", all},
      {"other family below 3.7", true, 8431, 3.6, u"M200", all},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrackerPageIds(c.tracks, c.family, c.version, c.product), c.pages) << c.name;
  }
}

// The address is not treated as a format string: the first %s is replaced and everything else
// stays, including %20, %d and a second %s. An address without %s comes back unchanged.
TEST(HelpLinksTest, TopicTakesOnlyTheFirstPlaceholder) {
  EXPECT_EQ(Narrow(PlaceHelpTopic(u"http://help.example/%s.htm", u"status")), "http://help.example/status.htm");
  EXPECT_EQ(Narrow(PlaceHelpTopic(u"http://help.example/a%20b/%s?x=%s&y=%d", u"t")),
            "http://help.example/a%20b/t?x=%s&y=%d");
  EXPECT_EQ(Narrow(PlaceHelpTopic(u"C:\\Help\\index%20.htm", u"t")), "C:\\Help\\index%20.htm");
  // The inserted topic is not searched again, so a %s inside it survives as text.
  EXPECT_EQ(Narrow(PlaceHelpTopic(u"%s", u"%s%n")), "%s%n");
}

TEST(HelpLinksTest, OnlyAbsoluteWebLinksWithHostAreOpened) {
  const struct {
    std::u16string given;
    std::optional<std::u16string> opened;
  } cases[] = {
      {u"http://support.example.com/m200", u"http://support.example.com/m200"},
      {u"HTTPS://support.example.com", u"HTTPS://support.example.com"},
      {u"https://[fe80::1]:8443/x", u"https://[fe80::1]:8443/x"},
      {u"https://support.example.com/ \t\r\n", u"https://support.example.com/"},
      {u"javascript:alert(1)", std::nullopt},
      {u"file:///etc/passwd", std::nullopt},
      {u"http\\..\\x", std::nullopt},
      {u"http://", std::nullopt},
      {u"http:///path", std::nullopt},
      {u"http://:80/x", std::nullopt},
      {u"http://support.example.com/a b", std::nullopt},
      {u"http://support.example.com/a\nb", std::nullopt},
      {u" http://support.example.com", std::nullopt},
      {u"ftp://support.example.com", std::nullopt},
      {u"http://\\..\\x", std::nullopt},
      {u"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.given));
    std::optional<std::u16string> opened = CheckedDeviceLink(c.given);
    // Both sides must agree on having a value before either is dereferenced below; a mismatch ends
    // the test at this row.
    ASSERT_EQ(opened.has_value(), c.opened.has_value());
    if (opened) {
      EXPECT_EQ(Narrow(*opened), Narrow(*c.opened));
    }
  }
}

TEST(HelpLinksTest, DeviceLinksReachTheOpenerOnlyWhenChecked) {
  OpenedTargets opened;
  EXPECT_TRUE(OpenDeviceLink(u"https://support.example.com/m200 \r\n"));
  EXPECT_FALSE(OpenDeviceLink(u"javascript:alert(1)"));
  EXPECT_FALSE(OpenDeviceLink(u"file:///etc/passwd"));
  EXPECT_FALSE(OpenDeviceLink(u"http://a.example/x y"));
  EXPECT_TRUE(OpenHelpTopic(u"https://help.example/a%20b/%s.htm", u"status"));
  // The check runs on the finished address: the topic is a single blank, which ends up inside the
  // link and makes it unacceptable.
  EXPECT_FALSE(OpenHelpTopic(u"https://help.example/%s.htm", u" "));
  // Comparing the whole list shows that refused links left no trace, and that the opener got the
  // trimmed link rather than the one passed in.
  EXPECT_EQ(opened.targets,
            (std::vector<std::string>{"https://support.example.com/m200", "https://help.example/a%20b/status.htm"}));
}

TEST(HelpLinksTest, WebHelpIsNotOpenedWithoutInternetAccess) {
  OpenedTargets opened;
  // The script answers message boxes in place of a user and reports deviations as test failures.
  platform::ui::test::ModalScript script([](const std::string& failure) { ADD_FAILURE() << failure; });
  TextResourceLoader::SetText(1768, u"No internet");
  script.ExpectMessageBox(IDOK, u"No internet");
  {
    // The setting holds for this block only, so the same web address that is refused here opens
    // after it.
    testsupport::ScopedEnvironment offline(NetworkInterfaces::INTERNET_ACCESS_VARIABLE, "0");
    EXPECT_FALSE(OpenHelpTopic(u"http://help.example/%s.htm", u"status"));
    // Help on this computer opens all the same.
    EXPECT_TRUE(OpenHelpTopic(u"C:\\Help\\%s.htm", u"status"));
  }
  EXPECT_TRUE(OpenHelpTopic(u"http://help.example/%s.htm", u"status"));
  TextResourceLoader::Reset();
  EXPECT_TRUE(script.AllMet());
  EXPECT_EQ(opened.targets, (std::vector<std::string>{"C:\\Help\\status.htm", "http://help.example/status.htm"}));
}

// The limit is 600000 ticks and is inclusive: 599999 elapsed does not end the program, 600000
// does. Elapsed time is the unsigned difference now - start, which survives the wrap of the
// counter. A start of 0xFFFFFF00 lies 256 ticks before the wrap, so now = 599744 gives 599744 +
// 256 = 600000 and ends the program. In the other states even 900000 ticks change nothing.
TEST(IdleCheckTest, ProgramEndsOnlyAfterTheLimitInIdleOrLostState) {
  const struct {
    int state;
    DWORD start;
    DWORD now;
    bool ends;
  } cases[] = {
      {kConnectionIdle, 1000, 1000 + 599999, false},
      {kConnectionIdle, 1000, 1000 + 600000, true},
      {kConnectionLost, 1000, 1000 + 600000, true},
      {kConnectionConnected, 1000, 1000 + 900000, false},
      {kConnectionConnecting, 1000, 1000 + 900000, false},
      {5001, 1000, 1000 + 900000, false},
      // The tick count wraps around: the difference still counts.
      {kConnectionIdle, 0xFFFFFF00u, 599999u - 0x100u, false},
      {kConnectionIdle, 0xFFFFFF00u, 600000u - 0x100u, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IdleCheckEndsProgram(c.state, c.start, c.now), c.ends) << c.state << " " << c.start << " " << c.now;
  }
  // The states that stop the idle timer are the ones in which the table above never ends the
  // program.
  EXPECT_TRUE(StopsIdleTimer(kConnectionConnected));
  EXPECT_TRUE(StopsIdleTimer(kConnectionConnecting));
  EXPECT_FALSE(StopsIdleTimer(kConnectionIdle));
  EXPECT_TRUE(StartsIdleCheck(kConnectionLost));
  EXPECT_FALSE(StartsIdleCheck(kConnectionConnected));
}

}  // namespace
}  // namespace jobtracker
