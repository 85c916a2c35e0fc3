// The job's output road (RenBase::HandleWritePrinter) on a real spooler of
// a temporary machine directory: the pass-through, the spooler's failures,
// redirected jobs and their files, and the road's guards.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "complugins/job/RenBase.h"
#include "complugins/output/PdlEncryption.h"
#include "complugins/pdev/PdevState.h"
#include "outside/Brannel/QelvoUtilities.h"
#include "platform/Clock.h"
#include "platform/MachineDirectory.h"
#include "platform/SpoolerFailures.h"
#include "platform/SpoolerJobRecord.h"
#include "tests/support/HeldNamedMutex.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/SpooledTestJob.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TestFiles.h"

namespace {

constexpr const char16_t* PRINTER = u"Road Printer";
// No buffer in these tests has this size, so a count that still holds it proves the road left the
// caller's variable alone.
constexpr DWORD UNTOUCHED = 0xDEADBEEF;

// The road with a post-processing step that records what it was given.
class RecordingRenBase final : public RenBase {
 public:
  // Reads the file during the call, because the road deletes it at the end of the job and a test
  // could not look at it afterwards.
  HRESULT ProcessVerticalFeaturesRequiringJobRedirection(PDEVOBJ, QOemPdev*, const CQString& path) override {
    postProcessedPaths.push_back(path);
    postProcessedBytes = testsupport::ReadWholeFile(platform::NativePath(path.Str()));
    return S_OK;
  }
  void InitializeDataSourceProvider() override {}
  bool FirstBufferHandled() const { return m_fFirstBufferHandled; }
  // Lets a test start with the flag already set, so that finding it false later shows that the
  // road cleared it.
  void SetFirstBufferHandled() { m_fFirstBufferHandled = true; }

  std::vector<CQString> postProcessedPaths;
  // Holds the content from the latest call, while the list of paths grows with each one.
  std::string postProcessedBytes;
};

// The assertions the road itself reported (the workflow holder reports
// its own for a printer without a workflow library).
size_t RoadAssertions(const testsupport::ReportRecorder& reports) {
  size_t count = 0;
  // rfind with position 0 can match at the start alone, so this is a prefix test that does not
  // search the whole name.
  for (const ReportRecord& record : reports.Assertions()) count += record.method.rfind("RenBase::", 0) == 0 ? 1 : 0;
  return count;
}

// The same seed gives the same bytes on each run, so a failure can be repeated. The low byte of
// each random number is kept, which brings in zero bytes and control characters too.
std::string Bytes(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

class OutputRoadTest : public ::testing::Test {
 protected:
  // The printer has to exist before a job can be opened on it, which is why the job is a pointer
  // filled in here and not a plain member.
  OutputRoadTest() {
    testsupport::AddPrinter(testsupport::TestPrinterDefinition(PRINTER));
    m_job = std::make_unique<testsupport::SpooledTestJob>(PRINTER);
    m_pdev.dwSize = sizeof m_pdev;
    m_pdev.hPrinter = m_job->Printer();
    m_pdev.hEngine = m_job->Printer();
    m_pdev.pdevOEM = PdevHandleOf(&m_state);
  }
  // Failures are set through static calls and not on the fixture, so a test that stops early at an
  // ASSERT would otherwise pass its faults on to the next one.
  ~OutputRoadTest() override { platform::SpoolerFailures::ClearAll(); }

  // The count pointer goes through as it is, so the caller can see whether the road changed it.
  // The const_cast is there because the road takes a non-const buffer.
  HRESULT Write(const std::string& bytes, DWORD* pWritten, bool fEndOfJob = false) {
    return m_road.HandleWritePrinter(&m_pdev, const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()),
                                     pWritten, fEndOfJob);
  }
  // Reads the file of the fixture's own job, even when a test has pointed the device context at
  // another one.
  std::string JobFile() const { return testsupport::ReadWholeFile(platform::JobDataFile(m_job->Id())); }
  static std::vector<std::filesystem::path> RedirectFiles() {
    return testsupport::FolderEntries(platform::CurrentUserRedirectFolder());
  }
  void RedirectThisJob() { m_state.SetItem(QOEMPDEV_ITEM_REDIRECT_JOB, DWORD{1}); }

  // Members are destroyed in reverse order, so the job is gone before the directory that holds its
  // spool file. Keep this one first.
  testsupport::TempMachineDirectory m_machine;
  std::unique_ptr<testsupport::SpooledTestJob> m_job;
  RecordingRenBase m_road;
  QOemPdev m_state;
  DEVOBJ m_pdev{};
};

TEST_F(OutputRoadTest, PassesEveryBufferToTheSpoolerUnchanged) {
  const std::string document = Bytes(50000, 7);
  std::mt19937 random(11);
  size_t offset = 0;
  // One draw in three gives a buffer of 0 or 1 bytes, the others 0 to 4999, cut down to what is
  // left. An empty buffer does not advance the offset; the loop simply draws again.
  while (offset < document.size()) {
    // Empty and one-byte buffers among larger ones.
    const size_t size = std::min<size_t>(document.size() - offset, random() % 3 == 0 ? random() % 2 : random() % 5000);
    DWORD written = UNTOUCHED;
    ASSERT_EQ(Write(document.substr(offset, size), &written), S_OK);
    // For an empty buffer this asks for a real 0, so the road has to set the count even when there
    // is nothing to write.
    EXPECT_EQ(written, size);
    offset += size;
  }
  EXPECT_EQ(JobFile(), document);
  EXPECT_EQ(m_state.m_fPdlEncryptionDecided, 1) << "decided once, at the first buffer";
  EXPECT_EQ(m_state.m_fPdlEncryptionEnabled, 0) << "a job without settings is not encrypted";
}

TEST_F(OutputRoadTest, ASpoolerFailureIsTheResultAndLeavesTheCountAlone) {
  struct Case {
    const char* name;
    platform::SpoolerFailureSettings failures;
    HRESULT expected;
    std::string expectedFile;
  };
  platform::SpoolerFailureSettings fault;
  fault.writeFault = true;
  platform::SpoolerFailureSettings shortWrites;
  // Ten bytes have to arrive complete under a limit of 3, so one short write may not end the
  // road's work.
  shortWrites.shortWriteLimit = 3;
  platform::SpoolerFailureSettings faultLater;
  // The fault comes after the first 4 of 10 bytes, yet the job file is expected to be empty and
  // the count untouched.
  faultLater.writeFaultAfterBytes = 4;
  const std::string buffer = "0123456789";
  for (const Case& c : {Case{"write fault", fault, E_FAIL, ""}, Case{"short writes", shortWrites, S_OK, buffer},
                        Case{"fault after 4 bytes", faultLater, E_FAIL, ""}}) {
    SCOPED_TRACE(c.name);
    // A job of its own gives each case an empty spool file to compare with. The engine handle of
    // the device context stays on the fixture's job.
    testsupport::SpooledTestJob job(PRINTER);
    m_pdev.hPrinter = job.Printer();
    platform::SpoolerFailures::Set(PRINTER, c.failures);
    DWORD written = UNTOUCHED;
    EXPECT_EQ(Write(buffer, &written), c.expected);
    EXPECT_EQ(written, c.expected == S_OK ? buffer.size() : UNTOUCHED);
    platform::SpoolerFailures::ClearAll();
    EXPECT_EQ(testsupport::ReadWholeFile(platform::JobDataFile(job.Id())), c.expectedFile);
  }
}

TEST_F(OutputRoadTest, RefusesWithoutDeviceContextOrWhenTheJobIsRefused) {
  testsupport::ReportRecorder reports;
  DWORD written = UNTOUCHED;
  // Nothing to write and no device context is accepted silently. One byte without a device
  // context, below, is a failure with an assertion.
  EXPECT_EQ(m_road.HandleWritePrinter(nullptr, nullptr, 0, &written, false), S_OK);
  EXPECT_EQ(RoadAssertions(reports), 0u);
  char byte = 'x';
  EXPECT_EQ(m_road.HandleWritePrinter(nullptr, &byte, 1, &written, false), E_FAIL);
  EXPECT_EQ(RoadAssertions(reports), 1u);
  EXPECT_EQ(m_road.HandleWritePrinter(&m_pdev, nullptr, 5, &written, false), E_FAIL);
  EXPECT_EQ(written, UNTOUCHED);

  // The item is set to 0 and the output is still refused, so a zero here does not mean that output
  // is allowed.
  m_state.SetItem(QOEMPDEV_ITEM_REFUSE_OUTPUT, DWORD{0});
  EXPECT_EQ(Write("refused", &written), E_FAIL);
  EXPECT_EQ(written, UNTOUCHED);
  EXPECT_EQ(JobFile(), "");
}

TEST_F(OutputRoadTest, ARedirectedJobGoesToAPrivateFileAndBackToThePrinterAtItsEnd) {
  RedirectThisJob();
  m_road.SetFirstBufferHandled();
  DWORD written = UNTOUCHED;
  ASSERT_EQ(Write("%!PS first part ", &written), S_OK);
  EXPECT_EQ(written, 16u);
  EXPECT_EQ(JobFile(), "") << "nothing reaches the spooler before the job's end";

  const auto files = RedirectFiles();
  ASSERT_EQ(files.size(), 1u);
  struct stat info {};
  // lstat does not follow links, so a symbolic link in place of the file would fail the
  // regular-file check that follows.
  ASSERT_EQ(::lstat(files[0].c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(platform::CurrentUserRedirectFolder().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_GE(files[0].filename().string().size(), 32u) << "an unpredictable name";
  CQString item6;
  ASSERT_TRUE(m_state.GetItem(QOEMPDEV_ITEM_REDIRECT_FILE_PATH, item6));
  EXPECT_EQ(platform::NativePath(item6.Str()), files[0]);

  written = UNTOUCHED;
  // The buffer has 11 characters of text and the closing CTRL-D. All 12 are counted, but 11 reach
  // the file, after the 16 of the first buffer.
  ASSERT_EQ(Write("second part\x04", &written, true), S_OK);
  EXPECT_EQ(written, 12u) << "the left-out CTRL-D counts as written";
  ASSERT_EQ(m_road.postProcessedPaths.size(), 1u);
  EXPECT_EQ(m_road.postProcessedBytes, "%!PS first part second part");
  EXPECT_EQ(JobFile(), "%!PS first part second part");
  DWORD postProcessing = 0;
  EXPECT_TRUE(m_state.GetItem(QOEMPDEV_ITEM_POST_PROCESSING_BEGUN, postProcessing));
  EXPECT_EQ(postProcessing, 1u);
  EXPECT_TRUE(RedirectFiles().empty()) << "no workflow library took the file: it is deleted";
  EXPECT_FALSE(m_road.FirstBufferHandled()) << "the next job takes its first-buffer decisions again";
}

TEST_F(OutputRoadTest, AnEndOfJobBufferWithoutCtrlDIsWrittenWholeAndReported) {
  RedirectThisJob();
  testsupport::ReportRecorder reports;
  DWORD written = UNTOUCHED;
  // The last byte of the final buffer is dropped when it is a CTRL-D. Here it is the e of the
  // text, so all 5 bytes are kept and the road reports one assertion.
  ASSERT_EQ(Write("whole", &written, true), S_OK);
  EXPECT_EQ(written, 5u);
  EXPECT_EQ(JobFile(), "whole");
  EXPECT_EQ(RoadAssertions(reports), 1u);
}

TEST_F(OutputRoadTest, AJobAfterARedirectedJobGetsAFileOfItsOwn) {
  RedirectThisJob();
  DWORD written = 0;
  ASSERT_EQ(Write("first job", &written), S_OK);
  CQString firstPath;
  m_state.GetItem(QOEMPDEV_ITEM_REDIRECT_FILE_PATH, firstPath);
  ASSERT_EQ(Write("\x04", &written, true), S_OK);

  // The next job, on a new device context of the same plug-in object.
  QOemPdev next;
  next.SetItem(QOEMPDEV_ITEM_REDIRECT_JOB, DWORD{1});
  testsupport::SpooledTestJob job(PRINTER);
  // The copy differs in printer handle and state, while m_road stays the same object. A file path
  // remembered in that object instead of the state would send the second job to the first one's
  // file.
  DEVOBJ pdev = m_pdev;
  pdev.hPrinter = job.Printer();
  pdev.pdevOEM = PdevHandleOf(&next);
  std::string second = "second job";
  ASSERT_EQ(m_road.HandleWritePrinter(&pdev, second.data(), static_cast<DWORD>(second.size()), &written, false),
            S_OK);
  CQString secondPath;
  next.GetItem(QOEMPDEV_ITEM_REDIRECT_FILE_PATH, secondPath);
  EXPECT_NE(secondPath.Str(), firstPath.Str());
  std::string end = "\x04";
  ASSERT_EQ(m_road.HandleWritePrinter(&pdev, end.data(), 1, &written, true), S_OK);
  EXPECT_EQ(JobFile(), "first job");
  EXPECT_EQ(testsupport::ReadWholeFile(platform::JobDataFile(job.Id())), "second job");
}

TEST_F(OutputRoadTest, APathOutsideThePrivateFolderIsNeverOpened) {
  const std::filesystem::path outside = m_machine.Path("outside.prn");
  m_machine.WriteFile("outside.prn", "keep me");
  RedirectThisJob();
  // The path is planted before the first buffer, where the road would look for a file already
  // begun.
  m_state.SetItem(QOEMPDEV_ITEM_REDIRECT_FILE_PATH, CQString(platform::WindowsPath(outside)));
  DWORD written = 0;
  ASSERT_EQ(Write("job\x04", &written, true), S_OK);
  EXPECT_EQ(testsupport::ReadWholeFile(outside), "keep me");
  // The missing CTRL-D shows that the job was still redirected, to some other file: the normal
  // road passes that byte on, as the next test expects.
  EXPECT_EQ(JobFile(), "job");
}

TEST_F(OutputRoadTest, WithoutARedirectFileTheJobTakesTheNormalRoad) {
  // Something that is not a private folder stands where the folder goes.
  const std::filesystem::path folder = platform::CurrentUserRedirectFolder();
  // A regular file under the folder's name keeps the road from creating or using the folder.
  std::filesystem::remove(folder);
  testsupport::WriteWholeFile(folder, "not a folder");
  RedirectThisJob();
  testsupport::ReportRecorder reports;
  DWORD written = 0;
  EXPECT_EQ(Write("first ", &written), S_OK);
  EXPECT_EQ(Write("second\x04", &written, true), S_OK);
  EXPECT_EQ(JobFile(), "first second\x04");
  EXPECT_EQ(RoadAssertions(reports), 1u) << "reported once for the job";
  EXPECT_TRUE(m_road.postProcessedPaths.empty());
}

TEST_F(OutputRoadTest, ADriverCollatedJobTheLibraryDoesNotTakeIsPrintedOncePerCopy) {
  RedirectThisJob();
  m_state.m_fPdevHandlesCopies = 1;
  m_state.m_dwJobCopies = 3;
  DWORD written = 0;
  ASSERT_EQ(Write("copy;", &written), S_OK);
  written = UNTOUCHED;
  ASSERT_EQ(Write("\x04", &written, true), S_OK);
  // The count is about this buffer, the single CTRL-D, and not about the 15 bytes that three
  // copies of the file put into the job.
  EXPECT_EQ(written, 1u);
  EXPECT_EQ(JobFile(), "copy;copy;copy;");
  EXPECT_TRUE(RedirectFiles().empty());
}

TEST_F(OutputRoadTest, APrinterMutexHeldElsewhereFailsTheWriteWithNothingWritten) {
  platform::ManualClock clock;
  // With the manual clock in place, the test does not have to sit out the wait for the held mutex
  // in real time.
  platform::ScopedClockOverride useClock(clock);
  // The name must be built from the same printer and use as the road's own, or the two would not
  // meet and the write would succeed.
  testsupport::HeldNamedMutex holder(QelvoUtilities::GetUniqueMutexName(CQString(PRINTER), PDLEncryption::MUTEX_USE));
  DWORD written = UNTOUCHED;
  EXPECT_EQ(Write("held out", &written), E_FAIL);
  EXPECT_EQ(written, UNTOUCHED);
  holder.Release();
  EXPECT_EQ(JobFile(), "");
  // The failure does not stick: the same road object writes again as soon as the mutex is free.
  EXPECT_EQ(Write("let in", &written), S_OK);
  EXPECT_EQ(JobFile(), "let in");
}

}  // namespace
