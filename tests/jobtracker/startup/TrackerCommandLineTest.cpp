/*
 * Checks how a command line of the tracker is read and written. ParseTrackerCommandLine splits the
 * line at its quotes into five fields; the request, the instance name and the instance label are
 * then derived from those fields. BuildTrackerCommandLine goes the other way, and its lines are
 * parsed again to show that both sides agree. One table of lines serves both the test of the
 * derived values and the test that keeps backslashes out of the name.
 */
#include "jobtracker/startup/TrackerCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TextConversion.h"

namespace jobtracker {
namespace {

constexpr std::u16string_view kProgramName = u"Qelvo Job Tracker";

// The fields stand in the order printer, tag or switch, display name, device address, owner
// window. The request holds the switch flag, the mode, the tag and the display name; its mode is 0
// when the line is no switch.
struct LineCase {
  const char* name;
  std::u16string line;
  TrackerCommandLine fields;
  TrackerRequest request;
  std::u16string instanceName;  // behind the program's name
  std::u16string label;
};

std::string Narrow(std::u16string_view text) { return platform::Utf16ToUtf8(text); }

// Fields lie between pairs of quotes and text between the pairs is dropped, so "P"xx"tag"yy"Doc"
// gives P, tag and Doc. With fewer than two quotes the whole line is the printer's name, and an
// unclosed field runs to the end. The fifth field has no quotes: it runs from the eighth quote to
// the ninth or to the end and keeps its leading blank.
const std::vector<LineCase>& LineCases() {
  // A second field is a switch when a slash is among its first three characters, counted after
  // leading blanks are removed: "ab/" is one, "abc/d" is a job. The letters s, t, a, c and r give
  // modes 1 to 5, and an unknown or upper-case letter gives 1. A job with just two fields has its
  // second one as display name and an empty tag.
  static const std::vector<LineCase> cases = {
      {"NoQuoteIsAllPrinterName", u"Office Printer 2", {u"Office Printer 2", u"", u"", u"", u""},
       {false, 0, u"", u""}, u"Office Printer 2", u"Office Printer 2"},
      {"OneQuoteIsStillAllPrinterName", u"\"Office", {u"\"Office", u"", u"", u"", u""}, {false, 0, u"", u""},
       u"\"Office", u"\"Office"},
      {"BareSwitchBehindPrinter", u"\"Office\" /a", {u"Office", u"/a", u"", u"", u""}, {true, 3, u"", u""},
       u"Office", u"Office"},
      {"QuotedSwitchWithLeadingBlanks", u"\"Office\" \"  \t/c\"", {u"Office", u"/c", u"", u"", u""},
       {true, 4, u"", u""}, u"Office", u"Office"},
      {"SwitchStatus", u"\"P\" \"/s\"", {u"P", u"/s", u"", u"", u""}, {true, 1, u"", u""}, u"P", u"P"},
      {"SwitchT", u"\"P\" \"/t\"", {u"P", u"/t", u"", u"", u""}, {true, 2, u"", u""}, u"P", u"P"},
      {"SwitchR", u"\"P\" \"/r\"", {u"P", u"/r", u"", u"", u""}, {true, 5, u"", u""}, u"P", u"P"},
      {"SwitchCaseCounts", u"\"P\" \"/C\"", {u"P", u"/C", u"", u"", u""}, {true, 1, u"", u""}, u"P", u"P"},
      {"SlashAtIndexOneIsUnknownSwitch", u"\"P\" \"x/y\"", {u"P", u"x/y", u"", u"", u""}, {true, 1, u"", u""},
       u"P", u"P"},
      {"SlashAtIndexTwoIsSwitch", u"\"P\" \"ab/\"", {u"P", u"ab/", u"", u"", u""}, {true, 1, u"", u""}, u"P",
       u"P"},
      {"SlashAtIndexThreeIsJob", u"\"P\" \"abc/d\"", {u"P", u"abc/d", u"", u"", u""},
       {false, 0, u"", u"abc/d"}, u"P", u"P"},
      {"TwoFieldsGiveDisplayNameOnly", u"\"P\" \"Report.pdf\"", {u"P", u"Report.pdf", u"", u"", u""},
       {false, 0, u"", u"Report.pdf"}, u"P", u"P"},
      {"UnclosedSecondFieldRunsToEnd", u"\"P\" \"tag and more", {u"P", u"tag and more", u"", u"", u""},
       {false, 0, u"", u"tag and more"}, u"P", u"P"},
      {"TextBetweenFieldsIgnored", u"\"P\"xx\"tag\"yy\"Doc\"", {u"P", u"tag", u"Doc", u"", u""},
       {false, 0, u"tag", u"Doc"}, u"P", u"P"},
      {"FullLineKeepsBlankOfFifth", u"\"\\\\srv\\Office A\" \"T1\" \"Doc\" \"10.1.2.3\" 1234",
       {u"\\\\srv\\Office A", u"T1", u"Doc", u"10.1.2.3", u" 1234"}, {false, 0, u"T1", u"Doc"},
       u"Office A-10.1.2.3", u"\\\\srv\\Office A-10.1.2.3"},
      {"FifthEndsAtNinthQuote", u"\"P\" \"T\" \"D\" \"h\" 77\"rest", {u"P", u"T", u"D", u"h", u" 77"},
       {false, 0, u"T", u"D"}, u"P-h", u"P-h"},
      {"DeviceOfUncPathGivesLastPartToName", u"\"P\" \"T\" \"D\" \"\\\\host\\x\"",
       {u"P", u"T", u"D", u"\\\\host\\x", u""}, {false, 0, u"T", u"D"}, u"P-x", u"P-\\\\host\\x"},
      {"UnclosedDeviceRunsToEnd", u"\"P\" \"T\" \"D\" \"fe80::1", {u"P", u"T", u"D", u"fe80::1", u""},
       {false, 0, u"T", u"D"}, u"P-fe80::1", u"P-fe80::1"},
      {"EmptyFieldsInQuotes", u"\"P\" \"\" \"\" \"\"", {u"P", u"", u"", u"", u""}, {false, 0, u"", u""}, u"P",
       u"P"},
      {"Empty", u"", {u"", u"", u"", u"", u""}, {false, 0, u"", u""}, u"", u""},
  };
  return cases;
}

TEST(TrackerCommandLineTest, EveryCaseGivesFieldsRequestNameAndLabel) {
  for (const LineCase& c : LineCases()) {
    SCOPED_TRACE(c.name);
    // Everything below is derived from the parsed fields, not from the expected ones, so a parsing
    // error can show up in the later checks as well.
    const TrackerCommandLine fields = ParseTrackerCommandLine(c.line);
    EXPECT_EQ(Narrow(fields.printerName), Narrow(c.fields.printerName));
    EXPECT_EQ(Narrow(fields.tagOrSwitch), Narrow(c.fields.tagOrSwitch));
    EXPECT_EQ(Narrow(fields.displayName), Narrow(c.fields.displayName));
    EXPECT_EQ(Narrow(fields.deviceAddress), Narrow(c.fields.deviceAddress));
    EXPECT_EQ(Narrow(fields.ownerWindow), Narrow(c.fields.ownerWindow));
    const TrackerRequest request = ReadTrackerRequest(fields);
    EXPECT_EQ(request.isSwitch, c.request.isSwitch);
    EXPECT_EQ(request.mode, c.request.mode);
    EXPECT_EQ(Narrow(request.tag), Narrow(c.request.tag));
    EXPECT_EQ(Narrow(request.displayName), Narrow(c.request.displayName));
    EXPECT_EQ(Narrow(TrackerInstanceName(kProgramName, fields)),
              Narrow(std::u16string(kProgramName) + c.instanceName));
    EXPECT_EQ(Narrow(TrackerInstanceLabel(fields)), Narrow(c.label));
  }
}

TEST(TrackerCommandLineTest, InstanceNameNeverHoldsBackslash) {
  for (const LineCase& c : LineCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TrackerInstanceName(kProgramName, ParseTrackerCommandLine(c.line)).find(u'\\'), std::u16string::npos);
  }
}

TEST(TrackerCommandLineTest, RebuiltLineReadsBackTheArguments) {
  // Lists shorter than five are included because missing arguments must read back as empty fields.
  const std::vector<std::vector<std::u16string>> argumentLists = {
      {u"\\\\srv\\Office A", u"T 1", u"My Doc.pdf", u"10.1.2.3", u"4711"},
      {u"Office", u"/c"},
      {u"Office", u"Report"},
      {u"Office", u"", u"", u"", u""},
      {u"Office"},
  };
  for (const auto& arguments : argumentLists) {
    SCOPED_TRACE(Narrow(arguments[0]) + " with " + std::to_string(arguments.size()) + " arguments");
    const std::optional<std::u16string> line = BuildTrackerCommandLine(arguments);
    ASSERT_TRUE(line.has_value());
    const TrackerCommandLine fields = ParseTrackerCommandLine(*line);
    const std::u16string* expected[] = {&fields.printerName, &fields.tagOrSwitch, &fields.displayName,
                                        &fields.deviceAddress};
    for (std::size_t n = 0; n < 4; ++n) {
      EXPECT_EQ(Narrow(*expected[n]), n < arguments.size() ? Narrow(arguments[n]) : "") << "field " << n + 1;
    }
    // The fifth argument is written without quotes behind a blank, which the parser keeps: 4711
    // reads back as " 4711". An empty fifth argument therefore gives one blank, a missing one
    // gives nothing.
    EXPECT_EQ(Narrow(fields.ownerWindow), arguments.size() > 4 ? " " + Narrow(arguments[4]) : "");
  }
}

TEST(TrackerCommandLineTest, ArgumentWithQuoteIsNotWritten) {
  // The format has no way to escape a quote: this argument would read back as two fields, and in
  // the fifth a quote would cut the text off. So no line is built at all.
  EXPECT_FALSE(BuildTrackerCommandLine({u"Office", u"tag\" \"Other"}).has_value());
  EXPECT_FALSE(BuildTrackerCommandLine({u"Office", u"t", u"d", u"h", u"1\"2"}).has_value());
  // Arguments behind the fifth are not part of the line.
  EXPECT_EQ(BuildTrackerCommandLine({u"P", u"T", u"D", u"H", u"1", u"\"extra"}),
            std::optional<std::u16string>(u"\"P\" \"T\" \"D\" \"H\" 1"));
}

}  // namespace
}  // namespace jobtracker
