/*
 * Prints through the Win32 spooler calls and checks what each job leaves behind: its data file,
 * the record read with GetJobW or EnumJobsW, and the error of a refused call. A job runs from
 * StartDocPrinterW through its writes to EndDocPrinter, and AbortPrinter or a cancel removes it.
 * The fixture sets up two printers and keeps the handles it opens, so that TearDown can close
 * them. Failure settings are shared by the whole process and must be cleared between tests. The
 * last test prints from three processes at once.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "platform/MachineDirectory.h"
#include "platform/Spooler.h"
#include "platform/SpoolerJobRecord.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TestFiles.h"

namespace {

using testsupport::ReadFileBytes;

constexpr const char16_t* kPrinter = u"Qelvo Office Colour";

class SpoolerJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::AddPrinter(testsupport::TestPrinterDefinition(kPrinter));
    testsupport::AddPrinter(testsupport::TestPrinterDefinition(u"Qelvo Mono Compact", u"IP_10.0.0.21"));
    printer = Open(kPrinter);
  }
  void TearDown() override {
    for (HANDLE handle : handles) ClosePrinter(handle);
    // The settings are kept by printer name outside the fixture, so one left over would make
    // writes fail in the next test, which uses the same name.
    platform::SpoolerFailures::ClearAll();
  }

  // The handle is recorded for TearDown to close, so tests must not close it themselves. EXPECT is
  // used because ASSERT cannot return from a function that has a result.
  HANDLE Open(const char16_t* name, DWORD access = PRINTER_ACCESS_USE) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
    HANDLE handle = nullptr;
    EXPECT_TRUE(OpenPrinterW(name, &handle, &defaults));
    handles.push_back(handle);
    return handle;
  }

  // Returns 0 on failure. The document name is taken by value to have writable text for the
  // structure. Without an output file the data only goes to the spool file, and without a datatype
  // the job becomes RAW.
  DWORD Start(HANDLE handle, std::u16string document, const char16_t* output = nullptr,
              const char16_t* datatype = nullptr) {
    DOC_INFO_1W info{document.data(), const_cast<LPWSTR>(output), const_cast<LPWSTR>(datatype)};
    return StartDocPrinterW(handle, 1, reinterpret_cast<LPBYTE>(&info));
  }

  template <typename T>
  std::vector<BYTE> Job(HANDLE handle, DWORD id, DWORD level) {
    // The first call has no buffer and must fail, but it tells the size needed; the second fills
    // the buffer. The strings of the structure lie in the same buffer, so the caller must keep it
    // as long as it reads them.
    DWORD needed = 0;
    EXPECT_FALSE(GetJobW(handle, id, level, nullptr, 0, &needed));
    // At least the size of T, so that casting the buffer to T stays within it even if the size
    // came back too small.
    std::vector<BYTE> buffer(std::max<DWORD>(needed, sizeof(T)));
    EXPECT_TRUE(GetJobW(handle, id, level, buffer.data(), needed, &needed)) << GetLastError();
    return buffer;
  }

  testsupport::TempMachineDirectory machine;
  std::vector<HANDLE> handles;
  HANDLE printer = nullptr;
};

TEST_F(SpoolerJobTest, TheJobFileHoldsExactlyTheBytesWritten) {
  std::vector<BYTE> expected;
  DWORD id = Start(printer, u"Quarterly report.pdf");
  ASSERT_NE(id, 0u);
  for (int page = 0; page < 2; ++page) {
    ASSERT_TRUE(StartPagePrinter(printer));
    for (int chunk = 0; chunk < 3; ++chunk) {
      // The chunks are 1000, 1037 and 1074 bytes long, 3111 for a page and 6222 for the job.
      std::vector<BYTE> bytes(1000 + 37 * chunk);
      // The pattern shifts with chunk and page, so lost, repeated or swapped chunks change the
      // comparison with the file.
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>((i * 7 + chunk + page) & 0xFF);
      DWORD written = 0;
      ASSERT_TRUE(WritePrinter(printer, bytes.data(), static_cast<DWORD>(bytes.size()), &written));
      EXPECT_EQ(written, bytes.size());
      expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    ASSERT_TRUE(EndPagePrinter(printer));
  }
  // While spooling the record already says what has been written.
  std::vector<BYTE> buffer = Job<JOB_INFO_2W>(printer, id, 2);
  // This points into buffer, which is filled again for each later query, so it must not be used
  // after that.
  const auto* spooling = reinterpret_cast<const JOB_INFO_2W*>(buffer.data());
  EXPECT_EQ(spooling->Status, JOB_STATUS_SPOOLING);
  EXPECT_EQ(spooling->TotalPages, 2u);
  EXPECT_EQ(spooling->PagesPrinted, 0u) << "nothing is printed while the job spools";
  EXPECT_EQ(spooling->Size, expected.size());
  ASSERT_TRUE(EndDocPrinter(printer));

  // The data file is still there after the job is complete.
  EXPECT_EQ(ReadFileBytes(platform::JobDataFile(id)), expected);
  buffer = Job<JOB_INFO_1W>(printer, id, 1);
  const auto& one = *reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
  EXPECT_EQ(one.JobId, id);
  EXPECT_EQ(std::u16string(one.pPrinterName), kPrinter);
  EXPECT_EQ(std::u16string(one.pDocument), u"Quarterly report.pdf");
  EXPECT_EQ(std::u16string(one.pUserName), platform::CurrentUserName());
  EXPECT_EQ(std::u16string(one.pDatatype), u"RAW");
  EXPECT_EQ(one.Status, JOB_STATUS_COMPLETE);
  EXPECT_EQ(one.Position, 1u);
  EXPECT_EQ(one.TotalPages, 2u);
  EXPECT_GE(one.Submitted.wYear, 2024);

  buffer = Job<JOB_INFO_2W>(printer, id, 2);
  const auto& two = *reinterpret_cast<const JOB_INFO_2W*>(buffer.data());
  EXPECT_EQ(two.Size, expected.size());
  EXPECT_EQ(two.pDevMode, nullptr);
  EXPECT_EQ(std::u16string(two.pDriverName), u"Qelvo Universal PS");
  EXPECT_EQ(std::u16string(two.pNotifyName), platform::CurrentUserName());
}

TEST_F(SpoolerJobTest, WritesFailOnDemand) {
  // Starts from default settings and applies one change, so each row below names just the field it
  // sets.
  auto settings = [](auto change) {
    platform::SpoolerFailureSettings failures;
    change(failures);
    return failures;
  };
  // The short write counts as success and takes 60 of 100 bytes each time, 180 in all. With a
  // fault after 250 bytes, two writes reach 200; the third would reach 300 and is refused whole,
  // so 200 bytes are stored.
  struct Case {
    const char* what;
    platform::SpoolerFailureSettings failures;
    std::vector<BOOL> results;      // of three writes of 100 bytes
    std::vector<DWORD> written;
    DWORD error;                    // of the failed writes
    std::size_t stored;
  } cases[] = {
      {"write error", settings([](auto& f) { f.writeFault = true; }), {FALSE, FALSE, FALSE}, {0, 0, 0},
       ERROR_WRITE_FAULT, 0},
      {"short write", settings([](auto& f) { f.shortWriteLimit = 60; }), {TRUE, TRUE, TRUE}, {60, 60, 60}, 0, 180},
      {"error after 250 bytes", settings([](auto& f) { f.writeFaultAfterBytes = 250; }), {TRUE, TRUE, FALSE},
       {100, 100, 0}, ERROR_WRITE_FAULT, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // This replaces the settings of the row before, which is why the short writes can succeed
    // after the row where all writes fail.
    platform::SpoolerFailures::Set(kPrinter, c.failures);
    DWORD id = Start(printer, u"doc");
    ASSERT_NE(id, 0u);
    std::vector<BYTE> bytes(100, 0x41);
    for (std::size_t i = 0; i < c.results.size(); ++i) {
      // No case expects 12345, so a call that leaves the count untouched is noticed. A failed
      // write must set it to 0.
      DWORD written = 12345;
      // Otherwise the code of an earlier failure could pass for this one.
      SetLastError(0);
      EXPECT_EQ(WritePrinter(printer, bytes.data(), 100, &written), c.results[i]);
      EXPECT_EQ(written, c.written[i]);
      if (!c.results[i]) {
        EXPECT_EQ(GetLastError(), c.error);
      }
    }
    // A job whose writes failed can still be ended, and its file keeps what got through.
    ASSERT_TRUE(EndDocPrinter(printer));
    EXPECT_EQ(ReadFileBytes(platform::JobDataFile(id)).size(), c.stored);
  }
  // The definition's failure settings act the same way, in any process.
  platform::SpoolerFailures::ClearAll();
  // Since the settings made in this process are cleared, the failure can only come from the
  // definition.
  platform::PrinterDefinition broken = testsupport::TestPrinterDefinition(u"Broken");
  broken.failures.writeFault = true;
  testsupport::AddPrinter(broken);
  HANDLE handle = Open(u"Broken");
  ASSERT_NE(Start(handle, u"doc"), 0u);
  DWORD written = 0;
  EXPECT_FALSE(WritePrinter(handle, const_cast<char*>("x"), 1, &written));
  EXPECT_EQ(GetLastError(), ERROR_WRITE_FAULT);
}

TEST_F(SpoolerJobTest, CallsOutOfOrderOrWithBadArgumentsFail) {
  DWORD written = 0;
  // No row opens a document. The last one therefore also shows that a missing count is noticed
  // before the missing document. The level 2 row passes a mere DWORD as its structure, so the
  // level has to be refused before the structure is read.
  struct Case {
    const char* what;
    std::function<bool()> call;
    DWORD error;
  } cases[] = {
      {"write without a document", [&] { return WritePrinter(printer, const_cast<char*>("x"), 1, &written); },
       ERROR_SPL_NO_STARTDOC},
      {"page without a document", [&] { return StartPagePrinter(printer); }, ERROR_SPL_NO_STARTDOC},
      {"end without a document", [&] { return EndDocPrinter(printer); }, ERROR_SPL_NO_STARTDOC},
      {"unknown datatype", [&] { return Start(printer, u"d", nullptr, u"XYZ") != 0; }, ERROR_INVALID_DATATYPE},
      {"level 2", [&] { return StartDocPrinterW(printer, 2, reinterpret_cast<LPBYTE>(&written)) != 0; },
       ERROR_INVALID_LEVEL},
      {"no written count", [&] { return WritePrinter(printer, const_cast<char*>("x"), 1, nullptr); },
       ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(c.call());
    EXPECT_EQ(GetLastError(), c.error);
  }
  ASSERT_NE(Start(printer, u"first"), 0u);
  // A handle carries one document at a time. The refused start leaves the first one open, so
  // ending it still works.
  EXPECT_EQ(Start(printer, u"second"), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_STATE);
  EXPECT_TRUE(EndDocPrinter(printer));
}

TEST_F(SpoolerJobTest, JobsCanBeRenamedPausedAndCancelled) {
  DWORD id = Start(printer, u"Secret salary list.xlsx");
  ASSERT_NE(id, 0u);
  std::vector<BYTE> buffer = Job<JOB_INFO_1W>(printer, id, 1);
  // Level 1 writes the whole structure back, so the test reads it first and changes just the name
  // and the position.
  auto* info = reinterpret_cast<JOB_INFO_1W*>(buffer.data());
  std::u16string masked = u"Job 1";
  // The string must live until SetJobW returns, because the structure only points to it.
  info->pDocument = masked.data();
  // Leaves the job at its place in the queue; any other value would ask for a move.
  info->Position = JOB_POSITION_UNSPECIFIED;
  ASSERT_TRUE(SetJobW(printer, id, 1, buffer.data(), 0));
  // Level 0 carries no structure, only the command.
  ASSERT_TRUE(SetJobW(printer, id, 0, nullptr, JOB_CONTROL_PAUSE));
  buffer = Job<JOB_INFO_1W>(printer, id, 1);
  // The old pointer went stale when buffer was filled again.
  info = reinterpret_cast<JOB_INFO_1W*>(buffer.data());
  EXPECT_EQ(std::u16string(info->pDocument), u"Job 1");
  EXPECT_EQ(info->Status, JOB_STATUS_SPOOLING | JOB_STATUS_PAUSED);
  ASSERT_TRUE(SetJobW(printer, id, 0, nullptr, JOB_CONTROL_RESUME));
  // The temporary buffer lasts until the comparison is done, so the pointer into it is still valid
  // there.
  EXPECT_EQ(reinterpret_cast<JOB_INFO_1W*>(Job<JOB_INFO_1W>(printer, id, 1).data())->Status, JOB_STATUS_SPOOLING);

  // A job is known only through its own printer.
  HANDLE mono = Open(u"Qelvo Mono Compact");
  DWORD needed = 0;
  EXPECT_FALSE(GetJobW(mono, id, 1, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(SetJobW(mono, id, 0, nullptr, JOB_CONTROL_PAUSE));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(SetJobW(printer, id, 3, buffer.data(), 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);

  // Cancelling from another handle stops the writer.
  HANDLE other = Open(kPrinter);
  // The record is gone at once, although the first handle still has the document open. The writer
  // learns of it at its next write and can still end the document, which leaves no file behind.
  ASSERT_TRUE(SetJobW(other, id, 0, nullptr, JOB_CONTROL_CANCEL));
  DWORD written = 0;
  EXPECT_FALSE(WritePrinter(printer, const_cast<char*>("late"), 4, &written));
  EXPECT_EQ(GetLastError(), ERROR_PRINT_CANCELLED);
  EXPECT_FALSE(GetJobW(printer, id, 1, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(EndDocPrinter(printer));
  EXPECT_FALSE(std::filesystem::exists(platform::JobDataFile(id)));
}

TEST_F(SpoolerJobTest, EnumeratesJobsInOrderAndAbortRemovesOne) {
  std::vector<DWORD> ids;
  for (const char16_t* name : {u"one", u"two", u"three"}) {
    ids.push_back(Start(printer, name));
    ASSERT_TRUE(EndDocPrinter(printer));
  }
  // Neither this job nor the one on the other printer may show up in the list or the count below.
  DWORD aborted = Start(printer, u"aborted");
  ASSERT_TRUE(AbortPrinter(printer));
  EXPECT_FALSE(std::filesystem::exists(platform::JobDataFile(aborted)));
  HANDLE mono = Open(u"Qelvo Mono Compact");
  ASSERT_NE(Start(mono, u"elsewhere"), 0u);
  ASSERT_TRUE(EndDocPrinter(mono));

  DWORD needed = 0;
  DWORD returned = 0;
  // Counting starts at 0, so first job 1 skips "one", and of at most 10 jobs two are left. This
  // call only asks for the size.
  EXPECT_FALSE(EnumJobsW(printer, 1, 10, 1, nullptr, 0, &needed, &returned));
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(EnumJobsW(printer, 1, 10, 1, buffer.data(), needed, &needed, &returned));
  ASSERT_EQ(returned, 2u);
  const auto* jobs = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
  EXPECT_EQ(jobs[0].JobId, ids[1]);
  EXPECT_EQ(std::u16string(jobs[0].pDocument), u"two");
  // The position counts from the head of the queue, not from the first job returned.
  EXPECT_EQ(jobs[0].Position, 2u);
  EXPECT_EQ(jobs[1].JobId, ids[2]);

  std::vector<BYTE> info(4096);
  ASSERT_TRUE(GetPrinterW(printer, 2, info.data(), 4096, &needed));
  EXPECT_EQ(reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->cJobs, 3u);
}

TEST_F(SpoolerJobTest, ADocumentWithAnOutputFileIsCopiedThere) {
  // The spooler gets the path in Windows form; the test reads the same file back through its
  // native path.
  std::u16string output = machine.WindowsPath("out.prn");
  DWORD id = Start(printer, u"to file", output.c_str());
  ASSERT_NE(id, 0u);
  DWORD written = 0;
  ASSERT_TRUE(WritePrinter(printer, const_cast<char*>("%!PS\n"), 5, &written));
  ASSERT_TRUE(EndDocPrinter(printer));
  EXPECT_EQ(ReadFileBytes(machine.Path("out.prn")), std::vector<BYTE>({'%', '!', 'P', 'S', '\n'}));
}

TEST_F(SpoolerJobTest, ProcessesPrintingAtOnceGetTheirOwnJobs) {
  constexpr int kJobs = 15;
  // Starts a program that prints kJobs jobs with the given text and writes their ids to its
  // output.
  auto peer = [&](const char* text) {
    return std::make_unique<testsupport::ChildProcess>(
        testsupport::BuildBinDirectory() / "RegistryPeer",
        std::vector<std::string>{"print", "Qelvo Office Colour", std::to_string(kJobs), text});
  };
  // Both children start before the loop below, so that their jobs can overlap with the ones
  // printed here.
  auto first = peer("first");
  auto second = peer("second");
  std::set<DWORD> ours;
  for (int i = 0; i < kJobs; ++i) {
    DWORD id = Start(printer, u"here");
    DWORD written = 0;
    ASSERT_TRUE(WritePrinter(printer, const_cast<char*>("here"), 4, &written));
    ASSERT_TRUE(EndDocPrinter(printer));
    ours.insert(id);
  }
  // Waiting first means that the output is complete when the ids are read.
  ASSERT_EQ(first->Wait(), 0) << first->Errors();
  ASSERT_EQ(second->Wait(), 0) << second->Errors();
  std::set<DWORD> all = ours;
  for (auto* child : {first.get(), second.get()}) {
    std::istringstream lines(child->Output());
    DWORD id = 0;
    while (lines >> id) {
      // The insertion fails if the id is already in the set, whether it came from this process or
      // from the other child.
      EXPECT_TRUE(all.insert(id).second) << "job id " << id << " given twice";
      std::vector<BYTE> bytes = ReadFileBytes(platform::JobDataFile(id));
      std::string text(bytes.begin(), bytes.end());
      // Two jobs sharing a file would leave a mixture or a doubled text, which equals neither
      // word.
      EXPECT_TRUE(text == "first" || text == "second") << text;
    }
  }
  // Three times 15 makes 45. A repeated id in this process or a missing line from a child gives
  // fewer.
  EXPECT_EQ(all.size(), 3u * kJobs);
  for (DWORD id : ours) EXPECT_EQ(ReadFileBytes(platform::JobDataFile(id)), std::vector<BYTE>({'h', 'e', 'r', 'e'}));
}

}  // namespace
