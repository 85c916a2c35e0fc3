// The command dispatcher through the loaded plug-in: the answer and result
// code of every injection point, the calls it refuses, the end-of-job byte,
// a write that the driver refuses, and job devmodes that cannot carry a
// view.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "complugins/pdev/QOemPdevItemId.h"
#include "outside/Brannel/QelvoUtilitiesPrinting.h"
#include "platform/WinError.h"
#include "tests/complugins/renps/command/CommandJob.h"
#include "tests/support/ReportRecorder.h"

namespace commandtest {
namespace {

constexpr const char* kBeginStreamCommand = "%%QlvBeginStream\n";
// The dispatcher's step that reports a failed validation.
constexpr const char* kValidationStep = "CommandCall::ValidateDevmodeAtStreamStart";

TEST(CommandDispatcher, EveryPointAnswersAsItsHandlerSays) {
  CommandJob job;
  job.Start();
  struct Case {
    DWORD index;
    HRESULT answer;
    DWORD result;
  };
  // Three kinds of answer are told apart. Five points report success even though nothing is
  // written, the page setup and the end of the stream are handled but report ERROR_NOT_SUPPORTED,
  // and indexes that are no injection point get E_NOTIMPL. The start of the stream is left out
  // because it writes the product's command, which would break the check for an empty stream at
  // the end.
  std::vector<Case> cases = {
      {PSINJECT_BEGINPROLOG, S_OK, ERROR_SUCCESS},
      {PSINJECT_BEGINSETUP, S_OK, ERROR_SUCCESS},
      {PSINJECT_ENDSETUP, S_OK, ERROR_SUCCESS},
      {PSINJECT_ENDPAGESETUP, S_OK, ERROR_SUCCESS},
      {PSINJECT_SHOWPAGE, S_OK, ERROR_SUCCESS},
      {PSINJECT_BEGINPAGESETUP, S_OK, ERROR_NOT_SUPPORTED},
      {PSINJECT_ENDSTREAM, S_OK, ERROR_NOT_SUPPORTED},
      {0, E_NOTIMPL, ERROR_NOT_SUPPORTED},
      {50, E_NOTIMPL, ERROR_NOT_SUPPORTED},
      {22, E_NOTIMPL, ERROR_NOT_SUPPORTED},
      {108, E_NOTIMPL, ERROR_NOT_SUPPORTED},
      {202, E_NOTIMPL, ERROR_NOT_SUPPORTED},
  };
  // The points with nothing of their own.
  for (DWORD index : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 18, 19, 21, 100, 103, 104, 106, 107, 200, 201}) {
    cases.push_back({index, S_OK, ERROR_NOT_SUPPORTED});
  }
  for (const Case& c : cases) {
    // The zero does not survive to the comparison: CommandJob::Command overwrites it with a marker
    // value before the call, so a result code the plug-in leaves untouched cannot pass for
    // ERROR_SUCCESS.
    DWORD result = 0;
    EXPECT_EQ(job.Command(c.index, result), c.answer) << "point " << c.index;
    EXPECT_EQ(result, c.result) << "point " << c.index;
  }
  EXPECT_EQ(job.Stream(), "") << "the sample printer's generators have nothing to write";
}

TEST(CommandDispatcher, BeginStreamWritesTheProductsCommand) {
  CommandJob job;
  job.Start();
  DWORD result = 0;
  EXPECT_EQ(job.Command(PSINJECT_BEGINSTREAM, result), S_OK);
  EXPECT_EQ(job.Stream(), kBeginStreamCommand);
  EXPECT_EQ(result, ERROR_NOT_SUPPORTED) << "the product's command is no insertion record";
}

TEST(CommandDispatcher, AnInvalidPrinterHandleEndsTheCallWithNothingWritten) {
  // The cast gives both elements the type HANDLE; a bare nullptr beside INVALID_HANDLE_VALUE would
  // leave the list without a single element type.
  for (HANDLE handle : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
    CommandJob job;
    job.Start();
    // Recording begins after Start, so the assertions found below come from the Command calls.
    testsupport::ReportRecorder reports;
    const HANDLE good = job.Pdev().hPrinter;
    job.Pdev().hPrinter = handle;
    for (DWORD index : {PSINJECT_BEGINSTREAM, PSINJECT_BEGINPROLOG, PSINJECT_ENDPAGESETUP}) {
      DWORD result = 0;
      EXPECT_EQ(job.Command(index, result), S_OK);
      EXPECT_EQ(result, ERROR_NOT_SUPPORTED);
    }
    EXPECT_EQ(job.Stream(), "");
    EXPECT_FALSE(reports.Assertions().empty()) << "the bad handle is reported";
    // The real handle goes back before the job ends, because the destructor passes this same PDEV
    // to DisablePDEV.
    job.Pdev().hPrinter = good;
  }
}

TEST(CommandDispatcher, ARefusedWriteIsNeverSuccess) {
  // The answer is E_FAIL in both cases; what differs is the result code. A last error of
  // ERROR_SUCCESS would make the failure look like success, so ERROR_WRITE_FAULT takes its place,
  // while a real last error such as ERROR_NOT_ENOUGH_MEMORY is passed on unchanged.
  struct Case {
    const char* what;
    DWORD lastError;
    DWORD expectedResult;
  } cases[] = {
      {"no last error", ERROR_SUCCESS, ERROR_WRITE_FAULT},
      {"the thread's last error", ERROR_NOT_ENOUGH_MEMORY, ERROR_NOT_ENOUGH_MEMORY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CommandJob job;
    // This family writes the PJL wrapper, so together with the ticket and the product's command
    // the point makes several writes. That shows whether the first refusal stops the later ones.
    job.SetFamily(8434);
    job.SetStreamStartStandIns("%%TicketMarker\n", false);
    job.Start();
    // The driver starts to refuse only after Start, so enabling the PDEV is not affected.
    job.Driver().answer = E_FAIL;
    job.Driver().failureLastError = c.lastError;
    DWORD result = 0;
    EXPECT_EQ(job.Command(PSINJECT_BEGINSTREAM, result), E_FAIL);
    EXPECT_EQ(result, c.expectedResult);
    // The rest of the point was still written: the ticket, the wrapper's
    // records and the product's command all reached the driver.
    const std::string stream = job.Stream();
    EXPECT_NE(stream.find("%%TicketMarker"), std::string::npos);
    EXPECT_NE(stream.find("@PJL JOB NAME"), std::string::npos);
    // Cuts off as many characters as the command has and compares them, so nothing may follow the
    // command in the stream.
    EXPECT_EQ(stream.substr(stream.size() - std::string(kBeginStreamCommand).size()), kBeginStreamCommand);

    // A failure belongs to the call in which it happened: once the driver accepts writes again,
    // the same point must answer S_OK.
    job.Driver().answer = S_OK;
    EXPECT_EQ(job.Command(PSINJECT_BEGINSTREAM, result), S_OK) << "the next point starts afresh";
  }
}

TEST(CommandDispatcher, TheEndOfJobByteGoesOnceAndOnlyForARedirectedJob) {
  struct Case {
    const char* what;
    bool redirected;
    std::string expected;
  } cases[] = {{"redirected", true, "\x04"}, {"not redirected", false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CommandJob job;
    job.Start();
    if (c.redirected) job.State().SetItem(QOEMPDEV_ITEM_REDIRECT_JOB, DWORD{1});
    // The end of the stream is run twice on purpose. A redirected job must still show a single
    // 0x04 byte, not two.
    job.RunPoints({PSINJECT_ENDSTREAM, PSINJECT_ENDSTREAM});
    EXPECT_EQ(job.Stream(), c.expected);
    DWORD sent = 0;
    // GetItem's return value tells whether the item is there. It must be present after the byte
    // was sent and absent, not just zero, for a job that is not redirected.
    EXPECT_EQ(job.State().GetItem(QOEMPDEV_ITEM_END_OF_JOB_SENT, sent), c.redirected);
  }
}

// An EPS or PostScript-archive job takes nothing of the generators or the
// ticket; the product's command and a redirected job's end byte still
// come. The driver's default output format is the control.
TEST(CommandDispatcher, AnEpsOrArchiveJobGetsOnlyTheProductsCommandAndTheEndOfJobByte) {
  for (const char* format : {"Speed", "EPS", "Archive"}) {
    SCOPED_TRACE(format);
    const bool fDocumentOutput = std::string(format) == "Speed";
    CommandJob job;
    job.SetFamily(8434);
    job.SetStreamStartStandIns("%%TicketMarker\n", false);
    const PRINT_FEATURE_OPTION outputFormat{"%OutputFormat", format};
    DWORD written = 0;
    DWORD conflicts = 0;
    // The output format is set through the core helper that Start then hands to the plug-in.
    ASSERT_EQ(job.CoreHelper().SetOptions(nullptr, 0, FALSE, &outputFormat, 1, &written, &conflicts), S_OK);
    job.Start();
    job.State().SetItem(QOEMPDEV_ITEM_REDIRECT_JOB, DWORD{1});
    job.RunPoints({PSINJECT_BEGINSTREAM, PSINJECT_BEGINPROLOG, PSINJECT_BEGINSETUP, PSINJECT_ENDSETUP,
                   PSINJECT_BEGINPAGESETUP, PSINJECT_ENDPAGESETUP, PSINJECT_ENDSTREAM});
    const std::string stream = job.Stream();
    EXPECT_EQ(stream.find("%%TicketMarker") != std::string::npos, fDocumentOutput);
    EXPECT_EQ(stream.find("@PJL JOB NAME") != std::string::npos, fDocumentOutput);
    // The whole stream is compared here, so none of the seven points may add anything between the
    // product's command and the end byte.
    if (!fDocumentOutput) EXPECT_EQ(stream, std::string(kBeginStreamCommand) + "\x04");
  }
}

// Each case breaks one size rule of the devmode: the buffer is one byte short of what the two size
// fields add up to, it is cut to 100 bytes where a public DEVMODEW takes 220, or a size field
// holds an impossible 0 or the largest value of its 16 bits, 65535.
TEST(CommandDispatcher, AJobDevmodeThatDoesNotHoldItselfIsNotViewed) {
  struct Case {
    const char* what;
    std::function<void(ByteBuffer&)> spoil;
  } cases[] = {
      {"shorter than dmSize + dmDriverExtra", [](ByteBuffer& bytes) { bytes.resize(bytes.size() - 1); }},
      {"shorter than a public devmode", [](ByteBuffer& bytes) { bytes.resize(100); }},
      {"dmSize 0", [](ByteBuffer& bytes) { reinterpret_cast<DEVMODEW*>(bytes.getLpbyte())->dmSize = 0; }},
      {"dmSize 0xFFFF", [](ByteBuffer& bytes) { reinterpret_cast<DEVMODEW*>(bytes.getLpbyte())->dmSize = 0xFFFF; }},
      {"dmDriverExtra 0xFFFF",
       [](ByteBuffer& bytes) { reinterpret_cast<DEVMODEW*>(bytes.getLpbyte())->dmDriverExtra = 0xFFFF; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CommandJob job;
    // With an intact devmode this family writes the PJL wrapper, so its absence below shows that
    // the generators were skipped.
    job.SetFamily(8434);
    job.Start();
    ByteBuffer devmode;
    ASSERT_TRUE(job.State().GetItem(QOEMPDEV_ITEM_JOB_DEVMODE, devmode));
    c.spoil(devmode);
    // Exactly the spoiled bytes, so a read past them is caught by the
    // address sanitizer.
    job.State().SetItem(QOEMPDEV_ITEM_JOB_DEVMODE, devmode);
    for (DWORD index : {PSINJECT_BEGINSTREAM, PSINJECT_BEGINPROLOG, PSINJECT_ENDSETUP, PSINJECT_BEGINPAGESETUP,
                        PSINJECT_ENDPAGESETUP, PSINJECT_ENDSTREAM}) {
      DWORD result = 0;
      // A devmode that cannot be viewed is no error for the driver: each point still answers S_OK
      // and the job carries on.
      EXPECT_EQ(job.Command(index, result), S_OK) << index;
    }
    // Without a view no generator runs: no wrapper, but the product's
    // command still comes.
    EXPECT_EQ(job.Stream(), kBeginStreamCommand);
  }
}

TEST(CommandDispatcher, AFailedValidationIsReportedAndTheJobGoesOn) {
  CommandJob job;
  job.SetFamily(8434);
  // No ticket, but a validation that fails. It is set before the recorder starts, so the single
  // assertion counted below comes from the Command call.
  job.SetStreamStartStandIns(nullptr, true);
  job.Start();
  testsupport::ReportRecorder reports;
  DWORD result = 0;
  EXPECT_EQ(job.Command(PSINJECT_BEGINSTREAM, result), S_OK);
  EXPECT_EQ(reports.AssertionsFrom(kValidationStep).size(), 1u) << "the failed validation";
  // The plain job above gets ERROR_NOT_SUPPORTED at this same point. Here the family's wrapper
  // records count as written, and the failed validation does not change that.
  EXPECT_EQ(result, ERROR_SUCCESS) << "the wrapper's records were written";
  EXPECT_NE(job.Stream().find("@PJL ENTER LANGUAGE = POSTSCRIPT"), std::string::npos);
}

TEST(CommandDispatcher, AValidationNotDoneYetIsQuiet) {
  CommandJob job;
  job.Start();
  testsupport::ReportRecorder reports;
  DWORD result = 0;
  EXPECT_EQ(job.Command(PSINJECT_BEGINSTREAM, result), S_OK);
  EXPECT_TRUE(reports.AssertionsFrom(kValidationStep).empty());
}

TEST(CommandDispatcher, WithoutAPdevStateNothingIsTouched) {
  CommandJob job;
  job.Start();
  // The state is kept aside and put back after the call, since the destructor's DisablePDEV needs
  // the real pointer.
  const PDEVOEM state = job.Pdev().pdevOEM;
  job.Pdev().pdevOEM = nullptr;
  DWORD result = 0;
  EXPECT_EQ(job.Command(PSINJECT_BEGINSTREAM, result), S_OK);
  EXPECT_EQ(result, ERROR_NOT_SUPPORTED);
  job.Pdev().pdevOEM = state;
  EXPECT_EQ(job.Stream(), "");
}

// The ticket, the wrapper family and the redirected job give the dispatcher something to write at
// several points, so an empty stream means that it wrote none of it. Point 50 shows that the
// library is asked first: the dispatcher alone would answer E_NOTIMPL there, but the library's
// S_FALSE comes back.
TEST(CommandDispatcher, TheWorkflowLibraryMayTakeEveryPoint) {
  CommandJob job;
  job.SetFamily(8434);
  job.SetStreamStartStandIns("%%TicketMarker\n", false);
  // The library's answer to Command: S_FALSE, a point it has handled.
  job.EditMachineFile("printers/Qelvo Office Colour/printer.def", "[PrinterData PrinterDriverData]\n",
                      "[PrinterData PrinterDriverData\\WorkflowLibrary]\nCommandResult = REG_DWORD 1\n\n"
                      "[PrinterData PrinterDriverData]\n");
  job.Start();
  job.State().SetItem(QOEMPDEV_ITEM_REDIRECT_JOB, DWORD{1});
  for (DWORD index :
       {PSINJECT_BEGINSTREAM, PSINJECT_BEGINPROLOG, PSINJECT_ENDPAGESETUP, PSINJECT_ENDSTREAM, DWORD{50}}) {
    DWORD result = 0;
    EXPECT_EQ(job.Command(index, result), S_FALSE) << index;
    EXPECT_EQ(result, ERROR_SUCCESS) << index;
  }
  EXPECT_EQ(job.Stream(), "") << "the library wrote what it wanted itself";
}

TEST(CommandDispatcher, TheEmfDespoolingPolicyRunsAtTheStartOfTheStreamOnly) {
  CommandJob job;
  job.Start();
  // The policy counts the kind of process it runs in at every run.
  auto processCounts = [] {
    const CQString printer(SAMPLE_PRINTER);
    ULONGLONG sum = 0;
    // The three counters are added up, so the test does not depend on which kind of process it
    // runs in.
    for (DWORD counter : {67, 68, 71}) sum += QelvoUtilities::GetProcmonDiagnosticCounter(printer, counter);
    return sum;
  };
  const ULONGLONG before = processCounts();
  // The first count is taken after Start, so counts made during the setup do not matter. These
  // four points must leave the sum as it was, and only the start of the stream may raise it.
  job.RunPoints({PSINJECT_PSADOBE, PSINJECT_BEGINPROLOG, PSINJECT_ENDPAGESETUP, PSINJECT_ENDSTREAM});
  EXPECT_EQ(processCounts(), before);
  job.RunPoints({PSINJECT_BEGINSTREAM});
  EXPECT_GT(processCounts(), before);
}

}  // namespace
}  // namespace commandtest
