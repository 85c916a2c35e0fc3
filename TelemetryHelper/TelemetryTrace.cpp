#include "TelemetryHelper/TelemetryTrace.h"

#include <string>

#include "platform/ShellCommandLine.h"
#include "platform/WinError.h"

namespace telemetry {

CQString DescribeLineForTrace(std::u16string_view line) {
  const std::u16string text(line);
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(text.c_str(), &count);
  if (!arguments) return CQString(u"a line that cannot be split");
  CQString lengths;
  for (int n = 0; n < count; ++n) {
    CQString length;
    length.Format(u"%d", static_cast<int>(std::char_traits<char16_t>::length(arguments[n])));
    if (n > 0) lengths += u",";
    lengths += length;
  }
  CQString description;
  description.Format(u"descriptor \"%s\", %d arguments of lengths %s", count > 0 ? arguments[0] : u"", count,
                     lengths);
  LocalFree(arguments);
  return description;
}

CQString LastErrorText() {
  CQString text;
  text.Format(u"error %lu", static_cast<DWORD>(GetLastError()));
  return text;
}

}  // namespace telemetry
