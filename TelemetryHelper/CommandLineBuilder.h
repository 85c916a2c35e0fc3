// Rebuilds the one Windows command line (the text after the program name)
// from a Linux argument vector, so that CommandLineToArgvW splits it back
// into exactly the same arguments.
//
// The first argument follows the program-name rule: it is written as it is
// when it holds no blank and does not begin with a double quote, and in
// double quotes otherwise (empty too). A first argument that holds a double
// quote and also needs quoting cannot be written under that rule.
//
// The others are written as they are when they are not empty and hold no
// blank and no double quote; otherwise in double quotes, with every double
// quote preceded by a backslash and the backslashes before a double quote
// (or before the closing one) doubled.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telemetry {

// The line, or nothing when the first argument cannot be written under the
// program-name rule. An empty vector gives an empty line.
std::optional<std::u16string> BuildWindowsCommandLine(const std::vector<std::u16string>& arguments);

// One later argument in its written form.
std::u16string QuoteArgument(std::u16string_view argument);

}  // namespace telemetry
