// One command line through Master::SendTelemetry to the telemetry library's
// sink, with the printer identity from the device table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

#include "TelemetryHelper/TelemetryMaster.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/TelemetrySink.h"

namespace {

using nlohmann::json;

class TelemetryDispatchTest : public ::testing::Test {
 protected:
  TelemetryDispatchTest() {
    m_sink.Machine().WriteFile("network/devices.txt",
                               "# address\tserial\tdns\n"
                               "10.1.1.1\tSN-1111\tprinter-one.example.com\n"
                               "10.2.2.2\t\tprinter-two.example.com.\n"
                               "10.3.3.3\tSN-3333\t\n");
  }

  std::vector<json> Records() const { return m_sink.Records(); }

  // Sends one line and answers the one record it left (null when none).
  json SendOne(const std::u16string& line, bool expectedResult = true) {
    const std::size_t before = Records().size();
    EXPECT_EQ(Master::SendTelemetry(line), expectedResult);
    const auto records = Records();
    if (records.size() == before) return json();
    EXPECT_EQ(records.size(), before + 1);
    return records.back();
  }

  testsupport::TelemetrySink m_sink;
};

TEST_F(TelemetryDispatchTest, APrintEventCarriesBothMaps) {
  const json record = SendOne(u"Print|PrintEventType:Default 1 \"a|x y;b|\"\"q\"\";\" n|3;m|2.5;");
  EXPECT_EQ(record["event"], "Print");
  EXPECT_EQ(record["strings"], (json{{"a", "x y"}, {"b", "\\\"q\\\""}}));
  EXPECT_EQ(record["numbers"], (json{{"n", 3.0}, {"m", 2.5}}));
}

TEST_F(TelemetryDispatchTest, KindsAndRunTypesDecideTheCall) {
  struct Case {
    std::u16string descriptor;
    bool result;
    const char* event;  // null: no call
    int runEventType;
  };
  const std::vector<Case> cases = {
      {u"Run|RunEventType:V3", true, "Run", 0},
      {u"Run|RunEventType:AutoRun", true, "Run", 1},
      {u"Run|RunEventType:JobTracker", true, "Run", 2},
      {u"Run|RunEventType:DefaultEvent", true, "Run", 3},
      {u"Run|RunEventType:Other", false, nullptr, 0},  // refused: no call
      {u"print|PrintEventType:Default", false, nullptr, 0},
      {u"Print|Default", false, nullptr, 0},
      {u"Print|PrintEventType:Default:More", false, nullptr, 0},
  };
  for (const Case& c : cases) {
    const json record = SendOne(c.descriptor + u" 1 k|v; n|1;", c.result);
    if (!c.event) {
      EXPECT_TRUE(record.is_null()) << record.dump();
      continue;
    }
    EXPECT_EQ(record["event"], c.event);
    EXPECT_EQ(record["runEventType"], c.runEventType);
    EXPECT_EQ(record["strings"], (json{{"k", "v"}}));
    EXPECT_FALSE(record.contains("numbers")) << "a run event carries no numbers";
  }
}

// A run event of a type outside the table is refused, and its traces say
// so: none of them is a trace of a run event that was handed over, and the
// refusal names the type.
TEST_F(TelemetryDispatchTest, AnUnknownRunTypeIsTracedAsRefused) {
  testsupport::ReportRecorder recorder;
  ASSERT_FALSE(SendOne(u"Run|RunEventType:V3 1 k|v;").is_null());
  std::vector<CQString> handedOver;
  for (const ReportRecord& trace : recorder.Traces()) handedOver.push_back(trace.message);
  ASSERT_FALSE(handedOver.empty());
  recorder.Clear();

  EXPECT_TRUE(SendOne(u"Run|RunEventType:Unheard 1 k|v;", false).is_null());
  const std::vector<ReportRecord> refused = recorder.Traces();
  ASSERT_FALSE(refused.empty());
  for (const ReportRecord& trace : refused) {
    EXPECT_EQ(std::find(handedOver.begin(), handedOver.end(), trace.message), handedOver.end())
        << "traced as handed over: " << trace.Describe().ToUtf8();
  }
  EXPECT_TRUE(recorder.HasTraceContaining(u"Unheard"));
}

TEST_F(TelemetryDispatchTest, MissingArgumentsReadAsEmpty) {
  const json record = SendOne(u"Print|PrintEventType:Default");
  EXPECT_EQ(record["strings"], json::object());
  EXPECT_EQ(record["numbers"], json::object());
}

TEST_F(TelemetryDispatchTest, ABadNumberFailsTheLineAndSendsNothing) {
  EXPECT_THROW(Master::SendTelemetry(u"Print|PrintEventType:Default 1 a|1; n|x;"), std::invalid_argument);
  EXPECT_TRUE(Records().empty());
}

TEST_F(TelemetryDispatchTest, ThePrinterAddressBecomesItsIdentity) {
  struct Case {
    std::u16string address;
    json strings;
  };
  const std::vector<Case> cases = {
      // Serial number and DNS name known: the DNS name gets its final '.'.
      {u"10.1.1.1", {{"printer_Id", "SN-1111"}, {"printer_Id_Name", "printer-one.example.com."}}},
      // A name that already ends in '.' passes unchanged.
      {u"10.2.2.2", {{"printer_Id", "printer-two.example.com."}, {"printer_Id_Name", "printer-two.example.com."}}},
      {u"10.3.3.3", {{"printer_Id", "SN-3333"}}},
      // Nothing known: the address is not passed on.
      {u"10.9.9.9", {{"printer_Id", ""}}},
      // Blank: the property goes.
      {u" ", json::object()},
  };
  for (const Case& c : cases) {
    const json record = SendOne(u"Print|PrintEventType:Default 1 \"printer_Id|" + c.address + u";\" n|1;");
    EXPECT_EQ(record["strings"], c.strings);
  }
  // A name the line already carries keeps its value.
  const json record = SendOne(u"Print|PrintEventType:Default 1 printer_Id|10.1.1.1;printer_Id_Name|mine; n|1;");
  EXPECT_EQ(record["strings"]["printer_Id_Name"], "mine");
}

TEST_F(TelemetryDispatchTest, EachAddressIsAskedOncePerProcess) {
  const std::u16string line = u"Print|PrintEventType:Default 1 printer_Id|10.4.4.4; n|1;";
  m_sink.Machine().WriteFile("network/devices.txt", "10.4.4.4\tSN-FIRST\tfirst.example.\n");
  EXPECT_EQ(SendOne(line)["strings"]["printer_Id"], "SN-FIRST");
  // The device changes; the process keeps what it was told.
  m_sink.Machine().WriteFile("network/devices.txt", "10.4.4.4\tSN-SECOND\tsecond.example.\n");
  const json again = SendOne(line);
  EXPECT_EQ(again["strings"]["printer_Id"], "SN-FIRST");
  EXPECT_EQ(again["strings"]["printer_Id_Name"], "first.example.");
}

}  // namespace
