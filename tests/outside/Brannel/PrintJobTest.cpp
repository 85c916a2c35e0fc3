// A job's record read through PrintJob at levels 1 and 2, the failures that
// raise, and the process kinds the driver may be loaded in.
#include "outside/Brannel/PrintJob.h"

#include <gtest/gtest.h>

#include "outside/Brannel/DriverLoadedContext.h"
#include "outside/Brannel/QelvoExceptionTypes.h"
#include "outside/Brannel/User.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SpooledTestJob.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

// The name also goes into the checksum of the client job id key, so changing it changes the number
// expected in the last test.
constexpr char16_t kPrinter[] = u"Job Record Printer";

// m_machine is a member and so exists before SetUp runs; the printer is therefore added to the
// temporary machine.
class PrintJobTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::AddPrinter(testsupport::TestPrinterDefinition(kPrinter)); }
  testsupport::TempMachineDirectory m_machine;
};

TEST_F(PrintJobTest, BothLevelsDescribeTheJob) {
  testsupport::SpooledTestJob spooled(kPrinter);
  PrintJob job(spooled.Printer(), spooled.Id());
  // GetJobInfo returns plain bytes, and the caller must cast them to the structure of the level
  // asked for: 1 for JOB_INFO_1W, 2 for JOB_INFO_2W. The reads through this pointer are finished
  // before the next call.
  const auto* one = reinterpret_cast<const JOB_INFO_1W*>(job.GetJobInfo(1));
  EXPECT_EQ(one->JobId, spooled.Id());
  ASSERT_NE(one->pUserName, nullptr);
  EXPECT_EQ(CQString(one->pUserName), User::GetUserNameW());
  const auto* two = reinterpret_cast<const JOB_INFO_2W*>(job.GetJobInfo(2));
  EXPECT_EQ(two->JobId, spooled.Id());
  EXPECT_EQ(CQString(two->pPrinterName), CQString(kPrinter));

  // The record's document name changes through SetJobInfo.
  JOB_INFO_1W changed = *reinterpret_cast<const JOB_INFO_1W*>(job.GetJobInfo(1));
  // The structure was copied shallowly, so its other strings still point into the job's record;
  // just the document name is replaced. The const_cast is needed because the field is a non-const
  // LPWSTR.
  changed.pDocument = const_cast<LPWSTR>(u"Renamed");
  ASSERT_TRUE(job.SetJobInfo(1, reinterpret_cast<const BYTE*>(&changed)));
  // Asks for the record again, so the new name is seen as read back and not in the local copy.
  EXPECT_EQ(CQString(reinterpret_cast<const JOB_INFO_1W*>(job.GetJobInfo(1))->pDocument), CQString(u"Renamed"));
}

TEST_F(PrintJobTest, AJobTheSpoolerCannotDescribeRaises) {
  testsupport::SpooledTestJob spooled(kPrinter);
  // Each row spoils one thing and keeps the rest valid: the job id, the printer handle or the
  // level.
  struct Case {
    const char* what;
    HANDLE printer;
    DWORD jobId;
    DWORD level;
  } cases[] = {
      {"unknown job", spooled.Printer(), spooled.Id() + 100, 1},
      {"job id 0", spooled.Printer(), 0, 2},
      {"no printer", nullptr, spooled.Id(), 1},
      {"level 3", spooled.Printer(), spooled.Id(), 3},
  };
  for (const Case& c : cases) {
    // Constructed outside EXPECT_THROW, because a bad handle or id must not raise here; the
    // exception belongs to GetJobInfo.
    PrintJob job(c.printer, c.jobId);
    EXPECT_THROW(job.GetJobInfo(c.level), ExceptionPrinterFailure) << c.what;
  }
}

TEST(DriverProcess, TheKindOfProcessAnswersTheContextQuestions) {
  // The process kind is global to the process, so it is saved here and put back at the end for the
  // tests that follow.
  const auto previous = DriverLoadedContext::GetProcessKind();
  using Kind = DriverLoadedContext::ProcessKind;
  // SplWow64 counts as an application. Other answers false to all three questions, so a process
  // that is not the spooler is not thereby an application.
  struct Case {
    Kind kind;
    bool spooler, isolationHost, application;
  } cases[] = {
      {Kind::Application, false, false, true},  {Kind::SplWow64, false, false, true},
      {Kind::Spooler, true, false, false},      {Kind::PrintIsolationHost, false, true, false},
      {Kind::Other, false, false, false},
  };
  for (const Case& c : cases) {
    DriverLoadedContext::SetProcessKind(c.kind);
    EXPECT_EQ(DriverLoadedContext::IsSpoolerContext(), c.spooler);
    EXPECT_EQ(DriverLoadedContext::IsPrintIsolationHostContext(), c.isolationHost);
    EXPECT_EQ(DriverLoadedContext::IsApplicationOrSplWow64Context(), c.application);
  }
  // Turning the spooler context off does not bring back the earlier kind. The loop ended on Other,
  // true makes it Spooler, and false then gives Application.
  DriverLoadedContext::SetSpoolerContext(true);
  EXPECT_EQ(DriverLoadedContext::GetProcessKind(), Kind::Spooler);
  DriverLoadedContext::SetSpoolerContext(false);
  EXPECT_EQ(DriverLoadedContext::GetProcessKind(), Kind::Application);
  DriverLoadedContext::SetProcessKind(previous);
}

TEST(UserPrincipalName, IsTheSettingOrNothing) {
  testsupport::ScopedEnvironment variable(User::USER_PRINCIPAL_NAME_VARIABLE, "ann@corp.example");
  EXPECT_EQ(User::GetUserPrincipalName(), CQString(u"ann@corp.example"));
  // The variable is looked up at each call, so the value returned a moment ago is not remembered
  // once it is unset.
  variable.Unset(User::USER_PRINCIPAL_NAME_VARIABLE);
  EXPECT_TRUE(User::GetUserPrincipalName().IsEmpty());
}

// The client job id key: the job id, then the CRC-32 of printer name, a
// 16-bit zero and user name; none for job id 0.
TEST_F(PrintJobTest, TheClientJobIdKeyNamesJobPrinterAndUser) {
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(kPrinter, &printer, nullptr));
  const CQString key = PrintJob::GetLumbraPrintJobIDkey(printer, 42, CQString(u"ann"));
  // The CRC-32 of "Job Record Printer" NUL "ann" as UTF-16LE, worked out
  // apart with zlib's crc32.
  EXPECT_EQ(key.ToUtf8(), "42-53835509");

  // The user name enters through the checksum and the job id through the prefix, so a change in
  // either gives a different key.
  EXPECT_NE(PrintJob::GetLumbraPrintJobIDkey(printer, 42, CQString(u"bob")), key) << "another user";
  EXPECT_NE(PrintJob::GetLumbraPrintJobIDkey(printer, 41, CQString(u"ann")), key) << "another job";
  EXPECT_TRUE(PrintJob::GetLumbraPrintJobIDkey(printer, 0, CQString(u"ann")).IsEmpty()) << "no job";
  // The comparison stops after "7-" because the checksum for a missing printer name is not pinned
  // down here.
  EXPECT_EQ(PrintJob::GetLumbraPrintJobIDkey(nullptr, 7, CQString()).ToUtf8().substr(0, 2), "7-")
      << "a handle that names no printer still gives a key";
  ClosePrinter(printer);
}

}  // namespace
