/*
 * Splits a print stream into lines and takes the quoted value out of a single PJL line.
 */
#include "tests/support/PrinterStreamLines.h"

#include <algorithm>

namespace testsupport {

std::vector<std::string> PrinterStreamLines(std::string_view bytes) {
  // Starting with one open line keeps lines.back() valid throughout, even for empty input.
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;  // CR LF ends one line
      lines.emplace_back();
    } else if (c == '\x1b') {
      // The universal exit sequence starts a line of its own.
      if (!lines.back().empty()) lines.emplace_back();
      lines.back().push_back(c);
    } else {
      lines.back().push_back(c);
    }
  }
  // Only the one line left open at the end is dropped: "a\n\n" gives "a" and an empty line, and
  // empty input gives no lines.
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

std::optional<std::string> QuotedPjlValue(const std::string& line, std::string_view prefix,
                                          std::string_view suffix) {
  // The 2 stands for the two quotes, so one quote cannot serve as both. With prefix "@PJL SET X="
  // (11 characters) and no suffix, a line ending in "a" between quotes has 14 characters, and
  // substr(12, 1) gives the value.
  if (!line.starts_with(prefix) || line.size() < prefix.size() + 2 + suffix.size()) return std::nullopt;
  if (std::count(line.begin(), line.end(), '"') != 2) return std::nullopt;
  if (line[prefix.size()] != '"' || !line.ends_with(std::string("\"") + std::string(suffix))) return std::nullopt;
  return line.substr(prefix.size() + 1, line.size() - prefix.size() - 2 - suffix.size());
}

}  // namespace testsupport
