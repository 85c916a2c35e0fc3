// Which device addresses serve a request, and how the request names them.
#include "platform/NetworkEndpoint.h"

#include <gtest/gtest.h>

#include "platform/TextConversion.h"

namespace platform {
namespace {

std::string Narrow(std::u16string_view text) { return Utf16ToUtf8(text); }

TEST(NetworkEndpointTest, OnlyHostsAndAddressesWithOptionalPortServeRequests) {
  // An empty optional means that the address is refused. Port 0 in an endpoint says that none was
  // given; a written port 0 is refused, and so is 65536, one above the largest port. IPv6 hosts
  // come out with eight full groups and the zone's % escaped: [fe80::1%eth0]:631 gives the host
  // [fe80:0:0:0:0:0:0:1%25eth0] and the port 631. The line break must be refused, as it could
  // start another header in a request.
  const struct {
    std::u16string given;
    std::optional<DeviceEndpoint> endpoint;
  } cases[] = {
      {u"printer", DeviceEndpoint{"printer", 0}},
      {u"printer-2.office.example", DeviceEndpoint{"printer-2.office.example", 0}},
      {u"10.1.2.3", DeviceEndpoint{"10.1.2.3", 0}},
      {u"10.1.2.3:8080", DeviceEndpoint{"10.1.2.3", 8080}},
      {u"[::1]", DeviceEndpoint{"[0:0:0:0:0:0:0:1]", 0}},
      {u"[fe80::1%eth0]:631", DeviceEndpoint{"[fe80:0:0:0:0:0:0:1%25eth0]", 631}},
      {u"fe80::1", std::nullopt},  // IPv6 serves only in brackets
      {u"", std::nullopt},
      {u"printer:0", std::nullopt},
      {u"printer:65536", std::nullopt},
      {u"printer:", std::nullopt},
      {u"printer/../x", std::nullopt},
      {u"user@printer", std::nullopt},
      {u"-printer", std::nullopt},
      {u"printer-.example", std::nullopt},
      {u"a..b", std::nullopt},
      {u"printer\nHost: other", std::nullopt},
      {u"pr\u00e9nter", std::nullopt},
      {u"\\\\server\\queue", std::nullopt},
      {u"[::1]x", std::nullopt},
      {u"[::1", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.given));
    EXPECT_EQ(ParseDeviceEndpoint(c.given), c.endpoint);
  }
}

}  // namespace
}  // namespace platform
