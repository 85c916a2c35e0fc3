/*
 * Turns one telemetry command line into data: the line is split into arguments, and an argument is
 * then read either as a descriptor's tokens or as a list of key and value pairs. Both property
 * parsers go through ForEachPair, which cuts with CutKeepingEmpty and passes on views that the
 * parsers copy into their results. Numeric values go through ReadNumberLikeStod, whose exceptions
 * leave the parser uncaught.
 */
#include "TelemetryHelper/TelemetryCommandLine.h"

#include <charconv>
#include <stdexcept>

#include "platform/AsciiText.h"
#include "platform/ShellCommandLine.h"

namespace telemetry {

namespace {

// Gives at least one piece even for empty text, which the pop_back in ForEachPair relies on;
// "a;b;" gives "a", "b" and "". The pieces are views, so the text must outlive them.
std::vector<std::u16string_view> CutKeepingEmpty(std::u16string_view text, char16_t separator) {
  std::vector<std::u16string_view> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    if (end == std::u16string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// Calls take(key, value) for each pair of the list.
template <typename Take>
void ForEachPair(std::u16string_view list, Take take) {
  std::vector<std::u16string_view> pieces = CutKeepingEmpty(list, u';');
  pieces.pop_back();  // the text after the last ';'
  for (std::u16string_view piece : pieces) {
    if (piece.empty()) continue;
    const std::vector<std::u16string_view> parts = CutKeepingEmpty(piece, u'|');
    // The bound n + 1 passes over a lone last part: "a|1|b" has three parts, so a and 1 are taken
    // at n = 0 and the loop stops at n = 2.
    for (std::size_t n = 0; n + 1 < parts.size(); n += 2) take(parts[n], parts[n + 1]);
  }
}

bool IsCWhiteSpace(char16_t unit) {
  return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\v' || unit == u'\f' || unit == u'\r';
}

[[noreturn]] void NoNumber() { throw std::invalid_argument("invalid stod argument"); }

}  // namespace

std::optional<std::vector<std::u16string>> SplitArguments(std::u16string_view line) {
  // CommandLineToArgvW needs a terminated string, which a view does not promise.
  const std::u16string text(line);
  int count = 0;
  LPWSTR* list = CommandLineToArgvW(text.c_str(), &count);
  if (!list) return std::nullopt;
  std::vector<std::u16string> arguments(list, list + count);
  LocalFree(list);
  return arguments;
}

std::vector<std::u16string> CutDescriptor(std::u16string_view descriptor) {
  std::vector<std::u16string> tokens;
  std::size_t start = 0;
  while (start < descriptor.size()) {
    start = descriptor.find_first_not_of(u"|:;", start);
    if (start == std::u16string_view::npos) break;
    std::size_t end = descriptor.find_first_of(u"|:;", start);
    if (end == std::u16string_view::npos) end = descriptor.size();
    tokens.emplace_back(descriptor.substr(start, end - start));
    start = end;
  }
  return tokens;
}

TelemetryStringProperties ParseStringProperties(std::u16string_view argument) {
  TelemetryStringProperties properties;
  if (argument.empty()) return properties;
  std::u16string quoted;
  quoted.reserve(argument.size());
  for (char16_t unit : argument) {
    if (unit == u'"') quoted.push_back(u'\\');
    quoted.push_back(unit);
  }
  ForEachPair(quoted, [&](std::u16string_view key, std::u16string_view value) {
    properties.emplace(std::u16string(key), std::u16string(value));
  });
  return properties;
}

TelemetryNumericProperties ParseNumericProperties(std::u16string_view argument) {
  TelemetryNumericProperties properties;
  if (argument.empty()) return properties;
  ForEachPair(argument, [&](std::u16string_view key, std::u16string_view value) {
    // Converted before the key is looked up, so a repeated key with a bad value still throws.
    const double number = ReadNumberLikeStod(value);
    properties.emplace(std::u16string(key), number);
  });
  return properties;
}

double ReadNumberLikeStod(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsCWhiteSpace(text[i])) ++i;
  // Only ASCII can belong to a number; the first other unit ends it.
  std::string narrow;
  // The bound keeps the narrowing exact: U+0131 would otherwise become 0x31, the digit 1.
  for (; i < text.size() && text[i] < 0x80; ++i) narrow.push_back(static_cast<char>(text[i]));

  const char* p = narrow.data();
  const char* end = p + narrow.size();
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  // from_chars accepts a minus sign itself, so a second sign, as in "+-5", has to be stopped here.
  if (p == end || *p == '+' || *p == '-') NoNumber();

  double value = 0;
  std::from_chars_result result{};
  // from_chars takes hexadecimal digits without a prefix, so 0x is skipped, but only when a digit
  // follows: "0x1A" gives 26, while "0xg" is read as decimal and gives 0.
  const bool hex = end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
                   (platform::ascii::IsHexDigit(p[2]) || (p[2] == '.' && end - p > 3 && platform::ascii::IsHexDigit(p[3])));
  if (hex) {
    result = std::from_chars(p + 2, end, value, std::chars_format::hex);
  } else {
    result = std::from_chars(p, end, value, std::chars_format::general);
  }
  if (result.ec == std::errc::invalid_argument) NoNumber();
  if (result.ec == std::errc::result_out_of_range) throw std::out_of_range("stod argument out of range");
  return negative ? -value : value;
}

}  // namespace telemetry
