// The delay loader, through DelayConsumer.dll: a module that links it and
// binds DelayLibA.dll and DelayLibB.dll lazily. Each test installs a fresh
// copy of the module in a "plugin" folder of its own machine directory, and
// the libraries where the case needs them: beside the module, in the
// printer-driver folder's subfolder "3", or nowhere.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "outside/Brannel/QelvoException.h"
#include "outside/Brannel/QelvoUtilities.h"
#include "platform/MachineDirectory.h"
#include "platform/PrinterDriver.h"
#include "platform/TextConversion.h"
#include "tests/platform/delayload/DelayTestModules.h"
#include "tests/support/BuiltModules.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TraceSettings.h"
#include "tests/utilitiesstaticlib/module/DelayConsumer.h"

namespace {

using testsupport::IsLoadedFromFile;

constexpr const char* LOADER_FILE = "utilitiesstaticlib\\DllDelayLoader";

class DllDelayLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WCHAR folder[MAX_PATH + 1];
    DWORD needed = 0;
    ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(folder), sizeof folder,
                                           &needed));
    m_driverFolder = platform::NativePath(folder) / "3";
  }

  void TearDown() override { m_consumer.reset(); }

  // Installs the module in the plug-in folder and loads it.
  void LoadConsumer() {
    testsupport::InstallBuiltModule("DelayConsumer.dll", m_pluginFolder);
    m_consumer = std::make_unique<delaytest::LoadedModule>(m_pluginFolder / "DelayConsumer.dll");
    auto getApi = m_consumer->Export<const DelayConsumerApi* (*)()>("DelayConsumerGetApi");
    ASSERT_NE(getApi, nullptr);
    m_api = getApi();
    m_calls = m_api->calls;
  }

  // Turns on tracing with performance measurement, which the loader's load
  // and release messages need.
  void TraceWithPerformanceMeasurement() {
    m_trace.Apply(platform::Utf8ToUtf16(m_machine.Path("trace.log").string()).c_str(), u"perf, delayload");
  }

  // What a failed call threw.
  struct Failure {
    std::string className;
    std::u16string message;
    int line;
    std::string method;
  };

  // Calls DelayLibA and answers what the call failed with.
  std::optional<Failure> FailedCall() {
    try {
      m_calls->add(1, 2);
    } catch (const QelvoException& exception) {
      return Failure{exception.GetExceptionClassName(), exception.GetExceptionMesage().Str(), exception.GetLine(),
                     exception.GetMethod()};
    }
    return std::nullopt;
  }

  testsupport::ScopedTraceConfiguration m_trace;
  testsupport::TempMachineDirectory m_machine;
  testsupport::ReportRecorder m_reports;
  std::filesystem::path m_pluginFolder = m_machine.Path("plugin");
  std::filesystem::path m_driverFolder;
  std::unique_ptr<delaytest::LoadedModule> m_consumer;
  const DelayConsumerApi* m_api = nullptr;
  const DelayLibraryCalls* m_calls = nullptr;
};

TEST_F(DllDelayLoaderTest, SearchesThePluginFolderThenTheDriverFolder) {
  struct Case {
    const char* name;
    bool besidePlugin;
    bool inDriverFolder;
    bool longPluginPath;  // the plug-in's folder path is too long to be searched
    bool fromDriverFolder;
  } cases[] = {
      {"beside the plug-in", true, true, false, false},
      {"only in the driver folder", false, true, false, true},
      {"beside a plug-in whose path is too long", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(m_pluginFolder);
    std::filesystem::remove_all(m_driverFolder);
    m_pluginFolder = m_machine.Path(c.longPluginPath ? "plugin/" + std::string(250, 'p') : "plugin");
    if (c.besidePlugin) testsupport::InstallBuiltModule("DelayLibA.dll", m_pluginFolder);
    if (c.inDriverFolder) testsupport::InstallBuiltModule("DelayLibA.dll", m_driverFolder);
    LoadConsumer();
    m_api->attach();

    const std::filesystem::path expected = (c.fromDriverFolder ? m_driverFolder : m_pluginFolder) / "DelayLibA.dll";
    EXPECT_EQ(std::filesystem::weakly_canonical(m_calls->loadedFrom()), std::filesystem::weakly_canonical(expected));
    EXPECT_EQ(m_calls->add(2, 3), 5);
    EXPECT_EQ(m_calls->countFrom(1, 1), 2);
    EXPECT_EQ(m_api->loadedNames(), std::vector<std::string>{"DelayLibA.dll"});
    EXPECT_TRUE(m_reports.Assertions().empty());
    m_consumer.reset();
  }
}

TEST_F(DllDelayLoaderTest, RecordsEachLibraryOnceAndUnloadsThemAtModuleEnd) {
  testsupport::InstallBuiltModule("DelayLibA.dll", m_pluginFolder);
  testsupport::InstallBuiltModule("DelayLibB.dll", m_driverFolder);
  LoadConsumer();
  m_api->attach();
  EXPECT_EQ(m_calls->multiply(3, 3), 9);
  EXPECT_EQ(m_calls->add(1, 1), 2);
  EXPECT_DOUBLE_EQ(m_calls->scale(1.0, 2, 0.5f), 2.5);
  EXPECT_EQ(m_calls->subtract(3, 1), 2);
  EXPECT_EQ(m_api->loadedNames(), (std::vector<std::string>{"DelayLibB.dll", "DelayLibA.dll"}));
  ASSERT_TRUE(IsLoadedFromFile(m_pluginFolder / "DelayLibA.dll"));
  ASSERT_TRUE(IsLoadedFromFile(m_driverFolder / "DelayLibB.dll"));

  m_consumer.reset();
  EXPECT_FALSE(IsLoadedFromFile(m_pluginFolder / "DelayConsumer.dll"));
  EXPECT_FALSE(IsLoadedFromFile(m_pluginFolder / "DelayLibA.dll"));
  EXPECT_FALSE(IsLoadedFromFile(m_driverFolder / "DelayLibB.dll"));
  EXPECT_TRUE(m_reports.Assertions().empty());
}

TEST_F(DllDelayLoaderTest, TakesALibraryAlreadyInTheProcessOnlyFromWhereItWouldLoadIt) {
  TraceWithPerformanceMeasurement();
  testsupport::InstallBuiltModule("DelayLibA.dll", m_pluginFolder);
  testsupport::InstallBuiltModule("DelayLibA.dll", m_machine.Path("elsewhere"));
  testsupport::InstallBuiltModule("DelayLibB.dll", m_driverFolder);
  // Another component has loaded a DelayLibA of its own and the one beside
  // the plug-in, and the driver folder's DelayLibB.
  delaytest::LoadedModule foreignA(m_machine.Path("elsewhere") / "DelayLibA.dll");
  delaytest::LoadedModule libraryB(m_driverFolder / "DelayLibB.dll");
  LoadConsumer();
  m_api->attach();

  EXPECT_EQ(std::filesystem::weakly_canonical(m_calls->loadedFrom()),
            std::filesystem::weakly_canonical(m_pluginFolder / "DelayLibA.dll"));
  EXPECT_EQ(m_calls->multiply(2, 4), 8);
  EXPECT_EQ(m_api->loadedNames(), (std::vector<std::string>{"DelayLibA.dll", "DelayLibB.dll"}));
  // DelayLibA was loaded (from beside the plug-in), DelayLibB taken: the
  // hook traces the one load, naming the plug-in, the library and its path.
  const std::vector<ReportRecord> loads = m_reports.TracesFrom("QDliNotifyHook2");
  ASSERT_EQ(loads.size(), 1u);
  for (const CQString& named : {CQString(u"DelayConsumer.dll"), CQString(u"DelayLibA.dll"),
                                CQString(platform::WindowsPath(m_pluginFolder / "DelayLibA.dll"))}) {
    EXPECT_NE(loads[0].message.Find(named), -1) << named.ToUtf8() << " in " << loads[0].message.ToUtf8();
  }
  EXPECT_EQ(loads[0].message.Find(u"DelayLibB.dll"), -1) << "the library taken is not loaded";
  EXPECT_EQ(loads[0].categories, 0x20u | 0x18u | 0x4000000u);

  // At module end both are released, and the one taken stays with the
  // component that loaded it.
  m_consumer.reset();
  EXPECT_FALSE(IsLoadedFromFile(m_pluginFolder / "DelayLibA.dll"));
  EXPECT_TRUE(IsLoadedFromFile(m_driverFolder / "DelayLibB.dll"));
  EXPECT_TRUE(IsLoadedFromFile(m_machine.Path("elsewhere") / "DelayLibA.dll"));
  // Each release is traced, in the order the libraries were recorded.
  const std::vector<ReportRecord> releases = m_reports.TracesFrom("DllDelayLoader::~DllDelayLoader");
  ASSERT_EQ(releases.size(), 2u);
  EXPECT_NE(releases[0].message.Find(u"DelayLibA.dll"), -1) << releases[0].message.ToUtf8();
  EXPECT_NE(releases[1].message.Find(u"DelayLibB.dll"), -1) << releases[1].message.ToUtf8();
  for (const ReportRecord& release : releases) {
    EXPECT_NE(release.message.Find(u"DelayConsumer.dll"), -1) << release.message.ToUtf8();
    EXPECT_EQ(release.categories, 0x20u | 0x18u | 0x4000000u);
  }
}

TEST_F(DllDelayLoaderTest, ALibraryFoundNowhereFailsTheCallAfterOneReport) {
  LoadConsumer();
  m_api->attach();
  const std::optional<Failure> failure = FailedCall();
  ASSERT_TRUE(failure.has_value());
  // The exception names the library and carries the system's text for the
  // load's error.
  const CQString notFound = QelvoUtilities::FormatLastErrorDisplayString(ERROR_MOD_NOT_FOUND, false);
  EXPECT_EQ(failure->className, "ExceptionDelayLoadDllLoadFailure");
  const std::u16string& message = failure->message;
  EXPECT_NE(message.find(u"DelayLibA.dll"), std::u16string::npos) << platform::Utf16ToUtf8(message);
  EXPECT_NE(message.find(notFound.Str()), std::u16string::npos) << platform::Utf16ToUtf8(message);
  EXPECT_EQ(failure->line, 303);
  EXPECT_EQ(failure->method, "ThrowDelayLoadDllLoadFailureException");

  // One failed assertion of the hook, naming the path last tried.
  const std::vector<ReportRecord> assertions = m_reports.Assertions();
  ASSERT_EQ(assertions.size(), 1u);
  EXPECT_EQ(assertions[0].line, 602);
  EXPECT_EQ(assertions[0].file, LOADER_FILE);
  EXPECT_EQ(assertions[0].method, "QDliNotifyHook2");
  EXPECT_EQ(assertions[0].categories, 0x20u | 0x1u | 0x4000000u);
  EXPECT_NE(assertions[0].message.Find(CQString(platform::WindowsPath(m_driverFolder / "DelayLibA.dll"))), -1)
      << assertions[0].message.ToUtf8();

  // The throw is traced first, with the exception's message.
  const std::vector<ReportRecord> throwing = m_reports.TracesFrom("ThrowDelayLoadDllLoadFailureException");
  ASSERT_EQ(throwing.size(), 1u);
  EXPECT_NE(throwing[0].message.Find(CQString(message)), -1) << throwing[0].message.ToUtf8();
  EXPECT_EQ(throwing[0].line, 303);
  EXPECT_EQ(throwing[0].categories, 0x20u | 0x4000000u);
  EXPECT_TRUE(m_api->loadedNames().empty());

  // Installed later, the library is found by the next call.
  testsupport::InstallBuiltModule("DelayLibA.dll", m_pluginFolder);
  EXPECT_EQ(m_calls->add(5, 6), 11);
  EXPECT_EQ(m_api->loadedNames(), std::vector<std::string>{"DelayLibA.dll"});
}

TEST_F(DllDelayLoaderTest, ACallBeforeTheAttachIsReportedAndFailsWithoutLoading) {
  testsupport::InstallBuiltModule("DelayLibA.dll", m_pluginFolder);
  LoadConsumer();
  const std::optional<Failure> failure = FailedCall();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->className, "ExceptionDelayLoadDllLoadFailure");
  EXPECT_NE(failure->message.find(u"DelayLibA.dll"), std::u16string::npos);
  EXPECT_FALSE(IsLoadedFromFile(m_pluginFolder / "DelayLibA.dll"));

  // One report for each notification of the binding (its start and the
  // library's load), both from the hook's check of the attach.
  const std::vector<ReportRecord> assertions = m_reports.Assertions();
  ASSERT_EQ(assertions.size(), 2u);
  for (const ReportRecord& report : assertions) {
    EXPECT_EQ(report.line, 322);
    EXPECT_EQ(report.file, LOADER_FILE);
    EXPECT_EQ(report.method, "QDliNotifyHook2");
    EXPECT_TRUE(report.hasMessage && !report.message.IsEmpty());
  }
  EXPECT_TRUE(m_api->loadedNames().empty());

  m_api->attach();
  EXPECT_EQ(m_calls->add(1, 2), 3);
}

TEST_F(DllDelayLoaderTest, CallsAfterTheLoaderEndedFailAndASecondEndOnlyReports) {
  testsupport::InstallBuiltModule("DelayLibA.dll", m_pluginFolder);
  LoadConsumer();
  m_api->attach();
  EXPECT_EQ(m_calls->add(1, 2), 3);
  m_api->endLoader();
  EXPECT_FALSE(IsLoadedFromFile(m_pluginFolder / "DelayLibA.dll"));
  EXPECT_TRUE(m_reports.Assertions().empty());

  const std::optional<Failure> failure = FailedCall();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->className, "ExceptionDelayLoadDllLoadFailure");
  EXPECT_FALSE(IsLoadedFromFile(m_pluginFolder / "DelayLibA.dll"));
  // Both notifications are reported by the hook's check of the loader's end.
  std::vector<ReportRecord> assertions = m_reports.Assertions();
  ASSERT_EQ(assertions.size(), 2u);
  for (const ReportRecord& report : assertions) {
    EXPECT_EQ(report.line, 334);
    EXPECT_EQ(report.method, "QDliNotifyHook2");
    EXPECT_TRUE(report.hasMessage && !report.message.IsEmpty());
  }

  m_reports.Clear();
  m_consumer.reset();  // the module's end enters the loader's end again
  assertions = m_reports.Assertions();
  ASSERT_EQ(assertions.size(), 1u);
  EXPECT_TRUE(assertions[0].hasMessage && !assertions[0].message.IsEmpty());
  EXPECT_EQ(assertions[0].line, 747);
  EXPECT_EQ(assertions[0].file, LOADER_FILE);
  EXPECT_EQ(assertions[0].method, "DllDelayLoader::~DllDelayLoader");
}

TEST_F(DllDelayLoaderTest, TwoThreadsCallingFirstRecordAndHoldTheLibraryOnce) {
  testsupport::InstallBuiltModule("DelayLibA.dll", m_pluginFolder);
  LoadConsumer();
  m_api->attach();
  EXPECT_EQ(delaytest::CallOnTwoThreadsAtOnce([&](int index) { return m_calls->add(index, 10); }),
            (std::array<int, 2>{10, 11}));
  EXPECT_EQ(m_api->loadedNames(), std::vector<std::string>{"DelayLibA.dll"});
  m_consumer.reset();
  EXPECT_FALSE(IsLoadedFromFile(m_pluginFolder / "DelayLibA.dll"));
}

}  // namespace
