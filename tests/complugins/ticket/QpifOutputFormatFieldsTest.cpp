// The output format and the colour default, and what the ticket says of the
// job's origin: the application name and version, the PDL type with its
// reports for unknown PDL types and colour modes, and the driver's version
// text with and without the product's version information.
#include <gtest/gtest.h>

#include <string>

#include "tests/complugins/ticket/OutputFieldsJob.h"
#include "tests/support/ReportRecorder.h"

namespace {

using namespace tickettest;
using namespace qpifoutput;

// Each test builds an OutputFieldsJob, puts the group's inputs or earlier settings into it, calls
// one Apply function with job.Inputs() and reads the settings back. The table tests build a new
// job for each row, so no row sees what another wrote. Where reports are counted, the
// ReportRecorder is created before the group runs. NONE is what Value gives for a setting that is
// not specified, so it serves both as "expect nothing written" and as "set nothing beforehand".
constexpr int NONE = 5001;

// 65001 is the Windows code page number of UTF-8, so the narrow literals of the tables are read
// the same on every system locale.
CQString Text(const char* utf8) { return CQString::FromMultiByte(utf8, 65001); }

// What GetValue returns is not looked at; a setting that was never written shows up as a mismatch
// in the caller's text comparison.
CQString StringValue(const FeatureServices& services, int feature) {
  CQString value;
  services.GetStringFeature(SettingIdentifier(feature)).GetValue(value);
  return value;
}

TEST(QpifOutputFormat, ByFamilyAndPdlType) {
  struct Row {
    int family;
    ULONGLONG pdl;
    int expected;  // NONE: 236 left alone
  };
  // PCL5 tells the families apart: 8432 gives it 8631, 8431 gives it 8632. The mixed masks pin the
  // order of the lines: PostScript with PCL5 in family 8432 ends at 8631 and not 8630, so the PCL
  // line comes before the PostScript one.
  const Row rows[] = {
      {8432, PDL_PCL5, 8631}, {8432, PDL_PCL6, 8631}, {8432, PDL_POSTSCRIPT, 8630}, {8432, PDL_PDF, 8633},
      {8432, PDL_XPS, 8635},  {8431, PDL_PCL6, 8631}, {8431, PDL_PCL5, 8632},       {8431, PDL_POSTSCRIPT, 8630},
      {8431, PDL_PDF, 8633},  {8433, PDL_XPS, 8635},
      // The first matching line wins.
      {8431, PDL_PCL5 | PDL_PCL6, 8631}, {8432, PDL_POSTSCRIPT | PDL_PCL5, 8631}, {8431, PDL_PDF | PDL_XPS, 8633},
      // No listed bit.
      {8431, PDL_PCL3, NONE}, {8432, PDL_PCL3, NONE}, {8431, 0, NONE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.family) + " / 0x" + std::to_string(row.pdl));
    OutputFieldsJob job({.family = row.family});
    // The mask is set before Inputs() is called, so the group sees it whichever way Inputs() hands
    // it on.
    job.pdlType = row.pdl;
    ApplyOutputFormat(job.Inputs());
    EXPECT_EQ(Value(job.Services(), SettingIdentifier(236)), row.expected);
  }
  // A format the job already carries stays when no line matches.
  OutputFieldsJob job;
  // Starting from a real value shows that the group neither clears nor replaces it; from an unset
  // 236 the two could not be told apart.
  Set(job.Services(), SettingIdentifier(236), 8633);
  job.pdlType = PDL_PCL3;
  ApplyOutputFormat(job.Inputs());
  EXPECT_EQ(Value(job.Services(), SettingIdentifier(236)), 8633);
}

TEST(QpifOutputFormat, ColorDefaultOnlyForUnsetColourDevicesOfFamily8433) {
  struct Row {
    const char* name;
    int family;
    bool fColorCapable;
    int start;  // NONE: unspecified
    int expected;
  };
  // Each later row changes one condition of the first. The preset 10174 differs from the default
  // 10173, so an overwrite would show.
  const Row rows[] = {
      {"family 8433, colour, unset", 8433, true, NONE, 10173},
      {"already set", 8433, true, 10174, 10174},
      {"monochrome device", 8433, false, NONE, NONE},
      {"other family", 8431, true, NONE, NONE},
  };
  const SettingIdentifier colorDefault(818, 819);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OutputFieldsJob job({.family = row.family, .fColorCapable = row.fColorCapable});
    // For NONE the call is skipped, because storing 5001 as a value is not the same as leaving the
    // setting unspecified.
    if (row.start != NONE) Set(job.Services(), colorDefault, row.start);
    ApplyColorDefault(job.Inputs());
    EXPECT_EQ(Value(job.Services(), colorDefault), row.expected);
  }
}

TEST(QpifOutputFormat, ApplicationNameByItsBareLowerCaseName) {
  struct Row {
    const char* item33;
    int expected;
  };
  // Path, letter case, extension and inner blanks do not count: "Note Pad.exe" and "notepad" both
  // give 8837. A name with nothing left, such as "  .exe", gives 8835 like an empty one.
  const Row rows[] = {
      {"WINWORD.EXE", 8836},
      {"C:\\Program Files\\Office\\WinWord.exe", 8836},
      {"Note Pad.exe", 8837},
      {"notepad", 8837},
      {"  .exe", 8835},
      {"", 8835},
      {" \t ", 8835},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.item33);
    OutputFieldsJob job;
    job.applicationName = Text(row.item33);
    // The version is the same in each row, so 629 is also shown to be written when the name is
    // blank.
    job.applicationVersion = u"16.0.1";
    ApplyApplicationName(job.Inputs());
    EXPECT_EQ(Value(job.Services(), SettingIdentifier(628)), row.expected);
    EXPECT_EQ(StringValue(job.Services(), 629), CQString(u"16.0.1"));
  }
}

TEST(QpifOutputFormat, ApplicationNameTheModelDoesNotKnowLeavesTheValue) {
  testsupport::ReportRecorder reports;
  OutputFieldsJob job;
  // An unknown name is treated differently from a blank one: the preset 8837 stays, where a blank
  // name would have given 8835.
  Set(job.Services(), SettingIdentifier(628), 8837);
  job.applicationName = u"excel.exe";
  ApplyApplicationName(job.Inputs());
  EXPECT_EQ(Value(job.Services(), SettingIdentifier(628)), 8837);
}

TEST(QpifOutputFormat, ApplicationFieldsNeedOneOfThemSupported) {
  // The second argument lists the settings this job does not support; with both gone the group has
  // nowhere to write.
  OutputFieldsJob without({}, {628, 629});
  without.applicationName = u"winword.exe";
  ApplyApplicationName(without.Inputs());  // nothing to write, nothing reported by the model
  EXPECT_FALSE(Specified(without.Services(), SettingIdentifier(628)));

  // With 628 alone missing the group still runs, and the version reaches 629.
  OutputFieldsJob versionOnly({}, {628});
  versionOnly.applicationVersion = u"2.5";
  testsupport::ReportRecorder reports;
  ApplyApplicationName(versionOnly.Inputs());
  EXPECT_EQ(StringValue(versionOnly.Services(), 629), CQString(u"2.5"));
}

TEST(QpifOutputFormat, PdlTypeByTheWholeMaskAndTheColourBits) {
  struct Row {
    ULONGLONG pdl;
    ULONGLONG colorBits;
    int expected;
    bool fReported;
  };
  // The colour bits matter for PCL6 alone: colour by itself gives 8827, mono by itself 8826, and
  // neither or both give 8826 with a report. PCL3 without colour bits is therefore not reported.
  // An unknown mask falls back to 8825, the PostScript value, and the report is what tells the two
  // apart.
  const Row rows[] = {
      {PDL_POSTSCRIPT, COLOR_BITS_COLOR, 8825, false},
      {PDL_PCL5, COLOR_BITS_COLOR, 8828, false},
      {PDL_PCL6, COLOR_BITS_COLOR, 8827, false},
      {PDL_PCL6, COLOR_BITS_MONO, 8826, false},
      {PDL_PCL6, 0, 8826, true},
      {PDL_PCL6, COLOR_BITS_COLOR | COLOR_BITS_MONO, 8826, true},
      {PDL_PCL3, 0, 8829, false},
      {PDL_PDF, COLOR_BITS_MONO, 8830, false},
      {PDL_XPS, COLOR_BITS_COLOR, 8831, false},
      // Two bits at once, or none, is no known type.
      {PDL_POSTSCRIPT | PDL_PCL5, COLOR_BITS_COLOR, 8825, true},
      {0, COLOR_BITS_COLOR, 8825, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("0x" + std::to_string(row.pdl) + " / 0x" + std::to_string(row.colorBits));
    // A recorder per row starts the count at zero again.
    testsupport::ReportRecorder reports;
    OutputFieldsJob job;
    job.pdlType = row.pdl;
    job.colorBits = row.colorBits;
    ApplyPdlTypeAndVersion(job.Inputs());
    EXPECT_EQ(Value(job.Services(), SettingIdentifier(623)), row.expected);
    const auto assertions = reports.AssertionsFrom("RenBase::GenerateQpif");
    EXPECT_EQ(assertions.size(), row.fReported ? 1u : 0u);
    // The filtered list is compared with the full one, so an assertion raised from anywhere else
    // fails the row.
    EXPECT_EQ(reports.Assertions().size(), assertions.size()) << "no other report";
  }
}

TEST(QpifOutputFormat, DriverVersionWithAndWithoutTheProductsVersion) {
  struct Row {
    const char* kvdVersion;
    const char16_t* expected;
  };
  // Without a product version the parentheses stay and are empty; the rest of the text does not
  // change.
  const Row rows[] = {
      {"K4.2-17", u"5.1055.3.0N 2025.06.11; KVD: M130(K4.2-17)"},
      {nullptr, u"5.1055.3.0N 2025.06.11; KVD: M130()"},
  };
  for (const Row& row : rows) {
    OutputFieldsJob job({.kvdVersion = row.kvdVersion});
    ApplyPdlTypeAndVersion(job.Inputs());
    EXPECT_EQ(StringValue(job.Services(), 624), CQString(row.expected));
  }
}

TEST(QpifOutputFormat, PdlTypeAndVersionNeedOneOfThemSupported) {
  testsupport::ReportRecorder reports;
  OutputFieldsJob job({}, {623, 624});
  // The table above shows that a mask of 0 is reported once, so an empty recorder means the group
  // ended before it looked at the PDL type.
  job.pdlType = 0;  // would be reported if the group ran
  ApplyPdlTypeAndVersion(job.Inputs());
  EXPECT_TRUE(reports.AssertionsFrom("RenBase::GenerateQpif").empty());
}

}  // namespace
