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
// Whether an address serves a device request at all is the platform's
// ParseDeviceEndpoint (platform/NetworkEndpoint.h), which the device
// libraries ask before any request.
#pragma once

#include <string>
#include <string_view>

namespace jobtracker {

std::u16string NormaliseDeviceAddress(std::u16string_view address);

}  // namespace jobtracker
