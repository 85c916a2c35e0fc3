// The text a client attaches to a job: kept per printer and job, private to
// the job's owner, gone with the job and never inherited by a later job of
// the same id.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Spooler.h"
#include "platform/SpoolerJobRecord.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

constexpr const char16_t* kPrinter = u"Qelvo Office Colour";
constexpr const char16_t* kOtherPrinter = u"Qelvo Mono Compact";

class SpoolerClientJobDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::AddPrinter(testsupport::TestPrinterDefinition(kPrinter));
    testsupport::AddPrinter(testsupport::TestPrinterDefinition(kOtherPrinter, u"IP_10.0.0.21"));
    ASSERT_TRUE(OpenPrinterW(kPrinter, &m_printer, nullptr));
    ASSERT_TRUE(OpenPrinterW(kOtherPrinter, &m_otherPrinter, nullptr));
  }
  void TearDown() override {
    ClosePrinter(m_printer);
    ClosePrinter(m_otherPrinter);
  }

  // Returns the job id, or 0 on failure, and leaves the document open on m_printer. The document
  // name is a local string because DOC_INFO_1W takes pointers to writable text.
  DWORD StartJob() {
    std::u16string document = u"report.pdf";
    DOC_INFO_1W info{document.data(), nullptr, nullptr};
    return StartDocPrinterW(m_printer, 1, reinterpret_cast<LPBYTE>(&info));
  }

  std::u16string Read(DWORD jobId, DWORD expectedError = ERROR_SUCCESS) {
    // The text starts out filled, so a call that fails without clearing it is noticed.
    std::u16string text = u"left over";
    EXPECT_EQ(platform::GetClientJobData(m_printer, jobId, text), expectedError);
    return text;
  }

  // Being a member, it is built before SetUp adds the printers and destroyed after TearDown has
  // closed the handles.
  testsupport::TempMachineDirectory m_machine;
  HANDLE m_printer = nullptr;
  HANDLE m_otherPrinter = nullptr;
};

TEST_F(SpoolerClientJobDataTest, AttachedTextIsReadBackForItsJobOnly) {
  const DWORD job = StartJob();
  ASSERT_NE(job, 0u);
  // A job without attached text gives success and an empty text, not an error.
  EXPECT_EQ(Read(job), u"");
  // 0xD800 without its partner is not valid UTF-16, and strict UTF-8 cannot carry it. It comes
  // back only if the 16-bit units are kept as they are.
  ASSERT_EQ(platform::SetClientJobData(m_printer, job, u"L49=1;S30=\x00e9\xd800z"), ERROR_SUCCESS);
  EXPECT_EQ(Read(job), u"L49=1;S30=\x00e9\xd800z");
  // A second call replaces the text and does not append to it.
  ASSERT_EQ(platform::SetClientJobData(m_printer, job, u"S7=second"), ERROR_SUCCESS);
  EXPECT_EQ(Read(job), u"S7=second");

  std::u16string text = u"left over";
  // The id is valid, but the job belongs to the other printer.
  EXPECT_EQ(platform::GetClientJobData(m_otherPrinter, job, text), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(platform::SetClientJobData(m_otherPrinter, job, u"S7=x"), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(platform::SetClientJobData(m_printer, job + 1, u"S7=x"), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Read(job + 1, ERROR_INVALID_PARAMETER), u"");
  EXPECT_EQ(platform::SetClientJobData(nullptr, job, u"S7=x"), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(EndDocPrinter(m_printer));
}

TEST_F(SpoolerClientJobDataTest, TheFileIsPrivateToTheJobsOwner) {
  const DWORD job = StartJob();
  ASSERT_NE(job, 0u);
  ASSERT_EQ(platform::SetClientJobData(m_printer, job, u"S30=1234"), ERROR_SUCCESS);
  struct stat info {};
  ASSERT_EQ(::stat(platform::ClientJobDataFile(job).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_uid, ::geteuid());

  // The checks above need no special rights; only the change of owner does.
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  // A file that is not the job owner's is not the job's data.
  ASSERT_EQ(::chown(platform::ClientJobDataFile(job).c_str(), 4242, 4242), 0);
  // Root may open the file whoever owns it, so this refusal has to come from comparing the owner.
  EXPECT_EQ(Read(job, ERROR_ACCESS_DENIED), u"");
  EXPECT_TRUE(EndDocPrinter(m_printer));
}

TEST_F(SpoolerClientJobDataTest, DeletingTheJobDeletesItsDataAndANewJobStartsWithout) {
  const DWORD job = StartJob();
  ASSERT_NE(job, 0u);
  ASSERT_EQ(platform::SetClientJobData(m_printer, job, u"S30=1234"), ERROR_SUCCESS);
  ASSERT_TRUE(AbortPrinter(m_printer));
  EXPECT_FALSE(std::filesystem::exists(platform::ClientJobDataFile(job)));

  // Data left behind for an id (a crash between the two files) does not
  // reach the next job that takes the id.
  std::filesystem::create_directories(platform::ClientJobDataFile(job).parent_path());
  {
    std::FILE* file = std::fopen(platform::ClientJobDataFile(job).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // The text "S30" in little-endian 16-bit units: well-formed data that would be read back if
    // the new job took the file over.
    const char bytes[] = {'S', 0, '3', 0, '0', 0};
    ASSERT_EQ(std::fwrite(bytes, 1, sizeof bytes, file), sizeof bytes);
    std::fclose(file);
  }
  const DWORD next = StartJob();
  // The test depends on the id being given again. With a different id, the empty text below would
  // prove nothing.
  ASSERT_EQ(next, job);
  EXPECT_EQ(Read(next), u"");
  EXPECT_TRUE(EndDocPrinter(m_printer));
}

}  // namespace
