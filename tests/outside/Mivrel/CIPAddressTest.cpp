// The kind of a client address: IPv4, IPv6 (bracketed or not), or neither;
// names are never looked up, whatever the constructor's flag.
#include "outside/Mivrel/CIPAddress.h"

#include <gtest/gtest.h>

namespace {

TEST(CIPAddress, TheKindComesFromTheTextAlone) {
  // Brackets are accepted around IPv6 only, and an IPv4 address embedded in an IPv6 one still
  // counts as IPv6. A trailing space, a missing part or a scope suffix makes the text no address.
  struct Case {
    const char16_t* text;
    int version;
  } cases[] = {
      {u"10.1.2.3", CIPAddress::IPVER_4},
      {u"255.255.255.255", CIPAddress::IPVER_4},
      {u"fe80::1", CIPAddress::IPVER_6},
      {u"[2001:db8::7]", CIPAddress::IPVER_6},
      {u"::ffff:10.1.2.3", CIPAddress::IPVER_6},
      {u"host", CIPAddress::IPVER_NONE},
      {u"localhost", CIPAddress::IPVER_NONE},
      {u"", CIPAddress::IPVER_NONE},
      {u"10.1.2", CIPAddress::IPVER_NONE},
      {u"10.1.2.3 ", CIPAddress::IPVER_NONE},
      {u"[10.1.2.3]", CIPAddress::IPVER_NONE},
      {u"fe80::1%eth0", CIPAddress::IPVER_NONE},
      {u"\u00e9\u00e9::1", CIPAddress::IPVER_NONE},
  };
  for (const Case& c : cases) {
    for (bool resolve : {false, true}) {
      const CIPAddress address{CQString(c.text), resolve};
      EXPECT_EQ(address.GetIPVer(), c.version) << CQString(c.text).ToUtf8() << " resolve " << resolve;
      // The text comes back exactly as given, brackets included, even when it was refused.
      EXPECT_EQ(address.GetAddress(), CQString(c.text));
    }
  }
}

TEST(CIPAddress, ATextWithAZeroInsideIsNoAddress) {
  // The length is passed because the literal would otherwise end at its zero: 8 characters, the
  // zero and 7 more make 16.
  const std::u16string text(u"10.1.2.3\0garbage", 16);
  EXPECT_EQ(CIPAddress(CQString(std::u16string_view(text)), false).GetIPVer(), CIPAddress::IPVER_NONE);
}

}  // namespace
