// A secure job whose passcode cannot be sent, driven as the plug-in drives
// a job: the generator makes the PJL job header, the driver writes the
// header's records, the body and the end-of-job byte through the output
// road. Nothing of the job reaches the spooler or a redirect file, the
// spooler's record of the job shows the error, the report names the job
// type, and neither the reports nor the trace file hold the passcode.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/insertion/QPdlInsertionData.h"
#include "complugins/job/RenBase.h"
#include "complugins/passcode/PasscodeRefusal.h"
#include "complugins/pdev/PdevState.h"
#include "complugins/renps/insertion/QPSInsertionCode.h"
#include "complugins/renps/pdev/QOemPdevPs.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/CodePageConversion.h"
#include "outside/Brannel/GlobalCaches.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Coldra/FeatureId.h"
#include "outside/Coldra/ValueId.h"
#include "platform/MachineDirectory.h"
#include "platform/SpoolerJobRecord.h"
#include "platform/SpoolerJobs.h"
#include "platform/TextConversion.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/complugins/devmode/JobSettings.h"
#include "tests/complugins/insertion/InsertionListDriver.h"
#include "tests/support/ProductOnlyWorkflow.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/SavedJobSettings.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SpooledTestJob.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TraceSettings.h"

namespace {

using devmodetest::CoreLayout;
using devmodetest::TestDevmode;
using devmodetest::TestPrinter;

constexpr const char16_t* PRINTER = u"Qelvo Devmode Test";  // the printer of TestPrinter
constexpr DWORD UNTOUCHED = 0xDEADBEEF;
constexpr DWORD JOB_TYPE_SECURE = 7891;
constexpr DWORD JOB_TYPE_SAVED = 7900;  // the job type of PrivateSavedJobSettings

// The plug-in object's road, with nothing to post-process.
class PluginRoad final : public RenBase {
 public:
  HRESULT ProcessVerticalFeaturesRequiringJobRedirection(PDEVOBJ, QOemPdev*, const CQString&) override {
    return S_OK;
  }
  void InitializeDataSourceProvider() override {}
  bool FirstBufferHandled() const { return m_fFirstBufferHandled; }
  // What the plug-in's first-buffer decisions leave.
  void TakeFirstBufferDecisions() { m_fFirstBufferHandled = true; }
};

// A printer model of the controller family; with fClearKey its product
// data sends the secure-print passcode in the clear (a product command for
// the secure job type).
std::string Product(int family, const char* code, bool zavovar, bool fClearKey) {
  const std::string clearKey = "{ \"name\": \"" + FeatureId(36).GetAsVrskString().ToUtf8() + "\", \"option\": \"" +
                               ValueId(JOB_TYPE_SECURE).GetAsVrskString().ToUtf8() +
                               "\", \"pdl\": 3, \"command\": \"@PJL SET HOLD=ON\\n\" }";
  return std::string(R"({ "format": "qelvo-model", "formatVersion": 1, "productData": { "modelName": "Road Test",)") +
         " \"productCode\": \"" + code + "\", \"controllerFamily\": " + std::to_string(family) +
         ", \"flags\": { \"usesZavovarApi\": " + (zavovar ? "true" : "false") + " }, \"pdlCommands\": [" +
         (fClearKey ? clearKey : "") + "] } }";
}

// The settings of a secure-print job with the passcode; with fEncrypted the
// job also asks for its body to be encrypted (with that passcode).
AttributeBytesRawList SecureJob(const std::u16string& passcode, bool fEncrypted) {
  AttributeBytesRawList settings;
  settings.AddOptionValue(36, JOB_TYPE_SECURE);
  settings.AddStringValue(960, CQString(passcode));
  settings.AddStringValue(1015, CQString(u"Quarterly figures"));
  if (fEncrypted) settings.AddBooleanValue(1057, true);
  return settings;
}

class RefusedPasscodeRoadTest : public ::testing::Test {
 protected:
  RefusedPasscodeRoadTest() {
    GlobalCaches::ClearQDevmodeCaches();
    m_devmode.Get()->dmFields |= DM_COPIES;
    m_devmode.Get()->dmCopies = 1;
    m_trace.Apply(platform::WindowsPath(platform::MachinePath("trace.log")).c_str(), u"all");
  }

  // A new job on the printer, its device context on a fresh per-PDEV state
  // that knows the job's id (as the StartDoc hook leaves it).
  void StartJob() {
    m_job.reset();
    m_job = std::make_unique<testsupport::SpooledTestJob>(PRINTER);
    m_state = std::make_unique<QOemPdevPs>();
    m_state->SetItem(QOEMPDEV_ITEM_JOB_ID, m_job->Id());
    m_pdev = DEVOBJ{};
    m_pdev.dwSize = sizeof m_pdev;
    m_pdev.hPrinter = m_job->Printer();
    m_pdev.hEngine = m_job->Printer();
    m_pdev.pPublicDM = m_devmode.Get();
    m_pdev.pdevOEM = PdevHandleOf(m_state.get());
  }

  // The generator's PJL job header for the job; its result, and the
  // records it left for the start of the stream.
  HRESULT GenerateHeader(const std::string& product, std::vector<std::string>& records) {
    ProductData data;
    EXPECT_TRUE(data.InitializeFromText(product, u"road.qmodel.json"));
    testsupport::ProductOnlyWorkflow workflow(data);
    QDevmode job(m_devmode.Get());
    auto mapper = MsFeatureManager::Create(m_job->Printer(), job, 3, nullptr, nullptr, true);
    QPdlInsertionData list;
    QPSInsertionCode code(&workflow);
    list.StartUpdate();
    code.Initialize(m_job->Printer(), *m_state, job, *mapper, list, CQString(u"ann"), nullptr, false);
    const HRESULT result = code.GeneratePJLJobHeader(m_job->Printer(), *m_state, job, *mapper, list);
    list.UpdateDone();
    records = insertiontest::Drain(list, QPSInsertionCode::PSINJECT_BEGINSTREAM, 1);
    return result;
  }

  // One buffer of the driver through the road; its result and written count.
  HRESULT Write(const std::string& bytes, DWORD* pWritten, bool fEndOfJob = false) {
    return m_road.HandleWritePrinter(&m_pdev, const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()),
                                     pWritten, fEndOfJob);
  }

  // The driver's whole job after the header: the header's records, the
  // body in two buffers, then the end of the job. Every write must fail
  // with the written count untouched.
  void WriteWholeJob(const std::vector<std::string>& headerRecords) {
    std::vector<std::string> buffers = headerRecords;
    buffers.push_back("%!PS-Adobe-3.0\n%%Title: Quarterly figures\n");
    buffers.push_back("/Helvetica findfont 12 scalefont setfont 72 720 moveto (Revenue) show showpage\n");
    for (const std::string& buffer : buffers) {
      DWORD written = UNTOUCHED;
      EXPECT_EQ(Write(buffer, &written), E_FAIL) << buffer;
      EXPECT_EQ(written, UNTOUCHED);
    }
    m_state->SetItem(QOEMPDEV_ITEM_END_OF_JOB_SENT, DWORD{1});
    DWORD written = UNTOUCHED;
    EXPECT_EQ(Write("\x1b%-12345X\x04", &written, true), E_FAIL);
    EXPECT_EQ(written, UNTOUCHED);
  }

  std::string JobFile() const { return testsupport::ReadWholeFile(platform::JobDataFile(m_job->Id())); }
  std::string TraceFile() const { return testsupport::ReadWholeFile(platform::MachinePath("trace.log")); }

  // Declared first: it ends after the printer's machine directory is gone.
  testsupport::ScopedTraceConfiguration m_trace;
  TestPrinter m_printer{devmodetest::PS_COLOR_PPD};
  TestDevmode m_devmode{CoreLayout::PostScript};
  testsupport::ScopedEnvironment m_ansi{brannel::ANSI_CODE_PAGE_VARIABLE, "1252"};
  std::unique_ptr<testsupport::SpooledTestJob> m_job;
  std::unique_ptr<QOemPdevPs> m_state;
  DEVOBJ m_pdev{};
  PluginRoad m_road;
};

TEST_F(RefusedPasscodeRoadTest, NothingOfTheJobLeavesAndItsRecordShowsTheError) {
  struct Case {
    const char* name;
    std::string product;
    AttributeBytesRawList settings;
    std::u16string passcode;
    DWORD jobType;
    bool fRedirected;  // a booklet job, whose output the road would put in a redirect file
  };
  const Case cases[] = {
      {"12 digits, too long to scramble", Product(8434, "M160", true, false), SecureJob(u"123456789012", false),
       u"123456789012", JOB_TYPE_SECURE, false},
      {"a quote in the clear key of an encrypted job", Product(8434, "M160", true, true), SecureJob(u"98\"76", true),
       u"98\"76", JOB_TYPE_SECURE, false},
      {"a line break in the clear key", Product(8434, "M160", true, true), SecureJob(u"55\r\n@PJL EOJ", false),
       u"55\r\n@PJL EOJ", JOB_TYPE_SECURE, false},
      {"12 digits in the attribute form of a booklet job", Product(8431, "M147", false, false),
       SecureJob(u"210987654321", false), u"210987654321", JOB_TYPE_SECURE, true},
      {"a quote in a private saved job's key", Product(8434, "M160", true, false),
       testsupport::PrivateSavedJobSettings("43\"21"), u"43\"21", JOB_TYPE_SAVED, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    devmodetest::StoreJobSettings(m_devmode, c.settings);
    StartJob();
    if (c.fRedirected) m_state->SetItem(QOEMPDEV_ITEM_REDIRECT_JOB, DWORD{1});
    testsupport::ReportRecorder reports;

    std::vector<std::string> records;
    EXPECT_TRUE(FAILED(GenerateHeader(c.product, records))) << "the injection call answers a failure";
    EXPECT_TRUE(passcode::IsJobRefused(*m_state));
    m_road.TakeFirstBufferDecisions();
    WriteWholeJob(records);

    EXPECT_EQ(JobFile(), "") << "the spooler holds nothing of the job";
    EXPECT_TRUE(testsupport::FolderEntries(platform::CurrentUserRedirectFolder()).empty())
        << "no redirect file holds it either";
    EXPECT_FALSE(m_road.FirstBufferHandled()) << "the refused job still ended: the next job decides afresh";

    platform::SpoolerJobRecord record;
    ASSERT_EQ(platform::ReadJobRecord(m_job->Id(), record), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(record.statusText, std::u16string(passcode::REFUSED_JOB_STATUS));

    const std::u16string jobType = platform::Utf8ToUtf16(std::to_string(c.jobType));
    bool fJobTypeNamed = false;
    for (const ReportRecord& report : reports.Records()) {
      EXPECT_EQ(report.message.Find(CQString(c.passcode)), -1) << report.message.ToUtf8();
      if ((report.categories & DebugMessageCategory::EXCEPTION) != 0 && report.message.Find(CQString(jobType)) >= 0) {
        fJobTypeNamed = true;
      }
    }
    EXPECT_TRUE(fJobTypeNamed) << "the refusal is reported with the job type";
    const std::string trace = TraceFile();
    EXPECT_NE(trace.find(std::to_string(c.jobType)), std::string::npos) << "the trace file holds the report";
    EXPECT_EQ(trace.find(CQString(c.passcode).ToUtf8()), std::string::npos) << "nor the passcode";
  }
}

// The refusal is the job's own: the same road and spooler print the next job
// whole, so an empty job file above means a refused job, not a silent road.
TEST_F(RefusedPasscodeRoadTest, TheNextJobOfTheObjectIsPrintedWhole) {
  devmodetest::StoreJobSettings(m_devmode, SecureJob(u"123456789012", false));
  StartJob();
  std::vector<std::string> records;
  ASSERT_TRUE(FAILED(GenerateHeader(Product(8434, "M160", true, false), records)));
  m_road.TakeFirstBufferDecisions();
  WriteWholeJob(records);

  // A secure job with a passcode that can be sent, on the same plug-in
  // object.
  devmodetest::StoreJobSettings(m_devmode, SecureJob(u"2468", false));
  StartJob();
  ASSERT_EQ(GenerateHeader(Product(8434, "M160", true, false), records), S_OK);
  EXPECT_FALSE(passcode::IsJobRefused(*m_state));
  std::string expected;
  for (const std::string& record : records) {
    DWORD written = UNTOUCHED;
    ASSERT_EQ(Write(record, &written), S_OK);
    EXPECT_EQ(written, record.size());
    expected += record;
  }
  m_state->SetItem(QOEMPDEV_ITEM_END_OF_JOB_SENT, DWORD{1});
  DWORD written = UNTOUCHED;
  ASSERT_EQ(Write("\x04", &written, true), S_OK);
  EXPECT_EQ(JobFile(), expected + "\x04");
  EXPECT_NE(expected.find("@PJL SET HOLDKEY="), std::string::npos);
  EXPECT_EQ(expected.find("2468"), std::string::npos) << "the key is sent scrambled";
}

}  // namespace
