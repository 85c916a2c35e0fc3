/*
 * Checks the per-user store behind User and the registry keys beneath it. Most tests write through
 * one User inside a temporary machine directory and read back through the same object, another one
 * or a RegistryKey, which shows where the values really lie. The defaults passed to reads differ
 * from the stored values, so a read that fell back cannot pass for a successful one. The last
 * argument of the long reads and writes chooses between an exception and a quiet default or false
 * when the store cannot be reached.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "outside/Brannel/QelvoExceptionTypes.h"
#include "outside/Brannel/RegistryKey.h"
#include "outside/Brannel/User.h"
#include "platform/MachineDirectory.h"
#include "platform/TextConversion.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

class UserTest : public ::testing::Test {
 protected:
  testsupport::TempMachineDirectory m_machine;
  User m_user;
  const CQString m_key{u"JobTracker"};
};

TEST_F(UserTest, ValuesReadBackInTheKindTheyWereWritten) {
  // The zero in the middle would cut the data short if it were handled as terminated text, so the
  // length has to be kept with it.
  const BYTE passcode[] = {0x01, 0x00, 0xFF, 0x7F};
  ASSERT_TRUE(m_user.StoreUserDataLongInRegistry(m_key, CQString(u"PosTL"), false, -123456, true));
  ASSERT_TRUE(m_user.StoreUserDataBooleanInRegistry(m_key, CQString(u"OnlyMyJobs"), false, false, true));
  // The name holds a letter outside ASCII and a character that takes two UTF-16 units, so a
  // narrowing conversion or a split pair would show.
  ASSERT_TRUE(m_user.StoreUserDataStringInRegistry(m_key, CQString(u"JobName"), false, CQString(u"Zo\u0142t \U0001F600"),
                                                   true));
  ASSERT_TRUE(m_user.StoreUserDataBytesInRegistry(m_key, CQString(u"Passcode"), false, ByteBuffer(passcode, 4), true));

  User another;  // every instance of a program sees the same values
  EXPECT_EQ(another.GetUserDataLongFromRegistry(m_key, CQString(u"PosTL"), -1, true), -123456);
  // The stored value is false and the default is true, so only a real read gives false.
  EXPECT_FALSE(another.GetUserDataBooleanFromRegistry(m_key, CQString(u"OnlyMyJobs"), true, true));
  EXPECT_EQ(another.GetUserDataStringFromRegistry(m_key, CQString(u"JobName"), CQString(), true),
            u"Zo\u0142t \U0001F600");
  EXPECT_TRUE(another.GetUserDataBytesFromRegistry(m_key, CQString(u"Passcode"), ByteBuffer(), true, false) ==
              ByteBuffer(passcode, 4));
  EXPECT_EQ(another.GetUserDataLongFromRegistry(CQString(u"jobtracker"), CQString(u"postl"), -1, true), -123456)
      << "key and value names compare without case";
}

TEST_F(UserTest, MissingOrMismatchedValuesGiveTheDefault) {
  EXPECT_EQ(m_user.GetUserDataLongFromRegistry(m_key, CQString(u"Nothing"), 7490, true), 7490);
  EXPECT_TRUE(m_user.GetUserDataBooleanFromRegistry(CQString(u"NoSuchKey"), CQString(u"Nothing"), true, true));
  EXPECT_EQ(m_user.GetUserDataStringFromRegistry(m_key, CQString(u"Nothing"), CQString(u"dflt"), true), u"dflt");
  // The text is 7491 and the default 7490, so a conversion of the string to a number would be
  // noticed.
  m_user.StoreUserDataStringInRegistry(m_key, CQString(u"Unit"), false, CQString(u"7491"), true);
  EXPECT_EQ(m_user.GetUserDataLongFromRegistry(m_key, CQString(u"Unit"), 7490, true), 7490)
      << "a string is not read as a long";
}

TEST_F(UserTest, ValuesArePerUserAndPerArea) {
  m_user.StoreUserDataLongInRegistry(m_key, CQString(u"Pos"), false, 5, true);
  RegistryKey userKey;
  // The key name given to User becomes a subkey below this path in the current user's hive. The
  // same path under the machine root must stay absent after the write.
  ASSERT_TRUE(userKey.OpenRegistryKey(HKEY_CURRENT_USER, CQString(u"Software\\Qelvo\\PrinterDriver\\JobTracker")));
  EXPECT_EQ(userKey.GetLongValue(CQString(u"Pos"), 0), 5);
  RegistryKey machineKey;
  EXPECT_FALSE(machineKey.OpenRegistryKey(HKEY_LOCAL_MACHINE, CQString(u"Software\\Qelvo\\PrinterDriver\\JobTracker")));
  // A User built with another area name looks elsewhere, so it gets the default of -1 and not the
  // stored 5.
  EXPECT_EQ(User(CQString(u"OtherArea")).GetUserDataLongFromRegistry(m_key, CQString(u"Pos"), -1, true), -1);
}

TEST_F(UserTest, DeletesAndListsSubKeys) {
  const CQString sizes(u"Qelvo Custom Paper Sizes");
  // A backslash in the key name makes a nested key, which is how each paper size gets a subkey of
  // its own.
  m_user.StoreUserDataLongInRegistry(sizes + CQString(u"\\Wide"), CQString(u"WidthInThousandthsOfAMillimeter"), false,
                                     300000, true);
  m_user.StoreUserDataLongInRegistry(sizes + CQString(u"\\Banner"), CQString(u"WidthInThousandthsOfAMillimeter"),
                                     false, 210000, true);
  // The keys were written as Wide, then Banner, but are expected in alphabetical order. A missing
  // parent gives an empty list, not an error.
  auto names = m_user.EnumUserKeyNames(sizes);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], u"Banner");
  EXPECT_EQ(names[1], u"Wide");
  EXPECT_TRUE(m_user.EnumUserKeyNames(CQString(u"Absent")).empty());

  EXPECT_TRUE(m_user.DeleteUserDataInRegistry(sizes + CQString(u"\\Wide"), CQString(u"WidthInThousandthsOfAMillimeter"),
                                              true));
  // The width stored before was 300000, so the default of 0 shows that the value is gone.
  EXPECT_EQ(m_user.GetUserDataLongFromRegistry(sizes + CQString(u"\\Wide"),
                                               CQString(u"WidthInThousandthsOfAMillimeter"), 0, true),
            0);
  // Deleting a value that does not exist counts as success, so callers need not check for it
  // first.
  EXPECT_TRUE(m_user.DeleteUserDataInRegistry(m_key, CQString(u"NeverWritten"), true));
}

TEST_F(UserTest, NamesAndTemporaryFiles) {
  EXPECT_FALSE(User::GetUserNameW().IsEmpty());
  EXPECT_EQ(User::GetCurrentUserName(), User::GetUserNameW());
  CQString domain = User::GetCurrentUsersDomain();
  // The domain is expected in its short form: no dots, and already in upper case, since it must
  // equal its upper-cased copy.
  EXPECT_EQ(domain.Find(u'.'), -1);
  EXPECT_EQ(CQString(domain).MakeUpper(), domain);

  CQString first = m_user.GetTempFileNameW();
  CQString second = m_user.GetTempFileNameW();
  EXPECT_NE(first, second);
  std::filesystem::path native = platform::NativePath(first.View());
  // The call creates the file as well as naming it, so the name is taken on disk before the caller
  // uses it.
  EXPECT_TRUE(std::filesystem::exists(native));
  EXPECT_EQ(native.parent_path(), platform::CurrentUserTempFolder());
}

// This is a plain TEST because the UserTest fixture would set up a machine directory, and the case
// needs none.
TEST(UserWithoutStore, FailuresRaiseOrGiveTheDefaultAsAsked) {
  // No machine directory: the per-user store cannot be reached.
  const testsupport::ScopedEnvironment noMachine(platform::kMachineDirectoryVariable, nullptr);
  User user;
  EXPECT_THROW(user.GetUserDataLongFromRegistry(CQString(u"JobTracker"), CQString(u"Pos"), 1, true),
               ExceptionUserFailure);
  EXPECT_EQ(user.GetUserDataLongFromRegistry(CQString(u"JobTracker"), CQString(u"Pos"), 1, false), 1);
  EXPECT_THROW(user.StoreUserDataLongInRegistry(CQString(u"JobTracker"), CQString(u"Pos"), false, 2, true),
               ExceptionUserFailure);
  EXPECT_FALSE(user.StoreUserDataLongInRegistry(CQString(u"JobTracker"), CQString(u"Pos"), false, 2, false));
}

TEST(RegistryKeyRoots, NumberedRootsNameTheirKeys) {
  testsupport::TempMachineDirectory machine;
  RegistryKey writer;
  // The key is created by its full path but opened below by "PdlEncryption" alone, so
  // ROOT_QELVO_MACHINE must already stand for the Software\Qelvo part under the machine root.
  ASSERT_TRUE(writer.CreateRegistryKey(HKEY_LOCAL_MACHINE, CQString(u"Software\\Qelvo\\PdlEncryption")));
  writer.SetBooleanValue(CQString(u"EmitFullEncryptionHeaders"), true);
  writer.SetStringValue(CQString(u"Flag"), CQString(u"TRUE"));
  writer.SetLongValue(CQString(u"ForceCSREMFDespooling"), 1);

  RegistryKey reader;
  // Starting at 99 shows that a successful open writes 0 into the result; for the same reason it
  // is reset to 0 before the failing open further down.
  LONG result = 99;
  ASSERT_TRUE(reader.OpenRegistryKey(RegistryKey::ROOT_QELVO_MACHINE, CQString(u"PdlEncryption"), 0x20019, &result));
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(reader.GetBooleanValue(CQString(u"EmitFullEncryptionHeaders"), false));
  // The text "TRUE" is accepted as a boolean, yet the same value read as a long gives the default
  // of 9.
  EXPECT_TRUE(reader.GetBooleanValue(CQString(u"Flag"), false));
  EXPECT_EQ(reader.GetLongValue(CQString(u"ForceCSREMFDespooling"), 0), 1);
  EXPECT_EQ(reader.GetLongValue(CQString(u"Flag"), 9), 9);
  EXPECT_EQ(reader.GetStringValue(CQString(u"Missing"), CQString(u"dflt")), u"dflt");

  RegistryKey policy;
  result = 0;
  EXPECT_FALSE(policy.OpenRegistryKey(RegistryKey::ROOT_LOCAL_MACHINE,
                                      CQString(u"Software\\Policies\\Microsoft\\Windows NT\\Printers"), KEY_READ,
                                      &result));
  EXPECT_EQ(result, static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  // Reading through a key that failed to open gives the default. The value of the same name stored
  // as 1 under the other key must not show up here.
  EXPECT_EQ(policy.GetLongValue(CQString(u"ForceCSREMFDespooling"), 0), 0);
  // No root has the number 42, and this is reported as a bad parameter, distinct from a key that
  // is not found.
  EXPECT_FALSE(policy.OpenRegistryKey(42, CQString(u"x"), KEY_READ, &result));
  EXPECT_EQ(result, static_cast<LONG>(ERROR_INVALID_PARAMETER));
}

}  // namespace
