// A printer, a job's devmode and a per-PDEV state for the job-level
// decisions (user name, job name, colour, EMF despooling): the printer's
// device settings, the job's settings and the devmode's user name are set
// per test; the printer is open for use (as a job's handle is) and with all
// access (to set it up).
#pragma once

#include <gtest/gtest.h>

#include "complugins/devmode/QDevmode.h"
#include "complugins/pdev/QOemPdev.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/CQString.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/support/TempMachineDirectory.h"

namespace jobdecisiontest {

inline constexpr char16_t kPrinter[] = u"Job Decisions Printer";
// A PostScript colour driver.
inline constexpr ULONGLONG kDriverBits = 0x200 | 0x800 | 0x2;

class JobDecisionFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the printer again on a driver with these capability bits.
  void UseDriverBits(ULONGLONG bits);
  // The printer's device settings (top level; collection 926 inside).
  void SetDeviceSettings(const AttributeBytesRawList& settings);
  // The job's settings, and the devmode's user name (string item 4).
  void SetJob(const AttributeBytesRawList& job);
  void SetDevmodeUserName(const CQString& name);
  // A view of the job's devmode.
  QDevmode Job() { return QDevmode(m_devmode.Get()); }

  testsupport::TempMachineDirectory m_machine;
  HANDLE m_hPrinter = nullptr;  // use only
  HANDLE m_hAdmin = nullptr;    // all access
  devmodetest::TestDevmode m_devmode{devmodetest::CoreLayout::PostScript};
  QOemPdev m_pdev;

 private:
  void OpenPrinters();
  void ClosePrinters();
};

}  // namespace jobdecisiontest
