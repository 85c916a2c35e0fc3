/*
 * Carries one command line from text to a tracked event. The line is split, argument 0 is cut into
 * three tokens, arguments 2 and 3 become the string and numeric properties, and the first token
 * then picks the print or the run call. A wrong token count, an unknown kind or an unknown run
 * type is traced and answered with false, while a value that is no number throws out of the
 * function.
 */
#include <optional>
#include <string>
#include <vector>

#include "TelemetryHelper/PrinterIdentity.h"
#include "TelemetryHelper/TelemetryCommandLine.h"
#include "TelemetryHelper/TelemetryMaster.h"
#include "TelemetryHelper/TelemetryTrace.h"
#include "outside/Brannel/TelemetryUtil.h"

namespace {

constexpr const char* kMethod = "Master::SendTelemetryImpl";

// Argument n, or empty when the line has fewer arguments.
std::u16string_view ArgumentOrEmpty(const std::vector<std::u16string>& arguments, std::size_t n) {
  return n < arguments.size() ? std::u16string_view(arguments[n]) : std::u16string_view();
}

// The match is exact and case-sensitive, so "autorun" gives no type.
std::optional<RunEventType> RunEventTypeOf(const std::u16string& type) {
  if (type == u"V3") return RunEventType::V3;
  if (type == u"AutoRun") return RunEventType::AutoRun;
  if (type == u"JobTracker") return RunEventType::JobTracker;
  if (type == u"DefaultEvent") return RunEventType::DefaultEvent;
  return std::nullopt;
}

}  // namespace

bool Master::SendTelemetry(const std::u16string& line) {
  const std::optional<std::vector<std::u16string>> arguments = telemetry::SplitArguments(line);
  if (!arguments || arguments->empty()) {
    TELEMETRY_TRACE(kMethod, u"Master::SendTelemetryImpl CommandLine argument list is empty, so something wrong here...");
    return false;
  }
  const std::vector<std::u16string> tokens = telemetry::CutDescriptor(arguments->front());
  if (tokens.size() != 3) {
    TELEMETRY_TRACE(kMethod,
                    u"Master::SendTelemetry(): Something wrong in the 1st parameter of "
                    u"TelemetryUtil4Driver::LaunchTelemetryHelperExe, returning False");
    return false;
  }
  const std::u16string& kind = tokens[0];
  const std::u16string& type = tokens[2];
  // Lines with fewer than four arguments read the missing ones as empty.
  TelemetryStringProperties strings = telemetry::ParseStringProperties(ArgumentOrEmpty(*arguments, 2));
  // Both lists are parsed before the kind is looked at, so a bad number also stops a Run line,
  // although TrackRunEvent gets no numbers.
  const TelemetryNumericProperties numbers = telemetry::ParseNumericProperties(ArgumentOrEmpty(*arguments, 3));

  TelemetryUtil sender;
  // Has to come before the Track calls, which pass on the strings as this call leaves them.
  telemetry::ResolvePrinterIdentity(strings, sender);

  if (kind == u"Print") {
    sender.TrackPrintEvent(strings, numbers);
    TELEMETRY_TRACE(kMethod, u"Telemetry Print event Processed");
    return true;
  }
  if (kind == u"Run") {
    // Only Run lines depend on the third token; a Print line goes through whatever type it names.
    const std::optional<RunEventType> code = RunEventTypeOf(type);
    if (!code) {
      TELEMETRY_TRACE(kMethod, u"Telemetry Run event refused: the run event type \"%s\" is not known", type);
      return false;
    }
    sender.TrackRunEvent(strings, *code);
    TELEMETRY_TRACE(kMethod, u"Telemetry Run event Processed");
    return true;
  }
  TELEMETRY_TRACE(kMethod, u"Telemetry event is not triggered, returning false");
  return false;
}
