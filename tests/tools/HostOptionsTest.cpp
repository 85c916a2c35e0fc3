// The host's command line: every option once at most, and a help that lists
// what the parser accepts.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tools/DriverHost/HostError.h"
#include "tools/DriverHost/HostOptions.h"

namespace {

using driverhost::HostError;
using driverhost::HostOptions;
using driverhost::ParseCommandLine;

TEST(HostOptionsTest, EachOptionIsTakenOnceAndARepeatIsRefused) {
  const HostOptions options =
      ParseCommandLine({"--printer", "Qelvo Office Colour", "--install", "bin", "--document", "job.ps"});
  EXPECT_EQ(options.printerName, u"Qelvo Office Colour");
  EXPECT_EQ(options.installFrom, "bin");
  EXPECT_EQ(options.document, "job.ps");
  EXPECT_FALSE(options.fHelp);

  for (const std::vector<std::string>& arguments : {
           std::vector<std::string>{"--printer", "A", "--printer", "B"},
           std::vector<std::string>{"--printer", "A", "--printer", "A"},
           std::vector<std::string>{"--printer", "A", "--install", "x", "--install", "y"},
           std::vector<std::string>{"--document", "x", "--printer", "A", "--document", "y"},
       }) {
    SCOPED_TRACE(arguments[2]);
    EXPECT_THROW(ParseCommandLine(arguments), HostError);
  }
}

TEST(HostOptionsTest, HelpListsEveryOptionAndEveryOptionItListsIsAccepted) {
  const std::string help = driverhost::UsageText();
  for (const driverhost::HostOptionSpec& spec : driverhost::HOST_OPTION_SPECS) {
    EXPECT_NE(help.find(spec.name), std::string::npos) << spec.name;
  }
  // Each option word the help shows is one the parser takes (with a value
  // where it needs one).
  const std::regex option("(^|[\\s\\[,])(--?[a-z][a-z-]*)");
  int seen = 0;
  for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it) {
    const std::string word = (*it)[2];
    SCOPED_TRACE(word);
    std::vector<std::string> arguments = {"--printer", "P"};
    if (word != "--printer") arguments.push_back(word);
    arguments.push_back("value");
    try {
      ParseCommandLine(arguments);
    } catch (const HostError& error) {
      // A flag given a stray value is refused for that value, not for itself.
      EXPECT_EQ(std::string(error.what()).find("\"" + word + "\""), std::string::npos) << error.what();
    }
    ++seen;
  }
  EXPECT_GT(seen, 0);
}

TEST(HostOptionsTest, HelpNeedsNoPrinter) {
  EXPECT_TRUE(ParseCommandLine({"--help"}).fHelp);
  EXPECT_TRUE(ParseCommandLine({"-h"}).fHelp);
  EXPECT_THROW(ParseCommandLine({}), HostError);
}

}  // namespace
