// The plug-in's timing records when the trace configuration asks for
// performance measurement: the library's lifetime, each plug-in object's
// lifetime and the timed callbacks.
#include <gtest/gtest.h>

#include <algorithm>

#include "outside/Brannel/PerformanceScopes.h"
#include "platform/MachineDirectory.h"
#include "platform/TextConversion.h"
#include "tests/complugins/renps/PluginTestMachine.h"
#include "tests/support/TraceSettings.h"

namespace plugintest {
namespace {

// Runs the plug-in with performance tracing on and reads the timing records it files in the shared
// scopes. Tracing is set up before the library is loaded; the plug-in is then created, called,
// released and unloaded, and the records are read afterwards. FindRecord searches by method name,
// and by description where one is given, under the scopes' lock. The returned pointer is used
// after the lock is dropped, and stays good as long as the scopes keep the record.
const PerformanceScopeDataType* FindRecord(const PerformanceScopes& scopes, const WCHAR* method,
                                           const WCHAR* description = nullptr) {
  platform::CriticalSectionLock guard(scopes.m_pLock);
  for (const auto& record : scopes.m_records) {
    if (record->method == method && (description == nullptr || record->description == description)) {
      return record.get();
    }
  }
  return nullptr;
}

class TimingRecordsTest : public ::testing::Test {
 protected:
  // Both members exist by the time this body runs, so the machine's directory can be used for the
  // log path. The test loads the library later, which is early enough for the settings to count.
  TimingRecordsTest() {
    // The configuration is read when the library is loaded.
    m_trace.Apply(platform::Utf8ToUtf16(m_machine.Machine().Path("trace.log").string()).c_str(), u"renderplugin, perf");
  }

  testsupport::ScopedTraceConfiguration m_trace;
  PluginTestMachine m_machine;
};

TEST_F(TimingRecordsTest, TheLibraryTheObjectAndTheCallbacksAreTimed) {
  PerformanceScopes& scopes = GetUtilsDllPerformanceScopes();
  {
    // The inner block matters: the library's own record is filed at unload, which happens when
    // this object goes out of scope.
    LoadedPlugin plugin(m_machine);
    {
      platform::CriticalSectionLock guard(scopes.m_pLock);
      // The library's scope is known by its first code, 50020. The whole list is searched, so its
      // place among the open scopes does not matter.
      const bool libraryScopeOpen =
          std::any_of(scopes.m_openScopes.begin(), scopes.m_openScopes.end(),
                      [](const auto& entry) { return !entry->codes.empty() && entry->codes.front() == 50020; });
      EXPECT_TRUE(libraryScopeOpen) << "the library's lifetime scope runs while it is loaded";
    }
    IPrintOemPS2* pPlugin = plugin.Create();
    ASSERT_NE(pPlugin, nullptr);
    DRVENABLEDATA data{};
    EXPECT_EQ(pPlugin->EnableDriver(PRINTER_OEMINTF_VERSION, sizeof data, &data), S_OK);
    OEMDMPARAM param{};
    param.cbSize = sizeof param;
    param.hPrinter = m_machine.Printer();
    EXPECT_EQ(pPlugin->DevMode(OEMDM_MERGE, &param), S_OK);
    EXPECT_EQ(pPlugin->Release(), 0u);
  }
  ASSERT_TRUE(scopes.m_fEnabled);

  const PerformanceScopeDataType* enable = FindRecord(scopes, u"RenPs::EnableDriver");
  ASSERT_NE(enable, nullptr);
  EXPECT_EQ(enable->ended, 1);
  EXPECT_EQ(enable->kind, 1);
  EXPECT_EQ(enable->code, 50001u);
  EXPECT_EQ(enable->categories, 0x20u);
  EXPECT_GE(enable->endCounter, enable->startCounter);

  // The description picks out the merge call, as the method name alone does not say which request
  // was handled.
  const PerformanceScopeDataType* merge = FindRecord(scopes, u"RenPs::DevMode", u"OEMDM_MERGE");
  ASSERT_NE(merge, nullptr);
  EXPECT_EQ(merge->ended, 1);

  const PerformanceScopeDataType* lifetime = FindRecord(scopes, u"RenPs::RenPs", u"RenPs Object");
  ASSERT_NE(lifetime, nullptr);
  EXPECT_EQ(lifetime->ended, 1);
  // The lifetime record has kind 0 where the callback's has 1, though both carry code 50001; the
  // kind is what tells them apart here.
  EXPECT_EQ(lifetime->kind, 0);
  EXPECT_EQ(lifetime->line, 125u);
  EXPECT_EQ(lifetime->code, 50001u);
  EXPECT_LE(lifetime->startCounter, enable->startCounter) << "the object lives around its callbacks";
  // Object creation comes before EnableDriver and the last release after it, so the lifetime must
  // enclose the callback at both ends.
  EXPECT_GE(lifetime->endCounter, enable->endCounter);
  EXPECT_EQ(lifetime->elapsedTicks, lifetime->endCounter - lifetime->startCounter);

  const PerformanceScopeDataType* library =
      FindRecord(scopes, u"DllMain", u"Loading: PS Rendering Plug-in DLL's DllMain(DLL_PROCESS_ATTACH)");
  ASSERT_NE(library, nullptr) << "the library's lifetime is filed when it is unloaded";
  EXPECT_EQ(library->code, 50020u);
  // The library is loaded before the object is made and unloaded after it is released, so its
  // record encloses the object's in turn.
  EXPECT_LE(library->startCounter, lifetime->startCounter);
  EXPECT_GE(library->endCounter, lifetime->endCounter);
}

}  // namespace
}  // namespace plugintest
