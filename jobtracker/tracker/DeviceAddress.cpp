/*
 * Wraps the platform's IPv6 bracketing: text it does not recognise comes back as an unchanged
 * copy.
 */
#include "jobtracker/tracker/DeviceAddress.h"

#include "platform/NetworkEndpoint.h"

namespace jobtracker {

std::u16string NormaliseDeviceAddress(std::u16string_view address) {
  std::optional<std::string> bracketed = platform::BracketedIpv6Address(address);
  if (!bracketed) return std::u16string(address);
  return std::u16string(bracketed->begin(), bracketed->end());
}

}  // namespace jobtracker
