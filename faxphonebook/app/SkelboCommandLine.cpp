/*
 * Finds each option's value with its own search through the argument list, so options may come in
 * any order. Parse reads the two book paths first and goes on only when the first is not empty.
 */
#include "faxphonebook/app/SkelboCommandLine.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 6> kOptions = {"-f", "-p", "-t", "-^", "-n", "-h"};

bool IsOption(std::string_view argument) {
  return std::find(kOptions.begin(), kOptions.end(), argument) != kOptions.end();
}

CQString Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return CQString(std::string(text).c_str());
}

// The value after the first occurrence of the option; empty when it is
// missing, last, or followed by another option.
CQString OptionValue(const std::vector<std::string>& arguments, std::string_view option) {
  const auto found = std::find(arguments.begin(), arguments.end(), option);
  // Both end checks come before the dereference of found + 1. For "-f" "-n" "x", "-f" gets an
  // empty value and "-n" gets "x".
  if (found == arguments.end() || found + 1 == arguments.end() || IsOption(*(found + 1))) return CQString();
  return Trimmed(*(found + 1));
}

}  // namespace

SkelboCommandLine SkelboCommandLine::Parse(const std::vector<std::string>& arguments) {
  SkelboCommandLine line;
  line.bookPath = OptionValue(arguments, "-f");
  line.secondBookPath = OptionValue(arguments, "-p");
  // The flags stay false and the texts empty here, but secondBookPath keeps its value.
  if (line.bookPath.IsEmpty()) return line;
  // Any value that is not blank sets the flag, even "0".
  line.noFileCommands = !OptionValue(arguments, "-t").IsEmpty();
  line.readOnlyRequest = !OptionValue(arguments, "-^").IsEmpty();
  line.printerName = OptionValue(arguments, "-n");
  line.helpFormat = OptionValue(arguments, "-h");
  return line;
}
