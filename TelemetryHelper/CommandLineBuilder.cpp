/*
 * Joins an argument vector into one command line, with a single space between the written
 * arguments. BuildWindowsCommandLine sends the first argument through WriteProgramName, which can
 * refuse it and so end the whole build, and each later one through QuoteArgument, which never
 * refuses.
 */
#include "TelemetryHelper/CommandLineBuilder.h"

namespace telemetry {

namespace {

bool NeedsQuotes(std::u16string_view argument) {
  return argument.empty() || argument.find_first_of(u" \t\n\v\"") != std::u16string_view::npos;
}

std::optional<std::u16string> WriteProgramName(std::u16string_view argument) {
  const bool hasBlank = argument.find_first_of(u" \t") != std::u16string_view::npos;
  // A double quote past the first unit is no obstacle by itself: a"b is returned unchanged, while
  // a "b holds a blank too, goes on and is refused below.
  if (!argument.empty() && !hasBlank && argument.front() != u'"') return std::u16string(argument);
  if (argument.find(u'"') != std::u16string_view::npos) return std::nullopt;
  std::u16string written;
  written.reserve(argument.size() + 2);
  written.push_back(u'"');
  written.append(argument);
  written.push_back(u'"');
  return written;
}

}  // namespace

std::u16string QuoteArgument(std::u16string_view argument) {
  if (!NeedsQuotes(argument)) return std::u16string(argument);
  std::u16string written;
  written.reserve(argument.size() + 2);
  written.push_back(u'"');
  std::size_t backslashes = 0;
  for (const char16_t unit : argument) {
    if (unit == u'\\') {
      ++backslashes;
      continue;
    }
    if (unit == u'"') {
      // For a\"b c the count is 1 at the quote, so 1 * 2 + 1 = 3 backslashes are written, then the
      // quote itself.
      written.append(backslashes * 2 + 1, u'\\');
    } else {
      written.append(backslashes, u'\\');
    }
    backslashes = 0;
    written.push_back(unit);
  }
  // Backslashes before the closing quote are doubled so that it closes.
  written.append(backslashes * 2, u'\\');
  written.push_back(u'"');
  return written;
}

std::optional<std::u16string> BuildWindowsCommandLine(const std::vector<std::u16string>& arguments) {
  if (arguments.empty()) return std::u16string();
  std::optional<std::u16string> line = WriteProgramName(arguments.front());
  if (!line) return std::nullopt;
  for (std::size_t n = 1; n < arguments.size(); ++n) {
    line->push_back(u' ');
    line->append(QuoteArgument(arguments[n]));
  }
  return line;
}

}  // namespace telemetry
