/*
 * Encrypts data with QuendalEncryption and has OpenSSL decrypt it, so the format is checked
 * against an independent reader. A cipher object holds one stream at a time: its salt can be read
 * beforehand, the pieces are appended to the caller's buffer, and the final piece adds the padding
 * and ends the stream. The other tests cover the change of salt between streams, the refused calls
 * and how much input is held back.
 */
#include "outside/Brannel/QuendalEncryption.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/support/OpensslDecrypt.h"

namespace {

// A fixed seed gives the same bytes on each run, so a failure can be repeated.
std::vector<BYTE> RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<BYTE> bytes(count);
  for (BYTE& b : bytes) b = static_cast<BYTE>(random());
  return bytes;
}

std::vector<BYTE> ToVector(const ByteBuffer& buffer) { return buffer.bytes(); }

// The body fed in random pieces (empty ones included), the last one final.
std::vector<BYTE> EncryptInPieces(QuendalEncryption& cipher, const std::vector<BYTE>& body, const CQString& password,
                                  unsigned seed) {
  std::mt19937 random(seed);
  ByteBuffer out;
  std::size_t at = 0;
  while (true) {
    // Pieces run from 0 to 39 bytes and are cut to what is left, so they rarely fall on a block
    // boundary.
    const std::size_t piece = std::min<std::size_t>(body.size() - at, random() % 40);
    // Once the body is used up, a coin toss decides whether this call is the final one. Otherwise
    // further empty pieces follow, which also covers a stream ended by a call without data.
    const bool last = at + piece == body.size() && random() % 2 == 0;
    EXPECT_TRUE(cipher.EncryptByteBuffer(body.data() + at, static_cast<DWORD>(piece), out, password, last));
    at += piece;
    if (last) break;
  }
  return ToVector(out);
}

TEST(QuendalEncryption, BodiesOfEverySizeDecryptWithOpensslInBothFramings) {
  const CQString password(u"p\u00e4ss w\u00f6rd-1");  // UTF-8 bytes are the key's source
  const std::string passwordUtf8 = password.ToUtf8();
  // The sizes lie on both sides of the 16-byte block, where padding errors would show, and include
  // an empty body.
  for (std::size_t size : {0u, 1u, 15u, 16u, 17u, 1000u, 70000u}) {
    for (bool header : {true, false}) {
      SCOPED_TRACE(std::to_string(size) + (header ? " with header" : " without header"));
      const std::vector<BYTE> body = RandomBytes(size, static_cast<unsigned>(size));
      QuendalEncryption cipher(header, true, QuendalEncryption::MODE_AES_256_CBC_PBKDF2);
      ByteBuffer salt;
      // The salt has to be fetched before encrypting, because the object takes a new one when the
      // stream ends.
      ASSERT_TRUE(cipher.GetSaltValueUsedForEncryption(salt));
      ASSERT_EQ(salt.size(), 8u);
      const std::vector<BYTE> encrypted = EncryptInPieces(cipher, body, password, static_cast<unsigned>(size) + 7);
      // PKCS#7: always a whole number of blocks, at least one.
      const std::size_t prefix = header ? QuendalEncryption::HEADER_SIZE : 0;
      // Padding adds between 1 and 16 bytes: 15 bytes become 16, 16 become 32, and an empty body
      // becomes 16. The header, if there is one, comes on top.
      ASSERT_EQ(encrypted.size(), prefix + (size / 16 + 1) * 16);
      if (header) {
        EXPECT_EQ(std::memcmp(encrypted.data(), "Salted__", 8), 0);
        EXPECT_EQ(std::memcmp(encrypted.data() + 8, salt.getLpbyte(), 8), 0);
      }
      const auto clear = testsupport::OpensslDecrypt(
          encrypted, passwordUtf8,
          header ? std::nullopt : std::optional(testsupport::HexOf(salt.getLpbyte(), salt.size())));
      ASSERT_TRUE(clear.has_value());
      EXPECT_EQ(*clear, body);
    }
  }
}

TEST(QuendalEncryption, EncryptStringCarriesItsOwnHeaderAndFreshSalt) {
  // The object is set to write no header, yet EncryptString does: that setting governs the stream
  // and not single strings.
  QuendalEncryption cipher(false, true, QuendalEncryption::MODE_AES_256_CBC_PBKDF2);
  const CQString text(u"{0F8FAD5B-D9CB-469F-A165-70867728950E} \u05e9");
  const ByteBuffer first = cipher.EncryptString(CQString(u"phrase"), text);
  const ByteBuffer second = cipher.EncryptString(CQString(u"phrase"), text);
  ASSERT_GE(first.size(), QuendalEncryption::HEADER_SIZE + 16);
  EXPECT_EQ(std::memcmp(first.getLpbyte(), "Salted__", 8), 0);
  // A salt of its own each time: never the body's, never repeated.
  EXPECT_NE(first, second);
  ByteBuffer bodySalt;
  ASSERT_TRUE(cipher.GetSaltValueUsedForEncryption(bodySalt));
  EXPECT_NE(std::memcmp(first.getLpbyte() + 8, bodySalt.getLpbyte(), 8), 0);
  const auto clear = testsupport::OpensslDecrypt(ToVector(first), "phrase");
  ASSERT_TRUE(clear.has_value());
  const std::string utf8 = text.ToUtf8();
  EXPECT_EQ(std::string(clear->begin(), clear->end()), utf8);
}

TEST(QuendalEncryption, EachStreamGetsANewSaltAfterItEnds) {
  QuendalEncryption cipher(true, true, QuendalEncryption::MODE_AES_256_CBC_PBKDF2);
  ByteBuffer before;
  ASSERT_TRUE(cipher.GetSaltValueUsedForEncryption(before));
  ByteBuffer out;
  const BYTE byte = 'x';
  ASSERT_TRUE(cipher.EncryptByteBuffer(&byte, 1, out, CQString(u"pw"), true));
  // The salt reported before the stream began is the one written at offset 8, right after the
  // "Salted__" mark.
  EXPECT_EQ(std::memcmp(out.getLpbyte() + 8, before.getLpbyte(), 8), 0);
  ByteBuffer after;
  ASSERT_TRUE(cipher.GetSaltValueUsedForEncryption(after));
  EXPECT_NE(before, after);
  ByteBuffer second;
  ASSERT_TRUE(cipher.EncryptByteBuffer(&byte, 1, second, CQString(u"pw"), true));
  EXPECT_EQ(std::memcmp(second.getLpbyte() + 8, after.getLpbyte(), 8), 0);
  // Same byte and same password, but the new salt makes the output differ.
  EXPECT_NE(out, second);
}

TEST(QuendalEncryption, RefusedCallsHandOutNothing) {
  const BYTE bytes[20] = {};
  {
    SCOPED_TRACE("an unknown mode");
    QuendalEncryption cipher(true, true, 2);
    ByteBuffer out;
    EXPECT_FALSE(cipher.EncryptByteBuffer(bytes, 20, out, CQString(u"pw"), true));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(cipher.EncryptString(CQString(u"pw"), CQString(u"text")).isEmpty());
  }
  {
    SCOPED_TRACE("another password in the middle of a stream");
    QuendalEncryption cipher(true, true, QuendalEncryption::MODE_AES_256_CBC_PBKDF2);
    ByteBuffer out;
    // Of the 20 bytes, 16 fill a block and 4 wait inside the cipher, so the stream is open when
    // the wrong password arrives.
    ASSERT_TRUE(cipher.EncryptByteBuffer(bytes, 20, out, CQString(u"pw"), false));
    const ByteBuffer kept = out;
    EXPECT_FALSE(cipher.EncryptByteBuffer(bytes, 20, out, CQString(u"other"), true));
    // The refused call must leave earlier output as it was; anything appended would spoil the
    // stream that goes on afterwards.
    EXPECT_EQ(out, kept);
    // The stream goes on under its own password.
    EXPECT_TRUE(cipher.EncryptByteBuffer(bytes, 20, out, CQString(u"pw"), true));
  }
  {
    SCOPED_TRACE("update and finalise outside a stream");
    QuendalEncryption cipher(true, true, QuendalEncryption::MODE_AES_256_CBC_PBKDF2);
    ByteBuffer out;
    // Update and Finalise need a stream opened by Begin. Without one they return false and write
    // nothing.
    EXPECT_FALSE(cipher.Update(bytes, 20, out));
    EXPECT_FALSE(cipher.Finalise(out));
    EXPECT_TRUE(out.isEmpty());
  }
}

TEST(QuendalEncryption, UnsaltedStreamHasNoHeaderAndNoSalt) {
  QuendalEncryption cipher(true, false, QuendalEncryption::MODE_AES_256_CBC_PBKDF2);
  ByteBuffer salt;
  EXPECT_FALSE(cipher.GetSaltValueUsedForEncryption(salt));
  const std::vector<BYTE> body = RandomBytes(33, 3);
  ByteBuffer out;
  ASSERT_TRUE(cipher.EncryptByteBuffer(body.data(), 33, out, CQString(u"pw"), true));
  // 33 bytes fill two blocks and start a third, so padding brings them to 48. The header was asked
  // for, but 16 more bytes would show here if it had been written.
  ASSERT_EQ(out.size(), 48u);  // no header without a salt
}

TEST(QuendalEncryption, StreamingHoldsLessThanOneBlock) {
  QuendalEncryption cipher(false, true, QuendalEncryption::MODE_AES_256_CBC_PBKDF2);
  ByteBuffer out;
  // Begin, Update and Finalise are called one by one here. No header is written, so out holds
  // ciphertext alone and can be compared directly with the bytes fed in.
  ASSERT_TRUE(cipher.Begin(CQString(u"pw"), out));
  std::size_t fed = 0;
  for (std::size_t piece : {1u, 7u, 8u, 16u, 31u, 100u}) {
    const std::vector<BYTE> bytes(piece, 0x41);
    ASSERT_TRUE(cipher.Update(bytes.data(), static_cast<DWORD>(piece), out));
    fed += piece;
    // The totals fed are 1, 8, 16, 32, 63 and 163, and the output must stand at 0, 0, 16, 32, 48
    // and 160. A full block is given out at once. The subtraction is unsigned, so output running
    // ahead of the input would wrap to a huge number and fail as well.
    EXPECT_LT(fed - out.size(), 16u);
    EXPECT_EQ(out.size() % 16, 0u);
  }
  ASSERT_TRUE(cipher.Finalise(out));
  EXPECT_FALSE(cipher.IsStreamOpen());
}

}  // namespace
