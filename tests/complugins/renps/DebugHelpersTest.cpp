// The small helpers of the plug-in's debug and layout code: the trace of the
// driver's PUBLISHERINFO and pages per sheet of an N-up value.
#include <gtest/gtest.h>

#include "complugins/Debug.h"
#include "platform/PrinterPluginModel.h"
#include "tests/support/ReportRecorder.h"

namespace {

// Collects the traced messages in order and checks where each record comes from on the way. The
// checks are EXPECTs, so a record with a wrong origin fails the test but its text still reaches
// the comparison.
std::vector<std::u16string> TraceLines(const testsupport::ReportRecorder& reports) {
  std::vector<std::u16string> lines;
  for (const ReportRecord& record : reports.Traces()) {
    EXPECT_EQ(record.method, "Dump");
    EXPECT_EQ(record.file, "complugins\\Debug");
    EXPECT_EQ(record.categories, 0x20u) << "the module's bit alone";
    lines.push_back(record.message.Str());
  }
  return lines;
}

TEST(PublisherInfoDump, TracesTheFieldsOrSaysThereAreNone) {
  {
    testsupport::ReportRecorder reports;
    Dump(nullptr);
    EXPECT_EQ(TraceLines(reports), (std::vector<std::u16string>{u"pPublisherInfo:", u"\tpPublisherInfo is NULL!"}));
  }
  testsupport::ReportRecorder reports;
  // The mode is traced in hexadecimal and the two sizes in decimal, so 0x3, 12 and 48 also pin the
  // number format of each line.
  const PUBLISHERINFO info{0x3, 12, 48};
  Dump(&info);
  EXPECT_EQ(TraceLines(reports),
            (std::vector<std::u16string>{u"pPublisherInfo:", u"\tdwMode           =   0x3",
                                         u"\twMinoutlinePPEM  =   12", u"\twMaxbitmapPPEM   =   48"}));
}

TEST(PagesPerSheet, FollowsTheNupValue) {
  // 7246 is one past the last N-up value and 5001 lies far below the first; both fall back to one
  // page, the same as 7240.
  const std::pair<DWORD, DWORD> cases[] = {{7240, 1}, {7241, 2}, {7242, 4}, {7243, 6},
                                           {7244, 9}, {7245, 16}, {7246, 1}, {5001, 1}};
  for (const auto& [nup, pages] : cases) EXPECT_EQ(GetPagesPerSheet(nup), pages) << nup;
}

}  // namespace
