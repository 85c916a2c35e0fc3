// The utility's command line as arguments: options are whole arguments, the
// first occurrence counts, and the options after "-f" count only with it.
#include "faxphonebook/app/SkelboCommandLine.h"

#include <gtest/gtest.h>

namespace {

// The rows below fill these members by position, so a member added or moved here has to be added
// or moved in every row too.
struct Case {
  const char* what;
  std::vector<std::string> arguments;
  const char16_t* book;
  // Holds the value of "-p", which is kept even without "-f". A "-p" alone does not make "-t"
  // count, as the row with "two.pb" shows.
  const char16_t* second;
  // True when "-f" has a value and "-t" has a non-blank one. "-t" at the end, before another
  // option or followed by two spaces leaves it false.
  bool noFileCommands;
  // Set by "-^" with a value beside "-f". The value need not be "1": the second-book row sets it
  // with "y".
  bool readOnly;
  const char16_t* printer;
  // The value of "-h" is trimmed, but its "%s" comes back unfilled.
  const char16_t* help;
};

TEST(SkelboCommandLineTest, ReadsEachOption) {
  const Case cases[] = {
      {"nothing", {}, u"", u"", false, false, u"", u""},
      {"book and -t 1", {"-f", "C:\\b.qpb2", "-t", "1"}, u"C:\\b.qpb2", u"", true, false, u"", u""},
      {"-t without a value", {"-f", "b.qpb2", "-t"}, u"b.qpb2", u"", false, false, u"", u""},
      {"-t without -f", {"-t", "1", "-^", "1", "-n", "P", "-h", "x%s"}, u"", u"", false, false, u"", u""},
      {"-t with -p only", {"-p", "two.pb", "-t", "1"}, u"", u"two.pb", false, false, u"", u""},
      {"printer", {"-f", "b", "-n", "Qelvo Office Colour"}, u"b", u"", false, false, u"Qelvo Office Colour", u""},
      {"first occurrence", {"-f", "one", "-f", "two", "-n", "A", "-n", "B"}, u"one", u"", false, false, u"A", u""},
      {"values trimmed", {"-f", "  b.pb ", "-h", " http://h/%s "}, u"b.pb", u"", false, false, u"", u"http://h/%s"},
      {"path holding -t and -h", {"-f", "C:\\a -t b -h c.pb"}, u"C:\\a -t b -h c.pb", u"", false, false, u"", u""},
      {"path holding -n", {"-f", "/x-n/y.pb"}, u"/x-n/y.pb", u"", false, false, u"", u""},
      {"option last", {"-f", "b", "-^"}, u"b", u"", false, false, u"", u""},
      {"option followed by another", {"-f", "-^", "1"}, u"", u"", false, false, u"", u""},
      {"flag followed by another", {"-f", "b", "-t", "-^", "1"}, u"b", u"", false, true, u"", u""},
      {"blank value", {"-f", "b", "-t", "  "}, u"b", u"", false, false, u"", u""},
      {"second book", {"-p", "old.pb", "-f", "new.qpb2", "-^", "y"}, u"new.qpb2", u"old.pb", false, true, u"", u""},
      {"exact case", {"-F", "b", "-f"}, u"", u"", false, false, u"", u""},
  };
  for (const Case& c : cases) {
    // The expectations do not stop the loop, so the row's name is what tells which arguments a
    // failure belongs to.
    SCOPED_TRACE(c.what);
    const SkelboCommandLine line = SkelboCommandLine::Parse(c.arguments);
    EXPECT_EQ(line.bookPath, c.book);
    EXPECT_EQ(line.secondBookPath, c.second);
    EXPECT_EQ(line.noFileCommands, c.noFileCommands);
    EXPECT_EQ(line.readOnlyRequest, c.readOnly);
    EXPECT_EQ(line.printerName, c.printer);
    EXPECT_EQ(line.helpFormat, c.help);
  }
}

}  // namespace
