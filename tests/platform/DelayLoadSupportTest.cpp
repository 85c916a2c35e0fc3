// The delay-load support, through DelaySupportConsumer.dll: a module that
// binds DelayLibA.dll and DelayLibB.dll lazily with hooks of its own. Each
// test installs fresh copies of the three modules in a folder of its own,
// so every test starts with a module that has bound nothing.
#include "platform/DelayLoad.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

#include "tests/platform/delayload/DelaySupportConsumer.h"
#include "tests/platform/delayload/DelayTestModules.h"
#include "tests/support/BuiltModules.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

using testsupport::IsLoadedFromFile;

class DelayLoadSupport : public ::testing::Test {
 protected:
  // Installs the consumer and the libraries (DelayLibB as the given build)
  // and loads the consumer.
  void Install(const std::string& libraryB = "DelayLibB.dll") {
    testsupport::InstallBuiltModule("DelaySupportConsumer.dll", m_folder);
    testsupport::InstallBuiltModule("DelayLibA.dll", m_folder);
    testsupport::InstallBuiltModule(libraryB, m_folder, "DelayLibB.dll");
    m_consumer = std::make_unique<delaytest::LoadedModule>(m_folder / "DelaySupportConsumer.dll");
    auto getApi = m_consumer->Export<const DelaySupportConsumerApi* (*)()>("DelaySupportConsumerGetApi");
    ASSERT_NE(getApi, nullptr);
    m_api = getApi();
    m_calls = m_api->calls;
  }

  void TearDown() override { m_consumer.reset(); }

  std::filesystem::path LibraryA() const { return m_folder / "DelayLibA.dll"; }

  testsupport::TempMachineDirectory m_machine;
  std::filesystem::path m_folder = m_machine.Path("modules");
  std::unique_ptr<delaytest::LoadedModule> m_consumer;
  const DelaySupportConsumerApi* m_api = nullptr;
  const DelayLibraryCalls* m_calls = nullptr;
};

std::vector<unsigned> Codes(const std::vector<DelayNotification>& notifications) {
  std::vector<unsigned> codes;
  for (const DelayNotification& notification : notifications) codes.push_back(notification.code);
  return codes;
}

TEST_F(DelayLoadSupport, FirstCallBindsTheWholeLibraryOnceWithNotificationsInOrder) {
  Install();
  EXPECT_FALSE(IsLoadedFromFile(LibraryA()));  // loading the consumer loads none of its libraries

  EXPECT_EQ(m_calls->add(40, 2), 42);
  EXPECT_TRUE(IsLoadedFromFile(LibraryA()));
  const std::vector<DelayNotification> notifications = m_api->takeNotifications();
  EXPECT_EQ(Codes(notifications),
            (std::vector<unsigned>{dliStartProcessing, dliNotePreLoadLibrary, dliNotePreGetProcAddress,
                                   dliNoteEndProcessing}));
  for (const DelayNotification& notification : notifications) {
    EXPECT_EQ(notification.dll, "DelayLibA.dll");
    EXPECT_EQ(notification.function, "_ZN8delaylib3AddEii");
    EXPECT_FALSE(notification.failureHook);
  }

  // Every other function of the library is bound with it; the other library
  // is bound on its own first call.
  EXPECT_DOUBLE_EQ(m_calls->scale(1.5, 4, 0.25f), 6.25);
  EXPECT_EQ(m_calls->countFrom(10, 3), 13);
  EXPECT_TRUE(m_api->takeNotifications().empty());
  EXPECT_EQ(m_calls->multiply(6, 7), 42);
  EXPECT_EQ(Codes(m_api->takeNotifications()).size(), 4u);
}

// Each case makes its call the first of the library, so the arguments pass
// through the binding, and then again once the library is bound.
struct ArgumentCase {
  const char* name;
  std::function<void(const DelayLibraryCalls&)> check;
};

void PrintTo(const ArgumentCase& argumentCase, std::ostream* out) { *out << argumentCase.name; }

class DelayLoadArguments : public DelayLoadSupport, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(DelayLoadArguments, ReachTheFunctionUnchanged) {
  Install();
  GetParam().check(*m_calls);
  GetParam().check(*m_calls);
}

void CheckMany(const DelayLibraryCalls& calls) {
  const delaylib::SmallPair pair{-7, 2.5e-3};
  delaylib::LargeRecord record{0x123456789abLL, -1.0 / 3, {}};
  std::strcpy(record.text, "passed on the stack");
  calls.many(1, -2, 3, -4, 5, -6, 7, -8, 9, -10, 0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5, pair, record);
  const delaylib::ManyArguments received = calls.lastManyArguments();
  EXPECT_EQ(std::vector<int>(received.integers, received.integers + 10),
            (std::vector<int>{1, -2, 3, -4, 5, -6, 7, -8, 9, -10}));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(received.doubles[i], i + 0.5) << i;
  EXPECT_EQ(received.pair.number, pair.number);
  EXPECT_EQ(received.pair.value, pair.value);
  EXPECT_EQ(received.record.id, record.id);
  EXPECT_EQ(received.record.weight, record.weight);
  EXPECT_STREQ(received.record.text, record.text);
}

const ArgumentCase kArgumentCases[] = {
    {"IntegersDoublesAndStructsSpilledToTheStack", CheckMany},
    {"VariadicDoubles",
     [](const DelayLibraryCalls& calls) { EXPECT_DOUBLE_EQ(calls.sumDoubles(5, 1.0, 2.0, 3.5, -0.5, 10.25), 16.25); }},
    {"MixedScalars", [](const DelayLibraryCalls& calls) { EXPECT_DOUBLE_EQ(calls.scale(-2.25, 3, 0.5f), -6.25); }},
    {"StructReturnedInRegisters",
     [](const DelayLibraryCalls& calls) {
       const delaylib::SmallPair pair = calls.makePair(12, -0.125);
       EXPECT_EQ(pair.number, 12);
       EXPECT_EQ(pair.value, -0.125);
     }},
    {"StructReturnedThroughAHiddenPointer",
     [](const DelayLibraryCalls& calls) {
       const delaylib::LargeRecord record = calls.makeRecord(-99, 6.5, "returned in memory");
       EXPECT_EQ(record.id, -99);
       EXPECT_EQ(record.weight, 6.5);
       EXPECT_STREQ(record.text, "returned in memory");
     }},
    {"ConstructorAndMemberFunction", [](const DelayLibraryCalls& calls) { EXPECT_EQ(calls.countFrom(-3, 5), 2); }},
};

INSTANTIATE_TEST_SUITE_P(Calls, DelayLoadArguments, ::testing::ValuesIn(kArgumentCases),
                         [](const ::testing::TestParamInfo<ArgumentCase>& info) { return info.param.name; });

TEST_F(DelayLoadSupport, ExceptionsOfTheBoundFunctionReachTheCaller) {
  Install();
  for (int call = 0; call < 2; ++call) {  // the binding call, then a bound one
    try {
      m_calls->throwMessage("thrown by the library");
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "thrown by the library");
    }
  }
}

TEST_F(DelayLoadSupport, UnloadFreesTheLibraryAndTheNextCallBindsItAgain) {
  Install();
  EXPECT_FALSE(m_api->unload("DelayLibA.dll"));  // not bound yet
  EXPECT_EQ(m_calls->add(1, 2), 3);
  ASSERT_TRUE(IsLoadedFromFile(LibraryA()));
  m_api->takeNotifications();

  EXPECT_FALSE(m_api->unload("delaylibA.dll"));  // the name as the import writes it
  EXPECT_FALSE(m_api->unload("Unknown.dll"));
  EXPECT_FALSE(m_api->unload(nullptr));
  EXPECT_TRUE(m_api->unload("DelayLibA.dll"));
  EXPECT_FALSE(IsLoadedFromFile(LibraryA()));
  EXPECT_FALSE(m_api->unload("DelayLibA.dll"));

  EXPECT_DOUBLE_EQ(m_calls->scale(2.0, 2, 0.0f), 4.0);
  EXPECT_TRUE(IsLoadedFromFile(LibraryA()));
  EXPECT_EQ(Codes(m_api->takeNotifications()).size(), 4u);
  EXPECT_EQ(m_calls->add(2, 2), 4);
}

TEST_F(DelayLoadSupport, TheHooksAloneDecideWhereALibraryComesFrom) {
  Install();
  // No module from either hook: the support loads nothing itself, and the
  // call fails with the support's own error.
  m_api->setMode(DelayHookMode::NoModule);
  try {
    m_calls->add(1, 1);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("_ZN8delaylib3AddEii"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("DelayLibA.dll"), std::string::npos) << error.what();
  }
  EXPECT_FALSE(IsLoadedFromFile(LibraryA()));
  const std::vector<DelayNotification> notifications = m_api->takeNotifications();
  ASSERT_EQ(Codes(notifications), (std::vector<unsigned>{dliStartProcessing, dliNotePreLoadLibrary, dliFailLoadLib}));
  EXPECT_TRUE(notifications[2].failureHook);

  // Whatever the hook throws reaches the caller as it was thrown.
  m_api->setMode(DelayHookMode::HookThrows);
  try {
    m_calls->add(1, 1);
    ADD_FAILURE() << "no exception";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "refused DelayLibA.dll");
  }
  EXPECT_FALSE(IsLoadedFromFile(LibraryA()));

  // The failure hook may supply the module; a failed binding is tried again.
  m_api->takeNotifications();
  m_api->setMode(DelayHookMode::FailureHookSuppliesModule);
  EXPECT_EQ(m_calls->add(20, 22), 42);
  EXPECT_EQ(Codes(m_api->takeNotifications()),
            (std::vector<unsigned>{dliStartProcessing, dliNotePreLoadLibrary, dliFailLoadLib, dliNotePreGetProcAddress,
                                   dliNoteEndProcessing}));
}

TEST_F(DelayLoadSupport, AFunctionMissingFromTheLibraryFailsOnlyItsOwnCalls) {
  Install("DelayLibBShort.dll");
  EXPECT_EQ(m_calls->multiply(3, 4), 12);
  m_api->takeNotifications();
  for (int call = 0; call < 2; ++call) {
    try {
      m_calls->subtract(5, 1);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find("_ZN8delaylib8SubtractEii"), std::string::npos) << error.what();
    }
  }
  const std::vector<DelayNotification> notifications = m_api->takeNotifications();
  ASSERT_EQ(notifications.size(), 4u);
  EXPECT_EQ(notifications[1].code, dliFailGetProc);
  EXPECT_TRUE(notifications[1].failureHook);
  EXPECT_EQ(m_calls->multiply(5, 5), 25);

  // A function that the failure hook supplies takes the missing one's place.
  m_api->setMode(DelayHookMode::ReplaceMissingFunction);
  EXPECT_EQ(m_calls->subtract(5, 1), -1000);
  EXPECT_EQ(m_calls->subtract(9, 1), -1000);
}

TEST_F(DelayLoadSupport, TwoThreadsCallingFirstBindTheLibraryOnce) {
  Install();
  m_api->setMode(DelayHookMode::SlowLoad);  // both threads are inside the binding at once
  EXPECT_EQ(delaytest::CallOnTwoThreadsAtOnce([&](int index) { return m_calls->add(index, 100); }),
            (std::array<int, 2>{100, 101}));

  // However many loads the hooks made, the library is held once: one unload
  // frees it.
  EXPECT_TRUE(m_api->unload("DelayLibA.dll"));
  EXPECT_FALSE(IsLoadedFromFile(LibraryA()));
}

}  // namespace
