// The utility library's diagnostic messages for a process monitor: the
// machine's switch turns them on, a named recorder file receives one line
// per message, and without a file they go to the trace.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "outside/Brannel/Printer.h"
#include "outside/Brannel/QelvoUtilitiesPrinting.h"
#include "outside/Brannel/RegistryKey.h"
#include "outside/Brannel/TraceConfiguration.h"
#include "platform/TextConversion.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

constexpr const WCHAR* kSwitch = u"ProcmonDiagnosticMessages";
constexpr const WCHAR* kRecorder = u"ProcmonDiagnosticFile";

class ProcmonDiagnosticMessagesTest : public ::testing::Test {
 protected:
  // Creates the key on the first call and returns the same open key afterwards. A test of the
  // unconfigured state must therefore do its check before calling this. EXPECT is used because
  // ASSERT cannot stand in a function that returns a value.
  RegistryKey& Key() {
    if (!m_fOpen) m_fOpen = m_key.CreateRegistryKey(HKEY_LOCAL_MACHINE, CQString(TraceConfiguration::REGISTRY_KEY));
    EXPECT_TRUE(m_fOpen);
    return m_key;
  }

  testsupport::TempMachineDirectory m_machine;
  // Declared after the machine directory, so it is destroyed first, while the machine it was
  // opened on still exists.
  RegistryKey m_key;
  bool m_fOpen = false;
};

TEST_F(ProcmonDiagnosticMessagesTest, OnlyANonZeroDwordTurnsThemOn) {
  EXPECT_FALSE(QelvoUtilities::ProcmonDiagnosticMessagesEnabled()) << "not configured";
  struct Case {
    const char* what;
    std::function<void(RegistryKey&)> write;
    bool on;
  } cases[] = {
      {"1", [](RegistryKey& key) { key.SetLongValue(CQString(kSwitch), 1); }, true},
      {"0", [](RegistryKey& key) { key.SetLongValue(CQString(kSwitch), 0); }, false},
      {"a text \"1\"", [](RegistryKey& key) { key.SetStringValue(CQString(kSwitch), CQString(u"1")); }, false},
      {"removed", [](RegistryKey& key) { key.DeleteValue(CQString(kSwitch)); }, false},
  };
  // The cases run in order on one key, each replacing what the one before left; "removed" deletes
  // the text value. Since the answer changes from case to case, the switch has to be read anew at
  // each call. A text "1" does not count, because the value's type matters as well as its content.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.write(Key());
    EXPECT_EQ(QelvoUtilities::ProcmonDiagnosticMessagesEnabled(), c.on);
  }
}

TEST_F(ProcmonDiagnosticMessagesTest, EachMessageIsOneLineOfTheRecorderFile) {
  const std::string file = m_machine.Path("procmon.txt").string();
  Key().SetLongValue(CQString(kSwitch), 1);
  Key().SetStringValue(CQString(kRecorder), CQString(platform::Utf8ToUtf16(file)));
  QelvoUtilities::ProcmonDiagnosticMessage(nullptr, 24, CQString(u"Page: 1|PDL: PS"), true, 1000);
  QelvoUtilities::ProcmonDiagnosticMessage(nullptr, 7, CQString(u"second"), false, 0);
  const std::string text = m_machine.ReadFile("procmon.txt");
  // The front of the line is left out of the comparison. Bars inside the message text are written
  // as they are, and finding the second message as well shows that lines are appended.
  EXPECT_NE(text.find("|24|Page: 1|PDL: PS\n"), std::string::npos) << text;
  EXPECT_NE(text.find("|7|second\n"), std::string::npos) << text;
}

// The flag is static and so shared by the whole process. Clearing it at the end keeps it from
// leaking into tests that run later.
TEST(RenderingRestriction, TheFlagIsKeptUntilCleared) {
  EXPECT_FALSE(Printer::IsPrinterDriverDataRestrictedOnRendering());
  Printer::SetflagToRestrictPrinterDriverDataOnRendering(true);
  EXPECT_TRUE(Printer::IsPrinterDriverDataRestrictedOnRendering());
  Printer::SetflagToRestrictPrinterDriverDataOnRendering(false);
  EXPECT_FALSE(Printer::IsPrinterDriverDataRestrictedOnRendering());
}

}  // namespace
