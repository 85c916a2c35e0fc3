// The job's name (the document name, or the user name and the user's
// counter from 1 to 999), its name in the spooler's queue, and whether the
// job may print in colour, over the
// printer's device settings, its driver's bits and the job's devmode.
#include "complugins/jobnames/RenderingHelper.h"

#include <gtest/gtest.h>

#include <optional>

#include "outside/Brannel/User.h"
#include "outside/Brannel/PrintJob.h"
#include "platform/Devmode.h"
#include "platform/Spooler.h"
#include "platform/SpoolerFailures.h"
#include "tests/complugins/job/JobDecisionFixture.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/SpooledTestJob.h"

namespace {

using jobdecisiontest::JobDecisionFixture;

// Section and value under which the user's counter is kept; the tests seed it and read it back
// through User.
const CQString kSection(u"UserPreferenceVerticalFeature");
const CQString kJobIndex(u"JobIndex");

// Drives GetJobName and MaskJobName. Setting 822 decides whether names are built from the
// devmode's user name and the stored counter.
class JobName : public JobDecisionFixture {
 protected:
  void NamesFromUser(bool on) {
    AttributeBytesRawList settings;
    settings.AddBooleanValue(822, on);
    SetDeviceSettings(settings);
  }
  std::optional<LONG> StoredCounter() {
    // A marker outside the values the tests store, so a missing counter is not mistaken for a
    // stored 0 or -4.
    const LONG absent = -12345;
    const LONG value = User().GetUserDataLongFromRegistry(kSection, kJobIndex, absent);
    return value == absent ? std::nullopt : std::optional<LONG>(value);
  }
  CQString Name(const CQString& document = CQString(u"Report")) {
    QDevmode job = Job();
    return RenderingHelper::GetJobName(job, m_hPrinter, document);
  }
};

// Runs once with setting 822 absent and once with it stored as false; both must behave alike.
TEST_F(JobName, WithoutTheSwitchItIsTheDocumentNameOnOneLine) {
  for (const bool specifiedOff : {false, true}) {
    if (specifiedOff) NamesFromUser(false);
    SetDevmodeUserName(CQString(u"ann"));
    // Each line-break character becomes one space, so "\r\n" leaves two. Nothing is trimmed, as
    // the next check shows with its leading and trailing space.
    EXPECT_EQ(Name(CQString(u"Report\r\nQ3")).View(), u"Report  Q3");
    EXPECT_EQ(Name(CQString(u"\n%s\r")).View(), u" %s ");
    // A name taken from the document must not use up a number.
    EXPECT_FALSE(StoredCounter().has_value());
  }
}

// The stored value is the number for the next job. The wrap happens on reading, not on writing:
// 999 gives "ann999" and stores 1000, then 1000 is out of range, counts as 1, gives "ann001" and
// stores 2. Zero, negative and missing values also start at 1.
TEST_F(JobName, TheUsersCounterRunsFrom1To999) {
  NamesFromUser(true);
  SetDevmodeUserName(CQString(u"ann"));
  struct Case {
    std::optional<LONG> stored;
    const char16_t* name;
    LONG next;
  } cases[] = {
      {std::nullopt, u"ann001", 2}, {7, u"ann007", 8},   {999, u"ann999", 1000},
      {1000, u"ann001", 2},         {0, u"ann001", 2},   {-4, u"ann001", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or(-1));
    User store;
    if (c.stored) {
      ASSERT_TRUE(store.StoreUserDataLongInRegistry(kSection, kJobIndex, false, *c.stored));
    } else {
      ASSERT_TRUE(store.DeleteUserDataInRegistry(kSection, kJobIndex));
    }
    EXPECT_EQ(Name().View(), c.name);
    EXPECT_EQ(StoredCounter(), c.next);
  }
  // Each job takes the next number.
  EXPECT_EQ(Name().View(), u"ann002");
  // The last row left 2 in the store, so the two calls without reseeding give 002 and then 003.
  EXPECT_EQ(Name().View(), u"ann003");
}

// Percent sequences in the user name must come through unchanged, with the three-digit number
// simply appended.
TEST_F(JobName, TheUserNameIsTextNeverAFormat) {
  NamesFromUser(true);
  SetDevmodeUserName(CQString(u"50%s%d%n"));
  EXPECT_EQ(Name().View(), u"50%s%d%n001");
}

// No devmode user name is set here. The name shrinks to the bare number "001", one assertion is
// reported, and the counter still moves on to 2.
TEST_F(JobName, AMissingUserNameIsReportedAndTheCounterStands) {
  NamesFromUser(true);
  testsupport::ReportRecorder reports;
  EXPECT_EQ(Name().View(), u"001");
  EXPECT_EQ(reports.Assertions().size(), 1u);
  EXPECT_EQ(StoredCounter(), 2);
}

// The queue's document name changes only when setting 822 is on and the job name contains the
// devmode's user name: "ann004" contains "ann", "Report" does not. A refused change leaves the old
// name and is reported once.
TEST_F(JobName, TheQueueShowsANameMadeFromTheUsersName) {
  struct Case {
    const char* what;
    bool namesFromUser;  // 822
    const char16_t* jobName;
    bool refused;        // the spooler refuses the change
    bool shown;
    size_t reports;
  } cases[] = {
      {"made from the user's name", true, u"ann004", false, true, 0},
      {"switch off", false, u"ann004", false, false, 0},
      {"the user's name not in it", true, u"Report", false, false, 0},
      {"the spooler refuses", true, u"ann004", true, false, 1},
  };
  SetDevmodeUserName(CQString(u"ann"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NamesFromUser(c.namesFromUser);
    platform::SpoolerFailureSettings failures;
    failures.denySetJob = c.refused;
    // Set for every row, also with refusal off, so one row's failure setting does not carry over
    // to the next.
    platform::SpoolerFailures::Set(jobdecisiontest::kPrinter, failures);
    // A new job for each row, so a name written by an earlier row cannot pass for this row's
    // result.
    testsupport::SpooledTestJob spooled(jobdecisiontest::kPrinter);
    testsupport::ReportRecorder reports;
    QDevmode job = Job();
    RenderingHelper::MaskJobName(job, m_hPrinter, spooled.Id(), CQString(c.jobName));
    // Reads the job back from the spooler after the call, so the check sees what the queue holds.
    PrintJob record(m_hPrinter, spooled.Id());
    const CQString document(reinterpret_cast<const JOB_INFO_1W*>(record.GetJobInfo(1))->pDocument);
    EXPECT_EQ(document == CQString(c.jobName), c.shown) << document.ToUtf8();
    EXPECT_EQ(reports.Assertions().size(), c.reports);
  }
  // The failure settings are not part of the fixture, so the refusal left by the last row is
  // cleared before the unknown job is tried.
  platform::SpoolerFailures::ClearAll();
  // A job the spooler does not know is left alone silently.
  testsupport::ReportRecorder reports;
  QDevmode job = Job();
  RenderingHelper::MaskJobName(job, m_hPrinter, 4242, CQString(u"ann004"));
  EXPECT_TRUE(reports.Assertions().empty());
}

// Drives IsOkToPrintInColor with settings 665 and 652 and the devmode's dmColor. An empty optional
// leaves its setting out of the stored list.
class ColourPermission : public JobDecisionFixture {
 protected:
  struct Settings {
    std::optional<bool> markedOnly;   // 665
    std::optional<LONG> colourAccess;  // 652
  };
  void Set(const Settings& s) {
    AttributeBytesRawList settings;
    if (s.markedOnly) settings.AddBooleanValue(665, *s.markedOnly);
    if (s.colourAccess) settings.AddOptionValue(652, *s.colourAccess);
    SetDeviceSettings(settings);
  }
  bool Ask(const char16_t* jobName, SHORT dmColor = DMCOLOR_COLOR) {
    m_devmode.Get()->dmColor = dmColor;
    return RenderingHelper::IsOkToPrintInColor(m_hPrinter, m_devmode.Get(), CQString(jobName));
  }
};

// Colour needs every rule to agree. Option 9430 forbids it even for "Budget@C", and a mark only
// lifts the 665 restriction: "budget%40c" with a monochrome devmode is still refused. The mark is
// accepted in either case and with its @ written as %40.
TEST_F(ColourPermission, MarkedJobsForbiddenColourAndTheDevmode) {
  struct Case {
    const char* what;
    Settings settings;
    const char16_t* jobName;
    SHORT dmColor;
    bool answer;
  } cases[] = {
      {"no settings, colour", {}, u"Budget", DMCOLOR_COLOR, true},
      {"no settings, monochrome", {}, u"Budget", DMCOLOR_MONOCHROME, false},
      {"marked only: @C", {true, {}}, u"Budget@C", DMCOLOR_COLOR, true},
      {"marked only: @c", {true, {}}, u"Budget@c", DMCOLOR_COLOR, true},
      {"marked only: %40c", {true, {}}, u"budget%40c", DMCOLOR_COLOR, true},
      {"marked only: %40C", {true, {}}, u"budget%40C", DMCOLOR_COLOR, true},
      {"marked only: no mark", {true, {}}, u"Budget", DMCOLOR_COLOR, false},
      {"marked only: empty name", {true, {}}, u"", DMCOLOR_COLOR, false},
      {"marked, but a monochrome devmode", {true, {}}, u"budget%40c", DMCOLOR_MONOCHROME, false},
      {"marked only, switch off", {false, {}}, u"Budget", DMCOLOR_COLOR, true},
      {"colour forbidden", {{}, 9430}, u"Budget", DMCOLOR_COLOR, false},
      {"colour forbidden beats the mark", {true, 9430}, u"Budget@C", DMCOLOR_COLOR, false},
      {"another colour access", {{}, 9431}, u"Budget", DMCOLOR_COLOR, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Set(c.settings);
    EXPECT_EQ(Ask(c.jobName, c.dmColor), c.answer);
  }
}

TEST_F(ColourPermission, DriverBitsAllowColourEvenForAMonochromeDevmode) {
  // Each bit is added alone to the usual driver bits, so either one must be enough by itself.
  for (const ULONGLONG bit : {0x400ULL, 0x80000ULL}) {
    UseDriverBits(jobdecisiontest::kDriverBits | bit);
    EXPECT_TRUE(Ask(u"Budget", DMCOLOR_MONOCHROME)) << bit;
    // The job-name and forbidding rules still come first.
    Set({true, {}});
    EXPECT_FALSE(Ask(u"Budget", DMCOLOR_COLOR)) << bit;
    // Drops the marked-only rule, so that "Budget", which has no mark, is not refused on the next
    // bit's first check.
    Set({});
  }
}

// With no settings stored and a null devmode, the answer falls to permitting colour, with one
// assertion reported.
TEST_F(ColourPermission, NoDevmodeIsReportedAndAllowsColour) {
  testsupport::ReportRecorder reports;
  EXPECT_TRUE(RenderingHelper::IsOkToPrintInColor(m_hPrinter, nullptr, CQString(u"Budget")));
  EXPECT_EQ(reports.Assertions().size(), 1u);
}

}  // namespace
