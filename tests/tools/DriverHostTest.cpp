// The driver host as a program: the plug-in's start and end on the sample
// printer, and its clear failures.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/PrinterDriverDescription.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

class DriverHostTest : public ::testing::Test {
 protected:
  DriverHostTest() { testsupport::CopySampleMachine(m_machine); }

  // Runs the host to its end; answers its exit code.
  int Run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) {
    testsupport::ChildProcess host(testsupport::BuildBinDirectory() / "DriverHost", arguments, environment);
    const int code = host.Wait();
    m_output = host.Output();
    m_errors = host.Errors();
    return code;
  }

  testsupport::TempMachineDirectory m_machine;
  std::string m_output;
  std::string m_errors;
};

TEST_F(DriverHostTest, RunsThePluginsStartAndEndOnTheSamplePrinter) {
  const std::string document = (testsupport::SourceDirectory() / "samples" / "jobs" / "sample.ps").string();
  ASSERT_EQ(Run({"--printer", "Qelvo Office Colour", "--install", testsupport::BuildBinDirectory().string(),
                 "--document", document},
                {"LC_ALL=en_US.UTF-8"}),
            0)
      << m_output << m_errors;
  EXPECT_TRUE(std::filesystem::exists(platform::PrinterDriverFilesFolder() / "Pormel.dll"));
  size_t position = 0;
  for (const char* step : {"[ ok ] DllGetClassObject", "[ ok ] IClassFactory::CreateInstance",
                           "[ ok ] GetInfo: signature QLN1, version 1, helper interfaces IPrintCoreHelper",
                           "[ ok ] PublishDriverInterface: IPrintOemDriverPS and IPrintCoreHelper taken",
                           "[ ok ] DevMode(OEMDM_SIZE): private block of 5956 bytes",
                           "[ ok ] DevMode(OEMDM_DEFAULT): empty private block; default paper Letter (2159 x 2794",
                           "[ ok ] DevMode(OEMDM_CONVERT)", "[ ok ] DevMode(OEMDM_MERGE)",
                           "[ ok ] EnableDriver: 18 hooked functions: CopyBits BitBlt", "[ ok ] DisableDriver",
                           "[ ok ] Release", "[ ok ] DllCanUnloadNow: S_OK; library unloaded"}) {
    const size_t found = m_output.find(step, position);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << m_output;
    position = found;
  }
  EXPECT_NE(m_output.find("not printed yet"), std::string::npos) << "the document is only accepted for now";
}

TEST_F(DriverHostTest, TheDefaultsFollowTheUsersCountry) {
  ASSERT_EQ(Run({"--printer", "Qelvo Mono Compact", "--install", testsupport::BuildBinDirectory().string()},
                {"LC_ALL=de_DE.UTF-8"}),
            0)
      << m_output << m_errors;
  EXPECT_NE(m_output.find("default paper A4 (2100 x 2970"), std::string::npos) << m_output;
}

TEST_F(DriverHostTest, FailuresAreNamedAndEndTheRunWithAnError) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const std::string bin = testsupport::BuildBinDirectory().string();
  const Case cases[] = {
      {{"--printer", "No Such Printer"}, "unknown printer \"No Such Printer\""},
      {{"--printer", "Qelvo Office Colour"}, "missing plug-in:"},
      {{"--printer", "Qelvo Office Colour", "--install", "/nonexistent"}, "cannot install from /nonexistent"},
      {{"--printer", "Qelvo Office Colour", "--document", "/nonexistent.ps"}, "cannot read the document"},
      {{"--install", bin}, "no printer named"},
      {{"--printer"}, "the option --printer needs a value"},
      {{"--printer", "Qelvo Office Colour", "--copies", "2"}, "unknown argument \"--copies\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.arguments), 1) << c.message;
    EXPECT_NE(m_errors.find(c.message), std::string::npos) << "expected \"" << c.message << "\" in: " << m_errors;
  }
}

TEST_F(DriverHostTest, ALibraryWithoutThePluginsExportsIsRefused) {
  // A module of the package that is no rendering plug-in, installed under the
  // plug-in's name.
  testsupport::InstallBuiltModules({"Tesmar.dll"});
  std::filesystem::rename(platform::PrinterDriverFilesFolder() / "Tesmar.dll",
                          platform::PrinterDriverFilesFolder() / "Pormel.dll");
  EXPECT_EQ(Run({"--printer", "Qelvo Office Colour"}), 1);
  EXPECT_NE(m_errors.find("does not export DllGetClassObject"), std::string::npos) << m_errors;
}

TEST_F(DriverHostTest, HelpSaysWhatItDoesAndThatDocumentsComeLater) {
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(m_output.find("Usage: DriverHost --printer NAME"), std::string::npos);
  EXPECT_NE(m_output.find("--document FILE"), std::string::npos);
  EXPECT_NE(m_output.find("later"), std::string::npos);
}

}  // namespace
