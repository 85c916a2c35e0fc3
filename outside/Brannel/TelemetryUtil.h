// TelemetryUtil: the telemetry library's sender. Each Track call records one
// event as one JSON object on a line of its own in the telemetry sink file:
//
//   QELVO_TELEMETRY_SINK   the sink file (a Linux path). When it is not set,
//                          the sink is "telemetry\events.jsonl" in the
//                          running user's private folder of the machine
//                          directory; with neither, events are not recorded
//                          and the Track calls answer false.
//
// Records (keys in this order of meaning; JSON objects keep keys sorted):
//   {"event":"Print","strings":{...},"numbers":{...},"process":<pid>,
//    "time":"<UTC, ISO 8601>"}
//   {"event":"Run","runEventType":<code>,"strings":{...},"process":<pid>,
//    "time":"..."}
// Texts are UTF-8 (ill-formed UTF-16 becomes U+FFFD); a number that is not
// finite is written as null. Every record is appended with one write under
// an exclusive lock (flock) on the file, so processes that record at the same
// time never mix their lines. The file is created with mode 0600. A sink
// that is a symbolic link, not a regular file (a FIFO, a device), a file with
// more than one link, or a file of another user is refused, and a call never
// blocks in opening it; only the lock waits for another writer.
#pragma once

#include <map>
#include <string>

#include "outside/Brannel/CQString.h"

// The properties of one event, ordered by key code unit by code unit.
using TelemetryStringProperties = std::map<std::u16string, std::u16string>;
using TelemetryNumericProperties = std::map<std::u16string, double>;

// What a run event reports.
enum class RunEventType : int { V3 = 0, AutoRun = 1, JobTracker = 2, DefaultEvent = 3 };

class TelemetryUtil {
 public:
  static constexpr const char* SINK_VARIABLE = "QELVO_TELEMETRY_SINK";

  TelemetryUtil();
  ~TelemetryUtil();
  TelemetryUtil(const TelemetryUtil&) = delete;
  TelemetryUtil& operator=(const TelemetryUtil&) = delete;

  // True when the event was recorded.
  bool TrackPrintEvent(const TelemetryStringProperties& strings, const TelemetryNumericProperties& numbers);
  bool TrackRunEvent(const TelemetryStringProperties& strings, RunEventType type);

  // The printer's identity, derived from what is known of the device; the
  // network address itself is never part of it. The identity is the serial
  // number when it is not blank, else the DNS name; the identity name is
  // the DNS name as given. Either is empty when nothing is known. Answers
  // true when an identity was found.
  bool GetPrinterId(const CQString& address, const CQString& serialNumber, const CQString& dnsName,
                    CQString& identity, CQString& identityName);

  // The sink file in use (empty when there is none).
  static std::string GetSinkPath();
};
