// The tracker window's help and support menu (its items by the device's
// links and branding), what it and F1 open, the About box, and the idle
// check of the device connection on the injected clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "complugins/module/ModuleInstance.h"
#include "complugins/workflow/WorkflowLibraryLoader.h"
#include "jobtracker/startup/TrackerMessages.h"
#include "jobtracker/tracker/TrackerDlg.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/ICapabilitiesIntegrator.h"
#include "outside/Coldra/SourceDataIntegratorInterfaces.h"
#include "outside/Gantor/AboutBox.h"
#include "outside/Mivrel/NetworkInterfaces.h"
#include "platform/MachineDirectory.h"
#include "platform/Modules.h"
#include "platform/Registry.h"
#include "platform/Spooler.h"
#include "platform/TextConversion.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ModalScript.h"
#include "platform/ui/testing/UiDriver.h"
#include "tests/jobtracker/RunningInstance.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/OpenedTargets.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

namespace uitest = platform::ui::test;

constexpr char16_t kPrinter[] = u"Qelvo Office Colour";
// The same identifier opens the menu from the tracker window and is the command of the menu's
// first item; this name is used where the item is meant.
constexpr UINT kHelpTopics = TrackerDlg::kMenuHelp;

std::string Narrow(std::u16string_view text) { return platform::Utf16ToUtf8(text); }

using testsupport::OpenedTargets;

// A copy of what a menu item showed. It owns its text, so it can still be compared after the menu
// has closed.
struct MenuItem {
  UINT command;  // 0 for a separator
  std::u16string text;
  bool enabled;
  bool operator==(const MenuItem&) const = default;
};

// Items are read by position, because separators have no command of their own to look them up by.
std::vector<MenuItem> ItemsOf(HMENU menu) {
  std::vector<MenuItem> items;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    WCHAR text[200] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 200, MF_BYPOSITION);
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    // An identifier of -1 becomes 0, so that expected command lists can write 0 for an entry
    // without a command. An item counts as enabled only when neither the grayed nor the disabled
    // bit is set.
    items.push_back(MenuItem{GetMenuItemID(menu, i) == static_cast<UINT>(-1) ? 0 : GetMenuItemID(menu, i), text,
                             (state & (MF_GRAYED | MF_DISABLED)) == 0});
  }
  return items;
}

// Takes the text from the program's own resources, so the expectations follow the identifier and
// not a wording copied into the test.
MenuItem Item(UINT command, UINT text, bool enabled = true) {
  return MenuItem{command, TextResourceLoader::LoadStringW(text).Str(), enabled};
}
const MenuItem kSeparator{0, u"", true};

// A running tracker whose printer is served by the workflow library Tesmar
// of the build's folder, with its data model, workflow object and product
// data in place.
class TrackerHelpTest : public jobtrackertest::RunningInstanceTest {
 protected:
  TrackerHelpTest() {
    HANDLE printer = testsupport::OpenPrinterWithAllAccess(kPrinter);
    // The type is written in the constructor, before any test starts an instance, so that it is in
    // the driver data when the printer is opened.
    const DWORD type = 1;
    SetPrinterDataExW(printer, u"PrinterDriverData", WORKFLOW_TYPE_VALUE_NAME, REG_DWORD,
                      reinterpret_cast<const BYTE*>(&type), sizeof type);
    ClosePrinter(printer);
    // The workflow libraries are found beside the module that loads them.
    m_hLibraryFolder =
        LoadLibraryExW(platform::WindowsPath(testsupport::BuildBinDirectory() / "Tesmar.dll").c_str(), nullptr, 0);
    ghInstance = m_hLibraryFolder;
    // The record of shown boxes outlives a single test, so boxes from an earlier test would
    // otherwise be counted here.
    AboutBox::ClearShowings();
  }
  ~TrackerHelpTest() override {
    // The order matters: the instance goes first, while the library serving its workflow object is
    // still loaded. Then the stored handles are cleared, and the library is freed last, so that no
    // handle to an unloaded module is left for the next test.
    EndInstance();
    SetWorkflowModuleHandle(1, nullptr);
    ghInstance = nullptr;
    if (m_hLibraryFolder != nullptr) FreeLibrary(m_hLibraryFolder);
  }

  TrackerDlg& Tracker() const { return *m_master->m_pTrackerDlg; }
  // Usable only once Start has run, since it goes through the tracker's data model without
  // checking for null.
  FeatureServices& Features() const { return Tracker().m_pDataModel->GetFeatureServices(); }

  // Starts the instance and puts in what opening the printer interface
  // gives the tracker, where it is not there yet.
  void Start() {
    StartInstance();
    TrackerDlg& tracker = Tracker();
    // The three steps build on each other: the workflow object supplies the product data, and the
    // product data names the file the data model is made from. Each step is skipped when opening
    // the printer has already done it, so existing objects are not replaced.
    if (!tracker.m_WorkflowObject.IsWorkflowInitialized()) {
      ASSERT_TRUE(tracker.m_WorkflowObject.InitializeWorkflowIfNotAlreadyInitialized(tracker.PrinterHandle()));
    }
    WorkflowBase* workflow = tracker.m_WorkflowObject.GetWorkflowPtr();
    if (!tracker.m_ProductData.IsInitialized()) {
      tracker.m_ProductData.CopyFromAnother(*workflow->GetProductDataObj(), false, false);
    }
    if (tracker.m_pDataModel == nullptr) {
      tracker.m_pDataModel = std::make_unique<DataModelManager>(
          1, tracker.m_ProductData.GetDataFilePath(), workflow->GetProductStringLoader(), nullptr, false, false);
    }
  }

  // The device reports its links (828, 829) and branding (830), or not.
  void DeviceOffers(bool webPage, bool supportPage, int branding) {
    ICapabilitiesIntegrator& integrator =
        Tracker().m_pDataModel->GetSourceDataIntegratorInterfaces().GetCapabilitiesIntegrator();
    // The flag is passed on when it is false too, so a call also withdraws what an earlier case
    // offered. The table of menu cases relies on this, as it goes from a device with a web page to
    // one without.
    integrator.AddSupportedFeatures(SettingIdentifier(2), {FeatureId(828)}, webPage);
    integrator.AddSupportedFeatures(SettingIdentifier(2), {FeatureId(829), FeatureId(830)}, supportPage);
    // Branding is set only when 830 is offered; without the support page the argument has no
    // effect.
    if (supportPage) Features().GetOptionFeature(SettingIdentifier(830)).SetValue(ValueId(branding));
  }

  void SetLink(int feature, const std::u16string& link) {
    // The model has to accept the text even when it is no usable link, because the cases test what
    // the tracker does with it when the item is chosen.
    ASSERT_TRUE(Features().GetStringFeature(SettingIdentifier(feature)).SetValue(CQString(link)));
  }

  void SetHelpLocation(const std::u16string& location) {
    HANDLE printer = testsupport::OpenPrinterWithAllAccess(kPrinter);
    SetPrinterDataExW(printer, u"PrinterDriverData\\WorkflowLibrary", u"HelpLocation", REG_SZ,
                      reinterpret_cast<const BYTE*>(location.c_str()),
                      static_cast<DWORD>((location.size() + 1) * sizeof(char16_t)));
    ClosePrinter(printer);
  }

  void SetProduct(int family, const char* productCode, int brand = 8725) {
    // Replaces only the tracker's product data; the data model keeps the model it was built from.
    // The default brand 8725 is one that has an About box.
    const std::string text = "{ \"format\": \"qelvo-model\", \"formatVersion\": 1, \"productData\": {"
                             " \"modelName\": \"Test Model\", \"companyName\": " + std::to_string(brand) +
                             ", \"productCode\": \"" + productCode + "\", \"controllerFamily\": " +
                             std::to_string(family) + " } }";
    ASSERT_TRUE(Tracker().m_ProductData.InitializeFromText(text, CQString(u"test model")));
  }

  // Opens the help menu; choose sees its items and answers the command.
  // A message box whose text holds boxText is expected after it.
  void OpenHelpMenu(const std::function<UINT(const std::vector<MenuItem>&)>& choose,
                    const std::u16string& boxText = std::u16string()) {
    // The script is set up first because SendMessageW does not return before the menu has closed
    // and the chosen command has run. What choose returns is taken as the user's choice, and 0
    // chooses nothing.
    uitest::ModalScript script([](const std::string& failure) { ADD_FAILURE() << failure; });
    script.ExpectPopupMenu([&](HMENU menu) { return choose(ItemsOf(menu)); });
    if (!boxText.empty()) script.ExpectMessageBox(IDOK, boxText);
    SendMessageW(Tracker().m_hDlg, WM_COMMAND, TrackerDlg::kMenuHelp, 0);
    uitest::PumpUntilIdle();
  }
  std::vector<MenuItem> HelpMenuItems() {
    std::vector<MenuItem> seen;
    // The items are copied inside the callback because the menu exists only while it is open.
    // Returning 0 closes it without running a command.
    OpenHelpMenu([&](const std::vector<MenuItem>& items) {
      seen = items;
      return 0u;
    });
    return seen;
  }

  HMODULE m_hLibraryFolder = nullptr;
};

// One instance serves all cases, so the menu has to be built from the current product and features
// at each opening. The families limit the support item: 8434 shows it for M116 but not for M130,
// and 11159, 11298 and 11322 do not show it even though the device offers it.
TEST_F(TrackerHelpTest, HelpMenuItemsFollowTheDevicesLinksAndBranding) {
  const struct {
    const char* name;
    bool webPage, supportPage;
    int branding;
    int family;
    const char* product;
    // The 0 is the separator, which comes with the web page item. A support item without a web
    // page follows About directly.
    std::vector<UINT> commands;  // after help topics and About
    UINT supportText;            // 0: an empty text
  } cases[] = {
      {"no links", false, false, 5001, 8430, "M130", {}, 0},
      {"web page", true, false, 5001, 8430, "M130", {0, TrackerDlg::kCommandDeviceWebPage}, 0},
      {"troubleshooting", true, true, 9830, 8430, "M130",
       {0, TrackerDlg::kCommandDeviceWebPage, TrackerDlg::kCommandSupport}, 2571},
      {"online support", false, true, 9831, 8430, "M130", {TrackerDlg::kCommandSupport}, 680},
      {"unspecified branding", false, true, 5001, 8430, "M130", {TrackerDlg::kCommandSupport}, 0},
      {"family 8434, M116", false, true, 9831, 8434, "M116", {TrackerDlg::kCommandSupport}, 680},
      {"family 8434, other product", false, true, 9831, 8434, "M130", {}, 0},
      {"family 11159", true, true, 9831, 11159, "M130", {0, TrackerDlg::kCommandDeviceWebPage}, 0},
      {"family 11298", false, true, 9831, 11298, "M130", {}, 0},
      {"family 11322", false, true, 9831, 11322, "M130", {}, 0},
  };
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetProduct(c.family, c.product);
    DeviceOffers(c.webPage, c.supportPage, c.branding);
    const std::vector<MenuItem> items = HelpMenuItems();
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[0], Item(kHelpTopics, 2596, false)) << "the sample model names no help";
    EXPECT_EQ(items[1], Item(TrackerDlg::kCommandAbout, 1887));
    std::vector<UINT> commands;
    for (std::size_t i = 2; i < items.size(); ++i) commands.push_back(items[i].command);
    EXPECT_EQ(commands, c.commands);
    // The first two items are fixed and the separator is the third, so the web page item is at
    // index 3. At least two further commands mean at least four items, which keeps that index in
    // range.
    if (c.webPage && commands.size() >= 2) {
      EXPECT_EQ(items[3], Item(TrackerDlg::kCommandDeviceWebPage, 2281));
    }
    // Only the text is compared here. Branding 5001 still gives a support item, but one with an
    // empty text.
    if (!commands.empty() && commands.back() == TrackerDlg::kCommandSupport) {
      EXPECT_EQ(items.back().text, c.supportText == 0 ? u"" : TextResourceLoader::LoadStringW(c.supportText).Str());
    }
  }
}

TEST_F(TrackerHelpTest, UnknownBrandingIsReportedAndLeavesTheSupportItemEmpty) {
  Start();
  DeviceOffers(false, true, 9830);
  // A branding value the model does not offer reaches the tracker as given.
  Features().GetOptionFeature(SettingIdentifier(830)).SetValue(ValueId(9999));
  const int branding = Features().GetOptionFeature(SettingIdentifier(830)).GetValue().GetValueEnum();
  // If the model turns 9999 away, the tracker never sees an unknown branding and there is nothing
  // to test, so the case is skipped and not failed.
  if (branding != 9999) GTEST_SKIP() << "the model keeps only the values it offers";
  // Recording starts after the values are set, so the single assertion expected below comes from
  // opening the menu.
  testsupport::ReportRecorder reports;
  const std::vector<MenuItem> items = HelpMenuItems();
  EXPECT_EQ(items.back(), (MenuItem{TrackerDlg::kCommandSupport, u"", true}));
  EXPECT_EQ(reports.Assertions().size(), 1u);
}

// White space at the end of a link is cut off before opening, as the second case shows, but a
// blank or line break inside it makes the tracker refuse the whole link. Schemes other than http
// and https are refused too.
TEST_F(TrackerHelpTest, DeviceLinksOpenOnlyAsAbsoluteWebAddresses) {
  const struct {
    std::u16string link;
    std::optional<std::string> opened;
  } cases[] = {
      {u"http://printer.example/supplies", "http://printer.example/supplies"},
      {u"https://support.example/m130 \r\n", "https://support.example/m130"},
      {u"javascript:alert(1)", std::nullopt},
      {u"file:///etc/passwd", std::nullopt},
      {u"http\\..\\x", std::nullopt},
      {u"http://printer.example/a b", std::nullopt},
      {u"http://printer.example/a\nb", std::nullopt},
      {u"", std::nullopt},
  };
  Start();
  DeviceOffers(true, true, 9830);
  // Both commands run through the same links, each reading its own feature: 828 for the web page
  // and 829 for support.
  for (const UINT command : {TrackerDlg::kCommandDeviceWebPage, TrackerDlg::kCommandSupport}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(Narrow(c.link));
      SetLink(command == TrackerDlg::kCommandDeviceWebPage ? 828 : 829, c.link);
      // A new recorder for each case, so that a target opened by the case before is not counted.
      OpenedTargets opened;
      OpenHelpMenu([&](const std::vector<MenuItem>&) { return command; });
      EXPECT_EQ(opened.targets, c.opened ? std::vector<std::string>{*c.opened} : std::vector<std::string>{});
    }
  }
}

TEST_F(TrackerHelpTest, HelpTopicsAndF1OpenThePagesTopicAtTheHelpLocation) {
  // The location holds more placeholders than there are values. Only the first %s takes the topic;
  // %20, the second %s and %d must come out unchanged, so the text cannot simply be used as a
  // format string.
  SetHelpLocation(u"http://help.example/a%20b/%s.htm?x=%s&y=%d");
  Start();
  testsupport::ScopedEnvironment online(NetworkInterfaces::INTERNET_ACCESS_VARIABLE, "1");
  const std::vector<MenuItem> items = HelpMenuItems();
  ASSERT_FALSE(items.empty());
  EXPECT_TRUE(items[0].enabled);

  OpenedTargets opened;
  OpenHelpMenu([](const std::vector<MenuItem>&) { return kHelpTopics; });
  uitest::KeyDown(VK_F1);
  uitest::KeyUp(VK_F1);
  uitest::PumpUntilIdle();
  const std::string expected = "http://help.example/a%20b/db_status_device.htm?x=%s&y=%d";
  // The address is expected twice, once from the menu item and once from F1, which shows that both
  // lead to the same topic.
  EXPECT_EQ(opened.targets, (std::vector<std::string>{expected, expected}));
}

TEST_F(TrackerHelpTest, WebHelpWithoutInternetIsExplainedAndNotOpened) {
  SetHelpLocation(u"http://help.example/%s.htm");
  Start();
  testsupport::ScopedEnvironment offline(NetworkInterfaces::INTERNET_ACCESS_VARIABLE, "0");
  OpenedTargets opened;
  uitest::ModalScript script([](const std::string& failure) { ADD_FAILURE() << failure; });
  script.ExpectMessageBox(IDOK, TextResourceLoader::LoadStringW(1768).Str());
  // Sends the window the key message itself, without the keyboard. The call returns after the box
  // has been answered, so the results can be checked without pumping messages.
  SendMessageW(Tracker().m_hDlg, jobtracker::WM_TRACKER_KEY, VK_F1, 0);
  EXPECT_TRUE(opened.targets.empty());
  EXPECT_TRUE(script.AllMet());
}

TEST_F(TrackerHelpTest, HelpWithoutAWorkflowObjectEndsTheProgram) {
  Start();
  // The handle is kept because the test asks about this window after the program has ended, when
  // the global need no longer hold it.
  HWND mainWindow = g_hMainWnd;
  Tracker().m_WorkflowObject.UninitializeWorkflow();
  OpenedTargets opened;
  SendMessageW(Tracker().m_hDlg, jobtracker::WM_TRACKER_KEY, VK_F1, 0);
  // Runs the messages the key left behind, so that the main window's end is complete before it is
  // checked.
  uitest::PumpUntilIdle();
  EXPECT_TRUE(opened.targets.empty());
  EXPECT_FALSE(IsWindow(mainWindow));
}

TEST_F(TrackerHelpTest, AboutShowsTheModelVersionAndCopyrightByBrand) {
  const struct {
    int brand;
    // Brand 8726 has a variant of its own, the other brands with a box share variant 0, and for
    // 8724 and 5001 the command shows nothing.
    int variant;  // -1: no box
  } cases[] = {{8725, 0}, {8726, 1}, {8727, 0}, {8728, 0}, {8724, -1}, {5001, -1}};
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.brand);
    SetProduct(8430, "M130", c.brand);
    // Showings add up over the cases, so the record is emptied each time and exactly one is
    // expected below.
    AboutBox::ClearShowings();
    OpenHelpMenu([](const std::vector<MenuItem>&) { return TrackerDlg::kCommandAbout; },
                 c.variant >= 0 ? u"5.1055.3.0N 2025.06.11" : u"");
    const std::vector<AboutBoxShowing> shown = AboutBox::Showings();
    if (c.variant < 0) {
      EXPECT_TRUE(shown.empty());
      // Leaves before shown[0] is read, which does not exist for a brand without a box.
      continue;
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].owner, Tracker().m_hDlg);
    EXPECT_EQ(shown[0].title, CQString(u"Test Model"));
    EXPECT_NE(shown[0].versionLine.View().find(u"5.1055.3.0N 2025.06.11"), std::u16string_view::npos);
    ASSERT_EQ(shown[0].lines.size(), 1u);
    EXPECT_NE(shown[0].lines[0].View().find(u"2000"), std::u16string_view::npos);
    EXPECT_EQ(shown[0].variant, c.variant);
    EXPECT_TRUE(shown[0].extra.IsEmpty());
    EXPECT_TRUE(shown[0].flag);
  }
}

// The connection state (feature 421) as the device interface reports it,
// on the instance's manual clock.
class TrackerIdleTest : public TrackerHelpTest {
 protected:
  void StartIdle() {
    m_device.SetState("\"connection\": 8202, \"tracksJobs\": true");
    Start();
    // These cases drive the idle steps with the window's own messages; the
    // listener, which would also show the activity window for the same
    // changes, is left out (the connection tests cover both together).
    Tracker().m_pListener.reset();
    // What the listener posted of the start-up's own changes before it went
    // is dropped too: handled later, under a state a test has set, it would
    // open the activity window's modal loop in the middle of a step.
    MSG posted;
    // Removes only the tracker's messages from the connection check to the device state change,
    // both included, and leaves the rest of the queue alone. This comes after the listener is
    // gone, as it could otherwise post new ones behind the loop.
    while (PeekMessageW(&posted, Tracker().m_hDlg, jobtracker::WM_TRACKER_CHECK_CONNECTION,
                        jobtracker::WM_TRACKER_DEVICE_STATE_CHANGED, PM_REMOVE)) {
    }
    m_mainWindow = g_hMainWnd;
  }
  // The device reports the state too, so that a refresh of the device,
  // which runs on the same clock, keeps it.
  void SetState(int state) {
    // Changes the state without telling the window. With the listener gone, only StateChanges
    // sends the message that makes the tracker react at once.
    m_device.SetState("\"connection\": " + std::to_string(state) + ", \"tracksJobs\": true");
    ASSERT_TRUE(Features().GetOptionFeature(SettingIdentifier(421)).SetValue(ValueId(state)));
  }
  void StateChanges(int state) {
    SetState(state);
    SendMessageW(Tracker().m_hDlg, jobtracker::WM_TRACKER_DEVICE_STATE_CHANGED, 0, 0);
  }
  // Moves the clock on, checks as the timer does, and runs what is due.
  void CheckAfter(ULONGLONG milliseconds) {
    m_clock.Advance(std::chrono::milliseconds(milliseconds));
    // Sends the check itself, so it happens at an exact millisecond and does not depend on when
    // the timer next expires.
    SendMessageW(Tracker().m_hDlg, jobtracker::WM_TRACKER_IDLE_CHECK, 0, 0);
    uitest::PumpUntilIdle();
  }
  // Moves the clock on and lets the timers run.
  void Pass(ULONGLONG milliseconds) {
    m_clock.Advance(std::chrono::milliseconds(milliseconds));
    uitest::PumpUntilIdle();
  }
  bool Ended() const { return !IsWindow(m_mainWindow); }
  HWND m_mainWindow = nullptr;
};

TEST_F(TrackerIdleTest, ProgramEndsOnlyAfterMoreThan599999MillisecondsIdleOrLost) {
  // Both states count towards the shutdown in the same way. Each round needs an instance of its
  // own, since the program has ended by the close of the round.
  for (const int state : {8200, 8203}) {
    SCOPED_TRACE(state);
    StartIdle();
    StateChanges(state);
    CheckAfter(599999);
    EXPECT_FALSE(Ended()) << "at 599,999 ms";
    // The times add up to 599,999 + 1 = 600,000 ms since the state change, the first value above
    // the limit.
    CheckAfter(1);
    EXPECT_TRUE(Ended()) << "at 600,000 ms";
    EndInstance();
  }
}

TEST_F(TrackerIdleTest, TimerKeepsCheckingUntilTheProgramEnds) {
  StartIdle();
  StateChanges(8203);
  Pass(300000);
  EXPECT_FALSE(Ended());
  // Together 600,100 ms: the 100 ms beyond ten minutes leave the timer room to expire once more
  // after the limit, since no check is sent by hand here.
  Pass(300100);
  EXPECT_TRUE(Ended());
}

TEST_F(TrackerIdleTest, ConnectingStopsTheTimerAndANewIdleStateStartsAgain) {
  StartIdle();
  StateChanges(8200);
  Pass(300000);
  // Connecting: the next expiry stops the timer.
  SetState(8202);
  // Gives the timer time to expire while the state is 8202. Without this step it would next see
  // 8200 again and go on counting.
  Pass(100);
  SetState(8200);
  // Longer than the ten minutes, but the state went back to 8200 without a message, so nothing has
  // started the timer again.
  Pass(700000);
  EXPECT_FALSE(Ended()) << "no timer ran after connecting";

  // The message starts a new count from zero; the 300,000 ms from before connecting no longer
  // matter, which is why 599,999 ms still do not end the program.
  StateChanges(8203);
  CheckAfter(599999);
  EXPECT_FALSE(Ended());
  Pass(100);
  EXPECT_TRUE(Ended());
}

TEST_F(TrackerIdleTest, ConnectedStateStartsNoCheck) {
  StartIdle();
  // The message arrives with state 8201, for which no timer is started. The silent change to 8200
  // after it would end the program within the 700,000 ms if one were running.
  StateChanges(8201);
  SetState(8200);
  Pass(700000);
  EXPECT_FALSE(Ended());
}

}  // namespace
