/*
 * Prepares a machine for the tracker, runs a Master on it inside the test process and clears away
 * what that leaves behind. The constructor must come first, since StartInstance relies on its
 * printers, texts and resources, and RefreshChangedJobList needs the dialog of a started Master.
 * The window handle, the instance handle and the window classes belong to the whole process, so
 * EndInstance resets them for the next test.
 */
#include "tests/jobtracker/RunningInstance.h"

#include <string>

#include "jobtracker/startup/ProgramResources.h"
#include "jobtracker/startup/TrackerMessages.h"
#include "jobtracker/tracker/TrackerDlg.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Coldra/DeviceInterface.h"
#include "platform/MachineDirectory.h"
#include "platform/Modules.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TextLibraries.h"
#include "tests/support/WaitUntil.h"

namespace jobtrackertest {

RunningInstanceTest::RunningInstanceTest() {
  testsupport::CopySampleMachine(m_machine);
  testsupport::SetSamplePrinterPort(m_machine, "Qelvo Office Colour", m_device.Address());
  testsupport::InstallTextLibraries(platform::PrinterDriverDirectory() / "3" / "Qelvo" / "Language Data" / "V5.0");
  g_hInstance = GetModuleHandleW(nullptr);
  jobtracker::RegisterProgramResources(g_hInstance);
}

RunningInstanceTest::~RunningInstanceTest() {
  EndInstance();
  TextResourceLoader::Reset();
}

void RunningInstanceTest::StartInstance(const char16_t* commandLine) {
  m_master = std::make_unique<Master>();
  ASSERT_TRUE(m_master->Initialize(commandLine));
  ASSERT_NE(g_hMainWnd, nullptr);
}

void RunningInstanceTest::RefreshChangedJobList() {
  TrackerDlg& tracker = *m_master->m_pTrackerDlg;
  MSG message{};
  while (PeekMessageW(&message, tracker.m_hDlg, jobtracker::WM_TRACKER_JOBS_CHANGED,
                      jobtracker::WM_TRACKER_JOBS_CHANGED, PM_REMOVE)) {
  }
  tracker.m_pDeviceInterface->ForcedRefreshDeviceStatus();
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    // PM_NOREMOVE leaves the message queued, so the tracker window can still handle it afterwards.
    return PeekMessageW(&message, tracker.m_hDlg, jobtracker::WM_TRACKER_JOBS_CHANGED,
                        jobtracker::WM_TRACKER_JOBS_CHANGED, PM_NOREMOVE) != FALSE;
  }));
}

// Works without a started instance too, so the destructor can call it after a test has already
// done so. The windows go first, because the dialog's handle is read through the Master.
void RunningInstanceTest::EndInstance() {
  if (m_master && m_master->m_pTrackerDlg != nullptr && IsWindow(m_master->m_pTrackerDlg->m_hDlg)) {
    DestroyWindow(m_master->m_pTrackerDlg->m_hDlg);
  }
  if (g_hMainWnd != nullptr && IsWindow(g_hMainWnd)) DestroyWindow(g_hMainWnd);
  m_master.reset();
  // A window class outlives its windows, so each printer's class is removed to let a later
  // instance register it again.
  for (const char16_t* printer : {u"Qelvo Office Colour", u"Qelvo Mono Compact"}) {
    UnregisterClassW((std::u16string(u"Qelvo Job Tracker") + printer).c_str(), g_hInstance);
  }
  MSG left{};
  // Takes whatever is still queued for this thread, so that the next instance does not receive it.
  while (PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE)) {
  }
  g_hMainWnd = nullptr;
  g_bRefuseHandOff = false;
}

}  // namespace jobtrackertest
