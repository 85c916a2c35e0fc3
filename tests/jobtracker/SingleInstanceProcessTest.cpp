// Wendak as real processes: one running instance per printer and device,
// later starts handing their jobs over.
#include <sys/wait.h>
#include <unistd.h>

#include "jobtracker/startup/TrackerMessages.h"
#include "platform/ui/MessageQueue.h"
#include "tests/jobtracker/WendakProcessTestSupport.h"
#include "tests/support/WaitUntil.h"

namespace jobtrackertest {
namespace {

using testsupport::ChildProcess;

// Ends a running instance the way its tray menu does.
void Quit(const std::string& device = "") {
  HWND running = FindInstance(kPrinter, device);
  ASSERT_NE(running, nullptr);
  SendMessageW(running, jobtracker::WM_TASKTRAY_CALLBACK, jobtracker::IDM_QUIT, 0);
}

TEST_F(WendakProcessTest, SwitchStartRunsUntilQuit) {
  auto first = Start({kPrinter, "/s"});
  ASSERT_TRUE(WaitUntilRunning(*first)) << first->Errors();
  EXPECT_NE(FindInstance(kPrinter), nullptr);
  // Set up against the device at the printer's port: identified, then its
  // state read into the data model.
  EXPECT_EQ(m_device.RequestCount(testsupport::ScriptedDevice::kIdentificationPath), 1);
  EXPECT_GE(m_device.RequestCount(testsupport::ScriptedDevice::kStatePath), 1);
  Quit();
  EXPECT_EQ(first->Wait(), 0);
  EXPECT_FALSE(TrayTip(first->Pid()).has_value()) << "the icon is gone";
  EXPECT_EQ(FindInstance(kPrinter), nullptr);
}

TEST_F(WendakProcessTest, SecondJobArrivesAtRunningInstance) {
  auto first = Start({kPrinter, "tag-first-4711", "First.pdf"});
  ASSERT_TRUE(WaitUntilRunning(*first)) << first->Errors();
  EXPECT_TRUE(WaitForJob("tag-first-4711"));

  auto second = Start({kPrinter, "tag-second-4712", "Second.pdf"});
  EXPECT_EQ(second->Wait(), 0);
  EXPECT_TRUE(WaitForJob("tag-second-4712"));
  EXPECT_EQ(JobsTraced("tag-second-4712"), 1);
  EXPECT_TRUE(first->Running());
  Quit();
  EXPECT_EQ(first->Wait(), 0);
}

TEST_F(WendakProcessTest, SwitchOfLaterStartEndsItAndKeepsTheInstance) {
  auto first = Start({kPrinter, "/s"});
  ASSERT_TRUE(WaitUntilRunning(*first)) << first->Errors();
  auto second = Start({kPrinter, "/c"});
  EXPECT_EQ(second->Wait(), 0);
  EXPECT_TRUE(first->Running());
  Quit();
  EXPECT_EQ(first->Wait(), 0);
}

// A later switch start asks the running instance to show its window; the
// instance opens the status mode (1) whatever the switch named, here the
// completed-jobs switch. It is started for a job so that its window has
// not been shown yet.
TEST_F(WendakProcessTest, SwitchOfLaterStartShowsTheWindowInStatusMode) {
  const std::string shown = "========== LaunchTrackerDlg(): Showing the tracker window in mode ";
  auto first = Start({kPrinter, "tag-shown-later-52", "Shown.pdf"});
  ASSERT_TRUE(WaitUntilRunning(*first)) << first->Errors();
  ASSERT_TRUE(WaitForJob("tag-shown-later-52"));
  EXPECT_EQ(Trace().find(shown), std::string::npos) << "a job start keeps the window hidden";

  auto second = Start({kPrinter, "/c"});
  EXPECT_EQ(second->Wait(), 0);
  // The hand-off is synchronous: the window was shown before the sender ended.
  const std::string trace = Trace();
  EXPECT_NE(trace.find(shown + "1 " + kPrinter), std::string::npos) << trace;
  EXPECT_EQ(trace.find(shown + "4 "), std::string::npos);
  EXPECT_TRUE(first->Running());
  Quit();
  EXPECT_EQ(first->Wait(), 0);
}

TEST_F(WendakProcessTest, AnotherDeviceAddressIsAnotherInstance) {
  testsupport::ScriptedDevice other;
  auto first = Start({kPrinter, "/s", "", m_device.Address()});
  ASSERT_TRUE(WaitUntilRunning(*first)) << first->Errors();
  auto second = Start({kPrinter, "/s", "", other.Address()});
  ASSERT_TRUE(WaitUntilRunning(*second)) << second->Errors();
  EXPECT_TRUE(first->Running());
  Quit(other.Address());
  EXPECT_EQ(second->Wait(), 0);
  EXPECT_TRUE(first->Running());
  Quit(m_device.Address());
  EXPECT_EQ(first->Wait(), 0);
}

TEST_F(WendakProcessTest, StartAfterKilledInstanceRuns) {
  auto first = Start({kPrinter, "/s"});
  ASSERT_TRUE(WaitUntilRunning(*first)) << first->Errors();
  first->Kill();
  first->Wait();
  auto next = Start({kPrinter, "tag-after-kill-31", "After.pdf"});
  ASSERT_TRUE(WaitUntilRunning(*next)) << next->Errors();
  EXPECT_TRUE(WaitForJob("tag-after-kill-31"));
  Quit();
  EXPECT_EQ(next->Wait(), 0);
}

TEST_F(WendakProcessTest, FiveJobStartsAtOnceGiveOneInstanceAndFiveJobs) {
  std::vector<std::unique_ptr<ChildProcess>> starts;
  for (int n = 0; n < 5; ++n) {
    starts.push_back(Start({kPrinter, "tag-burst-" + std::to_string(n) + "-x", "Burst.pdf"}));
  }
  for (int n = 0; n < 5; ++n) EXPECT_TRUE(WaitForJob("tag-burst-" + std::to_string(n) + "-x")) << n;
  // The others end once their job is handed over; one stays.
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    int running = 0;
    for (auto& start : starts) running += start->Running() ? 1 : 0;
    return running == 1;
  }));
  for (int n = 0; n < 5; ++n) EXPECT_EQ(JobsTraced("tag-burst-" + std::to_string(n) + "-x"), 1) << n;
  Quit();
  for (auto& start : starts) EXPECT_EQ(start->Wait(), 0);
}

TEST_F(WendakProcessTest, SilentDeviceEndsTheStartWithoutInstance) {
  m_device.SetBehaviour(testsupport::ScriptedDevice::Behaviour::kSilent);
  auto start = Start({kPrinter, "/s"}, {"PLATFORM_DEVICE_TIMEOUT_MS=300"});
  EXPECT_EQ(start->Wait(), 0);
  EXPECT_EQ(FindInstance(kPrinter), nullptr);
  EXPECT_EQ(m_device.RequestCount(testsupport::ScriptedDevice::kIdentificationPath), 1);
}

TEST_F(WendakProcessTest, UnknownPrinterEndsWithoutInstance) {
  auto start = Start({"No Such Printer", "/s"});
  EXPECT_EQ(start->Wait(), 0);
  EXPECT_EQ(FindInstance("No Such Printer"), nullptr);
}

}  // namespace
}  // namespace jobtrackertest
