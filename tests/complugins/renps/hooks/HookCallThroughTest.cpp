// The document and page hooks find their device context through the
// surface and call the core driver's own function with the same arguments,
// answering its result; without a device context, the plug-in's state or
// a core function they touch nothing and answer FALSE.
#include <gtest/gtest.h>

#include "tests/complugins/renps/hooks/HookTestJob.h"
#include "tests/support/ReportRecorder.h"

namespace plugintest {
namespace {

using testsupport::RecordingCoreDdi;

class HookCallThroughTest : public HookTestJob {};

// Both answers are tried, so a hook that returned a constant instead of the core's result would
// fail one of the two rounds.
TEST_F(HookCallThroughTest, EachHookCallsTheCoreFunctionWithItsArgumentsAndAnswersItsResult) {
  RecordingCoreDdi core;
  ASSERT_TRUE(Enable(core));
  // StartDoc gets the id of an existing spooler job, so the id compared below is not zero.
  const DWORD jobId = StartSpoolerJob(u"call through");
  for (BOOL answer : {TRUE, FALSE}) {
    core.calls.clear();
    core.answer = answer;
    EXPECT_EQ(StartDoc(u"call through", jobId), answer);
    EXPECT_EQ(StartPage(), answer);
    EXPECT_EQ(SendPage(), answer);
    // A flag other than zero shows that EndDoc hands its flags on; with 0, a dropped argument
    // would go unnoticed.
    EXPECT_EQ(EndDoc(ED_ABORTDOC), answer);
    ASSERT_EQ(core.calls.size(), 4u);
    // The recorded calls have to stand in the order in which the hooks ran, which is why entry 0
    // below is StartDoc and entry 3 is EndDoc.
    const ULONG order[] = {INDEX_DrvStartDoc, INDEX_DrvStartPage, INDEX_DrvSendPage, INDEX_DrvEndDoc};
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(core.calls[i].iFunc, order[i]);
      EXPECT_EQ(core.calls[i].pso, Surface()) << "the core driver gets the same surface";
    }
    EXPECT_TRUE(core.calls[0].fDocumentName);
    EXPECT_EQ(core.calls[0].documentName, u"call through");
    EXPECT_EQ(core.calls[0].jobId, jobId);
    EXPECT_EQ(core.calls[3].flags, ED_ABORTDOC);
  }
}

// A hook gets to its state in steps, from the surface to dhpdev and from there to pdevOEM, and
// each case breaks one link of that chain.
TEST_F(HookCallThroughTest, WithoutADeviceContextOrStateNothingIsTouchedAndTheAnswerIsFalse) {
  RecordingCoreDdi core;
  ASSERT_TRUE(Enable(core));
  // This is a copy, so clearing pdevOEM leaves the fixture's own device context whole for the last
  // check and for the teardown.
  DEVOBJ stateless = Pdev();
  stateless.pdevOEM = nullptr;
  SURFOBJ noDeviceContext{};
  SURFOBJ noState{};
  noState.dhpdev = &stateless;
  struct Case {
    const char* name;
    SURFOBJ* pso;
  };
  for (const Case& c : {Case{"no surface", nullptr}, Case{"no device context", &noDeviceContext},
                        Case{"no plug-in state", &noState}}) {
    SCOPED_TRACE(c.name);
    // A fresh recorder per case keeps the count at four, one assertion for each of the four hooks.
    testsupport::ReportRecorder reports;
    EXPECT_EQ(StartDoc(c.pso, u"lost", 12), FALSE);
    EXPECT_EQ(StartPage(c.pso), FALSE);
    EXPECT_EQ(SendPage(c.pso), FALSE);
    EXPECT_EQ(EndDoc(c.pso, 0), FALSE);
    EXPECT_TRUE(core.calls.empty()) << "the core driver is not called";
    EXPECT_EQ(reports.Assertions().size(), 4u) << "each hook reports the missing object";
    EXPECT_TRUE(reports.Exceptions().empty());
  }
  EXPECT_EQ(State().m_dwPageNumber, 0u) << "the device context's own state is untouched";
}

TEST_F(HookCallThroughTest, ACoreDriverWithoutTheFunctionIsReportedAndAnsweredFalse) {
  // The listed functions are the ones this core driver lacks, so EnablePDEV still succeeds and the
  // gap shows only when a hook is called.
  RecordingCoreDdi core({INDEX_DrvStartDoc, INDEX_DrvEndDoc, INDEX_DrvStartPage, INDEX_DrvSendPage});
  ASSERT_TRUE(Enable(core));
  testsupport::ReportRecorder reports;
  EXPECT_EQ(StartDoc(u"no core", 0), FALSE);
  EXPECT_EQ(StartPage(), FALSE);
  EXPECT_EQ(SendPage(), FALSE);
  EXPECT_EQ(EndDoc(0), FALSE);
  const auto assertions = reports.Assertions();
  ASSERT_EQ(assertions.size(), 4u);
  const char* hooks[] = {"OEMStartDoc", "OEMStartPage", "OEMSendPage", "OEMEndDoc"};
  // Assertions are compared by position, so they must come in the order of the calls above.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(assertions[i].method, hooks[i]);
    EXPECT_EQ(assertions[i].file, "complugins\\renps\\ddihook");
  }
}

}  // namespace
}  // namespace plugintest
