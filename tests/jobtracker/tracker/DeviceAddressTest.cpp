/*
 * Checks that an IPv6 literal is rewritten in brackets with all eight groups, while other text
 * comes back unchanged, malformed literals included.
 */
#include "jobtracker/tracker/DeviceAddress.h"

#include <gtest/gtest.h>

#include "platform/TextConversion.h"

namespace jobtracker {
namespace {

// A std::u16string cannot be streamed into SCOPED_TRACE, so texts are turned to UTF-8 first.
std::string Narrow(std::u16string_view text) { return platform::Utf16ToUtf8(text); }

TEST(DeviceAddressTest, Ipv6ComesOutBracketedWithEightGroups) {
  const struct {
    std::u16string given;
    std::u16string shown;
  } cases[] = {
      {u"fe80::1", u"[fe80:0:0:0:0:0:0:1]"},
      {u"::1", u"[0:0:0:0:0:0:0:1]"},
      {u"::", u"[0:0:0:0:0:0:0:0]"},
      {u"1::", u"[1:0:0:0:0:0:0:0]"},
      {u"2001:db8:0:0:1::", u"[2001:db8:0:0:1:0:0:0]"},
      {u"::ffff:10.1.2.3", u"[0:0:0:0:0:ffff:a01:203]"},
      {u"fe80::1%eth0", u"[fe80:0:0:0:0:0:0:1%25eth0]"},
      {u"[fe80::1]", u"[fe80:0:0:0:0:0:0:1]"},
      {u"2001:DB8:0:0:0:0:0:00FF", u"[2001:db8:0:0:0:0:0:ff]"},
      // Not addresses of that kind: as given.
      {u"10.1.2.3", u"10.1.2.3"},
      {u"printer.example.com", u"printer.example.com"},
      {u"printer:8080", u"printer:8080"},
      {u"", u""},
      {u"fe80::1%", u"fe80::1%"},
      {u"fe80::1%eth0/x", u"fe80::1%eth0/x"},
      {u"1:::2", u"1:::2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.given));
    EXPECT_EQ(Narrow(NormaliseDeviceAddress(c.given)), Narrow(c.shown));
  }
}

}  // namespace
}  // namespace jobtracker
