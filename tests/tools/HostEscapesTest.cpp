// The host's escapes: the job settings keys that name them, the document
// job that sends them through the escape hook (or the host's core Escape)
// at their places and reports each answer, and the core Escape that
// answers QUERYESCSUPPORT and writes injected PostScript at its point.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/GdiEscapes.h"
#include "tests/support/StubOemPlugin.h"
#include "tools/DriverHost/CoreDriverServices.h"
#include "tools/DriverHost/DocumentBuffers.h"
#include "tools/DriverHost/DocumentJob.h"
#include "tools/DriverHost/DscDocument.h"
#include "tools/DriverHost/HostError.h"
#include "tools/DriverHost/JobSettings.h"
#include "tools/DriverHost/StepReporter.h"

namespace {

using driverhost::HostEscape;
using driverhost::ParseJobSettings;

// The head's byte count covers the text alone, not the 8 bytes of the head, and no terminator is
// added: a text of 6 bytes gives 8 + 6 = 14 bytes with a count of 6.
std::vector<BYTE> InjectionInput(WORD point, WORD page, const std::string& text) {
  const PSINJECTDATA head{static_cast<DWORD>(text.size()), point, page};
  std::vector<BYTE> input(sizeof head);
  std::memcpy(input.data(), &head, sizeof head);
  input.insert(input.end(), text.begin(), text.end());
  return input;
}

TEST(HostEscapesTest, EscapeKeysMayRepeatAndKeepTheirOrder) {
  const driverhost::JobSettings settings = ParseJobSettings(
      "escape-inject = 0 16 0 *PageSize A4\\x0a\n"
      "escape-query = 2 0xF4357568 29230000 4\n"
      "escape-query = 3 8 - 0\n"
      "escape-inject = 1 101 2 \n",
      "job");
  ASSERT_EQ(settings.escapes.size(), 4u);
  const HostEscape& inject = settings.escapes[0];
  EXPECT_EQ(inject.beforePage, 0u);
  EXPECT_EQ(inject.number, POSTSCRIPT_INJECTION);
  EXPECT_EQ(inject.input, InjectionInput(16, 0, "*PageSize A4\n"));
  EXPECT_EQ(inject.outputSize, 0u);
  const HostEscape& query = settings.escapes[1];
  EXPECT_EQ(query.beforePage, 2u);
  EXPECT_EQ(query.number, 0xF4357568u);
  EXPECT_EQ(query.input, (std::vector<BYTE>{0x29, 0x23, 0x00, 0x00}));
  EXPECT_EQ(query.outputSize, 4u);
  EXPECT_EQ(settings.escapes[2].number, QUERYESCSUPPORT);
  EXPECT_FALSE(settings.escapes[2].input.has_value()) << "\"-\" is a null input";
  // A place, point and page with no text after them still make a valid escape, whose input is the
  // 8-byte head with a count of 0.
  EXPECT_EQ(settings.escapes[3].input, InjectionInput(101, 2, ""));

  const char* refused[] = {
      "escape-query = 1 0xF4357568 2923000 4\n",    // odd hex digits
      "escape-query = 1 0xF4357568 zz 4\n",         // not hex
      "escape-query = 1 0xF4357568 - 4097\n",       // output too large
      "escape-query = 1 0x1F4357568 - 0\n",         // beyond 32 bits
      "escape-query = 1 8 -\n",                     // no output size
      "escape-query = 1 8 - 0 extra\n",             // too many fields
      "escape-inject = 1 0 1 text\n",               // point 0
      "escape-inject = 1 16 65536 text\n",          // page beyond 16 bits
      "escape-inject = x 16 1 text\n",              // no place
  };
  for (const char* text : refused) {
    EXPECT_THROW(ParseJobSettings(std::string("\n") + text, "job"), driverhost::HostError) << text;
    try {
      ParseJobSettings(std::string("\n") + text, "job");
    } catch (const driverhost::HostError& failure) {
      EXPECT_EQ(std::string(failure.what()).rfind("job:2: ", 0), 0u) << failure.what();
    }
  }
}

// A plug-in that keeps what reaches its WritePrinter and writes nothing of
// its own.
class StreamPlugin final : public testsupport::StubOemPlugin {
 public:
  HRESULT STDMETHODCALLTYPE Command(PDEVOBJ, DWORD, PVOID, DWORD, PDWORD pdwResult) override {
    *pdwResult = 0;
    return S_OK;
  }
  // Reports the whole buffer as written, so the caller has nothing left to send again, and joins
  // the calls into one stream that tests can search across write boundaries.
  HRESULT STDMETHODCALLTYPE WritePrinter(PDEVOBJ, PVOID pBuf, DWORD cbBuffer, PDWORD pcbWritten) override {
    stream.append(static_cast<const char*>(pBuf), cbBuffer);
    *pcbWritten = cbBuffer;
    return S_OK;
  }

  std::string stream;
};

constexpr const char* DOCUMENT =
    "%!PS-Adobe-3.0\n%%EndComments\n%%BeginProlog\n%%EndProlog\n%%BeginSetup\n%%EndSetup\n"
    "%%Page: 1 1\n%%BeginPageSetup\n%%EndPageSetup\nmarks one\nshowpage\n"
    "%%Page: 2 2\n%%BeginPageSetup\n%%EndPageSetup\nmarks two\nshowpage\n%%Trailer\n%%EOF\n";

// What an escape hook in the table saw: the escape and the page the job was
// on, then the core Escape's answer.
std::vector<std::string> g_escapes;
// A global, because the hook table holds plain function pointers with no place for a test object.
unsigned g_pagesStarted = 0;

BOOL CountingStartPage(SURFOBJ* pso) {
  ++g_pagesStarted;
  return reinterpret_cast<BOOL (*)(SURFOBJ*)>(driverhost::CoreDriverFunctions::OwnFunction(INDEX_DrvStartPage))(pso);
}

ULONG RecordingEscapeHook(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  g_escapes.push_back(std::to_string(iEsc) + " after " + std::to_string(g_pagesStarted) + " pages");
  // Filled before the core is called, so bytes the core leaves alone show up as ab in the report.
  if (pvOut != nullptr && cjOut > 0) std::memset(pvOut, 0xAB, cjOut);
  const auto core = reinterpret_cast<ULONG (*)(SURFOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID)>(
      driverhost::CoreDriverFunctions::OwnFunction(INDEX_DrvEscape));
  return core(pso, iEsc, cjIn, pvIn, cjOut, pvOut);
}

class HostEscapeJobTest : public ::testing::Test {
 protected:
  // The globals outlive the fixture, so counts from an earlier test would otherwise carry over.
  HostEscapeJobTest() {
    g_escapes.clear();
    g_pagesStarted = 0;
  }

  // Without fHooked the table stays empty and the escapes go to the host's core Escape; with it
  // they pass through the recording hook, which calls the core itself.
  void Run(std::vector<HostEscape> escapes, bool fHooked) {
    if (fHooked) {
      m_table = {{INDEX_DrvStartPage, reinterpret_cast<PFN>(&CountingStartPage)},
                 {INDEX_DrvEscape, reinterpret_cast<PFN>(&RecordingEscapeHook)}};
      m_hooks.c = static_cast<ULONG>(m_table.size());
      // The job gets a pointer into m_table, so the vector must not grow or be replaced until the
      // job has ended.
      m_hooks.pdrvfn = m_table.data();
    }
    driverhost::DocumentJobRequest request;
    const std::string text = DOCUMENT;
    request.document = driverhost::ParseDscDocument(std::vector<BYTE>(text.begin(), text.end()), "test.ps");
    request.documentName = u"Escapes";
    request.jobId = 3;
    request.cut = [](size_t size) { return driverhost::FixedCuts(size, 4096); };
    request.escapes = std::move(escapes);
    driverhost::DocumentJob job(m_plugin, m_hooks, m_driver, m_report, std::move(request));
    job.Run(&m_device, [this] { return &m_device; });
  }

  HostEscape Query(unsigned beforePage, ULONG number, std::vector<BYTE> input, ULONG outputSize) {
    return HostEscape{beforePage, number, std::move(input), outputSize};
  }

  driverhost::DriverServicePS m_driver;
  StreamPlugin m_plugin;
  std::vector<DRVFN> m_table;
  DRVENABLEDATA m_hooks{};
  std::ostringstream m_out;
  // It reports into m_out and so has to be declared after it: members are built in the order of
  // declaration.
  driverhost::StepReporter m_report{m_out};
  DEVOBJ m_device{};
};

TEST_F(HostEscapeJobTest, InjectedPostScriptIsWrittenAtItsPointAndPage) {
  // The first number is when the escape is sent, the third the page it is meant for, with 0 for
  // every page. %page-two is sent before the job and waits for page 2. %late is not tied to a page
  // but is sent before page 2, so page 1 must not show it.
  Run({driverhost::InjectionEscape(0, PSINJECT_BEGINSETUP, 0, "%setup-any\n"),
       driverhost::InjectionEscape(0, PSINJECT_BEGINPAGESETUP, 2, "%page-two\n"),
       driverhost::InjectionEscape(0, PSINJECT_ENDPAGESETUP, 0, "%every-page\n"),
       driverhost::InjectionEscape(2, PSINJECT_BEGINPAGESETUP, 0, "%late\n")},
      false);
  const std::string& stream = m_plugin.stream;
  size_t at = 0;
  for (const char* piece : {"%%BeginSetup\n%setup-any\n", "%%Page: 1 1\n",
                            "%%BeginPageSetup\n%every-page\n%%EndPageSetup\nmarks one", "%%Page: 2 2\n",
                            "%%BeginPageSetup\n%page-two\n%late\n%every-page\n%%EndPageSetup\nmarks two"}) {
    const size_t found = stream.find(piece, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of place: " << piece << "\n" << stream;
    // Going on past the piece found enforces the order. The page 1 piece runs from BeginPageSetup
    // to the marks without a gap, so a %page-two or %late written there would break the match.
    at = found + std::string(piece).size();
  }
  EXPECT_EQ(stream.find("%setup-any"), stream.rfind("%setup-any")) << "a document-level point is passed once";
}

TEST_F(HostEscapeJobTest, EscapesGoThroughTheHookAtTheirPlacesAndAreReported) {
  // The queried numbers are stored low byte first: 16 10 00 00 is 0x1016, or 4118. The document
  // has two pages, so place 3 falls after the last one, and that escape must still be sent.
  Run({Query(0, QUERYESCSUPPORT, {0x16, 0x10, 0, 0}, 0), Query(2, 0xF4357568, {1, 0, 0, 0}, 3),
       Query(3, QUERYESCSUPPORT, {0x17, 0x10, 0, 0}, 0)},
      true);
  EXPECT_EQ(g_escapes, (std::vector<std::string>{"8 after 0 pages", "4097144168 after 1 pages", "8 after 2 pages"}));
  const std::string log = m_out.str();
  // POSTSCRIPT_INJECTION (4118) is supported, CHECKJPEGFORMAT (4119) not;
  // the private escape's answer and output as the hook left them.
  EXPECT_NE(log.find("0x8 before StartDoc: answer 0x1"), std::string::npos) << log;
  EXPECT_NE(log.find("0xF4357568 before page 2: answer 0x0, output ababab"), std::string::npos) << log;
  EXPECT_NE(log.find("0x8 before page 3: answer 0x0"), std::string::npos) << log;
}

TEST_F(HostEscapeJobTest, TheCoreEscapeReadsNoFurtherThanItsInput) {
  // A head that claims more bytes than follow, and inputs too short for a
  // head or a queried number: nothing beyond them is read.
  std::vector<BYTE> overstated = InjectionInput(PSINJECT_BEGINSETUP, 0, "%short\n");
  // The count was 7; with two bytes of FF it claims 65535 while 7 bytes of text follow.
  overstated[0] = 0xFF;
  overstated[1] = 0xFF;
  Run({Query(0, POSTSCRIPT_INJECTION, overstated, 0), Query(0, POSTSCRIPT_INJECTION, {1, 2, 3, 4}, 0),
       Query(0, QUERYESCSUPPORT, {0x16, 0x10}, 0), HostEscape{0, QUERYESCSUPPORT, std::nullopt, 0}},
      false);
  EXPECT_NE(m_plugin.stream.find("%%BeginSetup\n%short\n%%EndSetup"), std::string::npos) << m_plugin.stream;
  const std::string log = m_out.str();
  EXPECT_NE(log.find("0x1016 before StartDoc: answer 0x1"), std::string::npos) << log;
  // Both injections carry the same number, so their answers tell them apart: 1 for the overstated
  // head, whose 7 bytes are written, and 0 for the 4-byte input, which is half a head.
  EXPECT_NE(log.find("0x1016 before StartDoc: answer 0x0"), std::string::npos) << log;
  // A queried number cut to 2 bytes must not be completed to the supported 0x1016, and a null
  // input has no number at all; neither may answer 1.
  EXPECT_EQ(log.find("0x8 before StartDoc: answer 0x1"), std::string::npos) << log;
}

}  // namespace
