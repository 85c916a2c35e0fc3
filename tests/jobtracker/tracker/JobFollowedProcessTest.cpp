// Wendak as a real process, started for a job, on a clock that runs twenty
// times as fast: it follows the job on the scripted device until the job
// ends, shows the notice of a completed job, lets it fade and then ends by
// itself, its tray icon gone.
#include <chrono>
#include <string>

#include "platform/Registry.h"
#include "platform/SpoolerPrinters.h"
#include "platform/TextConversion.h"
#include "tests/jobtracker/WendakProcessTestSupport.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/WaitUntil.h"

namespace jobtrackertest {
namespace {

using testsupport::ScriptedDevice;

TEST_F(WendakProcessTest, AJobEndingOnTheDeviceFadesItsNoticeAndTheProgramEnds) {
  // Notices on: the printer's workflow reads the notification switch from
  // the data model, whose model file has it on.
  HANDLE admin = testsupport::OpenPrinterWithAllAccess(platform::Utf8ToUtf16(kPrinter));
  ASSERT_NE(admin, nullptr);
  const DWORD fromModel = 1;
  ASSERT_EQ(SetPrinterDataExW(admin, u"PrinterDriverData\\WorkflowLibrary", u"LoadsCommonlyUsedDeviceFeatures",
                              REG_DWORD, reinterpret_cast<const BYTE*>(&fromModel), sizeof fromModel),
            ERROR_SUCCESS);
  ClosePrinter(admin);
  m_device.SetState("\"connection\": 8202, \"tracksJobs\": true");
  m_device.SetJobs(R"([{"id": 41, "tag": "tag-real-2741", "name": "Report.pdf", "state": 8355}])");
  auto wendak = Start({kPrinter, "tag-real-2741", "Report.pdf"}, {"WENDAK_CLOCK_SPEED=20"});
  ASSERT_TRUE(WaitUntilRunning(*wendak)) << wendak->Errors();
  ASSERT_TRUE(WaitForJob("tag-real-2741"));

  // Polled while the job prints; nothing to tell yet.
  const int asked = m_device.RequestCount(ScriptedDevice::kStatePath);
  ASSERT_TRUE(m_device.WaitForRequests(ScriptedDevice::kStatePath, asked + 2));
  EXPECT_TRUE(wendak->Running());
  EXPECT_EQ(Trace().find("Notice of kind"), std::string::npos);

  // The job completes: the device lists it no more and reports it ended.
  m_device.SetJobs("[]");
  m_device.SetState(
      "\"connection\": 8202, \"tracksJobs\": true, \"endedJobs\": [{\"tag\": \"tag-real-2741\", \"outcome\": 10197}]");
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !wendak->Running(); }, std::chrono::seconds(120)))
      << "the program did not end; its trace:\n" << Trace().substr(Trace().size() > 6000 ? Trace().size() - 6000 : 0);
  EXPECT_EQ(wendak->Wait(), 0) << wendak->Errors();

  const std::string trace = Trace();
  const std::size_t opened = trace.find("Notice of kind 1 opened");
  ASSERT_NE(opened, std::string::npos) << trace;
  EXPECT_NE(trace.find("Notice faded out", opened), std::string::npos) << "it faded, no one closed it";
  EXPECT_EQ(trace.find("Notice of kind", opened + 1), std::string::npos) << "one notice";
  EXPECT_FALSE(TrayTip(wendak->Pid()).has_value()) << "the icon is gone";
  EXPECT_EQ(FindInstance(kPrinter), nullptr);
}

}  // namespace
}  // namespace jobtrackertest
