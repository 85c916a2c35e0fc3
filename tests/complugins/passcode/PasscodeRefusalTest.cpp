// A job whose passcode is refused: the per-PDEV state refuses its output,
// the spooler's record shows the error, the report names the job type and
// the reason, and no report holds the passcode.
#include "complugins/passcode/PasscodeRefusal.h"

#include <gtest/gtest.h>

#include <vector>

#include "complugins/pdev/QOemPdev.h"
#include "platform/SpoolerJobs.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/SpooledTestJob.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

// Takes one spooled job through a refusal: the PDEV is given the job id and a passcode with a
// quote in it, RefuseJobForPasscode is called, and the test then reads the job back from the
// spooler and searches the recorded reports. A second test makes the call with a null printer
// handle, where the answer and the PDEV's refusal mark are what is left to check.
constexpr char16_t kPrinter[] = u"Secure Printer";

// The first GetJobW call has no buffer and only learns the size; the second fills record. The
// returned pointer, and the status text it leads to, lie inside record, so the caller must keep
// the vector alive and unresized while using them.
JOB_INFO_1W* ReadJob(HANDLE printer, DWORD id, std::vector<BYTE>& record) {
  DWORD needed = 0;
  GetJobW(printer, id, 1, nullptr, 0, &needed);
  record.resize(needed);
  if (needed == 0 || !GetJobW(printer, id, 1, record.data(), needed, &needed)) return nullptr;
  return reinterpret_cast<JOB_INFO_1W*>(record.data());
}

TEST(PasscodeRefusal, TheJobIsRefusedRecordedAndReportedWithoutItsPasscode) {
  testsupport::TempMachineDirectory machine;
  testsupport::AddPrinter(testsupport::TestPrinterDefinition(kPrinter));
  testsupport::SpooledTestJob job(kPrinter);
  QOemPdev pdev;
  pdev.SetItem(QOEMPDEV_ITEM_JOB_ID, job.Id());
  pdev.SetItem(QOEMPDEV_ITEM_SECURE_PRINT_PASSCODE, CQString(u"98\"7654"));
  EXPECT_FALSE(passcode::IsJobRefused(pdev));

  // Made before the refusal, so that it is in place when that call reports.
  testsupport::ReportRecorder reports;
  EXPECT_EQ(passcode::RefuseJobForPasscode(pdev, job.Printer(), 7891, passcode::Refusal::QuoteOrControl),
            E_ACCESSDENIED);
  EXPECT_TRUE(passcode::IsJobRefused(pdev));

  std::vector<BYTE> record;
  const JOB_INFO_1W* info = ReadJob(job.Printer(), job.Id(), record);
  ASSERT_NE(info, nullptr);
  ASSERT_NE(info->pStatus, nullptr);
  EXPECT_EQ(CQString(info->pStatus), CQString(passcode::REFUSED_JOB_STATUS));

  EXPECT_TRUE(reports.HasTraceContaining(u"7891"));
  // Both spellings are searched, because a report that merely dropped the quote would still give
  // the digits away.
  for (const ReportRecord& report : reports.Records()) {
    EXPECT_EQ(report.message.Find(u"987654"), -1);
    EXPECT_EQ(report.message.Find(u"98\"7654"), -1);
  }
}

TEST(PasscodeRefusal, WithoutAPrinterOnlyTheOutputIsRefused) {
  testsupport::TempMachineDirectory machine;
  QOemPdev pdev;
  EXPECT_EQ(passcode::RefuseJobForPasscode(pdev, nullptr, 7900, passcode::Refusal::TooLong), E_ACCESSDENIED);
  EXPECT_TRUE(passcode::IsJobRefused(pdev));
}

}  // namespace
