// The device address of the command line, as the tracker window shows and
// uses it.
//
// NormaliseDeviceAddress: an IPv6 address (bare, in brackets, or with a
// zone after "%") comes out in brackets with all eight groups written out
// in hexadecimal without leading zeros ("fe80::1" -> "[fe80:0:0:0:0:0:0:1]",
// "::" -> "[0:0:0:0:0:0:0:0]", "::ffff:10.1.2.3" ->
// "[0:0:0:0:0:ffff:a01:203]"); a zone is kept in its URL form
// ("fe80::1%eth0" -> "[fe80:0:0:0:0:0:0:1%25eth0]"). Anything else (a
// host name, an IPv4 address, a blank text, text that is no address) stays
// as given: a host name or an IPv4 address is never bracketed.
//
// ParseDeviceEndpoint: the address serves a device request only as a host
// name (letters, digits, "-" and "." in labels of 1 to 63 characters, 253 at
// most), an IPv4 address or an IPv6 address in brackets (a zone of letters,
// digits, "-", ".", "_" or "~" allowed), each with an optional ":port" of
// 1 to 65535; anything else answers nothing, and the device then counts as
// silent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace jobtracker {

std::u16string NormaliseDeviceAddress(std::u16string_view address);

struct DeviceEndpoint {
  std::string host;  // as a request names it: "[...]" for IPv6
  std::uint16_t port = 0;  // 0: none given

  bool operator==(const DeviceEndpoint&) const = default;
};

std::optional<DeviceEndpoint> ParseDeviceEndpoint(std::u16string_view address);

}  // namespace jobtracker
