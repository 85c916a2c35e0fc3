// TelemetryUtil4Driver: the launcher through which the driver hands one
// telemetry event to the telemetry helper program (Tunvik).
//
// LaunchTelemetryHelperExe starts the helper with four arguments, which the
// helper reads back as one Windows command line:
//   1. the event descriptor ("Print|PrintEventType:Default");
//   2. the launching process's id (the helper does not use it);
//   3. the string properties, each "key|value;";
//   4. the numeric properties, each "key|number;", the number written in the
//      shortest form that reads back to the same double, with '.' as the
//      decimal point whatever the locale.
// The list format has no escapes, so a property whose key or value holds
// ';' or '|' would shift every later pair: such a property is left out
// (its key is traced). A descriptor holding a double quote cannot travel as
// the first argument of a Windows command line and is refused.
//
// Where the helper is:
//   QELVO_TELEMETRY_HELPER   the helper program's absolute path. When it is
//                            not set, "Tunvik" in the folder of this library
//                            (Brannel.dll) is used.
// A relative path is refused: nothing is looked up through PATH. The helper
// is started directly with posix_spawn and an argument vector, never
// through a shell, and inherits no descriptor but the standard three. The
// call does not wait for it; helpers that have ended are reaped at the next
// launch.
#pragma once

#include <string>
#include <vector>

#include "outside/Brannel/CQString.h"
#include "outside/Brannel/TelemetryUtil.h"
#include "platform/WinTypes.h"

class TelemetryUtil4Driver {
 public:
  static constexpr const char* HELPER_VARIABLE = "QELVO_TELEMETRY_HELPER";

  // True when the helper was started.
  static bool LaunchTelemetryHelperExe(HANDLE hPrinter, const CQString& eventText,
                                       const TelemetryStringProperties& strings,
                                       const TelemetryNumericProperties& numbers);

  // The helper's arguments (after the program name) for an event; empty
  // when the descriptor cannot be passed.
  static std::vector<std::u16string> BuildHelperArguments(const CQString& eventText,
                                                          const TelemetryStringProperties& strings,
                                                          const TelemetryNumericProperties& numbers);

  // The helper program's path; empty when the setting is not an absolute
  // path or no default can be found.
  static std::string GetHelperPath();
};
