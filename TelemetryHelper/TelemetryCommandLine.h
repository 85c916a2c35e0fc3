// Reading one telemetry command line: its arguments, the event descriptor
// (argument 0), the string properties (argument 2) and the numeric
// properties (argument 3).
//
// Arguments: as CommandLineToArgvW splits the line (up to its first NUL
// unit); an empty line answers the running program as its one argument.
//
// Descriptor: tokens cut at every '|', ':' and ';' (runs of separators and
// separators at either end give no empty token); an event needs exactly
// three: kind, key and type.
//
// Property lists: every double quote of the string list first gets a
// backslash in front of it. A list is cut at every ';' into pieces (empty
// ones kept) and the text after the last ';' is dropped, so every item must
// end with ';'. Each piece is cut at every '|' and its parts are taken two
// at a time as key and value; a lone last part is ignored. The first value
// of a key stays.
//
// Numbers are read as std::stod reads them, but the same under every
// locale: leading white space is skipped, the longest prefix that forms a
// number counts (decimal or hexadecimal floating forms, infinity and NaN;
// the decimal point is '.'), the rest is ignored. A value without a number
// fails the whole list with std::invalid_argument ("invalid stod
// argument"); one outside the range of a double with std::out_of_range
// ("stod argument out of range").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "outside/Brannel/TelemetryUtil.h"

namespace telemetry {

// Nothing when the line cannot be split (no memory for the list).
std::optional<std::vector<std::u16string>> SplitArguments(std::u16string_view line);

std::vector<std::u16string> CutDescriptor(std::u16string_view descriptor);

TelemetryStringProperties ParseStringProperties(std::u16string_view argument);

// Throws as described above.
TelemetryNumericProperties ParseNumericProperties(std::u16string_view argument);

// One number, as above.
double ReadNumberLikeStod(std::u16string_view text);

}  // namespace telemetry
