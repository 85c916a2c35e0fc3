// Failures of the per-user store that tests inject, and the setting that
// allows writing the user's values.
#include <gtest/gtest.h>

#include "outside/Brannel/OperatingSystem.h"
#include "outside/Brannel/QelvoExceptionTypes.h"
#include "outside/Brannel/User.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

class UserFailureInjectionTest : public ::testing::Test {
 protected:
  // The injected failure and the write override are static, so they outlive the fixture's User.
  // Clearing them here, instead of at the end of each test, also covers a test that stops early at
  // a failed ASSERT.
  ~UserFailureInjectionTest() override {
    User::InjectFailureForTesting(std::nullopt);
    OperatingSystem::OverrideOkToWriteToHkcuForTesting(std::nullopt);
  }

  testsupport::TempMachineDirectory m_machine;
  User m_user;
};

TEST_F(UserFailureInjectionTest, EachKindIsRaisedByReadsAndWritesThatThrow) {
  // The value 7 is stored before any failure is injected, so the last read can tell whether the
  // failing write of 8 left a trace.
  ASSERT_TRUE(m_user.StoreUserDataLongInRegistry(u"JobTracker", u"PosTL", false, 7));
  User::InjectFailureForTesting(User::InjectedFailure::UserFailure);
  // The calls here leave out the last argument, and its default is to throw.
  EXPECT_THROW(m_user.GetUserDataLongFromRegistry(u"JobTracker", u"PosTL", -1), ExceptionUserFailure);
  EXPECT_THROW(m_user.StoreUserDataLongInRegistry(u"JobTracker", u"PosTL", false, 8), ExceptionUserFailure);
  User::InjectFailureForTesting(User::InjectedFailure::RegistryRequest);
  EXPECT_THROW(m_user.GetUserDataStringFromRegistry(u"JobTracker", u"X", u""), ExceptionRegistryRequest);
  EXPECT_THROW(m_user.StoreUserDataBooleanInRegistry(u"JobTracker", u"B", false, true), ExceptionRegistryRequest);
  User::InjectFailureForTesting(std::nullopt);
  EXPECT_EQ(m_user.GetUserDataLongFromRegistry(u"JobTracker", u"PosTL", -1), 7) << "nothing was written meanwhile";
}

TEST_F(UserFailureInjectionTest, CallsThatDoNotThrowAnswerTheDefaultOrFalse) {
  ASSERT_TRUE(m_user.StoreUserDataLongInRegistry(u"JobTracker", u"PosTL", false, 7));
  User::InjectFailureForTesting(User::InjectedFailure::UserFailure);
  // The final false asks for no exception: the read gives its default of -1 although 7 is stored,
  // and the write reports false.
  EXPECT_EQ(m_user.GetUserDataLongFromRegistry(u"JobTracker", u"PosTL", -1, false), -1);
  EXPECT_FALSE(m_user.StoreUserDataLongInRegistry(u"JobTracker", u"PosTL", false, 8, false));
}

TEST_F(UserFailureInjectionTest, WritesThatAskAreRefusedWhenTheSettingSaysNo) {
  {
    testsupport::ScopedEnvironment setting("BRANNEL_HKCU_WRITES", "0");
    EXPECT_FALSE(OperatingSystem::IsOkToWriteToHkcu());
    // The third argument decides whether the setting is consulted. With true the write is refused
    // by returning false, not by throwing; with false it goes through despite the setting.
    EXPECT_FALSE(m_user.StoreUserDataLongInRegistry(u"JobTracker", u"Asked", true, 1));
    EXPECT_TRUE(m_user.StoreUserDataLongInRegistry(u"JobTracker", u"NotAsked", false, 1));
  }
  // The answer changes as soon as the variable's scope ends, so the setting must not be remembered
  // from the first query.
  EXPECT_TRUE(OperatingSystem::IsOkToWriteToHkcu());
  EXPECT_EQ(m_user.GetUserDataLongFromRegistry(u"JobTracker", u"Asked", -1), -1);
  // The override says no even though the environment now allows writing.
  OperatingSystem::OverrideOkToWriteToHkcuForTesting(false);
  EXPECT_FALSE(m_user.StoreUserDataLongInRegistry(u"JobTracker", u"Asked", true, 1));
}

}  // namespace
