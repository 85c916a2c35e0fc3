// The drawing hooks: each calls the core driver's function of its entry with
// the same arguments and answers its result unchanged; every one but
// QueryDeviceSupport marks the page as drawn on (SendPage's item 48 then
// names the last page with drawing); the bitmap copies run the core call
// with the JPEG pass's nesting count raised. Every entry of the hook table
// answers the failure value without calling anything when the core driver
// has no function for it or the surface leads to no plug-in state.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "complugins/renps/hooks/DdiHooks.h"
#include "complugins/renps/jpeg/PSJpeg.h"
#include "tests/complugins/renps/hooks/DrawingCoreDdi.h"
#include "tests/complugins/renps/hooks/HookTestJob.h"
#include "tests/support/ReportRecorder.h"

namespace plugintest {
namespace {

// A hook's answer, widened, and the arguments it was given.
struct HookCall {
  long long result = 0;
  std::vector<std::uintptr_t> arguments;
};

// The arguments a test hands a hook: the surface first, a real source
// surface for every further surface, a real name for a document name, and
// for everything else a value of its own (pointers that nothing may follow,
// distinct numbers), so that the core driver's record shows each one
// arrived in its place.
struct ArgumentSource {
  SURFOBJ* pso = nullptr;
  SURFOBJ source{};
  std::u16string name = u"drawing";

  template <typename T>
  T Make(size_t position) {
    // The order of the branches matters: SURFOBJ* and PWSTR are pointers too and would otherwise
    // get a made-up address. Position 0 is the surface under test, later surfaces share the one
    // source object.
    if constexpr (std::is_same_v<T, SURFOBJ*>) {
      return position == 0 ? pso : &source;
    } else if constexpr (std::is_same_v<T, PWSTR>) {
      return name.data();
    } else if constexpr (std::is_pointer_v<T>) {
      // Position 3, for example, gives 0x10300: not null, different for each position, and good
      // for comparing only.
      return reinterpret_cast<T>(std::uintptr_t{0x10000} + 0x100 * position);
    } else {
      return static_cast<T>(7000 + position);
    }
  }
};

using HookCaller = std::function<HookCall(PFN, ArgumentSource&)>;

template <typename Function>
struct Caller;

// Matching on Result(Args...) takes a hook's function type apart, so the parameter list comes from
// its declaration and needs no copy here.
template <typename Result, typename... Args>
struct Caller<Result(Args...)> {
  static HookCall Call(PFN pfn, ArgumentSource& source) {
    return CallWith(pfn, source, std::index_sequence_for<Args...>());
  }

  template <size_t... I>
  static HookCall CallWith(PFN pfn, ArgumentSource& source, std::index_sequence<I...>) {
    // The values are made once and kept in the tuple, already converted to the parameter types.
    // The hook call and the list for comparison both read them from there, so they cannot differ.
    const std::tuple<Args...> arguments{source.Make<Args>(I)...};
    // The table holds untyped PFN values; the call is valid only through the hook's real
    // signature, which the entry's index and its CallerOf type have to agree on.
    auto* hook = reinterpret_cast<Result (*)(Args...)>(pfn);
    const Result result = hook(std::get<I>(arguments)...);
    return HookCall{static_cast<long long>(result), {ArgumentWord(std::get<I>(arguments))...}};
  }
};

// Hides the signature behind one HookCaller type, which lets hooks with different parameters sit
// in the same vector.
template <typename Function>
HookCaller CallerOf() {
  return &Caller<Function>::Call;
}

// Sorts the hooks by what the tests expect of them. Drawing marks the page; Copy marks it and
// raises the nesting count as well; Query does neither. Document and Escape entries are left out
// of the mark and nesting checks, and Escape also out of the assertion checks.
enum class Kind { Drawing, Copy, Query, Document, Escape };

struct HookEntry {
  ULONG index;
  // Also the key for finding the hook's own reports, so it must equal the method name the hook
  // reports under.
  const char* method;
  Kind kind;
  HookCaller call;
};

// The 18 entries of the hook table.
const std::vector<HookEntry>& HookEntries() {
  // Built once and kept for the whole run, which is why EntryOf can return a reference into it.
  static const std::vector<HookEntry> entries = {
      {INDEX_DrvCopyBits, "OEMCopyBits", Kind::Copy, CallerOf<decltype(OEMCopyBits)>()},
      {INDEX_DrvBitBlt, "OEMBitBlt", Kind::Drawing, CallerOf<decltype(OEMBitBlt)>()},
      {INDEX_DrvStretchBlt, "OEMStretchBlt", Kind::Copy, CallerOf<decltype(OEMStretchBlt)>()},
      {INDEX_DrvTextOut, "OEMTextOut", Kind::Drawing, CallerOf<decltype(OEMTextOut)>()},
      {INDEX_DrvStrokePath, "OEMStrokePath", Kind::Drawing, CallerOf<decltype(OEMStrokePath)>()},
      {INDEX_DrvFillPath, "OEMFillPath", Kind::Drawing, CallerOf<decltype(OEMFillPath)>()},
      {INDEX_DrvStrokeAndFillPath, "OEMStrokeAndFillPath", Kind::Drawing,
       CallerOf<decltype(OEMStrokeAndFillPath)>()},
      {INDEX_DrvStretchBltROP, "OEMStretchBltROP", Kind::Copy, CallerOf<decltype(OEMStretchBltROP)>()},
      {INDEX_DrvPlgBlt, "OEMPlgBlt", Kind::Drawing, CallerOf<decltype(OEMPlgBlt)>()},
      {INDEX_DrvTransparentBlt, "OEMTransparentBlt", Kind::Drawing, CallerOf<decltype(OEMTransparentBlt)>()},
      {INDEX_DrvAlphaBlend, "OEMAlphaBlend", Kind::Drawing, CallerOf<decltype(OEMAlphaBlend)>()},
      {INDEX_DrvGradientFill, "OEMGradientFill", Kind::Drawing, CallerOf<decltype(OEMGradientFill)>()},
      {INDEX_DrvQueryDeviceSupport, "OEMQueryDeviceSupport", Kind::Query, CallerOf<decltype(OEMQueryDeviceSupport)>()},
      {INDEX_DrvStartPage, "OEMStartPage", Kind::Document, CallerOf<decltype(OEMStartPage)>()},
      {INDEX_DrvSendPage, "OEMSendPage", Kind::Document, CallerOf<decltype(OEMSendPage)>()},
      {INDEX_DrvStartDoc, "OEMStartDoc", Kind::Document, CallerOf<decltype(OEMStartDoc)>()},
      {INDEX_DrvEndDoc, "OEMEndDoc", Kind::Document, CallerOf<decltype(OEMEndDoc)>()},
      {INDEX_DrvEscape, "OEMEscape", Kind::Escape, CallerOf<decltype(OEMEscape)>()},
  };
  return entries;
}

const HookEntry& EntryOf(ULONG index) {
  for (const HookEntry& entry : HookEntries()) {
    if (entry.index == index) return entry;
  }
  // Reached only by a test that asks for an index outside the table; the exception makes that test
  // fail.
  throw std::logic_error("no such hook");
}

class DrawingHooksTest : public HookTestJob {
 protected:
  HookCall CallHook(ULONG index, SURFOBJ* pso) {
    // Lives until the hook has returned. The addresses of its surface and name stay in the
    // returned HookCall as numbers and must not be followed afterwards.
    ArgumentSource source;
    source.pso = pso;
    return EntryOf(index).call(Hook(index), source);
  }
  HookCall CallHook(ULONG index) { return CallHook(index, Surface()); }
  // Follows m_oJpeg without a check, so it needs an enabled PDEV that has this object.
  LONG Nesting() { return State().m_oJpeg->m_iProcessingGraphicsCallRef; }
  DWORD LastPageDrawnOn() { return State().GetItemNumber(QOEMPDEV_ITEM_PAGE_COUNT); }
};

TEST_F(DrawingHooksTest, EachDrawingHookMarksThePageAndCallsThroughWithItsArgumentsAndResult) {
  DrawingCoreDdi core;
  ASSERT_TRUE(Enable(core.EnableData()));
  ASSERT_NE(State().m_oJpeg, nullptr);
  for (const HookEntry& entry : HookEntries()) {
    if (entry.kind == Kind::Document || entry.kind == Kind::Escape) continue;
    SCOPED_TRACE(entry.method);
    // A result the hook could only keep by passing it on untouched.
    for (int answer : {TRUE, FALSE, 0x55}) {
      // The same core object serves every round, and the check for exactly one call relies on an
      // empty list here.
      core.calls.clear();
      core.answer = answer;
      // Any value but 0 would do: a hook that marks the page sets the field to 0, and the query
      // has to leave the 3 in place.
      State().m_dwPageCounterBase = 3;
      // Both stay empty if the core function is not reached, and an empty optional equals no
      // number, so the comparisons below then fail.
      std::optional<DWORD> baseInside;
      std::optional<LONG> nestingInside;
      // Refers to this round's two optionals, so it has to be set again in each round before the
      // hook is called.
      core.onCall = [&](const DrawingCoreDdi::Call&) {
        baseInside = State().m_dwPageCounterBase;
        nestingInside = Nesting();
      };
      testsupport::ReportRecorder reports;
      const HookCall call = CallHook(entry.index);
      EXPECT_EQ(call.result, answer);
      ASSERT_EQ(core.calls.size(), 1u);
      EXPECT_EQ(core.calls[0].iFunc, entry.index);
      EXPECT_EQ(core.calls[0].arguments, call.arguments) << "the core driver gets the hook's arguments";
      const bool fMarks = entry.kind != Kind::Query;
      EXPECT_EQ(baseInside, fMarks ? 0u : 3u) << "the mark is made before the core call";
      EXPECT_EQ(State().m_dwPageCounterBase, fMarks ? 0u : 3u);
      EXPECT_EQ(nestingInside, entry.kind == Kind::Copy ? 1 : 0);
      EXPECT_EQ(Nesting(), 0) << "the nesting count is back where it was";
      EXPECT_TRUE(reports.Records().empty()) << "nothing is reported on the way through";
    }
  }
}

TEST_F(DrawingHooksTest, AStretchBltTheCoreDriverMakesInsideCopyBitsRunsNestedAndTheCountReturnsToZero) {
  DrawingCoreDdi core;
  ASSERT_TRUE(Enable(core.EnableData()));
  std::vector<std::pair<ULONG, LONG>> seen;
  std::optional<LONG> afterInner;
  core.onCall = [&](const DrawingCoreDdi::Call& call) {
    // Noted before the inner hook is called, which puts the outer CopyBits ahead of StretchBlt in
    // the list.
    seen.emplace_back(call.iFunc, Nesting());
    // The inner StretchBlt comes back into this same callback; the test for CopyBits ends the
    // recursion after one level.
    if (call.iFunc == INDEX_DrvCopyBits) {
      EXPECT_EQ(CallHook(INDEX_DrvStretchBlt).result, TRUE);
      afterInner = Nesting();
    }
  };
  EXPECT_EQ(CallHook(INDEX_DrvCopyBits).result, TRUE);
  // The inner hook starts with the count at 1 (so it brackets nothing) and
  // raises it to 2 around its own core call.
  const std::vector<std::pair<ULONG, LONG>> expected{{INDEX_DrvCopyBits, 1}, {INDEX_DrvStretchBlt, 2}};
  EXPECT_EQ(seen, expected);
  // The inner hook takes back only its own step, from 2 to 1, while the outer copy is still
  // running.
  EXPECT_EQ(afterInner, 1);
  EXPECT_EQ(Nesting(), 0);
}

TEST_F(DrawingHooksTest, SendPageNamesTheLastPageWithDrawing) {
  DrawingCoreDdi core;
  ASSERT_TRUE(Enable(core.EnableData()));
  const DWORD jobId = StartSpoolerJob(u"last page drawn on");
  ASSERT_TRUE(StartDoc(u"last page drawn on", jobId));
  // lastDrawnOn is the item's value after the page is sent. Text on page 2 sets it to 2; pages 3
  // and 4 draw nothing and keep the 2; the fill on page 5 makes it 5 and the image on page 6 makes
  // it 6.
  struct Page {
    const char* name;
    std::vector<ULONG> calls;
    DWORD lastDrawnOn;
  };
  const Page pages[] = {
      {"nothing drawn before any drawing", {}, 0},
      {"text only", {INDEX_DrvTextOut}, 2},
      {"a device query only", {INDEX_DrvQueryDeviceSupport}, 2},
      {"no drawing call", {}, 2},
      {"a path fill and a query", {INDEX_DrvQueryDeviceSupport, INDEX_DrvFillPath}, 5},
      {"an image copy", {INDEX_DrvStretchBlt}, 6},
  };
  for (const Page& page : pages) {
    SCOPED_TRACE(page.name);
    ASSERT_TRUE(StartPage());
    for (ULONG index : page.calls) EXPECT_EQ(CallHook(index).result, TRUE);
    ASSERT_TRUE(SendPage());
    EXPECT_EQ(LastPageDrawnOn(), page.lastDrawnOn);
  }
  EXPECT_TRUE(EndDoc(ED_ABORTDOC));
}

TEST_F(DrawingHooksTest, AnEntryWithoutItsCoreFunctionIsReportedAndAnswersTheFailureValue) {
  for (const HookEntry& entry : HookEntries()) {
    SCOPED_TRACE(entry.method);
    // A new core driver for each entry, lacking just that one function.
    DrawingCoreDdi core({entry.index});
    ASSERT_TRUE(Enable(core.EnableData()));
    State().m_dwPageCounterBase = 3;
    testsupport::ReportRecorder reports;
    // The core functions would answer TRUE here, so a 0 can only come from the hook itself.
    EXPECT_EQ(CallHook(entry.index).result, 0);
    // Document and Escape hooks are free to call other core functions on the way; for them only a
    // call under the missing number is ruled out. The remaining kinds must make no call whatever.
    for (const DrawingCoreDdi::Call& call : core.calls) {
      EXPECT_NE(call.iFunc, entry.index) << "nothing stands in for the missing function";
    }
    if (entry.kind != Kind::Document && entry.kind != Kind::Escape) {
      EXPECT_TRUE(core.calls.empty());
      EXPECT_EQ(State().m_dwPageCounterBase, 3u) << "no mark for a call that drew nothing";
      EXPECT_EQ(Nesting(), 0);
    }
    if (entry.kind != Kind::Escape) {
      EXPECT_FALSE(reports.AssertionsFrom(entry.method).empty());
    }
    // The next round enables the same PDEV again, so this round's state is released first and the
    // pointer to it cleared.
    ASSERT_EQ(Plugin().DisablePDEV(&Pdev()), S_OK);
    Pdev().pdevOEM = nullptr;
  }
}

TEST_F(DrawingHooksTest, ASurfaceWithoutDeviceContextOrStateTouchesNothingAndAnswersTheFailureValue) {
  DrawingCoreDdi core;
  ASSERT_TRUE(Enable(core.EnableData()));
  // A copy, so that clearing its state pointer leaves the real device context usable for the
  // State() calls below.
  DEVOBJ stateless = Pdev();
  stateless.pdevOEM = nullptr;
  SURFOBJ noDeviceContext{};
  SURFOBJ noState{};
  noState.dhpdev = &stateless;
  State().m_dwPageCounterBase = 3;
  for (const HookEntry& entry : HookEntries()) {
    SCOPED_TRACE(entry.method);
    // The three ways a surface can fail to lead to the state: no surface, a surface without a
    // device context, and a device context without state.
    for (SURFOBJ* pso : {static_cast<SURFOBJ*>(nullptr), &noDeviceContext, &noState}) {
      testsupport::ReportRecorder reports;
      EXPECT_EQ(CallHook(entry.index, pso).result, 0);
      // The list is not cleared between rounds, so one stray call would fail each check after it.
      EXPECT_TRUE(core.calls.empty()) << "the core driver is not called";
      if (entry.kind != Kind::Escape) {
        EXPECT_EQ(reports.AssertionsFrom(entry.method).size(), 1u);
      }
    }
  }
  EXPECT_EQ(State().m_dwPageCounterBase, 3u) << "the device context's own state is untouched";
  // Still 0, which shows that the StartPage entry did not count a page either.
  EXPECT_EQ(State().m_dwPageNumber, 0u);
}

}  // namespace
}  // namespace plugintest
