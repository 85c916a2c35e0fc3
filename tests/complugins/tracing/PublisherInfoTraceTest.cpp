// The trace of the driver's PUBLISHERINFO: each field with its value, or a
// line saying there is none, under the module's own category.
#include <gtest/gtest.h>

#include <string>

#include "complugins/tracing/PublisherInfoTrace.h"
#include "platform/PrinterPluginModel.h"
#include "tests/support/ReportRecorder.h"

namespace {

// The traced lines of Dump, each checked to carry the module's bit alone.
std::u16string TracedText(const testsupport::ReportRecorder& reports) {
  std::u16string text;
  for (const ReportRecord& record : reports.Traces()) {
    EXPECT_EQ(record.method, "Dump");
    EXPECT_EQ(record.categories, 0x20u) << "the module's bit alone";
    text += record.message.Str() + u"\n";
  }
  return text;
}

TEST(PublisherInfoDump, TracesEachFieldWithItsValue) {
  testsupport::ReportRecorder reports;
  const PUBLISHERINFO info{0x3, 12, 48};
  Dump(&info);
  const std::u16string text = TracedText(reports);
  for (const std::u16string field : {u"dwMode", u"wMinoutlinePPEM", u"wMaxbitmapPPEM"}) {
    EXPECT_NE(text.find(field), std::u16string::npos) << std::string(field.begin(), field.end());
  }
  EXPECT_NE(text.find(u"0x3"), std::u16string::npos);
  EXPECT_NE(text.find(u"12"), std::u16string::npos);
  EXPECT_NE(text.find(u"48"), std::u16string::npos);
}

TEST(PublisherInfoDump, SaysSoWhenThereIsNone) {
  testsupport::ReportRecorder reports;
  Dump(nullptr);
  const std::u16string text = TracedText(reports);
  EXPECT_FALSE(text.empty()) << "a trace says there is none";
  EXPECT_EQ(text.find(u"dwMode"), std::u16string::npos);
}

}  // namespace
