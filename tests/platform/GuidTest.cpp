/*
 * Holds the ways of making, reading and printing a GUID against one another, so that a wrong byte
 * order in one of them shows as a mismatch. MakeGuid supplies the expected values, CLSIDFromString
 * reads text at run time, and Text prints a GUID through StringFromGUID2 for comparison as a
 * string.
 */
#include "platform/Guid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/Unknown.h"

namespace {

// The size is exact: 32 hex digits, 4 hyphens and 2 braces make 38 characters, and the terminator
// that the returned string relies on is the 39th.
std::u16string Text(const GUID& guid) {
  WCHAR buffer[39];
  EXPECT_EQ(StringFromGUID2(guid, buffer, 39), 39);
  return buffer;
}

TEST(Guid, TextFormIsBracedUpperCaseInFieldOrder) {
  constexpr GUID guid = platform::MakeGuid("0a1b2c3d-4e5f-6789-abcd-ef0123456789");
  EXPECT_EQ(guid.Data1, 0x0A1B2C3Du);
  EXPECT_EQ(guid.Data2, 0x4E5F);
  EXPECT_EQ(guid.Data3, 0x6789);
  EXPECT_EQ(guid.Data4[0], 0xAB);
  // Data4 is a byte array in text order, so its last element is the final digit pair, "89".
  EXPECT_EQ(guid.Data4[7], 0x89);
  EXPECT_EQ(Text(guid), u"{0A1B2C3D-4E5F-6789-ABCD-EF0123456789}");

  // Room for the characters but not for the terminator: the answer is 0, not a shortened text.
  WCHAR tooSmall[38];
  EXPECT_EQ(StringFromGUID2(guid, tooSmall, 38), 0);
}

TEST(Guid, TextReadsBackAndBadTextIsRefused) {
  GUID parsed{};
  ASSERT_EQ(CLSIDFromString(u"{0a1b2c3d-4E5F-6789-ABCD-EF0123456789}", &parsed), S_OK);
  EXPECT_TRUE(IsEqualGUID(parsed, platform::MakeGuid("0A1B2C3D-4E5F-6789-ABCD-EF0123456789")));

  // Each text breaks one rule: no braces, a digit too few, something after the brace, a wrong
  // separator, a digit that is not hex, and nothing at all.
  const char16_t* bad[] = {u"0A1B2C3D-4E5F-6789-ABCD-EF0123456789", u"{0A1B2C3D-4E5F-6789-ABCD-EF012345678}",
                           u"{0A1B2C3D-4E5F-6789-ABCD-EF0123456789}x", u"{0A1B2C3D+4E5F-6789-ABCD-EF0123456789}",
                           u"{ZA1B2C3D-4E5F-6789-ABCD-EF0123456789}", u""};
  for (const char16_t* text : bad) EXPECT_EQ(CLSIDFromString(text, &parsed), CO_E_CLASSSTRING) << (void*)text;
}

TEST(Guid, NewGuidsAreRandomVersionFourAndDistinct) {
  std::set<std::u16string> seen;
  for (int i = 0; i < 100; ++i) {
    GUID guid{};
    ASSERT_EQ(CoCreateGuid(&guid), S_OK);
    EXPECT_EQ(guid.Data3 >> 12, 4);               // version 4
    EXPECT_EQ(guid.Data4[0] & 0xC0, 0x80);        // RFC 4122 variant
    EXPECT_TRUE(seen.insert(Text(guid)).second);  // and never the same twice
  }
}

TEST(Guid, ComparisonLooksAtAllSixteenBytes) {
  GUID a = platform::MakeGuid("00000001-0000-0000-C000-000000000046");
  GUID b = a;
  EXPECT_TRUE(a == b);
  // One flipped bit in the last byte is missed by a comparison that stops early.
  b.Data4[7] ^= 1;
  EXPECT_TRUE(a != b);
  EXPECT_FALSE(IsEqualIID(a, b));
}

TEST(Guid, WellKnownInterfaceIds) {
  EXPECT_EQ(Text(IID_IUnknown), u"{00000000-0000-0000-C000-000000000046}");
  EXPECT_EQ(Text(IID_IClassFactory), u"{00000001-0000-0000-C000-000000000046}");
  EXPECT_TRUE(IsEqualIID(platform::IidOf<IClassFactory>(), IID_IClassFactory));
}

}  // namespace
