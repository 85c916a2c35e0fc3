// Which owner and accounting values a job carries: the device's system and
// mode decide between the stored device settings and the values typed for
// the job; the protected values are handed on only when asked for and then
// decrypt to what was given.
#include "complugins/accounting/JobOwnerAttributes.h"

#include <gtest/gtest.h>

#include <optional>

#include "complugins/devmode/QDevmode.h"
#include "complugins/pdev/QOemPdev.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/DataEncrypter.h"
#include "outside/Brannel/DeviceSettingsManager.h"
#include "outside/Brannel/GlobalCaches.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Brannel/User.h"
#include "platform/Spooler.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/complugins/devmode/JobSettings.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

using devmodetest::CoreLayout;
using devmodetest::TestDevmode;

constexpr char16_t kPrinter[] = u"Accounting Printer";
// The number of the text that SetUp sets to "<Logged-on user>"; a user value equal to that text is
// replaced by the real user name.
constexpr UINT kLoggedOnUserText = 632;

// The device's accounting settings (collection 926).
struct Device {
  // Without a value the setting is left out of the stored collection altogether, which is a case
  // of its own and not the same as a value that switches accounting off.
  std::optional<LONG> system;
  std::optional<LONG> mode;
  // 8795 hands the protected value on; with 5001 it stays empty.
  LONG handOnFirst = 5001;
  LONG handOnSecond = 5001;
  const char16_t* storedUser = u"stored-user";
  bool loggedOnUserAsId = false;
  LONG colourRule = 5001;
};

// Each test stores device settings on a printer, puts job settings into the devmode and typed
// values into the pdev, then asks for the attributes. Stored and typed values differ in their
// text, so the answer shows which source was used.
class JobOwner : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests all use the same printer name, so the caches are emptied before the printer is
    // added afresh.
    GlobalCaches::ClearQDevmodeCaches();
    testsupport::AddPrinter(testsupport::TestPrinterDefinition(kPrinter));
    m_hPrinter = testsupport::OpenPrinterWithAllAccess(kPrinter);
    TextResourceLoader::SetText(kLoggedOnUserText, CQString(u"<Logged-on user>"));
    FillTypedValues(m_pdev);
  }

  // The values typed for the job.
  static void FillTypedValues(QOemPdev& pdev) {
    pdev.SetItem(QOEMPDEV_ITEM_OWNER_USER, CQString(u"typed-user"));
    pdev.SetItem(QOEMPDEV_ITEM_OWNER_ACCOUNT, CQString(u"typed-account"));
    pdev.SetItem(QOEMPDEV_ITEM_OWNER_THIRD_TEXT, CQString(u"typed-third"));
    pdev.SetItem(QOEMPDEV_ITEM_OWNER_SECRET_FIRST, CQString(u"typed-secret-1"));
    pdev.SetItem(QOEMPDEV_ITEM_OWNER_SECRET_SECOND, CQString(u"typed-secret-2"));
    pdev.SetItem(QOEMPDEV_ITEM_OWNER_SUBTYPE, DWORD{1});
  }
  // The handle is closed here, before the members and with them the machine directory are
  // destroyed.
  void TearDown() override { ClosePrinter(m_hPrinter); }

  // Stores the whole collection anew, so a test can call it repeatedly to change the device
  // between questions. A failing store ends only this helper; the calling test goes on.
  void SetDevice(const Device& device) {
    AttributeBytesRawList installed;
    if (device.system) installed.AddOptionValue(239, *device.system);
    if (device.mode) installed.AddOptionValue(240, *device.mode);
    installed.AddStringValue(244, CQString(device.storedUser));
    installed.AddStringValue(245, CQString(u"stored-account"));
    // This is the id mode expected when the stored values are used; typed values take theirs from
    // the subtype item instead.
    installed.AddOptionValue(246, 7682);
    installed.AddStringValue(606, CQString(u"stored-third"));
    installed.AddStringValue(604, CQString(u"stored-secret-1"));
    installed.AddStringValue(605, CQString(u"stored-secret-2"));
    installed.AddOptionValue(843, device.handOnFirst);
    installed.AddOptionValue(844, device.handOnSecond);
    installed.AddBooleanValue(1148, device.loggedOnUserAsId);
    installed.AddOptionValue(971, device.colourRule);
    AttributeBytesRawList settings;
    settings.AddCollection(DeviceSettingsManager::DEVICE_SETTINGS_COLLECTION, installed);
    ASSERT_EQ(DeviceSettingsManager::StoreDeviceSettingsInStorage(m_hPrinter, settings), ERROR_SUCCESS);
  }

  // The job's settings: job type, colour mode.
  void SetJob(LONG jobType, LONG colourMode) {
    AttributeBytesRawList job;
    job.AddOptionValue(36, jobType);
    job.AddOptionValue(115, colourMode);
    devmodetest::StoreJobSettings(m_devmode, job);
  }

  bool Ask(JobOwnerAttributes& attributes) { return Ask(m_pdev, attributes); }
  bool Ask(QOemPdev& pdev, JobOwnerAttributes& attributes) {
    // The job is built from the devmode at each call, so a SetJob made just before is seen.
    QDevmode job(m_devmode.Get());
    // The caller names no system of its own here; the last test calls the function directly to
    // pass one.
    return GetJobOwnerAttributes(m_hPrinter, nullptr, pdev, job, attributes, 5001, false);
  }

  // Declared first, so it exists before the other members and is destroyed after them.
  testsupport::TempMachineDirectory m_machine;
  HANDLE m_hPrinter = nullptr;
  QOemPdev m_pdev;
  TestDevmode m_devmode{CoreLayout::PostScript};
};

// Accounting needs both settings present, a system other than 7620 and a mode other than 7640.
// With system 7621 and typed values the switch must also be 0; an absent switch counts like 1. A
// wrong answer would show as a user name where none is due, or the other way round.
TEST_F(JobOwner, TheSystemAndModeDecideWhetherAccountingApplies) {
  struct Case {
    const char* name;
    std::optional<LONG> system;
    std::optional<LONG> mode;
    std::optional<DWORD> prompt;  // item 29
    bool applies;
    const char16_t* user;
  } cases[] = {
      {"no system", 7620, 7641, std::nullopt, false, u""},
      {"mode off", 7622, 7640, std::nullopt, false, u""},
      {"system missing", std::nullopt, 7641, std::nullopt, false, u""},
      {"mode missing", 7622, std::nullopt, std::nullopt, false, u""},
      {"prompting system, switch absent", 7621, 7641, std::nullopt, false, u""},
      {"prompting system, switch 1", 7621, 7641, 1, false, u""},
      {"prompting system, switch 0", 7621, 7641, 0, true, u"typed-user"},
      {"other system, typed values", 7622, 7641, std::nullopt, true, u"typed-user"},
      {"other mode, stored values", 7622, 7642, std::nullopt, true, u"stored-user"},
  };
  SetJob(7890, 5970);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetDevice(Device{c.system, c.mode});
    // A fresh pdev for each case, since a switch set for one case would otherwise still be there
    // for the next.
    QOemPdev pdev;
    FillTypedValues(pdev);
    if (c.prompt) pdev.SetItem(QOEMPDEV_ITEM_OWNER_ACCOUNTING, *c.prompt);
    JobOwnerAttributes attributes;
    // A value from an earlier use must not survive: when accounting does not apply, the call has
    // to empty the user and not merely return false.
    attributes.sUserId = CQString(u"left over");
    EXPECT_EQ(Ask(pdev, attributes), c.applies);
    EXPECT_EQ(attributes.sUserId, CQString(c.user));
    if (!c.applies) {
      EXPECT_EQ(attributes.dwSystem, 5001u);
      EXPECT_EQ(attributes.dwIdMode, 5001u);
      EXPECT_TRUE(attributes.sAccountId.IsEmpty());
    }
  }
}

// The mode sets a condition on the job: a job that meets it takes the typed values, any other the
// stored ones. For 7647 either half is enough, so a monochrome fax and a colour print are both
// typed, and only the monochrome print is stored. Modes 7645 and 11286 give opposite answers for
// the same job.
TEST_F(JobOwner, TheModeChoosesTheSourceByColourAndJobType) {
  struct Case {
    const char* name;
    LONG mode;
    LONG jobType;
    LONG colourMode;
    const char16_t* user;
  } cases[] = {
      {"colour only, monochrome job", 7644, 7890, 5971, u"stored-user"},
      {"colour only, colour job", 7644, 7890, 5970, u"typed-user"},
      {"fax only, fax job", 7645, 7894, 5970, u"typed-user"},
      {"fax only, print job", 7645, 7890, 5970, u"stored-user"},
      {"colour or monochrome fax, monochrome print", 7647, 7890, 5971, u"stored-user"},
      {"colour or monochrome fax, monochrome fax", 7647, 7894, 5971, u"typed-user"},
      {"colour or monochrome fax, colour print", 7647, 7890, 5970, u"typed-user"},
      {"not fax, fax job", 11286, 7894, 5970, u"stored-user"},
      {"not fax, print job", 11286, 7890, 5970, u"typed-user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetDevice(Device{7622, c.mode});
    SetJob(c.jobType, c.colourMode);
    JobOwnerAttributes attributes;
    // Accounting applies in both outcomes; the condition changes the source of the values, not
    // whether there are any.
    ASSERT_TRUE(Ask(attributes));
    EXPECT_EQ(attributes.sUserId, CQString(c.user));
    EXPECT_EQ(attributes.dwSystem, 7622u);
    EXPECT_EQ(attributes.dwIdMode, 5001u) << "only the prompting system has an id mode";
  }
}

TEST_F(JobOwner, StoredAndTypedValuesWithTheirIdModes) {
  SetJob(7890, 5970);
  // The switch item is not set yet, and the stored values apply all the same: mode 7642 does not
  // depend on it, unlike mode 7641 below.
  SetDevice(Device{7621, 7642});
  JobOwnerAttributes stored;
  ASSERT_TRUE(Ask(stored));
  EXPECT_EQ(stored.sAccountId, CQString(u"stored-account"));
  EXPECT_EQ(stored.sThirdId, CQString(u"stored-third"));
  EXPECT_EQ(stored.dwIdMode, 7682u);

  // Needed for the typed half: system 7621 with mode 7641 applies only when this switch is 0.
  m_pdev.SetItem(QOEMPDEV_ITEM_OWNER_ACCOUNTING, DWORD{0});
  SetDevice(Device{7621, 7641});
  JobOwnerAttributes typed;
  ASSERT_TRUE(Ask(typed));
  EXPECT_EQ(typed.sAccountId, CQString(u"typed-account"));
  EXPECT_EQ(typed.sThirdId, CQString(u"typed-third"));
  EXPECT_EQ(typed.dwIdMode, 7681u);
  // Subtype 1 gave id mode 7681; a subtype such as 7 has no id mode and gives 5001, which must
  // also replace the 7681 still in the same object.
  m_pdev.SetItem(QOEMPDEV_ITEM_OWNER_SUBTYPE, DWORD{7});
  ASSERT_TRUE(Ask(typed));
  EXPECT_EQ(typed.dwIdMode, 5001u);
}

TEST_F(JobOwner, TheLoggedOnUserTextBecomesTheUsersName) {
  SetJob(7890, 5970);
  // The stored user is the placeholder text itself, with setting 1148 off, so the text alone
  // brings in the real name.
  SetDevice(Device{7622, 7642, 5001, 5001, u"<Logged-on user>"});
  JobOwnerAttributes attributes;
  ASSERT_TRUE(Ask(attributes));
  EXPECT_EQ(attributes.sUserId, User::GetUserNameW());

  // Now the stored user is an ordinary name, and the setting alone replaces it.
  SetDevice(Device{7622, 7642, 5001, 5001, u"someone", true});
  ASSERT_TRUE(Ask(attributes));
  EXPECT_EQ(attributes.sUserId, User::GetUserNameW()) << "setting 1148";

  m_pdev.SetItem(QOEMPDEV_ITEM_OWNER_USER, CQString(u"<Logged-on user>"));
  // The setting is off again by default and the mode takes typed values, so the placeholder in the
  // pdev is what is recognised.
  SetDevice(Device{7622, 7641});
  ASSERT_TRUE(Ask(attributes));
  EXPECT_EQ(attributes.sUserId, User::GetUserNameW()) << "typed values too";
}

// The two settings, 843 and 844, act independently, and the mode still picks the source of the
// values. The results are compared after decryption, so the test does not depend on the encrypted
// bytes.
TEST_F(JobOwner, ProtectedValuesAreHandedOnOnlyWhenAskedAndDecryptToTheInput) {
  SetJob(7890, 5970);
  SetDevice(Device{7622, 7641});
  JobOwnerAttributes attributes;
  ASSERT_TRUE(Ask(attributes));
  EXPECT_TRUE(attributes.oFirstProtected.isEmpty());
  EXPECT_TRUE(attributes.oSecondProtected.isEmpty());

  SetDevice(Device{7622, 7641, 8795, 5001});
  ASSERT_TRUE(Ask(attributes));
  EXPECT_EQ(DataEncrypter::DecryptStringWithQelvoSimple1(attributes.oFirstProtected), CQString(u"typed-secret-1"));
  EXPECT_TRUE(attributes.oSecondProtected.isEmpty());

  // Both are asked for and the mode is 7642, so the secrets must now be the stored ones; the first
  // replaces the typed secret left by the call before.
  SetDevice(Device{7622, 7642, 8795, 8795});
  ASSERT_TRUE(Ask(attributes));
  EXPECT_EQ(DataEncrypter::DecryptStringWithQelvoSimple1(attributes.oFirstProtected), CQString(u"stored-secret-1"));
  EXPECT_EQ(DataEncrypter::DecryptStringWithQelvoSimple1(attributes.oSecondProtected), CQString(u"stored-secret-2"));
}

TEST_F(JobOwner, TheCallersSystemCountsUnlessTheDeviceWins) {
  SetJob(7890, 5970);
  // With system 7620 on the device Ask would answer false, as the first table shows. The true
  // result and system 7623 can therefore only come from the caller's last two arguments.
  SetDevice(Device{7620, 7641});
  QDevmode job(m_devmode.Get());
  JobOwnerAttributes attributes;
  EXPECT_TRUE(GetJobOwnerAttributes(m_hPrinter, nullptr, m_pdev, job, attributes, 7623, true));
  EXPECT_EQ(attributes.dwSystem, 7623u);
}

}  // namespace
