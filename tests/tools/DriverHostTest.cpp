// The driver host as a program: the plug-in's start and end on the sample
// printer, what it accepts as a document, and its failures, each named and
// each ending the run with a non-zero status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/PrinterDriverDescription.h"
#include "platform/TextConversion.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/OpensslDecrypt.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TraceSettings.h"
#include "tools/DriverHost/HostOptions.h"
#include "tools/DriverHost/ModuleInstallation.h"

namespace {

constexpr const char* SAMPLE_PRINTER = "Qelvo Office Colour";

// Tests judge the host by its exit code, its output and its files, as it runs in a child process
// against the test's own machine directory. Runs within one test share that directory: modules
// installed by the first are still there for the next, which is why later runs can leave out
// --install.
class DriverHostTest : public ::testing::Test {
 protected:
  DriverHostTest() { testsupport::CopySampleMachine(m_machine); }

  static std::filesystem::path Host() { return testsupport::BuildBinDirectory() / "DriverHost"; }

  // Runs the host to its end; answers its exit code.
  int Run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) {
    // Each call replaces what the previous run left in m_output and m_errors, so a test must check
    // them before it runs the host again. The code is returned unjudged, since many tests expect a
    // failure.
    testsupport::ChildProcess host(Host(), arguments, environment);
    const int code = host.Wait();
    m_output = host.Output();
    m_errors = host.Errors();
    return code;
  }

  // The report's step lines that failed.
  bool AnyStepFailed() const { return m_output.find("[FAIL]") != std::string::npos; }

  testsupport::TempMachineDirectory m_machine;
  std::string m_output;
  std::string m_errors;
};

TEST_F(DriverHostTest, RunsThePluginsStartAndEndOnTheSamplePrinter) {
  const std::string document = (testsupport::SourceDirectory() / "samples" / "jobs" / "sample.ps").string();
  ASSERT_EQ(Run({"--printer", SAMPLE_PRINTER, "--install", testsupport::BuildBinDirectory().string(), "--document",
                 document},
                {"LC_ALL=en_US.UTF-8"}),
            0)
      << m_output << m_errors;
  EXPECT_FALSE(AnyStepFailed()) << m_output;
  EXPECT_TRUE(std::filesystem::exists(platform::PrinterDriverFilesFolder() / "Pormel.dll"));
  // Every step passed, in the driver's order; the DevMode steps convert and
  // merge a devmode that holds settings and fail when any is lost.
  size_t position = 0;
  for (const char* step : {"DllGetClassObject", "IClassFactory::CreateInstance", "GetInfo", "PublishDriverInterface",
                           "DevMode(OEMDM_SIZE)", "DevMode(OEMDM_DEFAULT)", "DevMode(OEMDM_CONVERT)",
                           "DevMode(OEMDM_MERGE)", "EnableDriver", "DisableDriver", "Release", "DllCanUnloadNow"}) {
    // The search starts at the previous hit, so a step reported too early counts as missing.
    // Starting on the hit itself is enough: the next name differs, so the same line cannot match
    // twice.
    const size_t found = m_output.find(std::string("[ ok ] ") + step, position);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << m_output;
    position = found;
  }
}

// The job file the host names in its report ("spooled to <file>").
std::string SpooledJobFile(const std::string& report) {
  const std::string marker = " spooled to ";
  const size_t at = report.rfind(marker);
  if (at == std::string::npos) return {};
  const size_t end = report.find('\n', at);
  // The marker is 12 characters long: found at 10 with the newline at 40, the name starts at 22
  // and is 40 - 10 - 12 = 18 characters long. Without a closing newline the rest of the report is
  // taken.
  return report.substr(at + marker.size(), end == std::string::npos ? std::string::npos : end - at - marker.size());
}

TEST_F(DriverHostTest, ThePrintedJobFileEqualsTheDocumentHoweverItIsCut) {
  // A document that starts and ends like a real job, with bytes of every
  // value in its body.
  std::string document = "\x1b%-12345X@PJL JOB\r\n@PJL ENTER LANGUAGE=POSTSCRIPT\r\n%!PS-Adobe-3.0\n";
  // 7919 & 0xFF is 239, an odd number, so the low byte runs through all 256 values before it
  // repeats: 0x00, 0xEF, 0xDE and so on. 3000 steps make eleven full rounds and part of a twelfth.
  // Zero bytes are among them, so treating the document as a C string would cut it short.
  for (int i = 0; i < 3000; ++i) document.push_back(static_cast<char>((i * 7919) & 0xFF));
  document += "\n%%EOF\n\x1b%-12345X@PJL EOJ\r\n\x1b%-12345X";
  const std::filesystem::path file = m_machine.Path("document.ps");
  testsupport::WriteWholeFile(file, document);
  const std::string bin = testsupport::BuildBinDirectory().string();
  ASSERT_EQ(Run({"--printer", SAMPLE_PRINTER, "--install", bin, "--document", file.string(), "--raw"}), 0)
      << m_output;

  struct Case {
    std::vector<std::string> cuts;
  };
  // The document is 3101 bytes long. A buffer of 1 splits the markers at every byte, while 4096
  // has room for the whole document at once. The last row also leaves out two core functions,
  // which must not change the printed bytes.
  const Case cases[] = {
      {{"--buffer-size", "1"}},
      {{"--buffer-size", "4096"}},
      {{"--random-cuts", "1"}},
      {{"--random-cuts", "2", "--reset-after", "3"}},
      {{"--random-cuts", "3", "--reset-after", "1"}},
      {{"--buffer-size", "99", "--reset-after", "30", "--omit-core-functions", "PlgBlt,TextOut"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"--printer", SAMPLE_PRINTER, "--document", file.string(), "--raw"};
    arguments.insert(arguments.end(), c.cuts.begin(), c.cuts.end());
    const std::string name = testing::PrintToString(c.cuts);
    ASSERT_EQ(Run(arguments), 0) << name << "\n" << m_output << m_errors;
    EXPECT_FALSE(AnyStepFailed()) << m_output;
    const std::string jobFile = SpooledJobFile(m_output);
    ASSERT_FALSE(jobFile.empty()) << m_output;
    EXPECT_TRUE(testsupport::ReadWholeFile(jobFile) == document) << name;
    // The ResetPDEV step must be reported exactly when the row asks for a reset: its absence fails
    // the reset rows and its presence fails the others.
    const bool fReset = std::find(c.cuts.begin(), c.cuts.end(), "--reset-after") != c.cuts.end();
    EXPECT_EQ(m_output.find("[ ok ] ResetPDEV") != std::string::npos, fReset) << m_output;
  }
}

TEST_F(DriverHostTest, ASecureJobKeepsItsHeaderAndTrailerClearAndItsBodyDecryptsHoweverItIsCut) {
  const std::string header = "\x1b%-12345X@PJL JOB\r\n@PJL ENTER LANGUAGE=POSTSCRIPT\r\n";
  std::string body = "%!PS-Adobe-3.0\n";
  // 131 is odd, so the bytes again take all 256 values, ESC included. Neighbours differ by 0x83,
  // so ESC (0x1B) is followed by 0x9E and not by '%' (0x25), and no marker can form by chance.
  for (int i = 0; i < 3000; ++i) body.push_back(static_cast<char>((i * 131) & 0xFF));
  // No UEL inside the body: its bytes never hold ESC followed by "%-12345X".
  body += "\n%%EOF\n";
  const std::string trailer = "\x1b%-12345X@PJL EOJ\r\n\x1b%-12345X";
  const std::filesystem::path file = m_machine.Path("document.ps");
  testsupport::WriteWholeFile(file, header + body + trailer);
  const std::filesystem::path settings = m_machine.Path("secure.job");
  testsupport::WriteWholeFile(settings, "secure-print = yes\npasscode = 2468-road\n");
  const std::string bin = testsupport::BuildBinDirectory().string();
  ASSERT_EQ(Run({"--printer", SAMPLE_PRINTER, "--install", bin}), 0) << m_output << m_errors;

  // A 7-byte buffer is shorter than the 9-byte marker ESC%-12345X, so each marker is spread over
  // at least two buffers and must still be recognised. The last row adds a reset, after which the
  // body must still decrypt as one piece.
  for (const std::vector<std::string>& cuts : std::vector<std::vector<std::string>>{
           {"--buffer-size", "7"}, {"--random-cuts", "4"}, {"--random-cuts", "5", "--reset-after", "2"}}) {
    std::vector<std::string> arguments{"--printer", SAMPLE_PRINTER, "--document", file.string(), "--raw",
                                       "--job", settings.string()};
    arguments.insert(arguments.end(), cuts.begin(), cuts.end());
    const std::string name = testing::PrintToString(cuts);
    ASSERT_EQ(Run(arguments), 0) << name << "\n" << m_output << m_errors;
    const std::string job = testsupport::ReadWholeFile(SpooledJobFile(m_output));
    // Guards the arithmetic below: with a file shorter than the trailer, job.size() -
    // trailer.size() would wrap round to a huge offset and substr would throw.
    ASSERT_GT(job.size(), header.size() + trailer.size()) << name;
    EXPECT_EQ(job.substr(0, header.size()), header) << name;
    EXPECT_EQ(job.substr(job.size() - trailer.size()), trailer) << name;
    const std::string cipher = job.substr(header.size(), job.size() - header.size() - trailer.size());
    // The passcode is the one written to the settings file above. The result may be empty, so it
    // is asserted before it is dereferenced.
    const auto clear = testsupport::OpensslDecrypt(std::vector<BYTE>(cipher.begin(), cipher.end()), "2468-road");
    ASSERT_TRUE(clear.has_value()) << name;
    EXPECT_TRUE(std::string(clear->begin(), clear->end()) == body) << name;
  }
}

TEST_F(DriverHostTest, TwoHostsPrintingToOnePrinterNeverWriteAtTheSameTime) {
  // Each spooler write takes 5 ms and is logged from its start to its end.
  const std::string definition = "printers/Qelvo Office Colour/printer.def";
  // The section goes into the printer's file on disk, where both host processes find it. The
  // leading newline keeps its header on a line of its own.
  m_machine.WriteFile(definition, m_machine.ReadFile(definition) + "\n[Failures]\nWritePrinter = slow-logged 20\n");
  std::string document = "\x1b%-12345X@PJL ENTER LANGUAGE=POSTSCRIPT\n%!PS\n";
  // The document comes to 45 + 3000 + 1 + 9 = 3055 bytes, which the 100-byte buffer below cuts
  // into 31 pieces; the lower bound on the writes at the end rests on this number.
  document += std::string(3000, 'x') + "\n\x1b%-12345X";
  const std::filesystem::path file = m_machine.Path("document.ps");
  testsupport::WriteWholeFile(file, document);
  const std::string bin = testsupport::BuildBinDirectory().string();
  // Installing in a run of its own keeps the two hosts below from copying the same modules at the
  // same time.
  ASSERT_EQ(Run({"--printer", SAMPLE_PRINTER, "--install", bin}), 0) << m_output << m_errors;

  const std::vector<std::string> arguments{"--printer", SAMPLE_PRINTER, "--document", file.string(), "--raw",
                                           "--buffer-size", "100"};
  // Both children are created before either is waited for, so that their jobs can overlap. Calling
  // Run twice would print one job after the other and prove nothing about the lock-out.
  testsupport::ChildProcess first(Host(), arguments);
  testsupport::ChildProcess second(Host(), arguments);
  ASSERT_EQ(first.Wait(), 0) << first.Output() << first.Errors();
  ASSERT_EQ(second.Wait(), 0) << second.Output() << second.Errors();

  // Every write's start is followed by its own end before any other start.
  std::istringstream log(m_machine.ReadFile("spool/writes.log"));
  std::string event, pid, openPid;
  std::set<std::string> writers;
  int writes = 0;
  // The log is read as pairs of event and process id, and an event other than start counts as an
  // end. Start 10, end 10, start 11, end 11 passes; start 10, start 11 fails at the second start,
  // because openPid still holds 10.
  while (log >> event >> pid) {
    if (event == "start") {
      ASSERT_TRUE(openPid.empty()) << "a write of " << pid << " began inside a write of " << openPid;
      openPid = pid;
      writers.insert(pid);
      ++writes;
    } else {
      ASSERT_EQ(pid, openPid) << "an end without its start";
      openPid.clear();
    }
  }
  // A log with one writer would pass the order check above without showing any contention.
  EXPECT_EQ(writers.size(), 2u);
  EXPECT_GE(writes, 2 * 31);
}

// Nothing is installed in this test, so each error has to come before the host misses the plug-in
// library; otherwise the message would name Pormel.dll instead of the setting.
TEST_F(DriverHostTest, JobSettingsAndJobOptionsThatCannotBeUsedAreNamed) {
  const std::string sample = (testsupport::SourceDirectory() / "samples" / "jobs" / "sample.ps").string();
  // A row breaks either the settings file or the command line. The file is written and passed with
  // --job in both cases, so an empty one must raise no error of its own.
  struct Case {
    std::string settings;
    std::vector<std::string> arguments;
    const char* expected;
  };
  const Case cases[] = {
      {"copies = 0\n", {}, "copies is a number"},
      {"colour = red\n", {}, "unknown key"},
      {"passcode = 1\npasscode = 2\n", {}, "more than once"},
      {"secure-print = maybe\n", {}, "yes or no"},
      {"", {"--omit-core-functions", "Nothing"}, "no core driver function"},
      {"", {"--buffer-size", "0"}, "needs a number"},
      {"", {"--reset-after", "2"}, "goes with --raw"},
      {"job-id = -1\n", {}, "job-id is a number"},
      {"duplex = both\n", {}, "duplex is none"},
      {"reset-dc-before-page = 0\n", {}, "reset-dc-before-page is a page number"},
      {"reset-dc-before-page = 5\n", {}, "reset-dc-before-page 5 is past the 3 pages"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path settings = m_machine.Path("job.settings");
    testsupport::WriteWholeFile(settings, c.settings);
    std::vector<std::string> arguments{"--printer", SAMPLE_PRINTER, "--document", sample, "--job", settings.string()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(Run(arguments), 1) << c.expected;
    EXPECT_NE(m_errors.find(c.expected), std::string::npos) << m_errors;
  }
  EXPECT_EQ(Run({"--printer", SAMPLE_PRINTER, "--reset-after", "2"}), 1);
  EXPECT_NE(m_errors.find("go with --document"), std::string::npos) << m_errors;
}

TEST_F(DriverHostTest, UpdatesTheCapabilityStoreAndPrintsDecodedAnswers) {
  // The queries further down are separate processes, so they depend on the records this run leaves
  // in the machine directory.
  ASSERT_EQ(Run({"--printer", SAMPLE_PRINTER, "--install", testsupport::BuildBinDirectory().string(),
                 "--update-capabilities", "--capability", "DC_PAPERNAMES"},
                {"LC_ALL=en_US.UTF-8"}),
            0)
      << m_output << m_errors;
  EXPECT_NE(m_output.find("[ ok ] Capability records"), std::string::npos) << m_output;
  EXPECT_NE(m_output.find("result 0x0004DC01"), std::string::npos) << m_output;
  EXPECT_NE(m_output.find("\"Letter\""), std::string::npos) << m_output;
  EXPECT_NE(m_output.find("\"Custom Size\""), std::string::npos) << "the user size, named from the texts";

  // A later query, without the update, reads what the store holds.
  struct Case {
    std::vector<std::string> arguments;
    const char* expected;
  };
  // An index may be given as a number or by its DC_ name. With --no-buffer the number passed as
  // --old is expected back as the answer: 500, which is 0x1F4. The paper size is Letter, 8.5 x 11
  // inches, or 215.9 x 279.4 mm.
  const Case cases[] = {
      {{"--capability", "5"}, "extent 320.0 x 1200.0 mm"},
      {{"--capability", "DC_ENUMRESOLUTIONS"}, "600 x 600 dpi"},
      {{"--capability", "65527"}, "kind 0, feature 8, \"600 x 600 dpi\""},
      {{"--capability", "DC_BINS", "--no-buffer", "--old", "500"}, "answer 500 (0x000001F4)"},
      {{"--capability", "DC_PAPERSIZE"}, "215.9 x 279.4 mm"},
      {{"--capability", "DC_PRINTRATEUNIT"}, "answer 1 (0x00000001)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"--printer", SAMPLE_PRINTER};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    ASSERT_EQ(Run(arguments), 0) << c.expected << "\n" << m_output << m_errors;
    EXPECT_NE(m_output.find(c.expected), std::string::npos) << m_output;
  }
  EXPECT_NE(Run({"--printer", SAMPLE_PRINTER, "--capability", "DC_NOTHING"}), 0);
  EXPECT_NE(m_errors.find("is no index"), std::string::npos) << m_errors;
  EXPECT_NE(Run({"--printer", SAMPLE_PRINTER, "--no-buffer"}), 0);
}

TEST_F(DriverHostTest, ThePluginLoadsThePrintersTextsBeforeItsFirstDevModeAnswers) {
  const std::filesystem::path traceFile = m_machine.Path("trace.log");
  testsupport::WriteTraceConfiguration(platform::Utf8ToUtf16(traceFile.string()).c_str(), u"all");
  ASSERT_EQ(Run({"--printer", SAMPLE_PRINTER, "--install", testsupport::BuildBinDirectory().string()},
                {"LC_ALL=de_DE.UTF-8"}),
            0)
      << m_output << m_errors;
  const std::string trace = testsupport::ReadWholeFile(traceFile);
  const size_t loaded = trace.find("loaded the German texts from");
  ASSERT_NE(loaded, std::string::npos) << trace;
  // Searching from the loaded message on makes sure the path is not taken from an earlier line of
  // the trace.
  EXPECT_NE(trace.find("Qelvo\\Language Data\\V5.0\\German\\Lessom.dll", loaded), std::string::npos) << trace;
  // Mode 1 is OEMDM_SIZE, the first of the host's DevMode steps. The trace grows in order of time,
  // so comparing the two offsets shows which event came first.
  const size_t firstAnswer = trace.find("DevMode Return - dwMode = 1");
  ASSERT_NE(firstAnswer, std::string::npos) << trace;
  EXPECT_LT(loaded, firstAnswer) << trace;
}

TEST_F(DriverHostTest, TheDefaultsFollowTheUsersCountry) {
  ASSERT_EQ(Run({"--printer", "Qelvo Mono Compact", "--install", testsupport::BuildBinDirectory().string()},
                {"LC_ALL=de_DE.UTF-8"}),
            0)
      << m_output << m_errors;
  // The sizes are tenths of a millimetre: A4 is 210 x 297 mm.
  EXPECT_NE(m_output.find("default paper A4 (2100 x 2970"), std::string::npos) << m_output;
}

TEST_F(DriverHostTest, FailuresOfTheCommandLineAndThePrinterAreNamedAndEndTheRun) {
  struct Case {
    std::vector<std::string> arguments;
    const char* named;  // what the error names
  };
  const std::string bin = testsupport::BuildBinDirectory().string();
  // Some rows are wrong by the command line alone, others by the state of the machine: the second
  // names a library that has not been installed, the third a source folder that does not exist. A
  // repeated option is refused; the last value does not win.
  const Case cases[] = {
      {{"--printer", "No Such Printer"}, "\"No Such Printer\""},
      {{"--printer", SAMPLE_PRINTER}, "Pormel.dll"},  // not installed
      {{"--printer", SAMPLE_PRINTER, "--install", "/nonexistent"}, "/nonexistent"},
      {{"--install", bin}, "--printer"},
      {{"--printer"}, "--printer"},
      {{"--printer", SAMPLE_PRINTER, "--copies", "2"}, "--copies"},
      {{"--printer", SAMPLE_PRINTER, "--printer", "Qelvo Mono Compact"}, "--printer"},
      {{"--printer", SAMPLE_PRINTER, "--install", bin, "--install", bin}, "--install"},
      {{"--printer", SAMPLE_PRINTER, "--document", "a.ps", "--document", "b.ps"}, "--document"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    EXPECT_EQ(Run(c.arguments), 1);
    EXPECT_NE(m_errors.find(c.named), std::string::npos) << m_errors;
  }
  // A repeated option is refused before anything is done with either value.
  EXPECT_FALSE(std::filesystem::exists(platform::PrinterDriverFilesFolder() / "Pormel.dll"));
}

TEST_F(DriverHostTest, TheDocumentMustBeAReadableRegularFileAndIsCheckedWithoutBlocking) {
  // Installed by a direct call, since the first rows must succeed and the others must fail because
  // of their document, not for want of a plug-in.
  driverhost::InstallDriverModules(testsupport::BuildBinDirectory(), platform::PrinterDriverFilesFolder());
  const std::filesystem::path documents = m_machine.Path("documents");
  std::filesystem::create_directories(documents);
  const std::filesystem::path regular = documents / "job.ps";
  // The temporary stream is destroyed at the end of the statement, which closes the file before
  // the host opens it.
  std::ofstream(regular) << "%!PS\n";
  const std::filesystem::path fifo = documents / "job.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink(regular, documents / "link-to-job.ps");
  std::filesystem::create_symlink(fifo, documents / "link-to-fifo");
  std::filesystem::create_symlink(documents / "gone.ps", documents / "dangling");

  struct Case {
    std::filesystem::path document;
    bool fAccepted;
  };
  // A FIFO with no writer would block a plain open for ever: the run must
  // end (with an error) without anyone writing to it.
  const Case cases[] = {
      {regular, true},
      {documents / "link-to-job.ps", true},  // a link to a regular file is followed
      {documents, false},
      {fifo, false},
      {documents / "link-to-fifo", false},
      {documents / "missing.ps", false},
      {documents / "dangling", false},
      {"/dev/null", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document.string());
    // The accepted rows need --raw: the file holds one line and no page, which the host refuses
    // without it, as the last check shows.
    const int code = Run({"--printer", SAMPLE_PRINTER, "--document", c.document.string(), "--raw"});
    if (c.fAccepted) {
      EXPECT_EQ(code, 0) << m_output << m_errors;
      continue;
    }
    EXPECT_EQ(code, 1);
    EXPECT_NE(m_errors.find(c.document.string()), std::string::npos) << m_errors;
    EXPECT_EQ(m_output.find("[ ok ]"), std::string::npos) << "refused before the plug-in is loaded";
  }
  // Not raw, the document must be a DSC document with pages, which is
  // checked before the plug-in is loaded as well.
  EXPECT_EQ(Run({"--printer", SAMPLE_PRINTER, "--document", regular.string()}), 1);
  EXPECT_NE(m_errors.find(regular.string() + ":1: the document has no \"%%Page:\" section"), std::string::npos)
      << m_errors;
  EXPECT_EQ(m_output.find("[ ok ]"), std::string::npos) << "refused before the plug-in is loaded";
}

TEST_F(DriverHostTest, AMachineDirectoryThatCannotBeUsedIsNamed) {
  const std::filesystem::path file = m_machine.Path("not-a-folder");
  std::ofstream(file) << "x";
  for (const std::filesystem::path& root : {m_machine.Path("missing"), file}) {
    SCOPED_TRACE(root.string());
    // The host takes its root from this variable, so the override sends it to the bad path while
    // m_machine keeps its own files.
    const testsupport::ScopedEnvironment variable("PLATFORM_MACHINE_DIR", root.c_str());
    EXPECT_EQ(Run({"--printer", SAMPLE_PRINTER}), 1);
    EXPECT_NE(m_errors.find(root.string()), std::string::npos) << m_errors;
    EXPECT_NE(m_errors.find("PLATFORM_MACHINE_DIR"), std::string::npos) << m_errors;
  }
  if (::geteuid() != 0) {  // the superuser reads any folder
    const std::filesystem::path closed = m_machine.Path("closed");
    std::filesystem::create_directories(closed);
    ::chmod(closed.c_str(), 0);
    const testsupport::ScopedEnvironment variable("PLATFORM_MACHINE_DIR", closed.c_str());
    // An EXPECT and not an ASSERT: returning early would skip the second chmod and leave a folder
    // of mode 0 behind for the clean-up.
    EXPECT_EQ(Run({"--printer", SAMPLE_PRINTER}), 1);
    EXPECT_NE(m_errors.find(closed.string()), std::string::npos) << m_errors;
    ::chmod(closed.c_str(), 0700);
  }
}

TEST_F(DriverHostTest, PrinterAndDriverFilesThatCannotBeReadOrParsedAreNamedWithTheirLine) {
  const std::string printerFile = "printers/Broken/printer.def";
  const std::string descriptionFile = "spool/drivers/x64/descriptions/Qelvo Universal PS.driver";
  std::ifstream original(m_machine.Path(descriptionFile));
  // The extra parentheses round the first argument are needed: without them the line would declare
  // a function named description.
  const std::string description((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>());

  struct Case {
    const char* name;
    std::string printerDefinition;  // empty: printer.def is a folder
    std::string driverDescription;  // empty: the sample's
    std::string named;              // what the error names
  };
  const std::string goodPrinter = "[Printer]\nFormat = 1\nName = Broken\nPort = IP_1\nDriver = Qelvo Universal PS\n";
  std::string noDriverPath = description;
  // The text replaced is 23 characters long, so the key stays and loses its value. If the sample
  // no longer held this text, find would give npos and replace would throw.
  noDriverPath.replace(noDriverPath.find("DriverPath = PSCORE.DLL"), 23, "DriverPath =");
  std::string badDescription = description;
  badDescription.replace(badDescription.find("Version = 3"), 11, "Version = three");
  size_t versionLine = 1;
  for (size_t i = 0; i < badDescription.find("Version = three"); ++i) versionLine += badDescription[i] == '\n';
  const Case cases[] = {
      {"a printer file that breaks the format", goodPrinter + "Colour = yes\n", "",
       m_machine.Path(printerFile).string() + ":6"},
      {"a printer file that cannot be read", "", "", m_machine.Path(printerFile).string()},
      {"a driver description that breaks the format", goodPrinter, badDescription,
       m_machine.Path(descriptionFile).string() + ":" + std::to_string(versionLine)},
      {"a driver with no driver path", goodPrinter, noDriverPath, "DriverPath"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // printer.def is a file in some cases and a folder in another, so what the previous case left
    // has to go first.
    std::filesystem::remove_all(m_machine.Path("printers/Broken"));
    if (c.printerDefinition.empty()) {
      std::filesystem::create_directories(m_machine.Path(printerFile));
    } else {
      m_machine.WriteFile(printerFile, c.printerDefinition);
    }
    // Written for each case, even when unchanged, so that a broken description does not carry over
    // to a later one.
    m_machine.WriteFile(descriptionFile, c.driverDescription.empty() ? description : c.driverDescription);
    EXPECT_EQ(Run({"--printer", "Broken"}), 1);
    EXPECT_NE(m_errors.find(c.named), std::string::npos) << m_errors;
    EXPECT_EQ(m_errors.find("unknown printer"), std::string::npos) << "the printer is there: " << m_errors;
  }
}

TEST_F(DriverHostTest, ControlBytesFromTheCommandLineAreNotEchoedRaw) {
  // The rows put control bytes in a printer name, an option and a document path. Echoed raw, the
  // newline in the first would let the name forge a line of output.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--printer", "Evil\x1b[2J\nforged line\r\x07"},
        std::vector<std::string>{"--printer", SAMPLE_PRINTER, "--\x1b]0;title\x07"},
        std::vector<std::string>{"--printer", SAMPLE_PRINTER, "--document", "/tmp/\x1b[31mred\x9b"}}) {
    EXPECT_EQ(Run(arguments), 1);
    const std::string text = m_output + m_errors;
    for (char c : text) {
      // The cast matters where char is signed: 0x9B would be negative there and be taken for a
      // byte below 0x20. Newline is let through here because the next check limits it to the end
      // of the text.
      EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n') << "raw control byte " << int(c) << ": " << text;
    }
    EXPECT_EQ(m_errors.find('\n'), m_errors.size() - 1) << "one line: " << m_errors;
    // The byte must show as the four characters \x1b. This also catches an empty error text, which
    // would pass the newline check because size() - 1 wraps round to npos.
    EXPECT_NE(m_errors.find("\\x1b"), std::string::npos) << m_errors;
  }
}

TEST_F(DriverHostTest, ALibraryWithoutThePluginsExportsIsRefused) {
  // A module of the package that is no rendering plug-in, installed under the
  // plug-in's name.
  testsupport::InstallBuiltModules({"Tesmar.dll"});
  // The library is there but lacks the export, so the error must name the function and not the
  // file. The run leaves out --install, which would bring in the real plug-in under this name.
  std::filesystem::rename(platform::PrinterDriverFilesFolder() / "Tesmar.dll",
                          platform::PrinterDriverFilesFolder() / "Pormel.dll");
  EXPECT_EQ(Run({"--printer", SAMPLE_PRINTER}), 1);
  EXPECT_NE(m_errors.find("DllGetClassObject"), std::string::npos) << m_errors;
}

TEST_F(DriverHostTest, HelpExitsZeroAndListsEveryOptionTheParserAccepts) {
  for (const char* help : {"--help", "-h"}) {
    EXPECT_EQ(Run({help}), 0) << m_errors;
    // The loop walks the table of option specs itself, so an option added there without a mention
    // in the help fails this test.
    for (const driverhost::HostOptionSpec& spec : driverhost::HOST_OPTION_SPECS) {
      EXPECT_NE(m_output.find(spec.name), std::string::npos) << spec.name;
      // An option may have no short form; passing the null pointer to find would be undefined.
      if (spec.shortName != nullptr) {
        EXPECT_NE(m_output.find(spec.shortName), std::string::npos) << spec.shortName;
      }
    }
  }
}

TEST_F(DriverHostTest, AReportThatCannotBeWrittenFailsTheRun) {
  // The help written to a full device: the write fails, and so does the run.
  testsupport::ChildProcess shell("/bin/sh", {"-c", "exec \"$0\" --help > /dev/full", Host().string()});
  // The shell's exec puts the host in its own place, with $0 as the host's path, so the status is
  // the host's own. With buffered output the error from /dev/full may not appear until the flush,
  // so the result must be checked after that and not just after writing.
  EXPECT_EQ(shell.Wait(), 1) << shell.Errors();
}

}  // namespace

TEST_F(DriverHostTest, EscapesFromTheJobSettingsGoThroughThePluginsHookAndAreReported) {
  const std::string document = (testsupport::SourceDirectory() / "samples" / "jobs" / "sample.ps").string();
  const std::filesystem::path settings = m_machine.Path("escapes.job");
  // The hook's own answer; QUERYESCSUPPORT for itself, which the core
  // driver answers; injected PostScript the core driver writes at the
  // setup; a settings query of the job type (36), 7890 for a normal job.
  testsupport::WriteWholeFile(settings,
                              "escape-query = 0 0xF4357631 - 0\n"
                              "escape-query = 0 8 08000000 0\n"
                              "escape-inject = 0 16 0 %%BeginFeature: *PageSize A4\\x0a%%EndFeature\\x0a\n"
                              "escape-query = 1 0xF4357568 24000000 4\n");
  ASSERT_EQ(Run({"--printer", SAMPLE_PRINTER, "--install", testsupport::BuildBinDirectory().string(), "--document",
                 document, "--job", settings.string()}),
            0)
      << m_output << m_errors;
  EXPECT_FALSE(AnyStepFailed()) << m_output;
  // 0x1016 is 4118, POSTSCRIPT_INJECTION, the number an escape-inject key sends. Input 24000000 is
  // 36 with the low byte first, and output d21e0000 is 0x1ED2, which is 7890.
  for (const char* line :
       {"0xF4357631 before StartDoc: answer 0x2", "0x8 before StartDoc: answer 0x1",
        "0x1016 before StartDoc: answer 0x1", "0xF4357568 before page 1: answer 0x1, output d21e0000"}) {
    EXPECT_NE(m_output.find(line), std::string::npos) << line << "\n" << m_output;
  }
  const std::string job = testsupport::ReadWholeFile(SpooledJobFile(m_output));
  const size_t setup = job.find("%%BeginSetup");
  ASSERT_NE(setup, std::string::npos);
  // The search starts at the setup section, so a feature written earlier in the job does not
  // count. Both \x0a sequences of the settings file must have become real newlines.
  EXPECT_NE(job.find("%%BeginFeature: *PageSize A4\n%%EndFeature\n", setup), std::string::npos);
}
