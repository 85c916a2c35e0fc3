// What the dispatcher writes at the start of the stream besides the
// records: the separator page's end of job before the job ticket, the
// ticket only for a job that is not a watermark side job, the product's
// command last; and the diagnostic line of each page setup.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "outside/Brannel/RegistryKey.h"
#include "outside/Brannel/TraceConfiguration.h"
#include "platform/WinError.h"
#include "tests/complugins/renps/command/CommandJob.h"

namespace commandtest {
namespace {

constexpr const char* kPrinterDefinition = "printers/Qelvo Office Colour/printer.def";
constexpr const char* kTicket = "%%TicketMarker\n";
// The escape character opens PJL's exit sequence, followed by the end-of-job command. The hex
// escape ends at the percent sign, since that is no hex digit.
constexpr const char* kSeparatorEndOfJob = "\r\n\x1b%-12345X@PJL EOJ\r\n";
constexpr const char* kBeginStreamCommand = "%%QlvBeginStream\n";

// Adds the separator file right after the priority line of the printer's definition. Call it
// before Start, which opens the printer.
void SelectSeparatorPage(CommandJob& job) {
  job.EditMachineFile(kPrinterDefinition, "Priority = 1\n", "Priority = 1\nSeparatorFile = \"pscript.sep\"\n");
}

TEST(BeginStream, TheSeparatorPagesJobIsClosedBeforeTheTicket) {
  // The end of job is expected only when three things meet: a family that closes the separator's
  // job (8430 or 8433 here), a separator page, and a ticket that is really written. Each of the
  // last four cases takes one of these away, and the product's command still ends the stream.
  struct Case {
    const char* what;
    int family;
    bool separator;
    bool ticket;
    bool watermarkSideJob;
    std::string expected;
  } cases[] = {
      {"family 8430 after a separator page", 8430, true, true, false,
       std::string(kSeparatorEndOfJob) + kTicket + kBeginStreamCommand},
      {"family 8433 after a separator page", 8433, true, true, false,
       std::string(kSeparatorEndOfJob) + kTicket + kBeginStreamCommand},
      {"no separator page", 8430, false, true, false, std::string(kTicket) + kBeginStreamCommand},
      {"a family that closes no separator job", 8432, true, true, false, std::string(kTicket) + kBeginStreamCommand},
      {"no ticket: nothing to close it for", 8430, true, false, false, kBeginStreamCommand},
      {"a watermark side job gets no ticket", 8430, true, true, true, kBeginStreamCommand},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CommandJob job;
    // The model file already says 8430, and SetFamily works by replacing that number, so only the
    // other families need the edit.
    if (c.family != 8430) job.SetFamily(c.family);
    if (c.separator) SelectSeparatorPage(job);
    job.SetStreamStartStandIns(c.ticket ? kTicket : nullptr, false);
    job.Start();
    // This has to follow Start, because State() reads the PDEV state that EnablePDEV creates
    // there.
    if (c.watermarkSideJob) job.State().SetItem(QOEMPDEV_ITEM_WATERMARK_SIDE_JOB, DWORD{1});
    job.RunPoints({PSINJECT_BEGINSTREAM});
    EXPECT_EQ(job.Stream(), c.expected);
  }
}

TEST(PageSetupDiagnostics, OneLinePerPageSetupWhenSwitchedOnAndNoNameInIt) {
  CommandJob job;
  const std::string recorder = job.Machine().Machine().Path("procmon.txt").string();
  {
    RegistryKey key;
    ASSERT_TRUE(key.CreateRegistryKey(HKEY_LOCAL_MACHINE, CQString(TraceConfiguration::REGISTRY_KEY)));
    key.SetLongValue(CQString(u"ProcmonDiagnosticMessages"), 1);
    key.SetStringValue(CQString(u"ProcmonDiagnosticFile"), CQString(recorder.c_str()));
  }
  AttributeBytesRawList settings;
  settings.AddOptionValue(36, 7890);
  job.Start(settings);
  // Gives the job a name that is easy to recognise, so that the search for "Secret" below would
  // find it if a line carried the document name.
  job.State().SetItem(QOEMPDEV_ITEM_DOCUMENT_NAME, CQString(u"SecretQuarterlyFigures"));
  // The start of the stream is run as well, yet only two lines are expected in the end: it adds
  // none, and each of the two page setups adds one.
  job.RunPoints({PSINJECT_BEGINSTREAM, PSINJECT_BEGINPAGESETUP});
  // The test calls Command directly, so it sets the page state itself. The second line must then
  // show page 2 and ResetDC True, where the first showed page 1 and False.
  job.State().m_dwPageNumber = 2;
  job.State().m_fResetDC = 1;
  job.RunPoints({PSINJECT_BEGINPAGESETUP});

  std::ifstream file(recorder);
  ASSERT_TRUE(file.good()) << "the recorder file was written";
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  // This is an ASSERT because the lines are indexed below.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("|24|Page: 1|PDL: PS|ResetDC: False|Page Size: "), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("|24|Page: 2|PDL: PS|ResetDC: True|Page Size: "), std::string::npos) << lines[1];
  for (const std::string& line : lines) {
    EXPECT_NE(line.find("|Media Tray: "), std::string::npos) << line;
    EXPECT_EQ(line.find("Secret"), std::string::npos) << "no document name in a diagnostic line";
  }
}

TEST(PageSetupDiagnostics, NothingIsSentWhileSwitchedOff) {
  CommandJob job;
  const std::string recorder = job.Machine().Machine().Path("procmon.txt").string();
  {
    RegistryKey key;
    ASSERT_TRUE(key.CreateRegistryKey(HKEY_LOCAL_MACHINE, CQString(TraceConfiguration::REGISTRY_KEY)));
    // The file name is still set, so the switch alone must keep the line from being written.
    key.SetLongValue(CQString(u"ProcmonDiagnosticMessages"), 0);
    key.SetStringValue(CQString(u"ProcmonDiagnosticFile"), CQString(recorder.c_str()));
  }
  job.Start();
  job.RunPoints({PSINJECT_BEGINPAGESETUP});
  // A stream that cannot be opened shows that the recorder file was never created, not merely that
  // it is empty.
  EXPECT_FALSE(std::ifstream(recorder).good());
}

}  // namespace
}  // namespace commandtest
