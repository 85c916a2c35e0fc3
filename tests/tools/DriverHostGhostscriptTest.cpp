// The driver host's jobs through the plug-in's hooks, rendered by
// Ghostscript: the README's job on the sample printer of controller family
// 8434, and jobs with a ResetDC, two-sided printing and hostile document
// and owner names. The PostScript body of each job file (from its first
// "%!PS" line to the UEL after it, or to the end) must render with exit
// code 0, no error, and one page for each page the host drove.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/GhostscriptJob.h"
#include "tests/support/HostPrintedJob.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

constexpr const char* PRINTER = "Qelvo Office Colour 6800";
constexpr const char* UEL = "\x1b%-12345X";
// The sample document's pages.
constexpr size_t SAMPLE_PAGES = 3;

// A name with every kind of byte that could break a PJL line, a DSC comment
// or the PostScript around it, in a settings file's escapes: a quote, CR,
// LF, a UEL with a PJL command after it, parentheses, a backslash, CP932
// text whose encoding has 0x5C trail bytes, and enough characters to pass
// 255 bytes.
std::string HostileName(const std::string& start) {
  return start + " \"quoted\" \\x0d\\x0aLF \\x1b%-12345X@PJL EOJ (open) close) back\\\\slash \xE3\x82\xBD\xE8\xA1\xA8 " +
         std::string(300, 'n');
}

class DriverHostGhostscriptTest : public ::testing::Test {
 protected:
  DriverHostGhostscriptTest() { testsupport::CopySampleMachine(m_machine); }

  // Prints the sample document with the settings; answers the job file's
  // bytes.
  std::string Print(const std::string& settings) {
    const testsupport::HostPrintedJob printed = testsupport::PrintWithDriverHost(
        m_machine, PRINTER, testsupport::SourceDirectory() / "samples" / "jobs" / "sample.ps", settings);
    m_report = printed.report;
    if (printed.job.empty()) ADD_FAILURE() << "the host failed:\n" << m_report;
    return printed.job;
  }

  testsupport::TempMachineDirectory m_machine;
  std::string m_report;
};

TEST_F(DriverHostGhostscriptTest, EachJobsPostScriptBodyRendersOnePagePerPageDriven) {
  struct Case {
    const char* name;
    std::string settings;
  };
  const Case cases[] = {
      {"the README's job", ""},
      {"a ResetDC before page 2", "reset-dc-before-page = 2\n"},
      {"a spreadsheet's ResetDC after the last page", "application = C:\\Office\\EXCEL.EXE\nreset-dc-before-page = 4\n"},
      {"two-sided", "duplex = long-edge\ncopies = 2\n"},
      {"hostile document and owner names",
       "document-name = " + HostileName("Doc") + "\nowner = " + HostileName("Owner") + "\n"},
  };
  for (const Case& c : cases) {
    const std::string job = Print(c.settings);
    ASSERT_FALSE(job.empty()) << c.name;
    // The job ticket comes first; after it, the plug-in wraps the job of
    // this printer's family in PJL: one job from the first UEL to the EOJ
    // between the last two.
    const size_t ticketLength = testsupport::JobTicketLength(job);
    EXPECT_GT(ticketLength, 0u) << c.name << "\n" << job.substr(0, 200);
    const std::string jobLine = std::string(UEL) + "@PJL JOB NAME = \"";
    EXPECT_EQ(job.compare(ticketLength, jobLine.size(), jobLine), 0) << c.name;
    EXPECT_TRUE(job.ends_with(std::string(UEL) + "@PJL EOJ\n" + UEL)) << c.name;
    // Every escape in the stream starts a UEL: no name put one into a line.
    for (size_t at = job.find('\x1b'); at != std::string::npos; at = job.find('\x1b', at + 1)) {
      EXPECT_EQ(job.compare(at, 9, UEL), 0) << c.name << ": an escape at " << at << " outside a UEL";
    }
    const std::string body = testsupport::PostScriptBody(job);
    ASSERT_FALSE(body.empty()) << c.name << ": no \"%!PS\" line\n" << job;
    const testsupport::GhostscriptRun run = testsupport::RunGhostscript(body, "bbox");
    ASSERT_TRUE(run.problem.empty()) << run.problem;
    EXPECT_EQ(run.exitCode, 0) << c.name << "\n" << run.Transcript();
    EXPECT_EQ(run.Transcript().find("Error"), std::string::npos) << c.name << "\n" << run.Transcript();
    EXPECT_EQ(run.BoundingBoxes().size(), SAMPLE_PAGES) << c.name << "\n" << run.Transcript();
  }
}

}  // namespace
