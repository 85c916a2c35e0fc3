// Opening the printer interface: what a silent device, an empty device
// address, the notification switch (feature 1043, both roads) and an
// exception that leaves no data model do to the set-up and the program.
#include <gtest/gtest.h>

#include "jobtracker/startup/Master.h"
#include "jobtracker/startup/TrackerMessages.h"
#include "jobtracker/tracker/TrackerDlg.h"
#include "jobtracker/tracker/TrackerPages.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/DeviceSettingsManager.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/DeviceInterface.h"
#include "platform/Registry.h"
#include "platform/SpoolerPrinters.h"
#include "platform/TextConversion.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ModalScript.h"
#include "tests/jobtracker/RunningInstance.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

using namespace jobtracker;
using testsupport::ScriptedDevice;
namespace uitest = platform::ui::test;

constexpr char16_t kPrinter[] = u"Qelvo Office Colour";

// The tests take two ways in: some start a whole program through Master, the others build a
// TrackerDlg on their own and call OpenPrinterInterface, so that its result and the members it
// leaves behind can be read directly.
class PrinterInterfaceSetupTest : public jobtrackertest::RunningInstanceTest {
 protected:
  TrackerDlg& Tracker() const { return *m_master->m_pTrackerDlg; }

  // Whether the set-up in a Master failed the way the program reports it:
  // the "printer not available" box, and hand-offs refused from then on.
  void ExpectFailedSetUp(const std::u16string& commandLine) {
    // The script has to exist before Initialize runs: the message box is modal, so Initialize does
    // not return until something answers it. A script mismatch reaches the test through the
    // callback.
    uitest::ModalScript script([](const std::string& failure) { ADD_FAILURE() << failure; });
    script.ExpectMessageBox(IDOK, TextResourceLoader::LoadStringW(IDS_PRINTER_NOT_AVAILABLE).Str());
    m_master = std::make_unique<Master>();
    EXPECT_FALSE(m_master->Initialize(commandLine.c_str()));
    EXPECT_TRUE(script.AllMet());
    EXPECT_TRUE(g_bRefuseHandOff);
  }

  // The scripted device gives its address as UTF-8, while the tracker takes and shows UTF-16.
  std::u16string Address() const { return platform::Utf8ToUtf16(m_device.Address()); }

  // Bounds the real time a silent device costs a test. As a member it is set before any test body
  // opens a printer.
  testsupport::ScopedEnvironment m_timeout{"PLATFORM_DEVICE_TIMEOUT_MS", "300"};
};

TEST_F(PrinterInterfaceSetupTest, ASilentDeviceEndsTheProgramWithThePrinterNotAvailable) {
  m_device.SetBehaviour(ScriptedDevice::Behaviour::kSilent);
  ExpectFailedSetUp(u"\"Qelvo Office Colour\" \"/s\"");
  // Exactly one request means that a timed-out identification is not tried again.
  EXPECT_EQ(m_device.RequestCount(ScriptedDevice::kIdentificationPath), 1);
  EXPECT_EQ(m_device.RequestCount(ScriptedDevice::kStatePath), 0) << "nothing asked after a failed identification";
}

TEST_F(PrinterInterfaceSetupTest, AnUnknownPrinterOpensNothing) {
  TrackerDlg tracker;
  // The address is that of a working device, so the empty request list below shows that the
  // unknown name alone stops the set-up, before the device is contacted.
  EXPECT_FALSE(tracker.OpenPrinterInterface(u"No Such Printer", Address()));
  EXPECT_EQ(tracker.m_pDataModel, nullptr);
  EXPECT_EQ(tracker.m_hDlg, nullptr);
  EXPECT_TRUE(m_device.Requests().empty());
}

TEST_F(PrinterInterfaceSetupTest, AnEmptyAddressIsReplacedForTheDeviceButNotForTheTitle) {
  // The command line names the printer and no address, so the address checked next can only come
  // from the printer's port.
  StartInstance(u"\"Qelvo Office Colour\" \"/s\"");
  EXPECT_EQ(Tracker().DeviceAddress(), CQString(Address())) << "the printer port's address";
  EXPECT_EQ(m_device.RequestCount(ScriptedDevice::kIdentificationPath), 1);
  EXPECT_EQ(m_device.RequestCount(ScriptedDevice::kStatePath), 1) << "the device interface asks the same device";
  ASSERT_NE(Tracker().m_pDeviceInterface, nullptr);
  EXPECT_TRUE(Tracker().m_pDeviceInterface->IsDeviceAnswering());

  WCHAR title[256] = {};
  GetWindowTextW(Tracker().m_hDlg, title, 256);
  EXPECT_NE(std::u16string(title).find(kPrinter), std::u16string::npos);
  // The tracker holds the port's address by now, yet the title must not show it: npos means that
  // the text was not found.
  EXPECT_EQ(std::u16string(title).find(Address()), std::u16string::npos);
  EXPECT_EQ(g_strInstanceLabel, CQString(kPrinter));
  EXPECT_EQ(m_master->GetTrackerWindowTitle(false).Str().find(Address()), std::u16string::npos);
}

// On both roads only 11001 switches notifications on. Two cases set the sources against each
// other: with the data model, the device's 11002 wins over a stored 11001; with the device
// settings, the device's 11001 does not count when nothing is stored.
TEST_F(PrinterInterfaceSetupTest, NotificationsFollowFeature1043OnEitherRoad) {
  const struct {
    const char* name;
    bool fromDataModel;           // the workflow reads 1043 from the data model
    const char* deviceState;      // what the device gives the data model
    // With nullopt no entry for 1043 is written at all, which is not the same as storing 5001,
    // though both end in false.
    std::optional<LONG> stored;   // 1043 in the stored device settings
    bool enabled;
  } cases[] = {
      {"data model: model file's 11001", true, "", std::nullopt, true},
      {"data model: device's 11002", true, R"("settings": [{"id": 1043, "option": 11002}])", 11001, false},
      {"device settings: none stored (5001)", false, R"("settings": [{"id": 1043, "option": 11001}])", std::nullopt,
       false},
      {"device settings: 11001", false, "", 11001, true},
      {"device settings: 11002", false, "", 11002, false},
      {"device settings: 5001", false, "", 5001, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HANDLE admin = testsupport::OpenPrinterWithAllAccess(kPrinter);
    // The value picks the road and is written before the tracker opens the printer, because the
    // switch is read from the tracker right after opening.
    const DWORD fromModel = c.fromDataModel ? 1 : 0;
    ASSERT_EQ(SetPrinterDataExW(admin, u"PrinterDriverData\\WorkflowLibrary", u"LoadsCommonlyUsedDeviceFeatures",
                                REG_DWORD, reinterpret_cast<const BYTE*>(&fromModel), sizeof fromModel),
              ERROR_SUCCESS);
    AttributeBytesRawList settings;
    // The list is built afresh for each case. The third case expects false just after the second
    // stored 11001, so storing has to replace the earlier list.
    if (c.stored) settings.AddOptionValue(1043, *c.stored);
    settings.AddOptionValue(486, 8620);  // never empty, so the model file's settings never count
    ASSERT_EQ(DeviceSettingsManager::StoreDeviceSettingsInStorage(admin, settings), ERROR_SUCCESS);
    ClosePrinter(admin);
    // The comma is added only when the case has a state of its own. The second case gives
    // "connection": 8202, "settings": [...], the first only "connection": 8202.
    m_device.SetState(std::string("\"connection\": 8202") + (*c.deviceState ? ", " : "") + c.deviceState);

    TrackerDlg tracker;
    ASSERT_TRUE(tracker.OpenPrinterInterface(kPrinter, Address()));
    EXPECT_EQ(tracker.m_bNotificationsEnabled, c.enabled);
    // The window is destroyed by hand before the local tracker goes out of scope, so the next case
    // starts without it.
    DestroyWindow(tracker.m_hDlg);
  }
}

TEST_F(PrinterInterfaceSetupTest, TheJobPagesFollowWhetherTheDeviceTracksJobs) {
  // The small monochrome printer (family 11322, M171) gets the job pages
  // only from a device that reports its jobs.
  testsupport::SetSamplePrinterPort(m_machine, "Qelvo Mono Compact", m_device.Address());
  for (bool tracksJobs : {true, false}) {
    SCOPED_TRACE(tracksJobs);
    m_device.SetState(std::string("\"tracksJobs\": ") + (tracksJobs ? "true" : "false"));
    TrackerDlg tracker;
    // The empty address makes the tracker use the port set above, which leads to the scripted
    // device.
    ASSERT_TRUE(tracker.OpenPrinterInterface(u"Qelvo Mono Compact", u""));
    // The status page is there in both rounds; only the two job pages depend on the flag.
    EXPECT_NE(tracker.PageOfMode(kStatusPageId), nullptr);
    EXPECT_EQ(tracker.PageOfMode(kActiveJobsPageId) != nullptr, tracksJobs);
    EXPECT_EQ(tracker.PageOfMode(kCompletedJobsPageId) != nullptr, tracksJobs);
    DestroyWindow(tracker.m_hDlg);
  }
}

TEST_F(PrinterInterfaceSetupTest, AnExceptionThatLeavesNoDataModelFailsTheSetUp) {
  // A model file the data model refuses: the data model is never made.
  m_machine.WriteFile("spool/drivers/x64/3/QelvoColourOffice4500.qmodel.json",
                      m_machine.ReadFile("spool/drivers/x64/3/QelvoColourOffice4500.qmodel.json") + "\n}");
  TrackerDlg tracker;
  // The added closing brace makes the model file malformed, while the printer name and the device
  // address stay good, so the failure can only come from building the data model.
  EXPECT_FALSE(tracker.OpenPrinterInterface(kPrinter, Address()));
  EXPECT_EQ(tracker.m_pDataModel, nullptr);
  EXPECT_EQ(tracker.m_hDlg, nullptr) << "no window that would need the data model";
}

}  // namespace
