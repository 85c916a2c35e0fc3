// The EMF despooling setting at the start of a job's stream: turned from 1
// to 0 only by a caller who may administer the printer (a plain user's
// refusal is silent), left alone otherwise; and the diagnostic counters of
// the process kind, the policy and the reset.
#include <gtest/gtest.h>

#include <optional>

#include "complugins/job/RenBase.h"
#include "outside/Brannel/DriverLoadedContext.h"
#include "outside/Brannel/QelvoUtilitiesPrinting.h"
#include "outside/Brannel/RegistryKey.h"
#include "platform/Spooler.h"
#include "platform/SpoolerFailures.h"
#include "tests/complugins/job/JobDecisionFixture.h"
#include "tests/support/ReportRecorder.h"

namespace {

using Kind = DriverLoadedContext::ProcessKind;
using jobdecisiontest::JobDecisionFixture;
using jobdecisiontest::kPrinter;

const CQString kPrinterName(kPrinter);
constexpr char16_t kSetting[] = u"EmfDespoolingSetting";

// The process kind and the spooler failures are set through static calls and outlive a test. SetUp
// therefore remembers the kind, and TearDown restores it and clears the failures before the base
// fixture is taken down.
class EmfDespooling : public JobDecisionFixture {
 protected:
  void SetUp() override {
    JobDecisionFixture::SetUp();
    m_previousKind = DriverLoadedContext::GetProcessKind();
  }
  void TearDown() override {
    DriverLoadedContext::SetProcessKind(m_previousKind);
    platform::SpoolerFailures::ClearAll();
    JobDecisionFixture::TearDown();
  }
  void Store(DWORD value) {
    // Written through the administrator's handle, not through m_hPrinter, which is the one handed
    // to the code under test.
    ASSERT_EQ(SetPrinterDataW(m_hAdmin, kSetting, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)),
              ERROR_SUCCESS);
  }
  // Reads through the handle that the code under test is given. Any failure to read, not only a
  // missing value, comes back as absent.
  std::optional<DWORD> Stored() {
    DWORD value = 0;
    DWORD type = 0;
    DWORD needed = 0;
    if (GetPrinterDataW(m_hPrinter, kSetting, &type, reinterpret_cast<BYTE*>(&value), sizeof(value), &needed) !=
        ERROR_SUCCESS) {
      return std::nullopt;
    }
    return value;
  }
  static ULONGLONG Counter(DWORD counter) {
    return QelvoUtilities::GetProcmonDiagnosticCounter(kPrinterName, counter);
  }

  Kind m_previousKind = Kind::Application;
};

// The answer is true for a stored value other than 1, and false when the value is absent or 1.
// Counter 69 goes up by 1 in both rows that start from 1, so it counts the attempt and not the
// success: for the plain user the setting stays 1.
TEST_F(EmfDespooling, OnlyAnAdministratorTurnsTheSettingFrom1To0) {
  struct Case {
    const char* what;
    std::optional<DWORD> stored;
    bool plainUser;
    bool answer;
    std::optional<DWORD> after;
    ULONGLONG resets;  // counter 69
  } cases[] = {
      {"absent", std::nullopt, false, false, std::nullopt, 0},
      {"2", 2, false, true, 2, 0},
      {"0", 0, false, true, 0, 0},
      {"1 as an administrator", 1, false, false, 0, 1},
      {"1 as a plain user", 1, true, false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::SpoolerFailures::ClearAll();
    DeletePrinterDataW(m_hAdmin, kSetting);
    if (c.stored) Store(*c.stored);
    if (c.plainUser) {
      // Set only after Store has run, because the denial is laid on the printer by name and Store
      // writes to that same printer.
      platform::SpoolerFailureSettings plain;
      plain.denyAdminister = true;
      platform::SpoolerFailures::Set(kPrinter, plain);
    }
    testsupport::ReportRecorder reports;
    // The counters are compared as differences, since earlier cases add to the same ones.
    const ULONGLONG resets = Counter(69);
    EXPECT_EQ(RenBase::ForceRenderPrintJobsOnClientComputersOn(m_hPrinter), c.answer);
    EXPECT_EQ(Stored(), c.after);
    EXPECT_EQ(Counter(69) - resets, c.resets);
    // This holds for the plain user too: a refusal there is an expected outcome, not an error to
    // report.
    EXPECT_TRUE(reports.Assertions().empty());
    EXPECT_TRUE(reports.Exceptions().empty());
  }
}

TEST_F(EmfDespooling, CountsTheProcessKindAndThePolicy) {
  struct Case {
    Kind kind;
    DWORD counter;
  } cases[] = {
      {Kind::Application, 67}, {Kind::SplWow64, 67},           {Kind::Spooler, 68},
      {Kind::PrintIsolationHost, 68}, {Kind::Other, 71},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    DriverLoadedContext::SetProcessKind(c.kind);
    // Snapshots of counters 67 to 71. Each kind must raise its own counter by 1000 and leave the
    // other four alone: Spooler, for example, raises 68 but not 67.
    ULONGLONG before[5];
    for (DWORD i = 0; i < 5; ++i) before[i] = Counter(67 + i);
    RenBase::ForceRenderPrintJobsOnClientComputersOn(m_hPrinter);
    for (DWORD i = 0; i < 5; ++i) {
      EXPECT_EQ(Counter(67 + i) - before[i], 67 + i == c.counter ? 1000u : 0u) << 67 + i;
    }
  }

  RegistryKey policy;
  ASSERT_TRUE(policy.CreateRegistryKey(HKEY_LOCAL_MACHINE,
                                       CQString(u"Software\\Policies\\Microsoft\\Windows NT\\Printers")));
  for (const LONG value : {0, 1, 2}) {
    ASSERT_EQ(policy.SetLongValue(CQString(u"ForceCSREMFDespooling"), value), ERROR_SUCCESS);
    const ULONGLONG before = Counter(70);
    // Stored anew on each turn, since the call of the turn before has set it to 0.
    Store(1);
    // The policy decides nothing: the setting is reset all the same.
    EXPECT_FALSE(RenBase::ForceRenderPrintJobsOnClientComputersOn(m_hPrinter));
    EXPECT_EQ(Stored(), 0u);
    // Only the policy value 1 is counted; 0 and 2 leave counter 70 as it was.
    EXPECT_EQ(Counter(70) - before, value == 1 ? 1000u : 0u) << value;
  }
}

}  // namespace
