/*
 * Builds texts for traces: a summary of a command line, based on SplitArguments, and the calling
 * thread's last error.
 */
#include "TelemetryHelper/TelemetryTrace.h"

#include "TelemetryHelper/TelemetryCommandLine.h"
#include "platform/WinError.h"

namespace telemetry {

CQString DescribeLineForTrace(std::u16string_view line) {
  const std::optional<std::vector<std::u16string>> arguments = SplitArguments(line);
  if (!arguments) return CQString(u"a line that cannot be split");
  CQString lengths;
  for (const std::u16string& argument : *arguments) {
    CQString length;
    length.Format(u"%d", static_cast<int>(argument.size()));
    // The comma goes before each length but the first, so arguments of 12, 0 and 5 units give
    // "12,0,5".
    if (!lengths.IsEmpty()) lengths += u",";
    lengths += length;
  }
  CQString description;
  description.Format(u"descriptor \"%s\", %d arguments of lengths %s",
                     arguments->empty() ? u"" : arguments->front().c_str(), static_cast<int>(arguments->size()),
                     lengths);
  return description;
}

CQString LastErrorText() {
  CQString text;
  // Has to run soon after the failing call, since a later Windows call can overwrite the code.
  text.Format(u"error %lu", static_cast<DWORD>(GetLastError()));
  return text;
}

}  // namespace telemetry
