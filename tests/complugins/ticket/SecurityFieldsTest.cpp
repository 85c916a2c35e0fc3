// The job ticket's security fields: the job-password override, the job
// type the security groups use, the encryption of the body with its per-job
// password (checked with openssl against the body it encrypted), the
// secure-print and stored-job passcodes, and that no secret reaches a trace
// or a report.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "complugins/output/PdlEncryption.h"
#include "complugins/output/PdlEncryptionPassPhrase.h"
#include "complugins/ticket/QpifFieldGroups.h"
#include "complugins/ticket/QpifJobFieldGroups.h"
#include "outside/Brannel/DataEncrypter.h"
#include "platform/Files.h"
#include "platform/MachineDirectory.h"
#include "tests/complugins/devmode/JobSettings.h"
#include "tests/complugins/ticket/JobFieldsFixture.h"
#include "tests/support/OpensslDecrypt.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TraceSettings.h"

namespace {

using tickettest::JobFieldsFixture;
using Bytes = std::vector<BYTE>;

// The tests drive the security groups over a JobFieldsFixture, whose ticket settings, device
// settings and pdev stand for one job. A JobFieldsPass carries the job type from group to group,
// so the order override, job type, encryption, passcode matters. The encryption state in the pdev
// is shared: the group gives it the per-job password, and the same object later encrypts the
// stream. Protected values are checked by decrypting them again, and option values of 5001 mean
// that nothing was specified.
const std::string UEL = "\x1B%-12345X";
// The job is framed as PJL does it, with the body starting right after the ENTER LANGUAGE line.
// The decryption test cuts the output by the lengths of header and trailer, so both must pass
// through the encryption unchanged.
const std::string HEADER = UEL + "@PJL JOB NAME=\"ticket\"\r\n@PJL ENTER LANGUAGE=POSTSCRIPT\r\n";
const std::string BODY = "%!PS-Adobe-3.0\n%%Title: (the clear body)\nshowpage\n";
const std::string TRAILER = UEL + "@PJL EOJ\r\n" + UEL;

// This sets the ticket's job type only. The groups work from pass.jobType, which ApplyJobTypeGroup
// fills, so a test that calls a later group directly has to set that field itself.
void SetJobType(JobFieldsFixture& fixture, int jobType) {
  fixture.Services().GetOptionFeature(SettingIdentifier(36)).SetValue(ValueId(jobType));
}

void SetString(JobFieldsFixture& fixture, int feature, const char16_t* text) {
  fixture.Services().GetStringFeature(SettingIdentifier(feature)).SetValue(CQString(text));
}

// Runs the groups from the job type on, as the builder does.
bool RunSecurityGroups(JobFieldsFixture& fixture, qpif::JobFieldsPass& pass) {
  // The override can turn the ticket's job type into secure print, so it has to run before the job
  // type is taken into the pass; the other way round the later groups would still work with the
  // old type.
  qpif::ApplyPasswordOverrideGroup(pass);
  qpif::ApplyJobTypeGroup(pass);
  // The encryption group's result decides whether the passcode group follows; for a fax job (7894)
  // it is false.
  const bool passcodeGroup = qpif::ApplyPdlEncryptionGroup(pass);
  if (passcodeGroup) qpif::ApplySecurePrintPasscodeGroup(pass);
  (void)fixture;
  return passcodeGroup;
}

TEST(SecurityFields, AJobPasswordOverrideMakesTheJobSecurePrint) {
  // The empty password is the counterpart: the job type stays 7890, the switch 639 stays unset and
  // the stored-job settings remain.
  for (const char16_t* password : {u"Zt81", u""}) {
    JobFieldsFixture fixture;
    testsupport::ReportRecorder reports;
    // A stored-job value is put in first so that its removal under 202 can be seen when the
    // override takes effect.
    fixture.Services().GetStringFeature(SettingIdentifier(202, 203, 65)).SetValue(CQString(u"stored"));
    SetString(fixture, 960, password);
    qpif::JobFieldsPass pass{fixture.Context(), fixture.Services()};
    qpif::ApplyPasswordOverrideGroup(pass);
    const bool overridden = password[0] != 0;
    EXPECT_EQ(fixture.Option(SettingIdentifier(36)), overridden ? 7891 : 7890);
    EXPECT_EQ(fixture.Option(SettingIdentifier(639)), overridden ? 8795 : 5001);
    EXPECT_EQ(fixture.Specified(SettingIdentifier(202)), !overridden);
    // The reports must not quote the password, whether or not the override applied.
    for (const ReportRecord& record : reports.Records()) EXPECT_EQ(record.message.Find(u"Zt81"), -1);
  }
}

TEST(SecurityFields, Device486MakesAPrintJobSecureWhileItsJobTypeStays) {
  JobFieldsFixture fixture;
  // Device option 486 at 8620 makes the groups treat a print job as secure print. The change lives
  // in pass.jobType, which becomes 7891, while the ticket goes on saying 7890.
  fixture.DeviceSettings().SetOptionValue(486, 8620);
  // Item 30 is the passcode from the client's job data; with no override set, it is the one that
  // has to arrive in 638.
  fixture.Pdev().SetItem(30, CQString(u"Kq4472"));
  qpif::JobFieldsPass pass{fixture.Context(), fixture.Services()};
  EXPECT_TRUE(RunSecurityGroups(fixture, pass));
  EXPECT_EQ(pass.jobType, 7891);
  EXPECT_EQ(fixture.Option(SettingIdentifier(36)), 7890);
  EXPECT_EQ(fixture.Option(SettingIdentifier(639)), 8795);
  ByteBuffer passcode;
  ASSERT_TRUE(fixture.Bytes(SettingIdentifier(638), passcode));
  // The passcode in the ticket is in protected form, so it is decrypted before it is compared.
  EXPECT_EQ(DataEncrypter::DecryptStringWithQelvoSimple1(passcode), CQString(u"Kq4472"));

  // Another value of 486 leaves the print job as it is.
  JobFieldsFixture other;
  other.DeviceSettings().SetOptionValue(486, 8621);
  qpif::JobFieldsPass otherPass{other.Context(), other.Services()};
  qpif::ApplyJobTypeGroup(otherPass);
  EXPECT_EQ(otherPass.jobType, 7890);
  EXPECT_EQ(other.Option(SettingIdentifier(639)), 5001);
}

TEST(SecurityFields, TheEncryptionDecision) {
  // Setting 1057 counts for secure print (7891) alone; a print job that asks for encryption
  // without a policy stays in the clear. Policy 11216 encrypts the print job without being asked,
  // 11217 does so only when 1126 is 11218. A fax job is left out even under 11216.
  struct Case {
    const char* what;
    int jobType;
    bool wanted1057;
    int policy;  // device collection option 1125; 5001: none
    int choice;  // 1126
    // True means the question was settled earlier in the job; the group must then leave encryption
    // off although both the policy and 1057 call for it.
    bool decidedBefore;
    bool on;
    // This does not follow the encryption result: rows that end unencrypted still go on to the
    // passcode group, and only the fax row does not.
    bool passcodeGroup;
  } cases[] = {
      {"secure print asking for it", 7891, true, 5001, 5001, false, true, true},
      {"secure print not asking", 7891, false, 5001, 5001, false, false, true},
      {"print job asking without a policy", 7890, true, 5001, 5001, false, false, true},
      {"policy: always", 7890, false, 11216, 5001, false, true, true},
      {"policy: by choice, chosen", 7890, false, 11217, 11218, false, true, true},
      {"policy: by choice, not chosen", 7890, false, 11217, 11219, false, false, true},
      {"fax job under the policy", 7894, false, 11216, 5001, false, false, false},
      {"decided before by the output road", 7891, true, 11216, 5001, true, false, true},
  };
  for (const Case& c : cases) {
    JobFieldsFixture fixture;
    // The ticket names the encryption in 1067/1058 only with full headers, so without this the
    // 11048 expected below would not appear.
    fixture.SetFullHeaders(true);
    SetJobType(fixture, c.jobType);
    fixture.Services().GetBooleanFeature(SettingIdentifier(1057)).SetValue(c.wanted1057);
    if (c.policy != 5001) fixture.Context().deviceCollection926.SetOptionValue(1125, c.policy);
    if (c.choice != 5001) fixture.Services().GetOptionFeature(SettingIdentifier(1126)).SetValue(ValueId(c.choice));
    fixture.Pdev().m_fPdlEncryptionDecided = c.decidedBefore ? 1 : 0;
    fixture.Pdev().SetItem(30, CQString(u"Kq4472"));
    qpif::JobFieldsPass pass{fixture.Context(), fixture.Services()};
    EXPECT_EQ(RunSecurityGroups(fixture, pass), c.passcodeGroup) << c.what;
    EXPECT_EQ(fixture.Pdev().m_fPdlEncryptionEnabled != 0, c.on) << c.what;
    // The decision is marked as made in every row, also when the answer is no, so that it is not
    // taken again later in the job.
    EXPECT_TRUE(fixture.Pdev().m_fPdlEncryptionDecided) << c.what;
    // The answer is held twice, as a flag in the pdev and in the encryption state, and the two
    // must agree.
    EXPECT_EQ(fixture.Pdev().GetPdlEncryptionState()->IsEnabled(), c.on) << c.what;
    EXPECT_EQ(fixture.Option(SettingIdentifier(1067, 1058)), c.on ? 11048 : 5001) << c.what;
    ByteBuffer password;
    // A job password goes into the ticket exactly when the body is encrypted.
    EXPECT_EQ(fixture.Bytes(SettingIdentifier(1067, 1068), password), c.on) << c.what;
  }
}

// The per-job password in the ticket decrypts, under the pass phrase, to the
// password that encrypted the body; with the full headers the salt is in the
// ticket and the body has no header of its own.
TEST(SecurityFields, TheTicketsJobPasswordDecryptsTheBody) {
  for (bool fullHeaders : {false, true}) {
    SCOPED_TRACE(fullHeaders ? "full headers" : "no full headers");
    JobFieldsFixture fixture;
    fixture.SetFullHeaders(fullHeaders);
    SetJobType(fixture, 7891);
    fixture.Services().GetBooleanFeature(SettingIdentifier(1057)).SetValue(true);
    fixture.Pdev().SetItem(30, CQString(u"Kq4472"));
    qpif::JobFieldsPass pass{fixture.Context(), fixture.Services()};
    RunSecurityGroups(fixture, pass);

    // The method, the salt and the settings that go with them are in the ticket only with full
    // headers; the job password is there in both forms.
    EXPECT_EQ(fixture.Option(SettingIdentifier(1067, 1058)), fullHeaders ? 11048 : 5001);
    EXPECT_EQ(fixture.Option(SettingIdentifier(1067, 1071)), fullHeaders ? 11050 : 5001);
    EXPECT_EQ(fixture.Specified(SettingIdentifier(1067, 1070)), fullHeaders);
    ByteBuffer salt;
    EXPECT_EQ(fixture.Bytes(SettingIdentifier(1067, 1072), salt), fullHeaders);
    // This is the object the groups have just prepared. Using it to write the stream ties the
    // password in the ticket to the one that really encrypts the body.
    PDLEncryption& state = *fixture.Pdev().GetPdlEncryptionState();
    // The header flag is the reverse of full headers: when the ticket does not carry the salt, the
    // body has to bring its own header.
    EXPECT_EQ(state.GetHeaderFlag(), !fullHeaders);
    EXPECT_TRUE(state.HasJobPassword());

    ByteBuffer encrypted;
    ASSERT_TRUE(fixture.Bytes(SettingIdentifier(1067, 1068), encrypted));
    // First of two decryptions: the pass phrase opens the ticket's password, and that password
    // then opens the body.
    const auto password = testsupport::OpensslDecrypt(encrypted.bytes(), tickettest::PASS_PHRASE);
    ASSERT_TRUE(password.has_value());
    const std::string jobPassword(password->begin(), password->end());
    // Length and opening brace are pinned so that a clipped or padded password fails here, and not
    // later as an unreadable body.
    ASSERT_EQ(jobPassword.size(), 38u);
    EXPECT_EQ(jobPassword.front(), '{');

    const std::string path = fixture.Machine().Path("job.prn").string();
    HANDLE file = CreateFileW(fixture.Machine().WindowsPath("job.prn").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const std::string stream = HEADER + BODY + TRAILER;
    DWORD written = 0;
    // Header, body and trailer go in as one write, so the encryption has to find the body's
    // borders inside the buffer by itself.
    ASSERT_EQ(state.HandleWritePrinter(file, reinterpret_cast<const BYTE*>(stream.data()),
                                       static_cast<DWORD>(stream.size()), &written, true),
              S_OK);
    // FinishJob comes after the last write and before the handle is closed, since it still takes
    // the file.
    ASSERT_EQ(state.FinishJob(file, true), S_OK);
    // The file was opened with share mode 0, which on Windows keeps others from opening it, so it
    // is closed before it is read back.
    CloseHandle(file);
    const Bytes job = testsupport::ReadFileBytes(fixture.Machine().Path("job.prn"));
    // A shorter file would make the two iterators below cross, so the test stops here.
    ASSERT_GT(job.size(), HEADER.size() + TRAILER.size());
    // The header is 65 bytes and the trailer 28, so the encrypted part runs from offset 65 to 28
    // bytes before the end.
    const Bytes body(job.begin() + static_cast<long>(HEADER.size()), job.end() - static_cast<long>(TRAILER.size()));
    // With full headers the salt comes from the ticket and is passed in hexadecimal; otherwise
    // openssl takes it from the header in the body.
    const auto clear = fullHeaders ? testsupport::OpensslDecrypt(body, jobPassword,
                                                                 testsupport::HexOf(salt.getLpbyte(), salt.size()))
                                   : testsupport::OpensslDecrypt(body, jobPassword);
    ASSERT_TRUE(clear.has_value());
    EXPECT_EQ(std::string(clear->begin(), clear->end()), BODY);
  }
}

// Without the pass phrase setting the job password cannot be encrypted: the
// ticket carries no password and says the body is in the clear, and the
// body is not encrypted.
TEST(SecurityFields, AJobPasswordThatDoesNotEncryptTurnsEncryptionOff) {
  JobFieldsFixture fixture;
  fixture.SetFullHeaders(true);
  // The other settings are those of the secure print that does get encrypted in the table above,
  // so the missing pass phrase is the only reason for the failure.
  std::filesystem::remove(fixture.Machine().Path(PdlEncryptionPassPhrase::SETTING_PATH));
  SetJobType(fixture, 7891);
  fixture.Services().GetBooleanFeature(SettingIdentifier(1057)).SetValue(true);
  fixture.Pdev().SetItem(30, CQString(u"Kq4472"));
  testsupport::ReportRecorder reports;
  qpif::JobFieldsPass pass{fixture.Context(), fixture.Services()};
  RunSecurityGroups(fixture, pass);
  // The failure is not silent: at least one assertion is reported.
  EXPECT_FALSE(reports.Assertions().empty());
  ByteBuffer bytes;
  EXPECT_FALSE(fixture.Bytes(SettingIdentifier(1067, 1068), bytes));
  // Ticket, pdev flag and encryption state have to fall back together. If one of them stayed on,
  // the ticket would describe a body other than the one sent.
  EXPECT_EQ(fixture.Option(SettingIdentifier(1067, 1058)), 5001);
  EXPECT_EQ(fixture.Pdev().m_fPdlEncryptionEnabled, 0);
  EXPECT_FALSE(fixture.Pdev().GetPdlEncryptionState()->IsEnabled());
  // The passcode switch is off; the passcode itself still goes, protected.
  EXPECT_EQ(fixture.Option(SettingIdentifier(639)), 5001);
  EXPECT_TRUE(fixture.Bytes(SettingIdentifier(638), bytes));
}

TEST(SecurityFields, TheSecurePrintPasscodeSource) {
  // Each row blanks one more source than the row before, so the expected text names the source
  // that won: 960, then item 30, then 965.
  struct Case {
    const char* what;
    const char16_t* override960;
    const char16_t* item30;
    const char16_t* backup965;
    const char16_t* expected;
    bool blankReported;
  } cases[] = {
      {"override first", u"Ov11", u"It22", u"Bk33", u"Ov11", false},
      {"client job data next", u"", u"It22", u"Bk33", u"It22", false},
      {"backup last", u"", u"", u"Bk33", u"Bk33", false},
      {"none: reported, still sent", u"", u"", u"", u"", true},
  };
  for (const Case& c : cases) {
    JobFieldsFixture fixture;
    SetJobType(fixture, 7891);
    SetString(fixture, 960, c.override960);
    SetString(fixture, 965, c.backup965);
    fixture.Pdev().SetItem(30, CQString(c.item30));
    testsupport::ReportRecorder reports;
    qpif::JobFieldsPass pass{fixture.Context(), fixture.Services()};
    // The job type group is not run here, so the pass is given the secure-print type directly.
    pass.jobType = 7891;
    qpif::ApplySecurePrintPasscodeGroup(pass);
    // The chosen passcode goes to two places: readable into the pdev for the rest of the job, and
    // protected into 638 of the ticket.
    EXPECT_EQ(fixture.Pdev().m_sJobPassword, CQString(c.expected)) << c.what;
    ByteBuffer passcode;
    fixture.Bytes(SettingIdentifier(638), passcode);
    EXPECT_EQ(DataEncrypter::DecryptStringWithQelvoSimple1(passcode), CQString(c.expected)) << c.what;
    EXPECT_EQ(reports.Assertions().size(), c.blankReported ? 1u : 0u) << c.what;
  }
}

TEST(SecurityFields, Option943At10221SendsNoPasscodeEvenForSecurePrint) {
  JobFieldsFixture fixture;
  SetJobType(fixture, 7891);
  devmodetest::TestDevmode devmode(devmodetest::CoreLayout::PostScript);
  AttributeBytesIndexedList settings;
  // Option 943 is read from the job settings stored in the private devmode, so it is packed into a
  // raw list, stored in a test devmode and handed to the fixture from there.
  settings.SetOptionValue(943, 10221);
  devmodetest::StoreJobSettings(devmode, AttributeBytesRawList(settings.GetAttributeBytesIndexedListState()));
  fixture.Devmode() = QDevmode(devmode.Get());
  // A switch and an old passcode are already in the ticket, so the group has to remove them;
  // merely adding nothing would not pass.
  fixture.Services().GetOptionFeature(SettingIdentifier(639)).SetValue(ValueId(8795));
  fixture.Services().GetBytesFeature(SettingIdentifier(638)).SetValue(ByteBuffer(CQString(u"old")));
  fixture.Pdev().SetItem(30, CQString(u"Kq4472"));
  qpif::JobFieldsPass pass{fixture.Context(), fixture.Services()};
  pass.jobType = 7891;
  qpif::ApplySecurePrintPasscodeGroup(pass);
  EXPECT_FALSE(fixture.Specified(SettingIdentifier(638)));
  EXPECT_FALSE(fixture.Specified(SettingIdentifier(639)));
  // The pdev gets no passcode either, although item 30 offers one.
  EXPECT_TRUE(fixture.Pdev().m_sJobPassword.IsEmpty());
}

TEST(SecurityFields, AStoredJobsPasscodeIsSentProtected) {
  // Both conditions are needed: a job type of 7895, 7898 or 7900, and the switch 641 at 8795. A
  // print job with the switch, or a 7898 job without it, keeps its bytes as they were.
  struct Case {
    int jobType;
    int passcodeSwitch;
    bool protectedForm;
  } cases[] = {{7895, 8795, true}, {7898, 8795, true}, {7900, 8795, true}, {7890, 8795, false}, {7898, 5001, false}};
  for (const Case& c : cases) {
    JobFieldsFixture fixture;
    ByteBuffer clear;
    clear.appendAscii(std::string_view("5566"));
    // The group takes the clear passcode from the setting it writes the protected one to, so the
    // original is kept in clear for the comparison.
    fixture.Services().GetBytesFeature(SettingIdentifier(202, 203, 640)).SetValue(clear);
    if (c.passcodeSwitch != 5001) {
      fixture.Services().GetOptionFeature(SettingIdentifier(202, 203, 641)).SetValue(ValueId(c.passcodeSwitch));
    }
    qpif::JobFieldsPass pass{fixture.Context(), fixture.Services()};
    pass.jobType = c.jobType;
    qpif::ApplyStoredJobPasscodeGroup(pass);
    ByteBuffer sent;
    fixture.Bytes(SettingIdentifier(202, 203, 640), sent);
    if (c.protectedForm) {
      EXPECT_EQ(DataEncrypter::DecryptStringWithQelvoSimple1(sent), CQString(u"5566")) << c.jobType;
    } else {
      EXPECT_EQ(sent, clear) << c.jobType;
    }
  }
}

// The forms in which a secret could be written: as it is, as UTF-16, in
// hexadecimal either case.
std::vector<std::string> SecretForms(const std::string& secret) {
  // A zero byte after each character gives little-endian UTF-16, which is right for ASCII secrets
  // only: "Pq" becomes 50 00 71 00.
  std::string utf16;
  for (char c : secret) {
    utf16.push_back(c);
    utf16.push_back('\0');
  }
  std::string hex = testsupport::HexOf(reinterpret_cast<const BYTE*>(secret.data()), secret.size());
  std::string upper = hex;
  // The unsigned char parameter matters because toupper is undefined for negative values other
  // than EOF.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  return {secret, utf16, hex, upper};
}

// An empty secret would be found in any text, so callers must pass one that has characters.
bool Holds(const std::string& text, const std::string& secret) {
  for (const std::string& form : SecretForms(secret)) {
    if (text.find(form) != std::string::npos) return true;
  }
  return false;
}

// A secure, encrypted, accounted job with every trace category on: no
// secret reaches the trace file or a report.
TEST(SecurityFields, NoSecretReachesATraceOrAReport) {
  // Being declared before the fixture, the trace configuration is destroyed after it and so
  // outlasts the whole job.
  testsupport::ScopedTraceConfiguration trace;
  JobFieldsFixture fixture;
  // Tracing is on before the first secret is set, so the calls that store the secrets are covered
  // along with the groups.
  trace.Apply(platform::WindowsPath(platform::MachinePath("trace.log")).c_str(), u"all");
  testsupport::ReportRecorder reports(false);
  fixture.SetFullHeaders(true);
  // The secrets are long and unusual, so a hit in the trace is a leak and not a chance match with
  // some number or name.
  const std::string passcode = "Pq7Zx9wV";
  const std::string account = "ACCT-SECRET-91";
  const std::string protectedText = "QS1:ProtectedAccountBytes";
  SetJobType(fixture, 7891);
  fixture.Services().GetBooleanFeature(SettingIdentifier(1057)).SetValue(true);
  SetString(fixture, 965, u"Bk-SECRET-33");
  fixture.Pdev().SetItem(30, CQString(passcode.c_str()));
  QpifBuildContext& context = fixture.Context();
  context.ownerAttributes.dwSystem = 7627;
  context.ownerAttributes.sUserId = u"ann";
  context.ownerAttributes.sAccountId = CQString(account.c_str());
  context.ownerAttributes.sThirdId = u"THIRD-SECRET-55";
  // The same marker text goes into both protected attributes below; even the protected form must
  // not be written out.
  context.ownerAttributes.oFirstProtected.appendAscii(std::string_view(protectedText));
  context.ownerAttributes.oSecondProtected.appendAscii(std::string_view(protectedText));
  context.userName = u"ann";
  // From here the job goes through the context-level entry points and not through single passes,
  // so what the groups trace between their steps is searched as well.
  ApplyTraySelectionGroup(context);
  ApplyJobAndSecurityGroups(context);

  ByteBuffer encrypted;
  // The per-job password is made during the run, so the test can learn it only by decrypting the
  // ticket; without it there would be nothing to search for.
  ASSERT_TRUE(fixture.Bytes(SettingIdentifier(1067, 1068), encrypted));
  const auto jobPassword = testsupport::OpensslDecrypt(encrypted.bytes(), tickettest::PASS_PHRASE);
  ASSERT_TRUE(jobPassword.has_value());
  const std::vector<std::string> secrets = {passcode, account, "THIRD-SECRET-55", protectedText,
                                            std::string(jobPassword->begin(), jobPassword->end()),
                                            tickettest::PASS_PHRASE};

  const std::string traceFile = testsupport::ReadWholeFile(platform::MachinePath("trace.log"));
  // An empty trace would let every search below succeed without proving anything.
  EXPECT_FALSE(traceFile.empty()) << "the groups trace with every category on";
  std::string reported;
  for (const ReportRecord& record : reports.Records()) {
    // The text of the failed expression is searched as well as the message, since either could
    // quote a value.
    reported += record.message.ToUtf8() + "\n" + record.expression.ToUtf8() + "\n";
  }
  for (const std::string& secret : secrets) {
    EXPECT_FALSE(Holds(traceFile, secret)) << secret;
    EXPECT_FALSE(Holds(reported, secret)) << secret;
  }
}

}  // namespace
