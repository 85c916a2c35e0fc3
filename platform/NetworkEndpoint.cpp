/*
 * Turns device addresses given as UTF-16 text into the strict form a request may carry, or into
 * nothing. Both entry points first narrow the text to 7-bit characters, then hand IPv6 text to one
 * shared routine that parses it with inet_pton and writes it out afresh, so equal addresses come
 * out alike. ParseDeviceEndpoint also splits off a port and checks other hosts as IPv4 or as a
 * host name. No state is kept between calls.
 */
#include "platform/NetworkEndpoint.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstdio>

#include "platform/AsciiText.h"

namespace platform {

namespace {

bool IsLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || ascii::IsDigit(c); }

bool IsZoneCharacter(char c) { return IsLetterOrDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

// ASCII text of the address; nothing when it holds other characters.
std::optional<std::string> Ascii(std::u16string_view text) {
  std::string ascii;
  for (char16_t unit : text) {
    // A zero is refused because inet_pton reads a C string and would stop there, accepting an
    // address with unchecked text behind it.
    if (unit == 0 || unit > 0x7E) return std::nullopt;
    ascii.push_back(static_cast<char>(unit));
  }
  return ascii;
}

// "[groups%25zone]" for an IPv6 address (without brackets) with an
// optional zone after "%" (or "%25"); nothing for anything else.
std::optional<std::string> Ipv6InBrackets(std::string_view text) {
  std::string_view core = text;
  std::string_view zone;
  const std::size_t percent = text.find('%');
  if (percent != std::string_view::npos) {
    core = text.substr(0, percent);
    zone = text.substr(percent + 1);
    // Both "%eth0" and "%25eth0" leave "eth0" here; a lone "%" or "%25" leaves an empty zone and
    // is refused.
    if (zone.substr(0, 2) == "25") zone.remove_prefix(2);
    if (zone.empty()) return std::nullopt;
    for (char c : zone) {
      if (!IsZoneCharacter(c)) return std::nullopt;
    }
  }
  if (core.find(':') == std::string_view::npos) return std::nullopt;
  in6_addr parsed{};
  if (::inet_pton(AF_INET6, std::string(core).c_str(), &parsed) != 1) return std::nullopt;
  std::string out = "[";
  for (int group = 0; group < 8; ++group) {
    char digits[8];
    // The address bytes are in network order, high byte first: 0x0a and 0x01 give 0x0a01, printed
    // as "a01". Four digits and the ending zero at most, so the array is large enough.
    std::snprintf(digits, sizeof digits, "%x", (parsed.s6_addr[2 * group] << 8) | parsed.s6_addr[2 * group + 1]);
    if (group > 0) out += ':';
    out += digits;
  }
  if (!zone.empty()) {
    out += "%25";
    out += zone;
  }
  out += ']';
  return out;
}

bool IsIpv4(std::string_view text) {
  in_addr parsed{};
  return ::inet_pton(AF_INET, std::string(text).c_str(), &parsed) == 1;
}

bool IsHostName(std::string_view text) {
  if (text.empty() || text.size() > 253) return false;
  std::size_t labelLength = 0;
  // Starting as if after a dot makes the first label follow the same rules as later ones. "a..b"
  // and "a." fail on an empty label, "-a" and "a-.b" on a hyphen at a label's edge.
  char previous = '.';
  for (char c : text) {
    if (c == '.') {
      if (labelLength == 0 || previous == '-') return false;
      labelLength = 0;
    } else if (IsLetterOrDigit(c) || c == '-') {
      if (c == '-' && labelLength == 0) return false;
      if (++labelLength > 63) return false;
    } else {
      return false;
    }
    previous = c;
  }
  return labelLength > 0 && previous != '-';
}

std::optional<std::uint16_t> ReadPort(std::string_view text) {
  unsigned value = 0;
  // Five digits cannot overflow value, so "99999" reaches the range test below. The end test
  // refuses trailing text such as "80x".
  if (text.empty() || text.size() > 5) return std::nullopt;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

}  // namespace

std::optional<std::string> BracketedIpv6Address(std::u16string_view address) {
  std::optional<std::string> ascii = Ascii(address);
  if (!ascii) return std::nullopt;
  std::string_view inner = *ascii;
  // Brackets come off only as a pair; "[::1" keeps its bracket and then fails in inet_pton.
  if (inner.size() >= 2 && inner.front() == '[' && inner.back() == ']') inner = inner.substr(1, inner.size() - 2);
  return Ipv6InBrackets(inner);
}

std::optional<DeviceEndpoint> ParseDeviceEndpoint(std::u16string_view address) {
  std::optional<std::string> ascii = Ascii(address);
  if (!ascii || ascii->empty()) return std::nullopt;
  std::string_view text = *ascii;
  DeviceEndpoint endpoint;
  std::string_view portText;
  bool hasPort = false;
  if (text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    std::optional<std::string> bracketed = Ipv6InBrackets(text.substr(1, close - 1));
    if (!bracketed) return std::nullopt;
    endpoint.host = *bracketed;
    std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return std::nullopt;
      portText = rest.substr(1);
      hasPort = true;
    }
  } else {
    const std::size_t colon = text.find(':');
    // Without a colon, substr takes the whole text. An IPv6 address without brackets does not get
    // through: "fe80::1" splits into host "fe80" and port ":1", which ReadPort refuses.
    std::string_view host = text.substr(0, colon);
    if (colon != std::string_view::npos) {
      portText = text.substr(colon + 1);
      hasPort = true;
    }
    if (!IsIpv4(host) && !IsHostName(host)) return std::nullopt;
    endpoint.host = std::string(host);
  }
  // hasPort tells "host:" from "host": the first has an empty port and is refused, the second
  // keeps port 0.
  if (hasPort) {
    std::optional<std::uint16_t> port = ReadPort(portText);
    if (!port) return std::nullopt;
    endpoint.port = *port;
  }
  return endpoint;
}

}  // namespace platform
