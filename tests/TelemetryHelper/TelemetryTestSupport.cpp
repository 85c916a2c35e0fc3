/*
 * Starts helper processes against the test's own sink and reads back what they recorded there. A
 * test starts helpers singly or as a burst, waits for an id to arrive, then takes the records and
 * checks them against the ids and process numbers it knows. The sink is the shared state: helpers
 * get its path, and each read parses its records anew.
 */
#include "tests/TelemetryHelper/TelemetryTestSupport.h"

#include <unistd.h>

#include <algorithm>
#include <set>

#include "platform/TextConversion.h"
#include "tests/support/TraceSettings.h"
#include "tests/support/WaitUntil.h"

namespace telemetrytest {

// An event without an "id" string answers an empty id, so it still counts as a record in the
// checks below.
std::string SinkRecord::Id() const {
  auto found = strings.find("id");
  return found == strings.end() ? std::string() : found->second;
}

std::unique_ptr<testsupport::ChildProcess> TelemetryProcessTest::StartHelper(const std::vector<std::string>& arguments,
                                                                             const Waits& waits) const {
  return testsupport::StartTunvik(arguments, m_sink.Path(), waits);
}

std::vector<std::pair<std::unique_ptr<testsupport::ChildProcess>, std::string>> TelemetryProcessTest::StartBurst(
    const std::string& prefix, int count, const Waits& waits) const {
  std::vector<std::pair<std::unique_ptr<testsupport::ChildProcess>, std::string>> started;
  // Prefix "b" and count 3 give b-0, b-1 and b-2; no helper is waited for before the next one
  // starts.
  for (int n = 0; n < count; ++n) {
    const std::string id = prefix + "-" + std::to_string(n);
    started.emplace_back(StartHelper(PrintEventArguments(id), waits), id);
  }
  return started;
}

std::vector<SinkRecord> TelemetryProcessTest::ReadSink() const {
  std::vector<SinkRecord> records;
  for (const nlohmann::json& object : m_sink.Records()) {  // throws on a broken line
    SinkRecord record;
    // A missing event, process or strings field throws here; only the numbers may be absent, and
    // they then stay null.
    record.event = object.at("event").get<std::string>();
    record.process = object.at("process").get<long long>();
    record.strings = object.at("strings").get<std::map<std::string, std::string>>();
    if (object.contains("numbers")) record.numbers = object.at("numbers");
    records.push_back(std::move(record));
  }
  return records;
}

bool TelemetryProcessTest::WaitForId(const std::string& id, std::chrono::milliseconds timeout) const {
  // Each try reads the whole sink again, about every 20 milliseconds, so records that arrive
  // during the wait are seen.
  auto arrived = [&] {
    const auto records = ReadSink();
    return std::any_of(records.begin(), records.end(), [&](const SinkRecord& record) { return record.Id() == id; });
  };
  return testsupport::WaitUntil(arrived, timeout, std::chrono::milliseconds(20));
}

void TelemetryProcessTest::ExpectEachIdOnce(const std::vector<SinkRecord>& records,
                                            const std::vector<std::string>& ids) {
  std::map<std::string, int> seen;
  for (const auto& record : records) ++seen[record.Id()];
  // An id that never arrived is created here with count 0 and fails. With distinct ids each seen
  // once, the equal sizes below leave no room for a foreign event.
  for (const auto& id : ids) EXPECT_EQ(seen[id], 1) << "event " << id;
  EXPECT_EQ(records.size(), ids.size());
}

int TelemetryProcessTest::ExpectSendersSendOwnLineFirst(const std::vector<SinkRecord>& records,
                                                        const std::map<long long, std::string>& idOfProcess) {
  std::set<long long> senders;
  for (const auto& record : records) {
    // Only the first record of a process passes this line, so the records must be in the order the
    // sink holds them. A process that idOfProcess does not know fails the check.
    if (!senders.insert(record.process).second) continue;
    auto own = idOfProcess.find(record.process);
    EXPECT_TRUE(own != idOfProcess.end() && own->second == record.Id())
        << "process " << record.process << " first sent " << record.Id();
  }
  return static_cast<int>(senders.size());
}

std::filesystem::path TelemetryProcessTest::EnableTraceFile() const {
  const std::filesystem::path traceFile = m_sink.Machine().Path("trace.log");
  testsupport::WriteTraceConfiguration(platform::Utf8ToUtf16(traceFile.string()).c_str(), u"all");
  return traceFile;
}

// The folder is named after the effective user, so the user id here must be the one the helpers
// run under.
std::filesystem::path TelemetryProcessTest::ObjectsFolder() const {
  return m_sink.Machine().Root() / "users" / std::to_string(::geteuid()) / "objects";
}

}  // namespace telemetrytest
