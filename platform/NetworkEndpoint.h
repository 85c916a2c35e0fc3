// Network addresses of devices as requests to them name them.
//
// BracketedIpv6Address: an IPv6 address (bare, in brackets, or with a zone
// after "%" or "%25") comes out in brackets with all eight groups written
// out in hexadecimal without leading zeros ("fe80::1" ->
// "[fe80:0:0:0:0:0:0:1]", "::" -> "[0:0:0:0:0:0:0:0]", "::ffff:10.1.2.3" ->
// "[0:0:0:0:0:ffff:a01:203]"); a zone (letters, digits, "-", ".", "_", "~")
// is kept in its URL form ("fe80::1%eth0" -> "[fe80:0:0:0:0:0:0:1%25eth0]").
// Anything else - a host name, an IPv4 address, text that is no address -
// answers nothing.
//
// ParseDeviceEndpoint: an address serves a request only as a host name
// (letters, digits, "-" and "." in labels of 1 to 63 characters, 253 at
// most), an IPv4 address or an IPv6 address in brackets, each with an
// optional ":port" of 1 to 65535. Anything else answers nothing: no user
// part, path, white space or other character can reach a request line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::optional<std::string> BracketedIpv6Address(std::u16string_view address);

struct DeviceEndpoint {
  std::string host;        // as a request names it: "[...]" for IPv6
  std::uint16_t port = 0;  // 0: none given

  bool operator==(const DeviceEndpoint&) const = default;
};

std::optional<DeviceEndpoint> ParseDeviceEndpoint(std::u16string_view address);

}  // namespace platform
