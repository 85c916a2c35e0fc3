// The library's load and unload: the process attach and detach, and the
// janitors that end what the driver left alive when the library goes.
#include <gtest/gtest.h>

#if defined(BUILD_WITH_SANITIZERS)
#include <sanitizer/lsan_interface.h>
#endif

#include "outside/Brannel/PerformanceScopes.h"
#include "tests/complugins/renps/PluginTestMachine.h"
#include "tests/support/BuiltModules.h"
#include "tools/DriverHost/CoreDriverServices.h"

namespace plugintest {
namespace {

// Unloads the library while the driver still holds plug-in objects, and looks at what the janitors
// leave. The evidence is the reference count of the driver service: a plug-in object takes one
// reference when the interface is published and gives it back when it is destroyed. The service
// belongs to the fixture, so it outlives the plug-in, which calls into it during the unload. The
// last test runs detach and attach through hooks, without a real unload.
class PluginUnloadTest : public ::testing::Test {
 protected:
  PluginTestMachine m_machine;
  driverhost::DriverServicePS m_driverService;
};

TEST_F(PluginUnloadTest, UnloadingEndsAnObjectThatHasOneReferenceLeft) {
  LoadedPlugin plugin(m_machine);
  ASSERT_TRUE(testsupport::IsLoadedFromFile(m_machine.PluginFile()));
  IPrintOemPS2* pPlugin = plugin.Create();
  ASSERT_NE(pPlugin, nullptr);
  ASSERT_EQ(pPlugin->PublishDriverInterface(&m_driverService), S_OK);
  EXPECT_EQ(m_driverService.OutstandingReferences(), 1);

  plugin.Unload();
  EXPECT_FALSE(testsupport::IsLoadedFromFile(m_machine.PluginFile())) << "the library is really gone";
  EXPECT_EQ(m_driverService.OutstandingReferences(), 0) << "the janitor released the object, which let go of the "
                                                           "driver's interface";
}

TEST_F(PluginUnloadTest, UnloadingReleasesAnObjectOnlyOnce) {
  LoadedPlugin plugin(m_machine);
  IPrintOemPS2* pPlugin = plugin.Create();
  ASSERT_NE(pPlugin, nullptr);
  ASSERT_EQ(pPlugin->PublishDriverInterface(&m_driverService), S_OK);
  // The object now has two references. The janitor gives up one, so the object survives and its
  // hold on the driver service stays at 1.
  pPlugin->AddRef();
#if defined(BUILD_WITH_SANITIZERS)
  // The object outlives its library by design; it is never freed.
  __lsan_ignore_object(pPlugin);
#endif
  plugin.Unload();
  EXPECT_EQ(m_driverService.OutstandingReferences(), 1) << "one reference is left, so the object stays";
}

TEST_F(PluginUnloadTest, TheDetachMarksTheInnermostOpenScopeAndTheAttachCanRunAgain) {
  LoadedPlugin plugin(m_machine);
  PerformanceScopes& scopes = GetUtilsDllPerformanceScopes();
  auto entry = std::make_unique<PerformanceScopeEntry>();
  entry->codes.push_back(50001);
  // The list takes over ownership below, so this plain pointer is kept for looking at the entry.
  // It is good until the entry is popped.
  PerformanceScopeEntry* pEntry = entry.get();
  {
    // The lock covers the push alone and is let go before the detach hook runs.
    platform::CriticalSectionLock guard(scopes.m_pLock);
    scopes.m_openScopes.push_back(std::move(entry));
  }
  EXPECT_EQ(plugin.TestHook(PORMEL_TEST_PROCESS_DETACH), TRUE);
  // The detach adds its code 50024 behind the 50001 already there, so the entry shows which scope
  // was open at the time.
  EXPECT_EQ(pEntry->codes, (std::vector<DWORD>{50001, 50024}));
  {
    platform::CriticalSectionLock guard(scopes.m_pLock);
    // The entry made by hand is removed before the attach, so that the next run does not start
    // inside it.
    scopes.m_openScopes.pop_back();
  }
  EXPECT_EQ(plugin.TestHook(PORMEL_TEST_PROCESS_ATTACH), TRUE);
  IPrintOemPS2* pPlugin = plugin.Create();
  ASSERT_NE(pPlugin, nullptr);
  EXPECT_EQ(pPlugin->Release(), 0u);
}

}  // namespace
}  // namespace plugintest
