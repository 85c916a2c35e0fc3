// The escape hook, called through the plug-in's hook table: its own
// escapes in their order, QUERYESCSUPPORT with passthrough refused or not,
// the page sizes kept from injected PostScript, the settings queries, the
// private road and the call through to the core driver's Escape.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "complugins/devmode/QDevmode.h"
#include "complugins/features/LanFaxVerticalFeature.h"
#include "complugins/layout/LayoutFeatureManager.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/ProductData.h"
#include "platform/GdiEscapes.h"
#include "tests/complugins/renps/hooks/HookTestJob.h"
#include "tests/support/ByteBuilders.h"
#include "tests/support/ReportRecorder.h"

namespace plugintest {
namespace {

using testsupport::RecordingCoreDdi;
using Bytes = std::vector<BYTE>;

constexpr ULONG NOT_HANDLED = 0x80004001;
// E_FAIL as the unsigned number that an escape returns.
constexpr ULONG FAILED = 0x80004005;
// What the core driver's Escape answers in these tests.
constexpr ULONG CORE_ANSWER = 0x7777;

// The job's settings the queries read.
constexpr DWORD OPTION_FEATURE = 9001;
constexpr LONG OPTION_VALUE = 6436;
constexpr DWORD INTEGER_FEATURE = 9002;
// Negative on purpose: the query that returns it as its ULONG answer has to pass the bits on
// unchanged, as 0xFFFFFFD6.
constexpr LONG INTEGER_VALUE = -42;
constexpr DWORD TRUE_FEATURE = 9003;
constexpr DWORD FALSE_FEATURE = 9004;
constexpr DWORD ABSENT_FEATURE = 9099;
// What the option answer escape returns for a feature the job lacks, where the query with an
// output buffer answers FAILED.
constexpr DWORD UNSPECIFIED_OPTION = 5001;

// The core driver's Escape: records each call with copies of its buffers.
struct CoreEscapeCall {
  SURFOBJ* pso = nullptr;
  ULONG iEsc = 0;
  ULONG cjIn = 0;
  // Kept as an address to compare with the one the test passed. The buffer belongs to the caller
  // and may be gone once the escape has returned.
  PVOID pvIn = nullptr;
  ULONG cjOut = 0;
  PVOID pvOut = nullptr;
};
// Global because CoreEscape is called through a plain function pointer and has no object to record
// into. The fixture's constructor empties it, and tests with several calls clear it between them.
std::vector<CoreEscapeCall> g_coreEscapes;

ULONG CoreEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  g_coreEscapes.push_back({pso, iEsc, cjIn, pvIn, cjOut, pvOut});
  return CORE_ANSWER;
}

// An escape's input of one or two 32-bit numbers.
Bytes Number(DWORD value) { return testsupport::DwordBytes(value); }

// Lays the numbers out one after the other, low byte first. 9001 is 0x2329 and starts with the
// bytes 0x29, 0x23, which the short input cases below write by hand.
Bytes Numbers(DWORD first, DWORD second) {
  Bytes bytes = testsupport::DwordBytes(first);
  testsupport::AppendLittleEndian(bytes, second, sizeof second);
  return bytes;
}

// Builds two levels: an inner list with the dimensions as 164 and the page size option as 168,
// wrapped as collection 210. The caller stores the result as 477 or 478, so a query has to go
// through 210 to reach either value.
AttributeBytesRawList MediaOf(double widthMm, double lengthMm, LONG pageSize) {
  AttributeBytesRawList media;
  media.AddPaperSizeValues(164, Dimension(widthMm, Dimension::UNITS_MILLIMETERS),
                           Dimension(lengthMm, Dimension::UNITS_MILLIMETERS));
  media.AddOptionValue(168, pageSize);
  AttributeBytesRawList collection;
  collection.AddCollection(210, media);
  return collection;
}

// A job with the queries' settings: A4 as the effective media (477) and
// Letter as the asked one (478).
AttributeBytesRawList QuerySettings() {
  AttributeBytesRawList settings;
  settings.AddOptionValue(OPTION_FEATURE, OPTION_VALUE);
  settings.AddIntegerValue(INTEGER_FEATURE, INTEGER_VALUE);
  settings.AddBooleanValue(TRUE_FEATURE, true);
  settings.AddBooleanValue(FALSE_FEATURE, false);
  settings.AddCollection(477, MediaOf(210, 297, 6436));
  settings.AddCollection(478, MediaOf(215.9, 279.4, 6430));
  return settings;
}

// Drives the hook the way a caller of the driver would, through the pointer in the table that
// EnableDriver returns. Begin has to run first in each test, since it enables the PDEV, sets the
// core driver's Escape and fetches that pointer.
class EscapeHookTest : public HookTestJob {
 protected:
  EscapeHookTest() { g_coreEscapes.clear(); }

  // Stores the job's settings, enables the PDEV and gives it the core
  // driver's Escape (the recording core driver has none of its own).
  void Begin(const AttributeBytesRawList& settings = QuerySettings(), bool fCoreEscape = true) {
    StoreJobSettings(settings);
    ASSERT_TRUE(Enable(m_core));
    // Possible only after Enable, which creates the state holding this array. A null entry stands
    // for a core driver that has no Escape.
    State().m_apfnCoreDriverFunctions[DDI_HOOK_ESCAPE] = fCoreEscape ? reinterpret_cast<PFN>(&CoreEscape) : nullptr;
    DRVENABLEDATA hooks{};
    ASSERT_EQ(Plugin().EnableDriver(0, sizeof hooks, &hooks), S_OK);
    // Checked before the entry is read, so a shorter table fails the test and is not read past its
    // end.
    ASSERT_GT(hooks.c, static_cast<ULONG>(DDI_HOOK_ESCAPE));
    ASSERT_EQ(hooks.pdrvfn[DDI_HOOK_ESCAPE].iFunc, INDEX_DrvEscape) << "entry 24 of the table is the escape hook";
    // The hook has the same signature as CoreEscape, so its type serves for the cast.
    m_pfnHook = reinterpret_cast<decltype(&CoreEscape)>(hooks.pdrvfn[DDI_HOOK_ESCAPE].pfn);
  }

  // A null pso is replaced by the job's surface. A test that wants to pass a null surface has to
  // call m_pfnHook directly.
  ULONG Escape(ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut, SURFOBJ* pso = nullptr) {
    return m_pfnHook(pso != nullptr ? pso : Surface(), iEsc, cjIn, pvIn, cjOut, pvOut);
  }
  // An escape with an input of exactly its bytes (none: a null input).
  ULONG Escape(ULONG iEsc, const std::optional<Bytes>& input, ULONG cjOut = 0, PVOID pvOut = nullptr) {
    // No input and an input of zero bytes reach the hook alike, as a null pointer with size 0.
    if (!input) return Escape(iEsc, 0, nullptr, cjOut, pvOut);
    // Allocated at its size, so that a read past it is caught.
    std::vector<BYTE> exact(*input);
    return Escape(iEsc, static_cast<ULONG>(exact.size()), exact.empty() ? nullptr : exact.data(), cjOut, pvOut);
  }

  // A member and not a local of Begin, since the PDEV enabled with it is used after Begin has
  // returned.
  RecordingCoreDdi m_core;
  decltype(&CoreEscape) m_pfnHook = nullptr;
};

// --- Escapes -------------------------------------------------------------

TEST_F(EscapeHookTest, EachEscapeOfTheTableWithNoShortAndExactBuffers) {
  Begin();
  // Depends on the product the job runs with, so the expected answer for feature 776 is worked out
  // from the same product data; without product data it is false.
  const bool fColourChange = State().m_pProductData != nullptr && State().m_pProductData->AllowColorChangeOnDoc();
  struct Case {
    const char* name;
    ULONG iEsc;
    std::optional<Bytes> input;
    // No value passes a null pointer with size 0; a value of 0 passes the data pointer of an empty
    // vector, also with size 0.
    std::optional<size_t> output;  // none: no output buffer
    ULONG answer;                   // CORE_ANSWER: the core driver answered
    Bytes written;                  // the output afterwards (0xCD: untouched)
  };
  const Bytes four(4, 0xCD);
  auto bytesOf = [](LONG value) { return Number(static_cast<DWORD>(value)); };
  // For a settings query the hook answers a missing or short buffer itself with FAILED and does
  // not hand the escape on. Numbers it does not know go to the core driver, even those lying
  // between two it knows, such as 0xF435756A. The output byte escape with size 0 also ends up
  // there.
  const Case cases[] = {
      {"fixed answer two", 0xF4357631, std::nullopt, std::nullopt, 2, {}},
      {"fixed answer zero", 0xF4357632, std::nullopt, std::nullopt, 0, {}},
      {"output byte", 0xF4357630, std::nullopt, 1, 1, {2}},
      {"output byte, longer output", 0xF4357630, std::nullopt, 4, 1, {2, 0xCD, 0xCD, 0xCD}},
      {"output byte, size 0: private road, core", 0xF4357630, std::nullopt, 0, CORE_ANSWER, {}},
      {"item size, absent item", 0xF43574AB, Number(4711), 4, FAILED, four},
      {"item size, short input", 0xF43574AB, Bytes{1, 0, 0}, 4, FAILED, four},
      {"option", 0xF4357568, Number(OPTION_FEATURE), 4, 1, bytesOf(OPTION_VALUE)},
      {"option, no input", 0xF4357568, std::nullopt, 4, FAILED, four},
      {"option, short input", 0xF4357568, Bytes{0x29, 0x23, 0}, 4, FAILED, four},
      {"option, short output", 0xF4357568, Number(OPTION_FEATURE), 3, FAILED, Bytes(3, 0xCD)},
      {"option, no output", 0xF4357568, Number(OPTION_FEATURE), std::nullopt, FAILED, {}},
      {"option, absent feature", 0xF4357568, Number(ABSENT_FEATURE), 4, FAILED, four},
      {"integer", 0xF4357569, Number(INTEGER_FEATURE), 4, 1, bytesOf(INTEGER_VALUE)},
      {"integer, absent feature", 0xF4357569, Number(ABSENT_FEATURE), 4, FAILED, four},
      {"not a query: core", 0xF435756A, Number(OPTION_FEATURE), 4, CORE_ANSWER, four},
      {"boolean", 0xF435756B, Number(TRUE_FEATURE), 1, 1, {1}},
      {"boolean false", 0xF435756B, Number(FALSE_FEATURE), 1, 1, {0}},
      {"boolean, no output", 0xF435756B, Number(TRUE_FEATURE), 0, FAILED, {}},
      {"boolean, absent feature", 0xF435756B, Number(ABSENT_FEATURE), 1, FAILED, {0xCD}},
      {"option answer", 0xF435756C, Number(OPTION_FEATURE), std::nullopt, OPTION_VALUE, {}},
      {"option answer, absent feature", 0xF435756C, Number(ABSENT_FEATURE), std::nullopt, UNSPECIFIED_OPTION, {}},
      {"option answer, short input", 0xF435756C, Bytes{0x29}, std::nullopt, FAILED, {}},
      {"integer answer", 0xF435756D, Number(INTEGER_FEATURE), std::nullopt, static_cast<ULONG>(INTEGER_VALUE), {}},
      {"integer answer, no input", 0xF435756D, std::nullopt, std::nullopt, FAILED, {}},
      {"true", 0xF435756F, Number(TRUE_FEATURE), std::nullopt, 1, {}},
      {"true of false", 0xF435756F, Number(FALSE_FEATURE), std::nullopt, 0, {}},
      {"true of absent", 0xF435756F, Number(ABSENT_FEATURE), std::nullopt, 0, {}},
      {"colour change of the product", 0xF435756F, Number(776), std::nullopt, fColourChange ? 1u : 0u, {}},
      {"true, no input", 0xF435756F, std::nullopt, std::nullopt, FAILED, {}},
      {"page size of 477", 0xF4357570, Number(477), std::nullopt, 6436, {}},
      {"page size of 478", 0xF4357570, Number(478), std::nullopt, 6430, {}},
      {"page size of another collection", 0xF4357570, Number(210), std::nullopt, FAILED, {}},
      {"imageable area, one number", 0xF4357571, Number(5000), std::nullopt, FAILED, {}},
      {"watermark, no input", 0xF4357504, std::nullopt, std::nullopt, FAILED, {}},
      {"LAN fax recipients, no input", 0xF43575CC, std::nullopt, 1, FAILED, {0}},
      {"LAN fax confirmation text", 0xF43575D0, Bytes{'a', '@', 'b'}, 1, 0, {1}},
      {"between the LAN fax escapes: core", 0xF43575CE, Bytes{'a'}, 1, CORE_ANSWER, {0xCD}},
      {"unknown private escape: core", 0xF4357600, Number(1), 4, CORE_ANSWER, four},
      {"public escape: core", 4119, Number(1), std::nullopt, CORE_ANSWER, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_coreEscapes.clear();
    // The 0xCD filling makes every written byte visible: four bytes of output for the output byte
    // escape come back as 2, 0xCD, 0xCD, 0xCD, so just the first was touched.
    std::vector<BYTE> output(c.output.value_or(0), 0xCD);
    PVOID pvOut = c.output ? output.data() : nullptr;
    EXPECT_EQ(Escape(c.iEsc, c.input, static_cast<ULONG>(output.size()), pvOut), c.answer);
    // The expected answer also decides who must have seen the escape: CORE_ANSWER requires exactly
    // one core call, any other value none.
    if (c.answer == CORE_ANSWER) {
      ASSERT_EQ(g_coreEscapes.size(), 1u);
      EXPECT_EQ(g_coreEscapes[0].pso, Surface());
      EXPECT_EQ(g_coreEscapes[0].iEsc, c.iEsc);
      EXPECT_EQ(g_coreEscapes[0].cjIn, c.input ? c.input->size() : 0u);
      EXPECT_EQ(g_coreEscapes[0].cjOut, output.size());
      EXPECT_EQ(g_coreEscapes[0].pvOut, pvOut) << "the core driver gets the same buffers";
    } else {
      EXPECT_TRUE(g_coreEscapes.empty()) << "answered by the hook";
    }
    // Checked for failed escapes too. Most leave the buffer as it was, but the LAN fax recipients
    // escape without input sets its byte to 0 and still answers FAILED.
    if (c.output) EXPECT_EQ(output, c.written);
  }
  // The LAN fax feature of the device context took the text.
  EXPECT_TRUE(State().m_pLanFax->GetConfirmationEmail() == CQString(u"a@b"));
}

TEST_F(EscapeHookTest, PrivateItemEscapesReachTheItemStore) {
  Begin();
  // The number 7, the count 4 and then four bytes. The size query below for number 7 must give
  // back that 4.
  Bytes persist = Numbers(7, 4);
  persist.insert(persist.end(), {'a', 'b', 'c', 'd'});
  EXPECT_EQ(Escape(0xF43574AA, persist), 1u);
  DWORD size = 0;
  EXPECT_EQ(Escape(0xF43574AB, Number(7), sizeof size, &size), 1u);
  EXPECT_EQ(size, 4u);
  EXPECT_TRUE(g_coreEscapes.empty());
}

TEST_F(EscapeHookTest, ImageableAreaPacksTheLayoutsAdjustedWidthLowAndLengthHigh) {
  Begin();
  for (const auto& [width, length] : {std::pair<DWORD, DWORD>{4800, 6600}, {100, 200}, {0x12345, 7}}) {
    SCOPED_TRACE(width);
    // The layout code takes a rectangle: the origin goes in slots 0 and 1, the width in 2 and the
    // length in 3.
    LONG area[4] = {0, 0, static_cast<LONG>(width), static_cast<LONG>(length)};
    BOOL fDone = FALSE;
    bool fFound = false;
    QDevmode job(Pdev().pPublicDM);
    // Changes area in place. Running the same adjustment here keeps the test independent of what
    // the layout does to the numbers for this job.
    LayoutFeatureManager::Handle_GetPDEVAdjustment_PDEV_ADJUST_IMAGEABLE_ORIGIN_AREA_TYPE(
        State().m_pProductData, job, &Pdev(), area, sizeof area, &fDone, &fFound);
    // If 4800 by 6600 came back unadjusted, the result would be 0x19C812C0. The width 0x12345 does
    // not fit in 16 bits; the mask keeps its low part, so that it cannot spill into the length.
    const ULONG expected = (static_cast<DWORD>(area[2]) & 0xFFFF) | (static_cast<DWORD>(area[3]) << 16);
    EXPECT_EQ(Escape(0xF4357571, Numbers(width, length)), expected);
  }
  EXPECT_TRUE(g_coreEscapes.empty());
}

// --- QUERYESCSUPPORT -------------------------------------------------------

TEST_F(EscapeHookTest, EscapeSupportRefusesOnlyThePassthroughEscapesWhenPassthroughIsDisabled) {
  Begin();
  struct Case {
    DWORD queried;
    bool fPassthrough;
  };
  // fPassthrough marks the escapes the hook refuses while passthrough is disabled. The other three
  // go to the core driver in both rounds.
  const Case cases[] = {{PASSTHROUGH, true},
                        {POSTSCRIPT_INJECTION, true},
                        {CHECKJPEGFORMAT, false},
                        {CHECKPNGFORMAT, false},
                        {SPCLPASSTHROUGH2, true},
                        {GET_PS_FEATURESETTING, true},
                        {QUERYESCSUPPORT, false}};
  for (BYTE fDisabled : {BYTE{0}, BYTE{1}}) {
    State().m_fPassthroughDisabled = fDisabled;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.queried) + (fDisabled ? " disabled" : " allowed"));
      g_coreEscapes.clear();
      // Refused means an answer of 0 without a core call; in every other combination the core
      // driver's answer comes back.
      const bool fRefused = fDisabled && c.fPassthrough;
      EXPECT_EQ(Escape(QUERYESCSUPPORT, Number(c.queried)), fRefused ? 0u : CORE_ANSWER);
      EXPECT_EQ(g_coreEscapes.size(), fRefused ? 0u : 1u);
    }
    // Without a 4-byte input the core driver answers.
    for (const std::optional<Bytes>& input : {std::optional<Bytes>{}, std::optional<Bytes>{Bytes{19, 0, 0}}}) {
      // 19 is PASSTHROUGH. Were three bytes accepted as a number, the disabled round would answer
      // 0 and not CORE_ANSWER.
      g_coreEscapes.clear();
      EXPECT_EQ(Escape(QUERYESCSUPPORT, input), CORE_ANSWER);
      EXPECT_EQ(g_coreEscapes.size(), 1u);
    }
  }
}

// --- Page-size capture -----------------------------------------------------

Bytes Injection(WORD point, WORD page, const std::string& text, std::optional<DWORD> dataBytes = std::nullopt) {
  // Without dataBytes the head states the text's true length. A test can pass another count to
  // make the head disagree with the bytes that follow.
  PSINJECTDATA head{dataBytes.value_or(static_cast<DWORD>(text.size())), point, page};
  Bytes bytes = testsupport::BytesOf(&head, sizeof head);
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

struct SizeInPoints {
  double width;
  double length;
};

class PageSizeCaptureTest : public EscapeHookTest {
 protected:
  // The sizes kept, in the list's order, in points.
  std::vector<std::pair<DWORD, SizeInPoints>> Captures() {
    // Converts to points whatever unit a size was stored in, so the tests can compare with
    // PostScript numbers directly.
    std::vector<std::pair<DWORD, SizeInPoints>> found;
    for (const auto& capture : State().m_oPdlInsertionData.GetPageSizeCaptures()) {
      found.push_back({capture.dwPage,
                       {capture.width.GetValue(Dimension::UNITS_POINTS).GetDoubleValue(),
                        capture.length.GetValue(Dimension::UNITS_POINTS).GetDoubleValue()}});
    }
    return found;
  }
};

TEST_F(PageSizeCaptureTest, InjectedSizesAreKeptAtTheSetupPointsOnly) {
  Begin();
  const std::string letter = "%%BeginFeature: *PageSize Letter\n<</PageSize [612 792]>> setpagedevice\n";
  // The digits of the case name count the letters: 41 characters after the keyword, which the hook
  // must drop without a report.
  const std::string tooLong = "*PageSize " + std::string(41, 'A');
  struct Case {
    const char* name;
    WORD point;
    std::string text;
    // No value means that the list must stay as long as it was before the injection.
    std::optional<SizeInPoints> kept;
    // Separates text that is ignored in silence from text that is reported. An unknown keyword
    // gives 0, a malformed custom size 1; 1e30 is a readable number that the list refuses, so it
    // gives 0 as well.
    size_t assertions;
  };
  // Expected sizes are millimetres turned into points: A4 is 210 mm wide, and 210 / 25.4 * 72
  // gives 595.28; EnvDL with 110 mm gives 311.81. The last case passes its length of 15
  // explicitly, because the string would otherwise end at the zero byte.
  const Case cases[] = {
      {"begin stream", PSINJECT_BEGINSTREAM, letter, std::nullopt, 0},
      {"begin setup", PSINJECT_BEGINSETUP, letter, SizeInPoints{612, 792}, 0},
      {"end setup", PSINJECT_ENDSETUP, "*PageSize A4", SizeInPoints{595.28, 841.89}, 0},
      {"begin page setup", PSINJECT_BEGINPAGESETUP, "*PageSize Tabloid", SizeInPoints{792, 1224}, 0},
      {"end page setup", PSINJECT_ENDPAGESETUP, "*PageSize EnvDL", SizeInPoints{311.81, 623.62}, 0},
      {"page trailer", PSINJECT_PAGETRAILER, letter, std::nullopt, 0},
      {"keyword without case", PSINJECT_BEGINSETUP, "*PageSize letter", std::nullopt, 0},
      {"unknown keyword", PSINJECT_BEGINSETUP, "*PageSize Postcard", std::nullopt, 0},
      {"41-character keyword", PSINJECT_BEGINSETUP, tooLong, std::nullopt, 0},
      {"no keyword", PSINJECT_BEGINSETUP, "*PageSize   \n", std::nullopt, 1},
      {"custom size", PSINJECT_BEGINSETUP, "*CustomPageSize True 612 792 0 0 0", SizeInPoints{612, 792}, 0},
      {"custom size without True", PSINJECT_BEGINSETUP, "*CustomPageSize 612 792", std::nullopt, 0},
      {"custom size before a keyword", PSINJECT_BEGINSETUP, "*CustomPageSize False *PageSize A4", std::nullopt, 0},
      {"custom NaN", PSINJECT_BEGINSETUP, "*CustomPageSize True nan 792", std::nullopt, 1},
      {"custom inf", PSINJECT_BEGINSETUP, "*CustomPageSize True 612 inf", std::nullopt, 1},
      {"custom beyond double", PSINJECT_BEGINSETUP, "*CustomPageSize True 1e400 792", std::nullopt, 1},
      {"custom too close to 0", PSINJECT_BEGINSETUP, "*CustomPageSize True 1e-400 792", std::nullopt, 1},
      {"custom 1e30", PSINJECT_BEGINSETUP, "*CustomPageSize True 1e30 792", std::nullopt, 0},
      {"custom -5", PSINJECT_BEGINSETUP, "*CustomPageSize True -5 792", std::nullopt, 1},
      {"custom 0", PSINJECT_BEGINSETUP, "*CustomPageSize True 612 0", std::nullopt, 1},
      {"custom one number", PSINJECT_BEGINSETUP, "*CustomPageSize True 612", std::nullopt, 1},
      {"custom no number", PSINJECT_BEGINSETUP, "*CustomPageSize True x", std::nullopt, 1},
      {"text after a zero byte", PSINJECT_BEGINSETUP, std::string("%%\0*PageSize A4", 15), std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_coreEscapes.clear();
    testsupport::ReportRecorder reports;
    // All cases share one PDEV, so sizes kept by earlier cases are still in the list; a case that
    // keeps nothing is measured against this count.
    const size_t before = Captures().size();
    Bytes input = Injection(c.point, 5, c.text);
    EXPECT_EQ(Escape(POSTSCRIPT_INJECTION, static_cast<ULONG>(input.size()), input.data(), 0, nullptr), CORE_ANSWER);
    ASSERT_EQ(g_coreEscapes.size(), 1u) << "the injection goes on to the core driver";
    // The same address and size, so the core driver receives the caller's own buffer and not a
    // copy of it.
    EXPECT_EQ(g_coreEscapes[0].pvIn, input.data());
    EXPECT_EQ(g_coreEscapes[0].cjIn, input.size());
    EXPECT_EQ(reports.Assertions().size(), c.assertions);
    const auto captures = Captures();
    if (!c.kept) {
      EXPECT_EQ(captures.size(), before);
      continue;
    }
    // Each kept size replaces the one kept before for page 5.
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].first, 5u);
    // The expected values are rounded to two decimals, hence the tolerance.
    EXPECT_NEAR(captures[0].second.width, c.kept->width, 0.01);
    EXPECT_NEAR(captures[0].second.length, c.kept->length, 0.01);
  }
}

TEST_F(PageSizeCaptureTest, ALaterSizeOfAPageReplacesTheEarlierAtTheEnd) {
  Begin();
  // Page 3 comes twice, with page 4 in between. The second size removes the first entry and goes
  // to the end, which leaves the order 4, 3.
  for (const auto& [page, text] : {std::pair<WORD, std::string>{3, "*PageSize A4"},
                                   {4, "*PageSize Letter"},
                                   {3, "*CustomPageSize True 300 400"}}) {
    Bytes input = Injection(PSINJECT_BEGINPAGESETUP, page, text);
    Escape(POSTSCRIPT_INJECTION, input);
  }
  const auto captures = Captures();
  ASSERT_EQ(captures.size(), 2u);
  EXPECT_EQ(captures[0].first, 4u);
  EXPECT_EQ(captures[1].first, 3u);
  EXPECT_NEAR(captures[1].second.width, 300, 1e-9);
  EXPECT_NEAR(captures[1].second.length, 400, 1e-9);

  // A size the list refuses leaves the page's earlier size.
  Escape(POSTSCRIPT_INJECTION, Injection(PSINJECT_BEGINPAGESETUP, 3, "*CustomPageSize True 1e30 400"));
  // The refused width must not cost the page its old entry: page 3 still has the 300 by 400 from
  // before.
  ASSERT_EQ(Captures().size(), 2u);
  EXPECT_NEAR(Captures()[1].second.width, 300, 1e-9);
}

TEST_F(PageSizeCaptureTest, ShortInputsAndOverstatedCountsAreNeverReadPast) {
  Begin();
  // Each input is allocated at exactly its size (the sanitizer run catches
  // a read past it).
  const std::optional<Bytes> inputs[] = {
      std::nullopt,
      Bytes{16, 0, 0, 0},
      Injection(PSINJECT_BEGINSETUP, 1, ""),
      Injection(PSINJECT_BEGINSETUP, 1, "*PageSize", 100000),
      Injection(PSINJECT_BEGINSETUP, 1, "*CustomPageSize True 612", 0xFFFFFFFF),
      Injection(PSINJECT_BEGINSETUP, 1, "*CustomPageSize True", 4096),
  };
  // The first two inputs are too short for a head, the third is a head without text, and the last
  // three claim far more bytes than they hold. All of them still go on to the core driver.
  for (const auto& input : inputs) {
    g_coreEscapes.clear();
    EXPECT_EQ(Escape(POSTSCRIPT_INJECTION, input), CORE_ANSWER);
    EXPECT_EQ(g_coreEscapes.size(), 1u);
  }
  EXPECT_TRUE(Captures().empty());

  // The count does not limit the search either: the size is read from the
  // bytes the input holds.
  Escape(POSTSCRIPT_INJECTION, Injection(PSINJECT_BEGINSETUP, 2, "*PageSize Legal", 3));
  // The stated count of 3 would cover no more than "*Pa", yet Legal is found: 14 inches times 72
  // is 1008 points.
  ASSERT_EQ(Captures().size(), 1u);
  EXPECT_NEAR(Captures()[0].second.length, 1008, 1e-9);
}

// --- Queries ---------------------------------------------------------------

TEST_F(EscapeHookTest, PaperSizeQueryPacksTenthsOfAMillimetreOrFails) {
  struct Case {
    const char* name;
    double widthMm;
    double lengthMm;
    std::optional<ULONG> answer;  // none: E_FAIL
  };
  // The width goes in the low 16 bits and the length in the high ones, in tenths of a millimetre.
  // A4 gives 2100 and 2970, packed as 0x0B9A0834; 279.44 mm is 2794.4 tenths and rounds to 2794.
  // 6553.5 mm gives 65535, the largest value that fits, and 6553.6 mm would need a 17th bit, so
  // the query fails.
  const Case cases[] = {
      {"A4", 210, 297, 2100u | (2970u << 16)},
      {"rounded", 215.9, 279.44, 2159u | (2794u << 16)},
      {"largest", 6553.5, 100, 65535u | (1000u << 16)},
      {"one beyond", 6553.6, 100, std::nullopt},
      {"7000 mm wide", 7000, 100, std::nullopt},
      {"7000 mm long", 100, 7000, std::nullopt},
      {"negative", -1, 100, std::nullopt},
      {"not a number", std::nan(""), 100, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AttributeBytesRawList settings;
    settings.AddCollection(478, MediaOf(c.widthMm, c.lengthMm, 6436));
    Begin(settings);
    EXPECT_EQ(Escape(0xF435756E, Number(478)), c.answer.value_or(FAILED));
    EXPECT_EQ(Escape(0xF435756E, Number(477)), FAILED) << "477 is missing";
    // Each case enables the PDEV anew with its own settings, so the state of this one has to be
    // released and its pointer cleared first.
    EXPECT_EQ(Plugin().DisablePDEV(&Pdev()), S_OK);
    Pdev().pdevOEM = nullptr;
  }
}

TEST_F(EscapeHookTest, PaperSizeQueryOfEachCollection) {
  Begin();
  EXPECT_EQ(Escape(0xF435756E, Number(477)), 2100u | (2970u << 16));
  EXPECT_EQ(Escape(0xF435756E, Number(478)), 2159u | (2794u << 16));
  // 210 does exist in the job, but inside 477 and 478; asked for by itself it is not accepted.
  EXPECT_EQ(Escape(0xF435756E, Number(210)), FAILED);
  EXPECT_EQ(Escape(0xF435756E, std::nullopt), FAILED);
  EXPECT_TRUE(g_coreEscapes.empty());
}

TEST_F(EscapeHookTest, RotationQueryLeavesThePageNumberAsItWas) {
  Begin();
  for (DWORD page : {0u, 1u, 9u}) {
    // The hook and the layout rules share this field, so a query must leave it as found, on page 0
    // before the first page as well as later.
    State().m_dwPageNumber = page;
    const ULONG answer = Escape(LayoutFeatureManager::ESCAPE_ROTATION_QUERY, std::nullopt);
    // The answer depends on the job and its layout; the test fixes only that it is a plain yes or
    // no.
    EXPECT_TRUE(answer == 0 || answer == 1) << answer;
    EXPECT_EQ(State().m_dwPageNumber, page);
  }
  EXPECT_TRUE(g_coreEscapes.empty());
}

// --- Guards ----------------------------------------------------------------

TEST_F(EscapeHookTest, AnExceptionLeavesTheAnswerReachedSoFarAndTheCoreGetsTheEscape) {
  Begin();
  State().m_dwPageNumber = 4;
  testsupport::ReportRecorder reports;
  // Without the job's devmode the rotation rules cannot read the job: the
  // query throws, and the core driver answers the escape.
  Pdev().pPublicDM = nullptr;
  EXPECT_EQ(Escape(LayoutFeatureManager::ESCAPE_ROTATION_QUERY, std::nullopt), CORE_ANSWER);
  EXPECT_EQ(g_coreEscapes.size(), 1u);
  // Holds on the way out through the exception too, and not just after a query that succeeds.
  EXPECT_EQ(State().m_dwPageNumber, 4u);
  ASSERT_EQ(reports.Exceptions().size(), 1u);
  // The exception is caught and recorded inside the hook and does not reach the caller, which gets
  // an ordinary answer.
  EXPECT_EQ(reports.Exceptions()[0].method, "OEMEscape");
  EXPECT_FALSE(reports.AssertionsFrom("OEMEscape").empty()) << "the missing devmode is reported";
  // The hook's own answers need no devmode.
  EXPECT_EQ(Escape(0xF4357631, std::nullopt), 2u);
}

TEST_F(EscapeHookTest, WithoutDeviceContextStateOrCoreEscapeNothingIsCalled) {
  Begin(QuerySettings(), false);
  DEVOBJ stateless = Pdev();
  stateless.pdevOEM = nullptr;
  SURFOBJ noDeviceContext{};
  SURFOBJ noState{};
  noState.dhpdev = &stateless;
  for (SURFOBJ* pso : {static_cast<SURFOBJ*>(nullptr), &noDeviceContext, &noState}) {
    testsupport::ReportRecorder reports;
    // Called directly because Escape would swap the null surface for the real one. This escape
    // normally answers 2, so the 0 shows that the surface is checked before the hook gives any
    // answer of its own.
    EXPECT_EQ(m_pfnHook(pso, 0xF4357631, 0, nullptr, 0, nullptr), 0u);
    EXPECT_EQ(reports.Assertions().size(), 1u);
  }
  // A core driver without Escape: reported, answered 0, never called; the
  // hook's own answers stand.
  testsupport::ReportRecorder reports;
  EXPECT_EQ(Escape(0xF4357600, Number(1)), 0u);
  EXPECT_EQ(Escape(QUERYESCSUPPORT, Number(PASSTHROUGH)), 0u);
  // One report for each of the two escapes that had to go to the core driver. The support query is
  // among them because passthrough is not disabled here, so the hook does not refuse it itself.
  EXPECT_EQ(reports.AssertionsFrom("OEMEscape").size(), 2u);
  EXPECT_EQ(Escape(0xF4357631, std::nullopt), 2u);
  // A query without an output buffer fails inside the hook, with FAILED and not the 0 that stands
  // for the absent core function.
  EXPECT_EQ(Escape(0xF4357568, Number(OPTION_FEATURE), 0, nullptr), FAILED);
  EXPECT_TRUE(g_coreEscapes.empty());
}

}  // namespace
}  // namespace plugintest
