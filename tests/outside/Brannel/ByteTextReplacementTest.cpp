/*
 * Checks a search and replace that works on raw bytes and appends its result to an output buffer,
 * returning the number of replacements. The same cases run on single-byte text and on its UTF-16
 * form, with pattern and replacement given as ANSI text both times. The last test covers byte
 * patterns that straddle code units, and an empty pattern.
 */
#include "outside/Brannel/ByteTextReplacement.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/ByteBuilders.h"

namespace {

using QelvoUtilities::ReplaceAllOccurrencesOfAnsiStringAndAppendToByteBuffer;
using QelvoUtilities::TextUnitWidth;
using testsupport::TextBuffer;

// The text as UTF-16LE code units, each ASCII character one unit.
ByteBuffer Utf16(const std::string& text) {
  std::string bytes;
  // The two-character string is built from a list because a "\0" literal would be taken as an
  // empty string and the high byte would be lost.
  for (const char c : text) bytes += std::string{c, '\0'};
  return TextBuffer(bytes);
}

TEST(ByteTextReplacement, ReplacesEveryOccurrenceInTheTextsOwnEncoding) {
  struct Case {
    const char* what;
    std::string source;
    std::string expected;
    size_t count;
  };
  const Case cases[] = {
      {"none", "<a syntax=\"name\"/>", "<a syntax=\"name\"/>", 0},
      {"one", "<m syntax=\"keyword\"/>", "<m syntax=\"name\"/>", 1},
      {"several, back to back", "syntax=\"keyword\"syntax=\"keyword\"x", "syntax=\"name\"syntax=\"name\"x", 2},
      {"at both ends", "syntax=\"keyword\"-syntax=\"keyword\"", "syntax=\"name\"-syntax=\"name\"", 2},
      {"a near miss", "syntax=\"keywor\"", "syntax=\"keywor\"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The output starts with text of its own, which must survive because the function appends and
    // does not overwrite.
    ByteBuffer out = TextBuffer("prefix|");
    EXPECT_EQ(ReplaceAllOccurrencesOfAnsiStringAndAppendToByteBuffer(TextBuffer(c.source), "syntax=\"keyword\"",
                                                                       "syntax=\"name\"", out),
              c.count);
    EXPECT_EQ(out, TextBuffer("prefix|" + c.expected));
    ByteBuffer wide;
    EXPECT_EQ(ReplaceAllOccurrencesOfAnsiStringAndAppendToByteBuffer(Utf16(c.source), "syntax=\"keyword\"",
                                                                       "syntax=\"name\"", wide, TextUnitWidth::Utf16),
              c.count);
    EXPECT_EQ(wide, Utf16(c.expected));
  }
}

// In UTF-16 the pattern's bytes may appear across two code units; that is
// no occurrence and the bytes stay.
TEST(ByteTextReplacement, Utf16MatchesOnlyOnCodeUnitBoundaries) {
  // "ab" as units is 61 00 62 00; shifted by one byte it reads 00 61 00 62.
  const BYTE shifted[] = {0x00, 0x61, 0x00, 0x62, 0x00, 0x00};
  // The pattern's bytes 61 00 62 00 do occur here, but at offset 1, an odd offset. Read as units
  // the source is 0x6100, 0x6200, 0, so nothing may be replaced.
  const ByteBuffer source(shifted, sizeof shifted);
  ByteBuffer out;
  EXPECT_EQ(ReplaceAllOccurrencesOfAnsiStringAndAppendToByteBuffer(source, "ab", "XY", out, TextUnitWidth::Utf16),
            0u);
  EXPECT_EQ(out, source);
  ByteBuffer empty;
  // An empty pattern would match at any position without moving on; it counts as no occurrence and
  // the source is copied as it is.
  EXPECT_EQ(ReplaceAllOccurrencesOfAnsiStringAndAppendToByteBuffer(source, "", "XY", empty), 0u);
  EXPECT_EQ(empty, source);
}

}  // namespace
