/*
 * Checks how the log file and the category list together decide what is traced and whether
 * performance is measured. Each test applies a configuration through m_trace and then asks the
 * debug message manager, or reads back the trace file in the temporary machine directory. A
 * category list has no effect without a log file, and a failed assertion is written whatever the
 * list says.
 */
#include <gtest/gtest.h>

#include <string>

#include "outside/Brannel/DebugMessageManager.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"
#include "platform/TextConversion.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TraceSettings.h"

namespace {

class TraceConfigurationTest : public ::testing::Test {
 protected:
  std::u16string TraceFilePath() const { return platform::Utf8ToUtf16(m_machine.Path("trace.log").string()); }

  std::string TraceFileText() const { return m_machine.ReadFile("trace.log"); }

  testsupport::ScopedTraceConfiguration m_trace;
  testsupport::TempMachineDirectory m_machine;
};

TEST_F(TraceConfigurationTest, LogFileAndCategoriesDecideTracingAndMeasurement) {
  // The cases keep raw pointers into this string, so it must outlive the table and stay unchanged.
  std::u16string logFile = TraceFilePath();
  struct Case {
    const char* name;
    const WCHAR* logFile;
    const WCHAR* categories;
    bool tracing;
    bool performance;
    bool allowsTimingMessages;  // categories 0x20 | 0x10
  } cases[] = {
      {"perf among others", logFile.c_str(), u"renderplugin, perf;assert", true, true, true},
      {"all", logFile.c_str(), u"all", true, true, true},
      {"Perf with a capital", logFile.c_str(), u"Perf", true, false, false},
      {"no categories", logFile.c_str(), nullptr, true, false, false},
      {"no log file", nullptr, u"all", false, false, false},
      {"empty log file", u"", u"perf", false, false, false},
  };
  for (const Case& c : cases) {
    m_trace.Apply(c.logFile, c.categories);
    DebugMessageManager& manager = GetDebugMessageManager();
    EXPECT_EQ(manager.IsActive(), c.tracing) << c.name;
    EXPECT_EQ(manager.IsPerformanceMeasurementEnabledByConfiguration(), c.performance) << c.name;
    DebugMessageCategories allowed = 0;
    EXPECT_EQ(manager.AllowsMessageWithTheseCategories(0x20 | 0x10, &allowed), c.allowsTimingMessages) << c.name;
  }
}

TEST_F(TraceConfigurationTest, AllowedCategoriesAreHandedBack) {
  m_trace.Apply(TraceFilePath().c_str(), u"renderplugin|delayload");
  DebugMessageCategories allowed = 0;
  // One allowed category is enough for a yes, and only the allowed part is handed back: of
  // 0x4000030 asked for, 0x10 is dropped and 0x4000020 remains.
  EXPECT_TRUE(GetDebugMessageManager().AllowsMessageWithTheseCategories(0x20 | 0x10 | 0x4000000, &allowed));
  EXPECT_EQ(allowed, 0x20u | 0x4000000u);
  EXPECT_FALSE(GetDebugMessageManager().AllowsMessageWithTheseCategories(0x10, &allowed));
  // A refusal must overwrite the result of the earlier call with 0 instead of leaving it.
  EXPECT_EQ(allowed, 0u);
}

TEST_F(TraceConfigurationTest, TraceFileReceivesIncludedMessagesAndEveryFailure) {
  m_trace.Apply(TraceFilePath().c_str(), u"info");
  Q_TRACE(DebugMessageCategory::INFO, u"included message %d", 1);
  Q_TRACE(DebugMessageCategory::DETAIL, u"excluded message");
  // The condition is false on purpose, and the test needs execution to go on after the failure so
  // that it can read the file.
  Q_ASSERT(1 + 1 == 3, u"arithmetic");
  std::string text = TraceFileText();
  EXPECT_NE(text.find("included message 1"), std::string::npos) << text;
  EXPECT_EQ(text.find("excluded message"), std::string::npos) << text;
  // The failed assertion reaches the file although its category is not
  // included: its message and its source file are there.
  EXPECT_NE(text.find("arithmetic"), std::string::npos) << text;
  // The source path is expected with backslashes, whatever separators the build used.
  EXPECT_NE(text.find("tests\\outside\\Brannel\\TraceConfigurationTest"), std::string::npos) << text;
}

}  // namespace
