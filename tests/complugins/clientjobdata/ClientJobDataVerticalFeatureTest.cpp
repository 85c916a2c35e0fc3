// Client job data copied into the item store at the first page: which
// parameters are stored (and only they), the count, the page rule, and that
// no value reaches a trace.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "complugins/clientjobdata/ClientJobDataVerticalFeature.h"
#include "tests/complugins/pdev/RecordingPdev.h"
#include "tests/support/ByteBuilders.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/SpooledTestJob.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

using Stores = std::vector<std::pair<LONG, ByteBuffer>>;

constexpr char16_t kPrinter[] = u"Qelvo Office Colour";

ByteBuffer Number(DWORD value) { return ByteBuffer::createFromLongValue(static_cast<LONG>(value)); }
ByteBuffer Text(const char16_t* text) { return ByteBuffer(CQString(text)); }

struct CopyCase {
  std::u16string list;
  DWORD page;
  DWORD count;
  Stores stored;  // in order
};

class ClientJobDataVerticalFeatureTest : public ::testing::Test {
 protected:
  ClientJobDataVerticalFeatureTest() { testsupport::AddPrinter(testsupport::TestPrinterDefinition(kPrinter)); }

  // Runs the StartPage step for a job carrying the list.
  DWORD StartPage(const std::u16string& list, DWORD page, RecordingPdev& pdev) {
    testsupport::SpooledTestJob job(kPrinter);
    job.AttachClientJobData(list);
    DEVOBJ devobj{};
    devobj.hPrinter = job.Printer();
    return ClientJobDataVerticalFeature::Handle_STARTPAGE(&devobj, pdev, job.Id(), page);
  }

  testsupport::TempMachineDirectory m_machine;
};

TEST_F(ClientJobDataVerticalFeatureTest, CopiesTheFactsGivenWithTheJobOnTheFirstPage) {
  const CopyCase cases[] = {
      {u"L49=1;S30=abc", 1, 2, {{49, Number(1)}, {30, Text(u"abc")}}},
      {u"L49=1;S30=abc", 2, 0, {}},
      {u"L49=1;S30=abc", 0, 0, {}},
      {u"X7=1;L0=5", 1, 0, {}},
      {u"", 1, 0, {}},
      // A last entry without "=" is a text parameter with the empty text.
      {u"L49=1;S30", 1, 2, {{49, Number(1)}, {30, Text(u"")}}},
      // A repeated id: the last value wins.
      {u"S7=first;L57=0;S7=last", 1, 3, {{7, Text(u"last")}, {57, Number(0)}, {7, Text(u"last")}}},
      {u"L56=-1", 1, 1, {{56, Number(0xFFFFFFFF)}}},
      // Ids that steer the job are refused and not counted.
      {u"L1=5;L5=1;S6=/tmp/x;L11=1;L48=3;S101=NUL;L22=0;L49=1", 1, 1, {{49, Number(1)}}},
      // A number that is not whole is a value the list cannot give.
      {u"L49=abc;L57=1x", 1, 0, {}},
      // Names as _wtoi reads them; other letters are no parameter.
      {u"S 45=user;x45=no", 1, 1, {{45, Text(u"user")}}},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(CQString(c.list).ToUtf8() + " on page " + std::to_string(c.page));
    RecordingPdev pdev;
    EXPECT_EQ(StartPage(c.list, c.page, pdev), c.count);
    EXPECT_EQ(pdev.stored, c.stored);
  }
}

TEST_F(ClientJobDataVerticalFeatureTest, RefusedIdsAreTracedAndAnEmptyCopySaysSo) {
  testsupport::ReportRecorder recorder;
  RecordingPdev pdev;
  EXPECT_EQ(StartPage(u"L11=1", 1, pdev), 0u);
  bool named = false;
  for (const ReportRecord& trace : recorder.TracesFrom("ClientJobDataVerticalFeature::CopyParametersToOemPdev")) {
    named = named || trace.message.Find(u"11") >= 0;
  }
  EXPECT_TRUE(named);
  recorder.Clear();
  EXPECT_EQ(StartPage(u"X7=1", 1, pdev), 0u);
  const auto traces = recorder.TracesFrom("ClientJobDataVerticalFeature::CopyParametersToOemPdev");
  ASSERT_EQ(traces.size(), 1u);
  recorder.Clear();
  EXPECT_EQ(StartPage(u"S7=doc", 1, pdev), 1u);
  EXPECT_EQ(recorder.TracesFrom("ClientJobDataVerticalFeature::CopyParametersToOemPdev").size(), 1u);
}

TEST_F(ClientJobDataVerticalFeatureTest, NoTraceCarriesAValue) {
  testsupport::ReportRecorder recorder;
  RecordingPdev pdev;
  ASSERT_EQ(StartPage(u"S30=7319-passcode;S26=account-secret;L15=424242;S3=refused-text", 1, pdev), 3u);
  for (const char16_t* value : {u"7319-passcode", u"account-secret", u"424242", u"refused-text"}) {
    EXPECT_FALSE(recorder.HasTraceContaining(value)) << CQString(value).ToUtf8();
  }
  // The text's length is what is told of it.
  EXPECT_TRUE(recorder.HasTraceContaining(u"13"));
}

}  // namespace
