// The job ticket's job, user and accounting fields: the tray selection,
// accounting by type and sub-type, the names chosen for the job, its
// sender, recipient and user, the client address, the stored-job fields and
// the small corrections between the groups.
#include <gtest/gtest.h>

#include "complugins/ticket/QpifFieldGroups.h"
#include "complugins/ticket/QpifJobFieldGroups.h"
#include "outside/Brannel/Application.h"
#include "outside/Brannel/PrintJob.h"
#include "outside/Brannel/UtcTime.h"
#include "platform/Clock.h"
#include "outside/Coldra/ListOfValuesRef.h"
#include "tests/complugins/ticket/JobFieldsFixture.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

using tickettest::JobFieldsFixture;

// The text ends at its first zero byte and the terminator is not added, so "1234" gives four bytes
// and "" gives an empty buffer. Data with a zero inside must be built another way, as the
// accounting test for empty values does.
ByteBuffer AsciiBytes(const char* text) {
  ByteBuffer bytes;
  bytes.appendAscii(std::string_view(text));
  return bytes;
}

// GoogleTest makes a new object of this class for each test, so m_fixture and m_pass start fresh
// every time. Tests that walk a table build a further fixture and pass for each row instead,
// because features written by one row would otherwise still be set in the next.
class JobFieldsTest : public ::testing::Test {
 protected:
  JobFieldsTest() : m_pass{m_fixture.Context(), m_fixture.Services()} {}

  // Drops the found flag: a feature without a value and one with an empty text both give an empty
  // string. Use HasValue where that difference matters.
  CQString Text(int feature) {
    CQString value;
    m_fixture.String(SettingIdentifier(feature), value);
    return value;
  }
  bool HasValue(int feature) {
    CQString value;
    return m_fixture.String(SettingIdentifier(feature), value);
  }
  bool HasBytes(int feature) {
    ByteBuffer value;
    return m_fixture.Bytes(SettingIdentifier(feature), value);
  }
  // Sets the job type in the ticket only. Groups that go by the pass's own jobType need that field
  // set as well.
  void SetJobType(int jobType) {
    m_fixture.Services().GetOptionFeature(SettingIdentifier(36)).SetValue(ValueId(jobType));
  }

  // Must stay declared before m_pass, which is built from this fixture's context and services.
  JobFieldsFixture m_fixture;
  qpif::JobFieldsPass m_pass;
};

TEST_F(JobFieldsTest, TheTraySelectionBecomesTheMediaSource) {
  // 7148 is tray 2, while the model's default is tray 1 (7147), so the result can't come from the
  // default.
  m_fixture.Pdev().m_oLayoutState.adwTraySelection[TRAY_SELECTION_TICKET_TRAY] = 7148;
  ApplyTraySelectionGroup(m_fixture.Context());
  EXPECT_EQ(m_fixture.Option(SettingIdentifier(210, 193)), 7148);
  // The tray is an ordinary choice that later rules may still change, unlike the one the M140 rule
  // leaves locked.
  EXPECT_FALSE(m_fixture.Services().GetFeature(SettingIdentifier(210, 193)).IsLocked());
}

// Each accounting type writes its own fields; 848 ends as the type says.
TEST_F(JobFieldsTest, AccountingWritesTheFieldsOfItsTypeAndSubType) {
  // One row for each type, and for 7621 one for each sub-type: the user id goes out in all four,
  // while 7681 adds 929, 7682 adds 930 and 5001 adds the account in 79. Third id 852 and bytes 853
  // go together in every row, and 848 is on (8795) exactly where 847 is written. The last row has
  // no known type and writes nothing.
  struct Case {
    int type;
    int subType;
    bool account79, user80, first929, second930, bytes847, third852, bytes853;
    int switch848;
  } cases[] = {
      {7621, 7680, false, true, false, false, false, false, false, 5001},
      {7621, 7681, false, true, true, false, false, false, false, 5001},
      {7621, 7682, false, true, false, true, false, false, false, 5001},
      {7621, 5001, true, true, false, false, false, false, false, 5001},
      {7622, 5001, true, true, false, false, false, false, false, 5001},
      {7623, 5001, false, true, false, false, true, false, false, 8795},
      {7624, 5001, true, false, false, false, false, false, false, 5001},
      {7625, 5001, false, false, false, false, false, true, true, 5001},
      {7626, 5001, true, true, false, false, true, false, false, 8795},
      {7627, 5001, true, true, false, false, true, true, true, 8795},
      {7628, 5001, true, true, false, false, true, true, true, 8795},
      {7629, 5001, true, true, false, false, false, true, true, 5001},
      {7630, 5001, false, true, false, false, true, true, true, 8795},
      {7631, 5001, false, false, false, false, false, true, true, 5001},
      {5001, 5001, false, false, false, false, false, false, false, 5001},
  };
  for (const Case& c : cases) {
    JobFieldsFixture fixture;
    JobOwnerAttributes& owner = fixture.Context().ownerAttributes;
    // Every input is filled for every row, so a field that stays unset is due to the type and not
    // to a missing value.
    owner.dwSystem = static_cast<DWORD>(c.type);
    owner.dwIdMode = static_cast<DWORD>(c.subType);
    owner.sAccountId = u"ACCT-77";
    owner.sUserId = u"ann";
    owner.sThirdId = u"third";
    owner.oFirstProtected = AsciiBytes("QS1:first");
    owner.oSecondProtected = AsciiBytes("QS1:second");
    // Values left from before that the type must clear.
    fixture.Services().GetStringFeature(SettingIdentifier(79)).SetValue(CQString(u"stale"));
    fixture.Services().GetBytesFeature(SettingIdentifier(847)).SetValue(AsciiBytes("stale"));
    qpif::JobFieldsPass pass{fixture.Context(), fixture.Services()};
    qpif::ApplyAccountingGroup(pass);
    CQString text;
    ByteBuffer bytes;
    // Only some types clear what they don't write: 7630 and 7631 clear the account, 7629 and 7631
    // the first protected bytes. With 7623, for example, account79 is false but "stale" is still
    // in 79, so a value is expected there; with 7630 none is.
    const bool staleAccountStays = c.type != 7630 && c.type != 7631;
    const bool staleBytesStay = c.type != 7629 && c.type != 7631;
    EXPECT_EQ(fixture.String(SettingIdentifier(79), text), c.account79 || staleAccountStays) << c.type;
    // Having a value is not enough here, as the stale one would do; the text shows that it was
    // overwritten.
    if (c.account79) {
      EXPECT_EQ(text, CQString(u"ACCT-77")) << c.type;
    }
    EXPECT_EQ(fixture.String(SettingIdentifier(80), text), c.user80) << c.type;
    EXPECT_EQ(fixture.String(SettingIdentifier(929), text), c.first929) << c.type;
    EXPECT_EQ(fixture.String(SettingIdentifier(930), text), c.second930) << c.type;
    EXPECT_EQ(fixture.Bytes(SettingIdentifier(847), bytes), c.bytes847 || staleBytesStay) << c.type;
    if (c.bytes847) {
      EXPECT_EQ(bytes, AsciiBytes("QS1:first")) << c.type;
    }
    EXPECT_EQ(fixture.String(SettingIdentifier(852), text), c.third852) << c.type;
    EXPECT_EQ(fixture.Bytes(SettingIdentifier(853), bytes), c.bytes853) << c.type;
    // The switch follows the type and not the presence of bytes: with 7622 the stale bytes stay in
    // 847, yet 848 has no value.
    EXPECT_EQ(fixture.Option(SettingIdentifier(848)), c.switch848) << c.type;
  }
}

TEST_F(JobFieldsTest, EmptyAccountingValuesAreNotSent) {
  // Uses type 7627, which sends account, user, third id and both protected values, and leaves one
  // of them empty in each row. The others must still go out, so one empty value does not hold back
  // the rest.
  struct Case {
    const char* what;
    const char* first;
    const char* second;
    const char16_t* account;
    const char16_t* third;
    // Rows that give only five values get false here.
    bool fFirstStartsWithZero = false;  // B1 is the two bytes 0, 'x'
  } cases[] = {
      {"B1 empty", "", "QS1:second", u"A", u"S"},
      {"B1 starts with a zero", "", "QS1:second", u"A", u"S", true},
      {"B2 empty", "QS1:first", "", u"A", u"S"},
      {"account empty", "QS1:first", "QS1:second", u"", u"S"},
      {"third empty", "QS1:first", "QS1:second", u"A", u""},
  };
  for (const Case& c : cases) {
    JobFieldsFixture fixture;
    JobOwnerAttributes& owner = fixture.Context().ownerAttributes;
    owner.dwSystem = 7627;
    owner.sUserId = u"ann";
    owner.sAccountId = c.account;
    owner.sThirdId = c.third;
    owner.oFirstProtected = std::string_view(c.first).empty() ? ByteBuffer() : AsciiBytes(c.first);
    // A first protected value that begins with a zero byte counts as empty even though its length
    // is 2. AsciiBytes would stop at that zero and give no bytes at all, so the length is passed
    // explicitly.
    if (c.fFirstStartsWithZero) {
      owner.oFirstProtected.setWithLpbyte(reinterpret_cast<const BYTE*>("\0x"), 2);
    }
    owner.oSecondProtected = AsciiBytes(c.second);
    qpif::JobFieldsPass pass{fixture.Context(), fixture.Services()};
    qpif::ApplyAccountingGroup(pass);
    // Covers the zero-byte row as well, because its text in the table is also "".
    const bool firstEmpty = c.first[0] == 0;
    const bool secondEmpty = c.second[0] == 0;
    ByteBuffer bytes;
    CQString text;
    EXPECT_EQ(fixture.Bytes(SettingIdentifier(847), bytes), !firstEmpty) << c.what;
    EXPECT_EQ(fixture.Option(SettingIdentifier(848)), firstEmpty ? 5001 : 8795) << c.what;
    // The switch is locked in both outcomes, on at 8795 or without a value, so a later group can't
    // turn it the other way.
    EXPECT_TRUE(fixture.Services().GetFeature(SettingIdentifier(848)).IsLocked()) << c.what;
    EXPECT_EQ(fixture.Bytes(SettingIdentifier(853), bytes), !secondEmpty) << c.what;
    // An empty second value locks switch 849 in the same manner; the rows that do send bytes in
    // 853 make no demand on 849.
    if (secondEmpty) {
      EXPECT_TRUE(fixture.Services().GetFeature(SettingIdentifier(849)).IsLocked()) << c.what;
    }
    EXPECT_EQ(fixture.String(SettingIdentifier(79), text), c.account[0] != 0) << c.what;
    EXPECT_EQ(fixture.String(SettingIdentifier(852), text), c.third[0] != 0) << c.what;
    EXPECT_TRUE(fixture.String(SettingIdentifier(80), text)) << c.what;
  }
}

TEST_F(JobFieldsTest, TwoProductsSendAFaxJobWithoutUserIdentityWhenTheDeviceSaysSo) {
  // The user identity is held back only when three things meet: product M117 or M125, rule 10648
  // in option 1022 of the device collection, and a fax job (7894). Each of the last three rows
  // changes one of them, to M130, to 10649 and to a print job (7890), and the identity is sent
  // again.
  struct Case {
    const char16_t* product;
    int rule;
    int jobType;
    bool userSent;
  } cases[] = {
      {u"M117", 10648, 7894, false}, {u"M125", 10648, 7894, false}, {u"M130", 10648, 7894, true},
      {u"M117", 10649, 7894, true},  {u"M117", 10648, 7890, true},
  };
  for (const Case& c : cases) {
    JobFieldsFixture fixture;
    fixture.Context().productId = c.product;
    fixture.Context().deviceCollection926.SetOptionValue(1022, c.rule);
    fixture.Services().GetOptionFeature(SettingIdentifier(36)).SetValue(ValueId(c.jobType));
    JobOwnerAttributes& owner = fixture.Context().ownerAttributes;
    // Type 7623 writes the user id, the first protected bytes and their switch, so the three
    // checks below cover all that it sends.
    owner.dwSystem = 7623;
    owner.sUserId = u"ann";
    owner.oFirstProtected = AsciiBytes("QS1:first");
    qpif::JobFieldsPass pass{fixture.Context(), fixture.Services()};
    qpif::ApplyAccountingGroup(pass);
    CQString text;
    ByteBuffer bytes;
    EXPECT_EQ(fixture.String(SettingIdentifier(80), text), c.userSent);
    EXPECT_EQ(fixture.Bytes(SettingIdentifier(847), bytes), c.userSent);
    EXPECT_EQ(fixture.Option(SettingIdentifier(848)), c.userSent ? 8795 : 5001);
  }
}

TEST_F(JobFieldsTest, TheJobNameComesFromTheFirstSourceThatHasOne) {
  // The sources in turn: string 1015 if it was found and is not empty, the document name if
  // boolean 438 is set, otherwise devmode string 78. In the second row 1015 is found but empty, so
  // "Doc;1\nx" is taken and its line feed becomes a blank. The third row shows M132 turning each
  // semicolon of "Doc;1;x" into an underscore; M130 leaves them as they are.
  struct Case {
    const char* what;
    bool found1015;
    const char16_t* name1015;
    bool boolean438;
    const char16_t* product;
    const char16_t* expected;
  } cases[] = {
      {"override string wins", true, u"Override", false, u"M130", u"Override"},
      {"a found but empty override does not win", true, u"", false, u"M130", u"Doc;1\u0020x"},
      {"document name of a listed product", false, u"", true, u"M132", u"Doc_1_x"},
      {"document name of another product keeps ;", false, u"", true, u"M130", u"Doc;1;x"},
  };
  for (const Case& c : cases) {
    JobFieldsFixture fixture;
    QpifBuildContext& context = fixture.Context();
    context.fDevmodeString1015Found = c.found1015;
    context.devmodeString1015 = c.name1015;
    context.fDevmodeBoolean438 = c.boolean438;
    context.productId = c.product;
    // Without 438 the document name must not be used; "ignored" would show up in the result if it
    // were.
    context.documentName = c.boolean438 ? u"Doc;1;x" : u"ignored";
    // Without device setting 822 the job name is the document name given,
    // with CR and LF turned into blanks.
    context.devmodeString78 = u"Doc;1\nx";
    qpif::JobFieldsPass pass{context, fixture.Services()};
    qpif::ApplyJobNameGroup(pass);
    CQString name;
    fixture.String(SettingIdentifier(78), name);
    EXPECT_EQ(name, CQString(c.expected)) << c.what;
    // The name is kept in the pass as well as in feature 78, because the stored-job step takes it
    // from there when it clears 78.
    EXPECT_EQ(pass.jobName, CQString(c.expected)) << c.what;
  }
}

TEST_F(JobFieldsTest, SenderRecipientAndUserNames) {
  // The sender is string 1014 if found and not empty, the job user if 439 or principal names are
  // set, and devmode string 82 otherwise. The recipient is string 83 unless 440 puts the user
  // there. The two are chosen independently, so each row changes one of them and expects the other
  // to keep its devmode value.
  struct Case {
    const char* what;
    bool found1014;
    const char16_t* name1014;
    bool boolean439;
    bool principal;
    bool boolean440;
    const char16_t* sender;
    const char16_t* recipient;
  } cases[] = {
      {"user name override", true, u"Override", false, false, false, u"Override", u"Recipient"},
      {"devmode sender", false, u"", false, false, false, u"Sender", u"Recipient"},
      {"empty override, devmode sender", true, u"", false, false, false, u"Sender", u"Recipient"},
      {"439 gives the job user", false, u"", true, false, false, u"ann", u"Recipient"},
      {"principal names give the job user", false, u"", false, true, false, u"ann", u"Recipient"},
      {"440 makes the user the recipient", false, u"", false, false, true, u"Sender", u"ann"},
  };
  for (const Case& c : cases) {
    JobFieldsFixture fixture;
    QpifBuildContext& context = fixture.Context();
    context.fDevmodeString1014Found = c.found1014;
    context.devmodeString1014 = c.name1014;
    context.fDevmodeBoolean439 = c.boolean439;
    context.fPrincipalNames = c.principal;
    context.fDevmodeBoolean440 = c.boolean440;
    context.devmodeString82 = u"Sender";
    context.devmodeString83 = u"Recipient";
    context.userName = u"ann";
    qpif::JobFieldsPass pass{context, fixture.Services()};
    qpif::ApplySenderAndRecipientGroup(pass);
    CQString text;
    fixture.String(SettingIdentifier(82), text);
    EXPECT_EQ(text, CQString(c.sender)) << c.what;
    fixture.String(SettingIdentifier(83), text);
    EXPECT_EQ(text, CQString(c.recipient)) << c.what;
    // Feature 278 holds the job's user in every row, whatever was chosen as the sender.
    fixture.String(SettingIdentifier(278), text);
    EXPECT_EQ(text, CQString(u"ann")) << c.what;
  }
}

TEST_F(JobFieldsTest, TheClientAddressAndItsKind) {
  // The kind is read off the form of the address: dotted numbers give 10097, colons 10098 and a
  // plain name 10099.
  struct Case {
    const char16_t* address;
    int kind;
  } cases[] = {{u"10.1.2.3", 10097}, {u"fe80::1", 10098}, {u"host", 10099}, {u"", 5001}};
  for (const Case& c : cases) {
    JobFieldsFixture fixture;
    // For the empty row the item is not stored at all, so the group meets a missing item; neither
    // address nor kind may then be written.
    if (c.address[0] != 0) fixture.Devmode().StoreItem(22, ByteBuffer(CQString(c.address)));
    qpif::JobFieldsPass pass{fixture.Context(), fixture.Services()};
    qpif::ApplyClientAddressGroup(pass);
    CQString address;
    EXPECT_EQ(fixture.String(SettingIdentifier(911, 914), address), c.address[0] != 0);
    EXPECT_EQ(address, CQString(c.address));
    EXPECT_EQ(fixture.Option(SettingIdentifier(911, 913)), c.kind) << CQString(c.address).ToUtf8();
  }
}

// Send times are brought into the day that follows now, keeping their time
// of day; the clock stands at one hour after its epoch.
TEST_F(JobFieldsTest, SendTimesAreKeptWithinTheNextDay) {
  platform::ManualClock clock;
  platform::ScopedClockOverride useClock(clock);
  // Offsets are counted in half hours, so a day is 48 of them.
  constexpr ULONGLONG hour = UtcTime::ONE_DAY / 24;
  const ULONGLONG now = UtcTime::MANUAL_CLOCK_EPOCH + hour;
  struct Case {
    // Whole days are added or taken away until the time falls in the coming day: 3 * 48 + 1 = 145
    // loses three days and becomes 1, -4 * 48 + 2 = -190 gains four and becomes 2, and 10 is
    // already inside and stays.
    long long offset;  // from now, in half hours
    long long expected;
  } cases[] = {{3 * 48 + 1, 1}, {-4 * 48 + 2, 2}, {10, 10}};
  auto time = [&](long long halfHours) {
    // The product is formed as a signed number, so a negative offset keeps its sign; added as an
    // unsigned one it wraps around and so subtracts. An offset of -190 gives a time 95 hours
    // before now.
    const ULONGLONG value = now + static_cast<ULONGLONG>(halfHours * static_cast<long long>(hour / 2));
    return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFF), static_cast<DWORD>(value >> 32)};
  };
  for (const Case& c : cases) {
    JobFieldsFixture fixture;
    // The send time exists at the top level and inside the schedule; the group has to correct
    // both.
    const SettingIdentifier settings[] = {SettingIdentifier(827), SettingIdentifier(332, 827)};
    for (const SettingIdentifier& setting : settings) {
      fixture.Services().GetDateTimeFeature(setting).SetValue(time(c.offset));
    }
    qpif::JobFieldsPass pass{fixture.Context(), fixture.Services()};
    qpif::ApplyDateTimeWindowsGroup(pass);
    for (const SettingIdentifier& setting : settings) {
      FILETIME value{};
      // Stops the test at once, since there would be no time to compare.
      ASSERT_TRUE(fixture.Services().GetDateTimeFeature(setting).GetValue(value));
      const FILETIME expected = time(c.expected);
      EXPECT_EQ(value.dwHighDateTime, expected.dwHighDateTime) << c.offset;
      EXPECT_EQ(value.dwLowDateTime, expected.dwLowDateTime) << c.offset;
    }
  }
}

TEST_F(JobFieldsTest, TheDomainComesFromTheItemBeforeTheAccount) {
  // The domain is an item of the PDEV, and "CORP" is given nowhere else, so 765 can only have it
  // from there.
  m_fixture.Pdev().SetItem(47, CQString(u"CORP"));
  qpif::ApplyDomainGroup(m_pass);
  EXPECT_EQ(Text(765), CQString(u"CORP"));
}

TEST_F(JobFieldsTest, StoredJobAccessFollowsItem64Exactly) {
  // Item 64 must match in upper and lower case: "private" sets no access value and leaves the
  // passcode alone. "Public" gives 8785 and removes the passcode, "Private" gives 8786 and keeps
  // it. In the last row the job is a plain print job, for which the group writes nothing.
  struct Case {
    int jobType;
    const char16_t* access;
    int expected635;
    bool passcodeSpecified;
  } cases[] = {
      {7898, u"Private", 8786, true}, {7900, u"Public", 8785, false},
      {7898, u"private", 5001, true}, {7890, u"Private", 5001, true},
  };
  for (const Case& c : cases) {
    JobFieldsFixture fixture;
    // A passcode is present in every row, so finding it unspecified afterwards shows that the
    // group removed it.
    fixture.Services().GetBytesFeature(SettingIdentifier(202, 203, 640)).SetValue(AsciiBytes("1234"));
    fixture.Pdev().SetItem(64, CQString(c.access));
    // Item numbers are not setting numbers, though some look alike: item 60 goes to the name in
    // 65, item 61 to the folder in 66, item 65 to the disposition in 63 and item 66 to the
    // retention in 64.
    fixture.Pdev().SetItem(60, CQString(u"Stored name"));
    fixture.Pdev().SetItem(61, CQString(u"folder-b"));
    fixture.Pdev().SetItem(65, CQString(u"True"));
    fixture.Pdev().SetItem(66, CQString(u"keep-week"));
    qpif::JobFieldsPass pass{fixture.Context(), fixture.Services()};
    // The group goes by the pass's job type; feature 36 of the ticket is left at its default,
    // print.
    pass.jobType = c.jobType;
    qpif::ApplyStoredJobGroup(pass);
    const CQString access(c.access);
    EXPECT_EQ(fixture.Option(SettingIdentifier(202, 203, 635)), c.expected635) << access.ToUtf8() << c.jobType;
    EXPECT_EQ(fixture.Specified(SettingIdentifier(202, 203, 640)), c.passcodeSpecified) << access.ToUtf8();
    const bool applies = c.jobType != 7890;
    CQString name;
    EXPECT_EQ(fixture.String(SettingIdentifier(202, 203, 65), name), applies);
    EXPECT_EQ(fixture.Option(SettingIdentifier(202, 203, 66)), applies ? 9002 : 5001);
    EXPECT_EQ(fixture.Option(SettingIdentifier(202, 63)), applies ? 5532 : 5001);
    EXPECT_EQ(fixture.Option(SettingIdentifier(202, 203, 64)), applies ? 9012 : 5001);
  }
}

TEST_F(JobFieldsTest, APublicStoredJobDropsItsPasscodeAndTakesItsNumber) {
  m_fixture.Services().GetBytesFeature(SettingIdentifier(202, 203, 640)).SetValue(AsciiBytes("1234"));
  m_fixture.Pdev().SetItem(64, CQString(u"Public"));
  // For job type 7895 this item is a number and not a folder name. The leading blank is skipped
  // and reading ends at the first character that is no digit, so " 42abc" gives 42.
  m_fixture.Pdev().SetItem(61, CQString(u" 42abc"));
  m_pass.jobType = 7895;
  qpif::ApplyStoredJobGroup(m_pass);
  EXPECT_FALSE(m_fixture.Specified(SettingIdentifier(202, 203, 640)));
  int number = 0;
  EXPECT_TRUE(m_fixture.Services().GetIntegerFeature(SettingIdentifier(202, 203, 839)).GetValue(number));
  EXPECT_EQ(number, 42);

  // Boolean 1164 keeps the group from running.
  JobFieldsFixture other;
  other.Services().GetBooleanFeature(SettingIdentifier(1164)).SetValue(true);
  other.Pdev().SetItem(61, CQString(u"42"));
  qpif::JobFieldsPass pass{other.Context(), other.Services()};
  pass.jobType = 7895;
  qpif::ApplyStoredJobGroup(pass);
  EXPECT_FALSE(other.Specified(SettingIdentifier(202, 203, 839)));
}

TEST_F(JobFieldsTest, ABlankOwnerIsNotSent) {
  // A name made of a space and a tab counts as blank, and the whole list 206 is then dropped, not
  // just the name in its item.
  for (const char16_t* owner : {u" \t", u"ann"}) {
    JobFieldsFixture fixture;
    ListOfValuesRef owners = fixture.Services().GetListOfValues(SettingIdentifier(206));
    owners.CreateListOfFeatures().GetStringFeature(FeatureId(71)).SetValue(CQString(owner));
    qpif::JobFieldsPass pass{fixture.Context(), fixture.Services()};
    qpif::ApplyBlankOwnerGroup(pass);
    EXPECT_EQ(fixture.Specified(SettingIdentifier(206)), owner[0] == u'a') << CQString(owner).ToUtf8();
  }
}

TEST_F(JobFieldsTest, TheJobIdKeyOfAModernApplicationOnALocalPrinterIsOneLess) {
  // The job id is stored as a DWORD, not as text.
  m_fixture.Pdev().SetItem(16, DWORD{12});
  m_fixture.Context().userName = u"ann";
  // The variable's value decides, not its presence: "0" leaves the id at 12 and "1" makes it 11.
  // Both turns use the same pass, so the second must also replace the key written by the first.
  for (const char* modern : {"0", "1"}) {
    testsupport::ScopedEnvironment environment(Application::MODERN_APPLICATION_VARIABLE, modern);
    qpif::ApplyJobIdKeyGroup(m_pass);
    const DWORD expectedId = modern[0] == '1' ? 11 : 12;
    // The expected key comes from the same function for the id in question, so this checks which
    // id is used and doesn't depend on how a key is laid out.
    EXPECT_EQ(Text(716), PrintJob::GetLumbraPrintJobIDkey(nullptr, expectedId, CQString(u"ann"))) << modern;
  }
  // Without the job id nothing is written.
  JobFieldsFixture other;
  qpif::JobFieldsPass pass{other.Context(), other.Services()};
  qpif::ApplyJobIdKeyGroup(pass);
  CQString key;
  EXPECT_FALSE(other.String(SettingIdentifier(716), key));
}

TEST_F(JobFieldsTest, TheM140AutoSelectTrayIsUnspecifiedFirmly) {
  // Both products start with auto-select (7165). M140 must lose it and have the setting locked, so
  // nothing later puts a tray back; M130 keeps it unlocked.
  for (const char16_t* product : {u"M140", u"M130"}) {
    JobFieldsFixture fixture;
    fixture.Context().productId = product;
    fixture.Services().GetOptionFeature(SettingIdentifier(210, 193)).SetValue(ValueId(7165));
    qpif::JobFieldsPass pass{fixture.Context(), fixture.Services()};
    qpif::ApplyTrayRuleOfM140(pass);
    // Made into a CQString so that the texts are compared; two plain pointers would compare
    // addresses.
    const bool m140 = CQString(product) == u"M140";
    // Once cleared, the setting reads as having no value, and not as tray 1, which is the model's
    // default.
    EXPECT_EQ(fixture.Option(SettingIdentifier(210, 193)), m140 ? 5001 : 7165);
    EXPECT_EQ(fixture.Services().GetFeature(SettingIdentifier(210, 193)).IsLocked(), m140);
  }
}

TEST_F(JobFieldsTest, AFullFinisherListOfKind11091LosesItsFifthItem) {
  // The list is shortened only when its kind is 11091 and it has exactly five items: five become
  // four, while four and six stay as they are. Kind 11092 keeps all five.
  struct Case {
    int kind;
    unsigned items;
    unsigned left;
  } cases[] = {{11091, 5, 4}, {11091, 4, 4}, {11091, 6, 6}, {11092, 5, 5}};
  for (const Case& c : cases) {
    JobFieldsFixture fixture;
    FeatureServices& services = fixture.Services();
    services.GetOptionFeature(SettingIdentifier(1078, 1080)).SetValue(ValueId(c.kind));
    ListOfValuesRef list = services.GetListOfValues(SettingIdentifier(1078, 1081));
    for (unsigned i = 0; i < c.items; ++i) list.CreateOptionFeature().SetValue(ValueId(11101));
    services.GetOptionFeature(SettingIdentifier(1085)).SetValue(ValueId(11108));
    services.GetBooleanFeature(SettingIdentifier(1135)).SetValue(true);
    qpif::JobFieldsPass pass{fixture.Context(), services};
    qpif::ApplyFinisherListCorrection(pass);
    EXPECT_EQ(services.GetListOfValues(SettingIdentifier(1078, 1081)).GetNumItems(), c.left) << c.kind << c.items;
    // Boolean 1135 is dropped for kind 11091 whatever the number of items, so also in the rows
    // where the list itself is left alone.
    EXPECT_EQ(fixture.Specified(SettingIdentifier(1135)), c.kind != 11091) << c.kind;
  }
}

TEST_F(JobFieldsTest, ThePerDocumentValue936) {
  // Sizes in tenths of a millimetre. The document's value fills in when the job's own is 0, so 300
  // and 0 give 300; an own value other than 0 wins, so 300 and 120 give 120.
  struct Case {
    int document;
    int own;
    int expected;
  } cases[] = {{300, 0, 300}, {300, 120, 120}, {0, 0, 0}};
  for (const Case& c : cases) {
    JobFieldsFixture fixture;
    FeatureServices& services = fixture.Services();
    // The path (199, 936) leads to a feature inside an item of the list, so an item has to be
    // there before the value can be set.
    services.GetListOfValues(SettingIdentifier(199)).CreateListOfFeatures();
    constexpr int tenths = Dimension::UNITS_TENTHS_OF_MILLIMETER;
    services.GetDimensionFeature(SettingIdentifier(199, 936)).SetValue(Dimension(c.document, tenths));
    services.GetDimensionFeature(SettingIdentifier(936)).SetValue(Dimension(c.own, tenths));
    qpif::JobFieldsPass pass{fixture.Context(), services};
    qpif::ApplyPerDocumentValue936(pass);
    Dimension value;
    services.GetDimensionFeature(SettingIdentifier(936)).GetValue(value);
    EXPECT_EQ(value.GetValue(Dimension::UNITS_TENTHS_OF_MILLIMETER).GetIntValue(0.499999), c.expected);
  }
}

// The two names change places: the document name goes to 736, and the chosen job name moves from
// 78 to the stored job's name.
TEST_F(JobFieldsTest, ASavedJobIsNamedByItsDocumentAndLosesItsJobName) {
  SetJobType(7898);
  m_fixture.Context().documentName = u"Report.doc";
  m_fixture.Services().GetStringFeature(SettingIdentifier(78)).SetValue(CQString(u"Chosen name"));
  // Feature 78 and the pass hold the same name here, as they do after ApplyJobNameGroup. The copy
  // in the pass outlives the clearing of 78.
  m_pass.jobName = u"Chosen name";
  m_pass.jobType = 7898;
  qpif::ApplyStoredJobDocumentName(m_pass);
  EXPECT_EQ(Text(736), CQString(u"Report.doc"));
  EXPECT_FALSE(HasValue(78));
  CQString stored;
  m_fixture.String(SettingIdentifier(202, 203, 65), stored);
  EXPECT_EQ(stored, CQString(u"Chosen name"));
}

}  // namespace
