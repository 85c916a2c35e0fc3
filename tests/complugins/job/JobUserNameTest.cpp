// The job's user name: the spooler's job owner unless a switch allows a
// substitute (item 45 under job feature 961 or device attribute 814, item
// 51 or the principal name while device setting 1163 is on, the override
// feature 1014), then the application's user and the devmode's; the log of
// the choice in the area "LDAP".
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "complugins/job/RenBase.h"
#include "outside/Brannel/DriverLoadedContext.h"
#include "outside/Brannel/Logger.h"
#include "outside/Brannel/RegistryKey.h"
#include "outside/Brannel/User.h"
#include "platform/MachineDirectory.h"
#include "tests/complugins/job/JobDecisionFixture.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SpooledTestJob.h"

namespace {

using Kind = DriverLoadedContext::ProcessKind;
using jobdecisiontest::JobDecisionFixture;

constexpr char kPrincipal[] = "ann@corp.example";

// Where each name comes from, and what a test sets.
struct Sources {
  bool jobSwitch = false;                  // job feature 961
  // The optionals keep "not set" apart from "set to an empty text", because the two give different
  // log lines for feature 1014: "(Not Available)" and "()".
  std::optional<LONG> printerSwitch;       // device attribute 814
  std::optional<const char16_t*> given;    // item 45
  bool principalNames = false;             // device setting 1163
  std::optional<const char16_t*> ldap;     // item 51
  bool principalName = false;              // the account has one
  std::optional<const char16_t*> feature;  // job feature 1014
  enum class JobId { Spooled, Missing, Unknown } jobId = JobId::Spooled;
  Kind process = Kind::Application;
  const char16_t* devmodeUser = u"";       // string item 4
};

// Runs RenBase::GetJobUserName over one Sources value at a time and keeps both the answer and the
// log. The log is needed because different sources can give the same text.
class JobUserName : public JobDecisionFixture {
 protected:
  void SetUp() override {
    JobDecisionFixture::SetUp();
    // The process kind is shared by the whole process and Ask changes it, so the value found here
    // is put back in TearDown.
    m_previousKind = DriverLoadedContext::GetProcessKind();
    RegistryKey logging;
    ASSERT_TRUE(logging.CreateRegistryKey(HKEY_LOCAL_MACHINE, CQString(u"Software\\Qelvo\\Logging")));
    // The area has to be on before Ask runs, since the tests recognise the chosen source by its
    // log line.
    ASSERT_EQ(logging.SetLongValue(CQString(u"LDAP"), 1), ERROR_SUCCESS);
  }
  void TearDown() override {
    DriverLoadedContext::SetProcessKind(m_previousKind);
    JobDecisionFixture::TearDown();
  }

  // Sets everything up and asks; the log of the call is in m_log.
  CQString Ask(const Sources& s, bool* pfPrincipalNames = nullptr) {
    AttributeBytesRawList job;
    // Feature 961 is always written, also as false, while 1014 is written only when the case gives
    // it. An empty override therefore reaches the code as a present but empty string.
    job.AddBooleanValue(961, s.jobSwitch);
    if (s.feature) job.AddStringValue(1014, CQString(*s.feature));
    SetJob(job);
    SetDevmodeUserName(CQString(s.devmodeUser));
    AttributeBytesRawList installed;
    // Attribute 814 goes into the inner list, stored as collection 926, while setting 1163 stays
    // at the top level. Leaving 814 out is a case of its own, apart from giving it a value that
    // does not switch item 45 on.
    if (s.printerSwitch) installed.AddOptionValue(814, *s.printerSwitch);
    AttributeBytesRawList settings;
    settings.AddBooleanValue(1163, s.principalNames);
    settings.AddCollection(926, installed);
    SetDeviceSettings(settings);

    // A local PDEV state, not the fixture's m_pdev, so items set for one case cannot remain for
    // the next when a test calls Ask in a loop.
    QOemPdev pdev;
    if (s.given) pdev.SetItem(QOEMPDEV_ITEM_USER_NAME, CQString(*s.given));
    if (s.ldap) pdev.SetItem(QOEMPDEV_ITEM_LDAP_USER_NAME, CQString(*s.ldap));
    // The job is spooled in every case, even when its id is withheld, and has to live until
    // GetJobUserName has returned so that its owner can be looked up.
    testsupport::SpooledTestJob spooled(jobdecisiontest::kPrinter);
    if (s.jobId == Sources::JobId::Spooled) pdev.SetItem(QOEMPDEV_ITEM_JOB_ID, spooled.Id());
    // An id well away from the job just spooled, so the lookup finds no record. This differs from
    // Missing, where the PDEV state holds no job id at all.
    if (s.jobId == Sources::JobId::Unknown) pdev.SetItem(QOEMPDEV_ITEM_JOB_ID, spooled.Id() + 1000);
    // The principal name is supplied through an environment variable for the length of this call.
    // Null stands for an account without one.
    testsupport::ScopedEnvironment principal(User::USER_PRINCIPAL_NAME_VARIABLE,
                                             s.principalName ? kPrincipal : nullptr);
    DriverLoadedContext::SetProcessKind(s.process);

    // Removing the old log first means m_log holds the lines of this call alone, and a log file
    // found afterwards must have been written by it.
    std::filesystem::remove(LogPath());
    QDevmode devmode = Job();
    const CQString name = RenBase::GetJobUserName(m_hPrinter, pdev, devmode, pfPrincipalNames);
    // ReadFile is given a path relative to the temporary machine's root, so the absolute log path
    // is converted first.
    m_log = m_machine.ReadFile(std::filesystem::relative(LogPath(), m_machine.Root()).string());
    return name;
  }
  static std::filesystem::path LogPath() { return platform::CurrentUserFolder() / "logs" / "LDAPTraceLog.txt"; }
  bool Logged(const std::string& line) const { return m_log.find(line) != std::string::npos; }

  std::string m_log;
  Kind m_previousKind = Kind::Application;
};

// Checks the name and the source for each combination of switches. For example, the first row and
// the "no job id" row both answer with the owner's name, and only "from JOB_INFO_1" against
// "application context" tells them apart. The rows with two candidates fix the precedence: with
// item 45 set to "given" and feature 1014 to "over", the answer is "over".
TEST_F(JobUserName, EachSubstituteNeedsItsSwitch) {
  // The spooled test job belongs to the current user, so this is the name expected whenever the
  // spooler's owner wins.
  const std::u16string owner(User::GetUserNameW().View());
  const std::u16string principal(CQString(kPrincipal).View());
  struct Case {
    const char* what;
    Sources sources;
    std::u16string name;
    const char* logLine;  // a line of the log that shows the source
  } cases[] = {
      {"the job owner", {}, owner, "from JOB_INFO_1"},
      {"item 45 without a switch", {.given = u"given"}, owner, "from JOB_INFO_1"},
      {"item 45 under feature 961", {.jobSwitch = true, .given = u"given"}, u"given", "Generating PDL"},
      {"item 45 under attribute 814", {.printerSwitch = 9815, .given = u"given"}, u"given", "Generating PDL"},
      {"item 45, attribute 814 at another value", {.printerSwitch = 9816, .given = u"given"}, owner,
       "from JOB_INFO_1"},
      {"feature 961 without item 45", {.jobSwitch = true}, owner, "from JOB_INFO_1"},
      {"item 51 while setting 1163 is off", {.ldap = u"dir-name"}, owner,
       "retrieved from LDAP is (Not Available)"},
      {"item 51 while setting 1163 is on", {.principalNames = true, .ldap = u"dir-name"}, u"dir-name",
       "Using (dir-name) from override features"},
      {"setting 1163: the principal name", {.principalNames = true, .principalName = true}, principal,
       "retrieved from LDAP is (Not Available)"},
      {"setting 1163: no principal name", {.principalNames = true}, owner, "retrieved from LDAP is (Not Available)"},
      {"the principal name replaces item 45",
       {.jobSwitch = true, .given = u"given", .principalNames = true, .principalName = true}, principal,
       "Generating PDL"},
      {"item 51 replaces item 45", {.jobSwitch = true, .given = u"given", .principalNames = true, .ldap = u"dir"},
       u"dir", "Using (dir) from override features"},
      {"item 51 empty, feature 1014 empty: the job owner", {.principalNames = true, .ldap = u"", .feature = u""},
       owner, "retrieved from FEAT_USER_NAME_OVERRIDE is ()"},
      {"feature 1014", {.feature = u"over"}, u"over", "Using (over) from override features"},
      {"feature 1014 replaces item 45", {.jobSwitch = true, .given = u"given", .feature = u"over"}, u"over",
       "Using (over) from override features"},
      {"no job id: the application's user", {.jobId = Sources::JobId::Missing}, owner, "application context"},
      {"no job id in the spooler: the devmode's user",
       {.jobId = Sources::JobId::Missing, .process = Kind::Spooler, .devmodeUser = u"dm-user"}, u"dm-user",
       "because the JobId is missing"},
      {"a job the spooler does not know",
       {.jobId = Sources::JobId::Unknown, .process = Kind::PrintIsolationHost, .devmodeUser = u"dm-user"},
       u"dm-user", "because the username of an error!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ReportRecorder reports;
    // Starts as the opposite of the expected value, so the check after the call fails if
    // GetJobUserName leaves the output untouched.
    bool fPrincipalNames = !c.sources.principalNames;
    EXPECT_EQ(Ask(c.sources, &fPrincipalNames).View(), c.name);
    EXPECT_EQ(fPrincipalNames, c.sources.principalNames);
    EXPECT_TRUE(Logged(c.logLine)) << m_log;
    // Falling back to another source, even for a job the spooler does not know, is a normal
    // outcome here and must raise no assertion.
    EXPECT_TRUE(reports.Assertions().empty());
  }
}

// Once item 45 supplies a name, neither the spooler nor the devmode is consulted. Feature 1014 is
// still looked up, because it may replace a name already found.
TEST_F(JobUserName, LaterSourcesAreNotAskedOnceANameStands) {
  Ask({.jobSwitch = true, .given = u"given"});
  EXPECT_FALSE(Logged("JOB_INFO_1")) << m_log;
  EXPECT_FALSE(Logged("from devmode")) << m_log;
  EXPECT_TRUE(Logged("retrieved from FEAT_USER_NAME_OVERRIDE is (Not Available)")) << m_log;
}

// With no job id, a process that is neither application nor spooler, and an empty devmode user,
// the last source yields nothing. The answer is empty and exactly one assertion is reported.
TEST_F(JobUserName, NoNameAtAllIsReported) {
  testsupport::ReportRecorder reports;
  EXPECT_TRUE(Ask({.jobId = Sources::JobId::Missing, .process = Kind::Other}).IsEmpty());
  EXPECT_EQ(reports.Assertions().size(), 1u);
  EXPECT_TRUE(Logged("Using () from devmode")) << m_log;
}

TEST_F(JobUserName, TheLogIsPrivateAndOnlyWrittenWhileTheAreaIsOn) {
  Ask({});
  // The comparison is exact: read and write for the owner, and no bit for group or others.
  EXPECT_EQ(std::filesystem::status(LogPath()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  RegistryKey logging;
  ASSERT_TRUE(logging.OpenRegistryKey(HKEY_LOCAL_MACHINE, CQString(u"Software\\Qelvo\\Logging"), KEY_ALL_ACCESS));
  ASSERT_EQ(logging.SetLongValue(CQString(u"LDAP"), 0), ERROR_SUCCESS);
  const std::u16string owner(User::GetUserNameW().View());
  // The name must not depend on logging. Ask has removed the log of the first call, so the file's
  // absence below shows that this call wrote none.
  EXPECT_EQ(Ask({}).View(), owner);
  EXPECT_FALSE(std::filesystem::exists(LogPath()));
}

}  // namespace
