/*
 * Checks how text and numbers are laid out as bytes and read back. Text is stored as UTF-16 little
 * endian with a terminating zero unit and numbers as four little-endian bytes, while appended
 * ASCII gets no terminator. Short or odd input must still read, and a buffer may be the source of
 * its own change.
 */
#include <gtest/gtest.h>

#include <vector>

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"

namespace {

TEST(ByteBuffer, StringsReadBackEqual) {
  const WCHAR* texts[] = {u"", u"Qelvo Office Colour", u"Zo\u0142t \u65E5\u672C \U0001F600", u"\u00A0\u20AC"};
  for (const WCHAR* text : texts) {
    CQString original(text);
    ByteBuffer stored(original);
    // Two bytes go to each unit and two to the terminator: the empty text takes 2 bytes, and the
    // 19 units of the second text take 40.
    EXPECT_EQ(stored.getDword(), static_cast<DWORD>(2 * (original.GetLength() + 1)));
    EXPECT_EQ(stored.getAsStringValue(), original) << original.ToUtf8();
  }
}

TEST(ByteBuffer, StringFormIsLittleEndianWithATerminator) {
  ByteBuffer stored(CQString(u"A\u0142"));
  EXPECT_EQ(stored.bytes(), (std::vector<BYTE>{0x41, 0x00, 0x42, 0x01, 0x00, 0x00}));
  const BYTE noTerminator[] = {0x41, 0x00, 0x42};  // an odd last byte is ignored
  EXPECT_EQ(ByteBuffer(noTerminator, 3).getAsStringValue(), u"A");
  // Text ends at the first zero unit, so the B stored after it is not read.
  const BYTE early[] = {0x41, 0x00, 0x00, 0x00, 0x42, 0x00};
  EXPECT_EQ(ByteBuffer(early, 6).getAsStringValue(), u"A");
}

TEST(ByteBuffer, NumbersAreFourLittleEndianBytes) {
  const LONG values[] = {0, 1, -1, 0x12345678, static_cast<LONG>(0x80000000u), 5001};
  for (LONG value : values) {
    ByteBuffer stored = ByteBuffer::createFromLongValue(value);
    ASSERT_EQ(stored.getDword(), 4u);
    EXPECT_EQ(stored.getAsLongValue(), value);
  }
  EXPECT_EQ(ByteBuffer::createFromLongValue(0x12345678).bytes(), (std::vector<BYTE>{0x78, 0x56, 0x34, 0x12}));
  const BYTE two[] = {0x34, 0x12};
  // Missing high bytes count as zero, so 34 12 reads as 0x1234, and an empty buffer reads as 0.
  EXPECT_EQ(ByteBuffer(two, 2).getAsLongValue(), 0x1234);
  EXPECT_EQ(ByteBuffer().getAsLongValue(), 0);
}

TEST(ByteBuffer, AppendsAndCopies) {
  ByteBuffer buffer;
  EXPECT_EQ(buffer.getLpbyte(), nullptr);
  buffer.appendAscii(CQString(u"PJL \u0142"));
  EXPECT_EQ(buffer.bytes(), (std::vector<BYTE>{'P', 'J', 'L', ' ', '?'})) << "no terminator; non-ASCII becomes ?";
  // The buffer is its own source, so growing it must not lose the bytes being copied: 5 bytes
  // become 10.
  buffer.append(buffer);
  EXPECT_EQ(buffer.getDword(), 10u);
  // The source overlaps the target: three bytes from offset 1 of "PJL ?PJL ?" are "JL" and a
  // blank.
  buffer.setWithLpbyte(buffer.getLpbyte() + 1, 3);  // from inside itself
  EXPECT_EQ(buffer.bytes(), (std::vector<BYTE>{'J', 'L', ' '}));
  ByteBuffer same(buffer.getLpbyte(), buffer.getDword());
  EXPECT_TRUE(same == buffer);
  same.resize(5);
  EXPECT_FALSE(same == buffer);
  same.clear();
  EXPECT_EQ(same.getDword(), 0u);
}

}  // namespace
