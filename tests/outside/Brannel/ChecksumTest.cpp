/*
 * Pins two 32-bit hashes to known results and to the ways callers feed them: a CRC can be carried
 * on from one piece of a buffer to the next, and an FNV-1a hash can be taken from a pointer and
 * length or from a ByteBuffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/Crc32.h"
#include "outside/Brannel/Hash32.h"

namespace {

TEST(Crc32, CheckValueAndChaining) {
  const char* check = "123456789";
  EXPECT_EQ(Crc32::GetCrc(check, 9), 0xCBF43926u);
  EXPECT_EQ(Crc32::GetCrc("", 0), 0u);
  EXPECT_EQ(Crc32::GetCrc(nullptr, 5, 0x1234), 0x1234u) << "nothing to add keeps the start value";

  const std::string whole = "Qelvo Office Colour on IP_10.0.0.5";
  // The cuts at 0 and at the full length leave one piece empty, so an empty piece must pass the
  // running CRC through unchanged.
  for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{10}, whole.size()}) {
    DWORD first = Crc32::GetCrc(whole.data(), static_cast<DWORD>(cut));
    DWORD chained = Crc32::GetCrc(whole.data() + cut, static_cast<DWORD>(whole.size() - cut), first);
    EXPECT_EQ(chained, Crc32::GetCrc(whole.data(), static_cast<DWORD>(whole.size()))) << "cut at " << cut;
  }
  EXPECT_NE(Crc32::GetCrc(check, 9, 0x534B47BA), Crc32::GetCrc(check, 9));
}

TEST(Hash32, IsFnv1a) {
  struct Case {
    const char* text;
    DWORD hash;
  } cases[] = {{"", 0x811C9DC5u}, {"a", 0xE40C292Cu}, {"foobar", 0xBF9CF968u}};
  for (const Case& c : cases) {
    EXPECT_EQ(Hash32::GetHash32(c.text, static_cast<DWORD>(std::strlen(c.text))), c.hash) << c.text;
  }
  const BYTE bytes[] = {'f', 'o', 'o', 'b', 'a', 'r'};
  EXPECT_EQ(Hash32::GetHash32(ByteBuffer(bytes, 6)), 0xBF9CF968u);
}

}  // namespace
