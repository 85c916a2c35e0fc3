// The host's document job against a recording plug-in, in this process:
// the order of GDI's calls and of the injection points, where the
// plug-in's DrvWriteSpoolBuf writes land in the stream, the ResetDC, and
// failures that must end the run even when they happen under a hook. The
// sections of a DSC document that the host takes, and the documents it
// refuses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/WinError.h"
#include "tests/support/StubOemPlugin.h"
#include "tools/DriverHost/CoreDriverServices.h"
#include "tools/DriverHost/DocumentBuffers.h"
#include "tools/DriverHost/DocumentJob.h"
#include "tools/DriverHost/DscDocument.h"
#include "tools/DriverHost/HostError.h"
#include "tools/DriverHost/StepReporter.h"

namespace {

using driverhost::DocumentJob;
using driverhost::DocumentJobRequest;

// What the hooks below saw, in order ("StartDoc 7", "StartPage", ...).
std::vector<std::string> g_hookCalls;
// A hook that answers FALSE without calling through; null for none.
std::string g_failingHook;

// Looks up the host's own function for a DDI index, which the hooks call through to. The cast
// checks nothing, so the caller must name the exact signature that belongs to the index.
template <typename Function>
Function Core(ULONG index) {
  return reinterpret_cast<Function>(driverhost::CoreDriverFunctions::OwnFunction(index));
}

// The call is recorded before the failure check, so a refused call still shows in g_hookCalls. The
// job id is part of the entry because a restart after a ResetDC is told apart only by its
// "StartDoc 0".
BOOL StartDocHook(SURFOBJ* pso, PWSTR pwszDocName, DWORD dwJobId) {
  g_hookCalls.push_back("StartDoc " + std::to_string(dwJobId));
  if (g_failingHook == "StartDoc") return FALSE;
  return Core<BOOL (*)(SURFOBJ*, PWSTR, DWORD)>(INDEX_DrvStartDoc)(pso, pwszDocName, dwJobId);
}

BOOL StartPageHook(SURFOBJ* pso) {
  g_hookCalls.push_back("StartPage");
  if (g_failingHook == "StartPage") return FALSE;
  return Core<BOOL (*)(SURFOBJ*)>(INDEX_DrvStartPage)(pso);
}

BOOL EndDocHook(SURFOBJ* pso, FLONG fl) {
  g_hookCalls.push_back("EndDoc");
  return Core<BOOL (*)(SURFOBJ*, FLONG)>(INDEX_DrvEndDoc)(pso, fl);
}

// A drawing hook that records its name and calls through with the same
// arguments.
template <ULONG Index, typename Function>
struct DrawingHook;

// Takes the function type apart so that Call has exactly the DDI function's parameters. The index
// is a template argument because a plain function pointer carries no state: each index gets its
// own static Call, which knows what name to record and which core function to run.
template <ULONG Index, typename... Args>
struct DrawingHook<Index, BOOL(Args...)> {
  static BOOL Call(Args... args) {
    g_hookCalls.push_back(driverhost::DdiFunctionName(Index));
    return Core<BOOL (*)(Args...)>(Index)(args...);
  }
};

template <ULONG Index, typename Function>
DRVFN DrawingEntry() {
  return DRVFN{Index, reinterpret_cast<PFN>(&DrawingHook<Index, Function>::Call)};
}

// A plug-in that writes "[index]" through DrvWriteSpoolBuf at each
// injection point and keeps what reaches its WritePrinter.
class RecordingPlugin final : public testsupport::StubOemPlugin {
 public:
  explicit RecordingPlugin(driverhost::DriverServicePS& driver) : m_driver(driver) {}

  // The device is noted before the failure check, so commandDevices also counts the call that
  // fails. The marker goes out through the driver rather than straight into stream, so its place
  // there shows when the driver ran this point relative to its own output.
  HRESULT STDMETHODCALLTYPE Command(PDEVOBJ pdevobj, DWORD dwIndex, PVOID, DWORD, PDWORD pdwResult) override {
    commandDevices.push_back(pdevobj);
    if (dwIndex == failingPoint) return E_FAIL;
    std::string marker = "[" + std::to_string(dwIndex) + "]";
    DWORD written = 0;
    m_driver.DrvWriteSpoolBuf(pdevobj, marker.data(), static_cast<DWORD>(marker.size()), &written);
    *pdwResult = 0;
    return dwIndex == 50 ? E_NOTIMPL : S_OK;
  }

  // Takes the whole buffer each time and counts the call, so a test can compare how many writes
  // made up the same bytes. A failing write leaves stream, writes and the written count untouched.
  HRESULT STDMETHODCALLTYPE WritePrinter(PDEVOBJ, PVOID pBuf, DWORD cbBuffer, PDWORD pcbWritten) override {
    if (fFailWrites) return E_FAIL;
    stream.append(static_cast<const char*>(pBuf), cbBuffer);
    *pcbWritten = cbBuffer;
    ++writes;
    return S_OK;
  }

  std::string stream;
  size_t writes = 0;
  std::vector<PDEVOBJ> commandDevices;
  // No injection point that the tests expect has this number, so by default no Command call fails.
  DWORD failingPoint = 0xFFFF;
  bool fFailWrites = false;

 private:
  driverhost::DriverServicePS& m_driver;
};

// Two pages with traps in them: a title that must give way to the request's name, a page labelled
// "two" that must come out as "2 2", and a trailer after the second showpage. It must hold no '[',
// since Points takes each one for a marker.
constexpr const char* DOCUMENT =
    "%!PS-Adobe-3.0\n%%Title: ignored\n%%DocumentNeededResources: font Helvetica\n%%EndComments\n"
    "%%BeginProlog\n/P { } def\n%%EndProlog\n%%BeginSetup\n/S { } def\n%%EndSetup\n"
    "%%Page: 1 1\n%%BeginPageSetup\n/s1 save def\n%%EndPageSetup\nmarks one\ns1 restore\nshowpage\n"
    "%%Page: two 2\n%%BeginPageSetup\n/s2 save def\n%%EndPageSetup\nmarks two\nshowpage\n%%PageTrailer\n"
    "%%Trailer\n%%EOF\n";

// The file name given here is what refusals quote, as in "test.ps:2: ...".
driverhost::DscDocument Document(const std::string& text) {
  return driverhost::ParseDscDocument(std::vector<BYTE>(text.begin(), text.end()), "test.ps");
}

// The hooks are plain functions and can reach only globals, so the constructor clears those before
// each test. Member order matters: m_plugin keeps a reference to m_driver, and m_report is built
// on m_out, so each must follow what it uses.
class DocumentJobTest : public ::testing::Test {
 protected:
  DocumentJobTest() : m_plugin(m_driver) {
    g_hookCalls.clear();
    g_failingHook.clear();
  }

  DocumentJobRequest Request(size_t bufferSize = 4096) {
    DocumentJobRequest request;
    request.document = Document(DOCUMENT);
    request.documentName = u"Report";
    request.jobId = 7;
    // Decides how a flush of the given size is split into writes; a bufferSize of 1 makes every
    // write a single byte.
    request.cut = [bufferSize](size_t size) { return driverhost::FixedCuts(size, bufferSize); };
    return request;
  }

  // Runs the job; a ResetDC moves it to the next of two device contexts.
  void Run(DocumentJobRequest request) {
    // The job is new for each run, but the plug-in, the driver and the hook table are the
    // fixture's. A test that runs several jobs must therefore clear the plug-in's records itself
    // between them.
    DocumentJob job(m_plugin, m_hooks, m_driver, m_report, std::move(request));
    job.Run(&m_devices[0], [this] {
      ++m_resets;
      return &m_devices[1];
    });
  }

  void HookStartDocStartPageEndDoc() {
    m_table = {{INDEX_DrvStartDoc, reinterpret_cast<PFN>(&StartDocHook)},
               {INDEX_DrvStartPage, reinterpret_cast<PFN>(&StartPageHook)},
               {INDEX_DrvEndDoc, reinterpret_cast<PFN>(&EndDocHook)}};
    m_hooks.c = static_cast<ULONG>(m_table.size());
    // m_hooks points into the vector's storage, so these two fields must be set again whenever
    // m_table is changed.
    m_hooks.pdrvfn = m_table.data();
  }

  // The "[index]" markers of the stream, in order.
  std::vector<int> Points() const {
    std::vector<int> points;
    size_t at = 0;
    while ((at = m_plugin.stream.find('[', at)) != std::string::npos) {
      // stoi stops at the first character that is no digit, so "[105]showpage" gives 105.
      points.push_back(std::stoi(m_plugin.stream.substr(at + 1)));
      ++at;
    }
    return points;
  }

  driverhost::DriverServicePS m_driver;
  RecordingPlugin m_plugin;
  std::vector<DRVFN> m_table;
  DRVENABLEDATA m_hooks{};
  std::ostringstream m_out;
  driverhost::StepReporter m_report{m_out};
  DEVOBJ m_devices[2]{};
  int m_resets = 0;
};

TEST_F(DocumentJobTest, CommandRunsAtEveryPointInTheDocumentsOrderAndItsWritesLandThere) {
  Run(Request());
  // The order is that of the document, not of the numbers: 7 to 10 come before 5 and 6, and 105
  // before 103. There are 17 points up to the end of the setup, 8 for each page and 4 at the end,
  // 37 in all for two pages.
  const std::vector<int> header{1, 2, 3, 4, 7, 8, 9, 10, 5, 6, 11, 12, 13, 14, 15, 16, 17};
  const std::vector<int> page{100, 104, 106, 107, 101, 102, 105, 103};
  std::vector<int> expected = header;
  expected.insert(expected.end(), page.begin(), page.end());
  expected.insert(expected.end(), page.begin(), page.end());
  for (int point : {18, 21, 19, 20}) expected.push_back(point);
  EXPECT_EQ(Points(), expected);

  const std::string& stream = m_plugin.stream;
  // Each piece in order: the plug-in's text at its place among the
  // driver's lines and the document's sections.
  size_t at = 0;
  for (const char* piece :
       {"[1][2]%!PS-Adobe-3.0\n%%Title: Report\n", "[3][4]%%Pages: (atend)\n",
        "%%DocumentNeededResources: font Helvetica\n[5][6][11]%%EndComments\n",
        "%%BeginProlog\n[14]/P { } def\n[15]%%EndProlog\n", "%%BeginSetup\n[16]/S { } def\n[17]%%EndSetup\n",
        "[100]%%Page: 1 1\n[104][106][107]%%EndPageComments\n%%BeginPageSetup\n[101]/s1 save def\n[102]"
        "%%EndPageSetup\nmarks one\ns1 restore\n[105]showpage\n%%PageTrailer\n[103]",
        "[100]%%Page: 2 2\n", "[101]/s2 save def\n[102]%%EndPageSetup\nmarks two\n[105]showpage\n",
        "%%Trailer\n[18]%%Pages: 2\n[21]%%EOF\n[19][20]"}) {
    // Each search starts where the last piece ended, so a piece that exists but comes too early
    // counts as missing. Text between two pieces is allowed.
    const size_t found = stream.find(piece, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of place: " << piece << "\n" << stream;
    at = found + std::string(piece).size();
  }
  EXPECT_EQ(at, stream.size()) << "the stream ends with ENDSTREAM's text";
  // The document's own comments that the driver writes itself are not
  // taken, nor the lines after a page's showpage.
  EXPECT_EQ(stream.find("ignored"), std::string::npos);
  EXPECT_EQ(stream.find("%%Page: two"), std::string::npos);
  for (PDEVOBJ device : m_plugin.commandDevices) EXPECT_EQ(device, &m_devices[0]);
}

TEST_F(DocumentJobTest, TheStreamIsTheSameHoweverTheDriversFlushesAreCut) {
  Run(Request());
  const std::string whole = m_plugin.stream;
  const size_t wholeWrites = m_plugin.writes;
  m_plugin.stream.clear();
  m_plugin.writes = 0;
  Run(Request(1));
  EXPECT_EQ(m_plugin.stream, whole);
  // With one-byte cuts WritePrinter runs once for each byte. The next check makes sure that the
  // first run really wrote larger pieces, as otherwise the two runs would compare nothing.
  EXPECT_EQ(m_plugin.writes, whole.size());
  EXPECT_LT(wholeWrites, whole.size());
}

TEST_F(DocumentJobTest, HooksAreCalledWhereTheTableHasThemAndCallThroughToTheCore) {
  HookStartDocStartPageEndDoc();
  Run(Request());
  // StartPage comes once for each of the two pages, while the document is opened and closed once.
  EXPECT_EQ(g_hookCalls, (std::vector<std::string>{"StartDoc 7", "StartPage", "StartPage", "EndDoc"}));
  // SendPage, which the table leaves out, still ran the host's own core.
  EXPECT_NE(m_plugin.stream.find("[105]showpage"), std::string::npos);
  EXPECT_NE(m_plugin.stream.find("[20]"), std::string::npos);
}

TEST_F(DocumentJobTest, EachPageMakesItsDrawingCallsThroughTheHooksAndTheFirstThatDrawsWritesItsMarks) {
  m_table = {DrawingEntry<INDEX_DrvTextOut, driverhost::TextOutFunction>(),
             DrawingEntry<INDEX_DrvFillPath, driverhost::FillPathFunction>(),
             DrawingEntry<INDEX_DrvStretchBlt, driverhost::StretchBltFunction>(),
             DrawingEntry<INDEX_DrvQueryDeviceSupport, driverhost::QueryDeviceSupportFunction>()};
  m_hooks.c = static_cast<ULONG>(m_table.size());
  m_hooks.pdrvfn = m_table.data();
  struct Case {
    const char* name;
    std::vector<std::vector<ULONG>> pageDrawing;
    std::vector<std::string> hookCalls;
    bool fMarksOne;
    bool fMarksTwo;
  };
  // pageDrawing holds one list of calls for each page. An empty list draws nothing, while a page
  // past the end of the outer list gets the default text call, so {{}} leaves page one without
  // marks but not page two. A query draws nothing and brings no marks. DrvCopyBits and
  // DrvStrokePath are not in the table: they leave no hook entry, yet the host's own functions
  // still write the marks.
  const Case cases[] = {
      {"by default one text call a page", {}, {"TextOut", "TextOut"}, true, true},
      {"a query only, then a fill and text",
       {{INDEX_DrvQueryDeviceSupport}, {INDEX_DrvFillPath, INDEX_DrvTextOut}},
       {"QueryDeviceSupport", "FillPath", "TextOut"},
       false,
       true},
      {"no drawing, then a page past the list", {{}}, {"TextOut"}, false, true},
      {"a copy the table does not hook, and a stroke", {{INDEX_DrvCopyBits}, {INDEX_DrvStrokePath}}, {}, true, true},
      {"an image copy", {{INDEX_DrvStretchBlt}, {}}, {"StretchBlt"}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_hookCalls.clear();
    m_plugin.stream.clear();
    DocumentJobRequest request = Request();
    request.pageDrawing = c.pageDrawing;
    Run(std::move(request));
    EXPECT_EQ(g_hookCalls, c.hookCalls);
    const std::string& stream = m_plugin.stream;
    const size_t one = stream.find("marks one\n");
    const size_t two = stream.find("marks two\n");
    EXPECT_EQ(one != std::string::npos, c.fMarksOne);
    EXPECT_EQ(two != std::string::npos, c.fMarksTwo);
    // Marks are written once, inside their page.
    if (one != std::string::npos) {
      EXPECT_EQ(stream.find("marks one\n", one + 1), std::string::npos);
      // The first match of each of these texts belongs to page one, so the marks must lie between
      // that page's setup and its showpage.
      EXPECT_LT(stream.find("%%EndPageSetup"), one);
      EXPECT_LT(one, stream.find("[105]showpage"));
    }
    if (two != std::string::npos) {
      EXPECT_EQ(stream.find("marks two\n", two + 1), std::string::npos);
      EXPECT_LT(stream.find("%%Page: 2 2"), two);
    }
  }
}

TEST_F(DocumentJobTest, AResetDcMovesTheJobToANewDeviceContextAndStartsTheDocumentAgainWithJobIdZero) {
  HookStartDocStartPageEndDoc();
  struct Case {
    unsigned before;
    std::vector<std::string> calls;
    size_t pointsOnTheFirst;  // Command calls made on the first device context
  };
  // The last number is how many Command calls come before the reset. StartDoc alone reaches no
  // point, so a reset before page 1 leaves 0 on the first device. Before page 2 the header's 17
  // and one page's 8 are done, which makes 25, and after both pages it is 33.
  const Case cases[] = {
      {1, {"StartDoc 7", "StartDoc 0", "StartPage", "StartPage", "EndDoc"}, 0},
      {2, {"StartDoc 7", "StartPage", "StartDoc 0", "StartPage", "EndDoc"}, 17 + 8},
      // Past the last page: after it, right before EndDoc.
      {3, {"StartDoc 7", "StartPage", "StartPage", "StartDoc 0", "EndDoc"}, 17 + 16},
  };
  for (const Case& c : cases) {
    g_hookCalls.clear();
    m_plugin.stream.clear();
    m_plugin.commandDevices.clear();
    m_resets = 0;
    DocumentJobRequest request = Request();
    request.resetDcBeforePage = c.before;
    Run(std::move(request));
    EXPECT_EQ(g_hookCalls, c.calls) << c.before;
    EXPECT_EQ(m_resets, 1) << c.before;
    // The same 37 points as without a reset: starting the document again neither repeats nor skips
    // one.
    ASSERT_EQ(m_plugin.commandDevices.size(), 17u + 16u + 4u) << c.before;
    for (size_t i = 0; i < m_plugin.commandDevices.size(); ++i) {
      // In the second case, calls 0 to 24 must carry the first device and calls 25 to 36 the
      // second.
      EXPECT_EQ(m_plugin.commandDevices[i], &m_devices[i < c.pointsOnTheFirst ? 0 : 1]) << c.before << " " << i;
    }
    // The header once, the pages numbered on across the reset.
    EXPECT_EQ(m_plugin.stream.find("%!PS-Adobe"), m_plugin.stream.rfind("%!PS-Adobe")) << c.before;
    EXPECT_NE(m_plugin.stream.find("%%Page: 2 2"), std::string::npos) << c.before;
  }
}

TEST_F(DocumentJobTest, FailuresEndTheRunEvenUnderAHook) {
  HookStartDocStartPageEndDoc();
  struct Case {
    const char* name;
    const char* failingHook;
    DWORD failingPoint;
    bool fFailWrites;
    const char* expected;
  };
  // Each case sets one kind of failure and leaves the others off: an empty hook name matches no
  // hook, and 0xFFFF matches no point. In the last one the error arises below the plug-in's hook,
  // inside the core function it calls, and must still come out of Run.
  const Case cases[] = {
      {"a hook answering FALSE", "StartPage", 0xFFFF, false, "StartPage failed: answered FALSE"},
      {"Command failing at a point", "", 101, false, "injection point 101"},
      {"WritePrinter failing under the StartPage hook's core", "", 0xFFFF, true, "WritePrinter"},
  };
  for (const Case& c : cases) {
    g_failingHook = c.failingHook;
    m_plugin.failingPoint = c.failingPoint;
    m_plugin.fFailWrites = c.fFailWrites;
    try {
      Run(Request());
      // Reached only when Run did not throw, so a swallowed failure cannot pass unnoticed.
      ADD_FAILURE() << c.name << ": the run went on";
    } catch (const driverhost::HostError& error) {
      EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << c.name << ": " << error.what();
    }
  }
}

TEST(DscDocumentTest, DocumentsWithoutThePartsTheHostTakesAreRefusedWithTheirLine) {
  struct Case {
    std::string text;
    const char* expected;
  };
  const std::string page = "%%Page: 1 1\n%%BeginPageSetup\n%%EndPageSetup\nx\nshowpage\n";
  // An unclosed section is reported at the line that opens it, not where the text runs out. In the
  // last case a new page begins before the page setup is closed, and the setup must not run on
  // into it.
  const Case cases[] = {
      {"%%Page: 1 1\n", "test.ps:1: the document does not start with \"%!PS\""},
      {"", "test.ps:1: the document does not start"},
      {"%!PS\n%%BeginProlog\n/a 1 def\n", "test.ps:2: the section is not closed by \"%%EndProlog\""},
      {"%!PS\n%%BeginSetup\n" + page, "test.ps:2: the section is not closed by \"%%EndSetup\""},
      {"%!PS\n%%EndComments\n%%Trailer\n", "the document has no \"%%Page:\" section"},
      {"%!PS\n%%Page: 1 1\nx\nshowpage\n", "test.ps:2: the page has no \"%%BeginPageSetup\" section"},
      {"%!PS\n" + page + "%%Page: 2 2\n%%BeginPageSetup\n%%EndPageSetup\nno show\n",
       "test.ps:7: the page does not end with a \"showpage\" line"},
      {"%!PS\n%%Page: 1 1\n%%BeginPageSetup\nx\n%%Page: 2 2\n", "test.ps:3: the section is not closed"},
  };
  for (const Case& c : cases) {
    try {
      Document(c.text);
      ADD_FAILURE() << "taken: " << c.text;
    } catch (const driverhost::HostError& error) {
      EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
    }
  }
}

TEST(DscDocumentTest, APageEndsAtItsLastShowpageLineAndCrLfLinesAreRead) {
  const driverhost::DscDocument document =
      Document("%!PS\r\n%%BeginProlog\r\n/p 1 def\r\n%%EndProlog\r\n%%Page: 1 1\r\n%%BeginPageSetup\r\n/s save def\r\n"
               "%%EndPageSetup\r\n(showpage) show\r\nshowpage\r\ns restore\r\nshowpage\r\n%%PageTrailer\r\n");
  EXPECT_EQ(document.prolog, "/p 1 def\r\n");
  ASSERT_EQ(document.pages.size(), 1u);
  EXPECT_EQ(document.pages[0].pageSetup, "/s save def\r\n");
  // The word inside "(showpage) show" does not count, as it is not a line of its own. The first
  // showpage line stays among the marks; the last one ends the page and is left out, as is the
  // trailer after it. The CR LF line ends are kept.
  EXPECT_EQ(document.pages[0].marks, "(showpage) show\r\nshowpage\r\ns restore\r\n");
}

}  // namespace
