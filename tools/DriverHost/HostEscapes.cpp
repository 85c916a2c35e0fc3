/*
 * Builds escapes for a print job, from injected PostScript or from a query's text form, and words
 * their results for the report. Both builders return the same HostEscape, so the sender need not
 * know which one made it. A malformed query gives no value and does not throw, which leaves the
 * error message to the caller.
 */
#include "tools/DriverHost/HostEscapes.h"

#include <cstring>
#include <sstream>

#include "platform/GdiEscapes.h"
#include "platform/HexBytes.h"

namespace driverhost {

namespace {

// Reads decimal or "0x" hexadecimal up to the given highest value. At most ten digits, leading
// zeros included, are accepted, so std::stoull cannot overflow. A bare "0x" is treated as decimal
// and refused for its "x".
std::optional<unsigned long long> ReadNumber(const std::string& text, unsigned long long highest) {
  int base = 10;
  std::string digits = text;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits = digits.substr(2);
  }
  const char* allowed = base == 16 ? "0123456789abcdefABCDEF" : "0123456789";
  if (digits.empty() || digits.size() > 10 || digits.find_first_not_of(allowed) != std::string::npos) {
    return std::nullopt;
  }
  const unsigned long long number = std::stoull(digits, nullptr, base);
  if (number > highest) return std::nullopt;
  return number;
}

std::string Hex(ULONG value) {
  std::ostringstream text;
  text << "0x" << std::uppercase << std::hex << value;
  return text.str();
}

}  // namespace

HostEscape InjectionEscape(unsigned beforePage, WORD point, WORD page, const std::string& text) {
  // The count covers the text alone, without this head: "abc" gives a count of 3 in an input of
  // sizeof head + 3 bytes.
  const PSINJECTDATA head{static_cast<DWORD>(text.size()), point, page};
  std::vector<BYTE> input(sizeof head);
  std::memcpy(input.data(), &head, sizeof head);
  input.insert(input.end(), text.begin(), text.end());
  return HostEscape{beforePage, POSTSCRIPT_INJECTION, std::move(input), 0};
}

std::optional<HostEscape> ParseQueryEscape(const std::string& value) {
  std::istringstream fields(value);
  std::string beforePage, number, input, outputSize, extra;
  // Exactly four fields are accepted; a fifth makes the whole value invalid.
  if (!(fields >> beforePage >> number >> input >> outputSize) || (fields >> extra)) return std::nullopt;
  const auto page = ReadNumber(beforePage, 10000);
  const auto escape = ReadNumber(number, 0xFFFFFFFF);
  const auto size = ReadNumber(outputSize, HOST_ESCAPE_OUTPUT_MAX);
  std::optional<std::vector<BYTE>> bytes;
  // For "-" the optional stays empty, which stands for a null input pointer and differs from an
  // input of zero bytes.
  if (input != "-") {
    bytes.emplace();
    if (!platform::ascii::DecodeHexBytes(std::string_view(input), *bytes)) return std::nullopt;
  }
  if (!page || !escape || !size) return std::nullopt;
  return HostEscape{static_cast<unsigned>(*page), static_cast<ULONG>(*escape), std::move(bytes),
                    static_cast<ULONG>(*size)};
}

std::string DescribeEscape(const HostEscape& escape, ULONG answer, const std::vector<BYTE>& output) {
  std::ostringstream text;
  text << Hex(escape.number) << " before ";
  if (escape.beforePage == 0) {
    text << "StartDoc";
  } else {
    text << "page " << escape.beforePage;
  }
  text << ": answer " << Hex(answer);
  if (!output.empty()) {
    text << ", output ";
    for (BYTE byte : output) {
      static const char digits[] = "0123456789abcdef";
      // High half first, so the byte 10 is written as "0a" and each byte takes two digits.
      text << digits[byte >> 4] << digits[byte & 0xF];
    }
  }
  return text.str();
}

}  // namespace driverhost
