// A line reader of ours for the PJL and DSC text of a print stream, read as
// a printer's lenient reader reads it: a line ends at LF, at CR or at CR LF,
// and a universal exit sequence (ESC "%-12345X") ends the line before it.
// What the tests then check: which lines there are, and the value between
// the double quotes of a quoted PJL line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// The stream's lines without their line ends; no empty last line.
std::vector<std::string> PrinterStreamLines(std::string_view bytes);

// The value of a line "<prefix>"<value>"<suffix>": the text between the
// line's first and last double quote, when the line starts with the prefix
// and holds exactly two double quotes followed by the suffix; otherwise
// nothing.
std::optional<std::string> QuotedPjlValue(const std::string& line, std::string_view prefix,
                                          std::string_view suffix = "");

}  // namespace testsupport
