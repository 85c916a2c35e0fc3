// The job annotation's data: the box of parameter 43 (short, zero
// divisors, numbers out of range), the text turned into one PostScript
// string (escapes, control bytes, code pages with 0x5C trail bytes, the
// 1,000-byte cut on a character boundary) and the block's exact form.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "complugins/renps/hooks/AnnotationBlock.h"
#include "complugins/renps/hooks/AnnotationBox.h"
#include "complugins/renps/hooks/AnnotationText.h"
#include "outside/Brannel/CodePageConversion.h"
#include "platform/LittleEndian.h"
#include "tests/support/PostScriptString.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

using annotation::AnnotationBox;

// Writes the numbers as little-endian 32-bit values, then cuts or zero-pads them to size. The
// default of 20 holds five numbers; 19 takes the top byte off the fifth, and 24 adds four zero
// bytes.
ByteBuffer BoxBytes(std::vector<std::int32_t> numbers, std::size_t size = 20) {
  std::vector<unsigned char> bytes;
  for (const std::int32_t number : numbers) platform::AppendLittle32(bytes, static_cast<std::uint32_t>(number));
  bytes.resize(size, 0);
  // Exactly the stated size, so that a read past it is caught.
  ByteBuffer buffer;
  buffer.setWithLpbyte(bytes.data(), static_cast<DWORD>(bytes.size()));
  return buffer;
}

// Width is taken over the fourth number, height and baseline over the fifth, and the result is in
// points, 72 to the inch.
TEST(AnnotationDataTest, BoxFromParameter43) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> numbers;
    std::size_t size;
    std::optional<AnnotationBox> box;
  };
  // Over 100, the numbers 1, 5 and 2 give 0.72, 3.6 and 1.44 points, rounded to 1, 4 and 1. 200
  // inches, or 14400 points, still passes; 14401 does not. The smallest number over -1 would be
  // 2147483648, one more than a signed 32-bit value holds.
  const Case cases[] = {
      {"2 by 0.5 inches, baseline 1/8", {144, 36, 9, 72, 72}, 20, AnnotationBox{144, 36, 9}},
      {"bytes after the fifth number", {2, 1, 0, 1, 2}, 24, AnnotationBox{144, 36, 0}},
      {"rounded to whole points", {1, 5, 2, 100, 100}, 20, AnnotationBox{1, 4, 1}},
      {"negative over negative", {-144, -72, -36, -72, -72}, 20, AnnotationBox{144, 72, 36}},
      {"200 inches", {200, 200, 200, 1, 1}, 20, AnnotationBox{14400, 14400, 14400}},
      {"16 bytes", {144, 36, 9, 72}, 16, std::nullopt},
      {"19 bytes", {144, 36, 9, 72, 72}, 19, std::nullopt},
      {"zero horizontal divisor", {144, 36, 9, 0, 72}, 20, std::nullopt},
      {"zero vertical divisor", {144, 36, 9, 72, 0}, 20, std::nullopt},
      {"2147483647 over 1", {2147483647, 36, 9, 1, 72}, 20, std::nullopt},
      {"height 2147483647 over 1", {144, 2147483647, 9, 72, 1}, 20, std::nullopt},
      {"smallest number over -1", {-2147483647 - 1, 36, 9, -1, 72}, 20, std::nullopt},
      {"just above 200 inches", {14401, 36, 9, 72, 72}, 20, std::nullopt},
      {"negative width", {-1, 36, 9, 72, 72}, 20, std::nullopt},
      {"negative height", {144, -36, 9, 72, 72}, 20, std::nullopt},
      {"negative baseline", {144, 36, -9, 72, 72}, 20, std::nullopt},
      {"baseline above 200 inches", {144, 36, 201, 72, 1}, 20, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<AnnotationBox> box = annotation::ReadAnnotationBox(BoxBytes(c.numbers, c.size));
    // Stops on a mismatch, since the lines below read both boxes and need a value in each.
    ASSERT_EQ(box.has_value(), c.box.has_value()) << c.name;
    if (!box) continue;
    EXPECT_EQ(box->lWidth, c.box->lWidth) << c.name;
    EXPECT_EQ(box->lHeight, c.box->lHeight) << c.name;
    EXPECT_EQ(box->lBaseline, c.box->lBaseline) << c.name;
  }
  EXPECT_FALSE(annotation::ReadAnnotationBox(ByteBuffer()).has_value()) << "no bytes at all";
}

// The escaped text is one PostScript string, holding exactly the bytes.
void ExpectOneStringOf(const std::string& escaped, const std::string& bytes, const std::string& name) {
  for (const char c : escaped) {
    // Without the cast a byte such as 0xE9 would be negative where char is signed, and would count
    // as a control byte.
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_FALSE(byte < 0x20 || byte == 0x7F) << name << ": raw control byte " << int{byte};
  }
  // An unescaped closing parenthesis in the text would end the string before the literal's last
  // byte, and a printer would run the rest as PostScript.
  const std::string literal = "(" + escaped + ")";
  const auto read = testsupport::ReadPostScriptString(literal, 0);
  ASSERT_TRUE(read.has_value()) << name;
  EXPECT_EQ(read->end, literal.size()) << name << ": the string ends early";
  EXPECT_EQ(read->bytes, bytes) << name;
}

TEST(AnnotationDataTest, TextBecomesOneStringInTheCodePage) {
  struct Case {
    const char* name;
    std::u16string text;
    UINT codePage;
    std::string bytes;    // the code page's bytes, before escaping
    std::string escaped;  // what the block holds between "(" and ")"
  };
  // U+30BD in CP932 is 83 5C. PostScript reads strings by the byte, so that trail byte counts as a
  // backslash and has to be doubled. The texts with a NUL state their length, as a literal alone
  // would stop there; \x80 and 5 are split so that the 5 isn't read as a hex digit.
  const Case cases[] = {
      {"plain", u"Job 42", 1252, "Job 42", "Job 42"},
      {"quote, parentheses, backslash", u"\"a\" (b) c\\d", 1252, "\"a\" (b) c\\d", "\"a\" \\(b\\) c\\\\d"},
      {"unbalanced", u"))((", 1252, "))((", "\\)\\)\\(\\("},
      {"CR, LF, tab", u"a\r\nb\tc", 1252, "a\r\nb\tc", "a\\015\\012b\\011c"},
      {"UEL", u"\x1b%-12345X@PJL EOJ", 1252, "\x1b%-12345X@PJL EOJ", "\\033%-12345X@PJL EOJ"},
      {"NUL and DEL", std::u16string(u"a\0b\x7f", 4), 1252, std::string("a\0b\x7f", 4), "a\\000b\\177"},
      {"Windows-1252", u"Caf\u00e9 \u20ac5 \u2014", 1252, "Caf\xe9 \x80" "5 \x97", "Caf\xe9 \x80" "5 \x97"},
      {"CP932 with 0x5C trail bytes", u"\u30bd\u8868\u80fd", 932, "\x83\x5c\x95\x5c\x94\x5c",
       "\x83\\\x5c\x95\\\x5c\x94\\\x5c"},
      {"a character the code page lacks", u"a\u30bdb", 1252, "a?b", "a?b"},
      {"a surrogate pair is one character", u"x\U0001F600y", 1252, "x?y", "x?y"},
      {"UTF-8", u"x\U0001F600y", 65001, "x\xf0\x9f\x98\x80y", "x\xf0\x9f\x98\x80y"},
  };
  for (const Case& c : cases) {
    const std::string bytes = annotation::AnnotationTextBytes(c.text, c.codePage);
    EXPECT_EQ(bytes, c.bytes) << c.name;
    // The escape works on the converted bytes, not on the UTF-16 text, so a 0x5C that the code
    // page brings in is caught as well.
    const std::string escaped = annotation::EscapePostScriptString(bytes);
    EXPECT_EQ(escaped, c.escaped) << c.name;
    ExpectOneStringOf(escaped, bytes, c.name);
  }
}

TEST(AnnotationDataTest, EveryByteValueSurvivesTheEscape) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  // Each byte after each other, so that an escape never swallows the next.
  std::string pairs;
  // The 7 is an octal digit and would be drawn into a short escape before it: \07 is one byte,
  // \0007 is two.
  for (int byte = 0; byte < 256; ++byte) pairs += std::string{static_cast<char>(byte), '7'};
  ExpectOneStringOf(annotation::EscapePostScriptString(all), all, "every byte");
  ExpectOneStringOf(annotation::EscapePostScriptString(pairs), pairs, "every byte before a digit");
}

TEST(AnnotationDataTest, TextIsCutAtOneThousandBytesOnACharacterBoundary) {
  struct Case {
    const char* name;
    std::u16string text;
    UINT codePage;
    std::size_t bytes;
  };
  // A character that would pass byte 1,000 is dropped whole: 999 + 2 is 1,001, so 999 bytes stay,
  // and 997 + 4 is 1,001, so 997 stay, while 998 + 2 fits exactly.
  const Case cases[] = {
      {"2,000 characters", std::u16string(2000, u'x'), 1252, 1000},
      {"exactly 1,000", std::u16string(1000, u'x'), 1252, 1000},
      {"999 and a double-byte character", std::u16string(999, u'x') + u"\u30bd", 932, 999},
      {"998 and a double-byte character", std::u16string(998, u'x') + u"\u30bd", 932, 1000},
      {"2,000 double-byte characters", std::u16string(2000, u'\u8868'), 932, 1000},
      {"997 and a four-byte character", std::u16string(997, u'x') + u"\U0001F600", 65001, 997},
  };
  for (const Case& c : cases) {
    const std::string bytes = annotation::AnnotationTextBytes(c.text, c.codePage);
    EXPECT_EQ(bytes.size(), c.bytes) << c.name;
    // What was kept converts back to whole characters of the text's start.
    const std::u16string back = brannel::MultiByteToWide(bytes, c.codePage);
    // The size of the text read back says how much was kept, so the same length of the original's
    // start has to match it.
    EXPECT_EQ(back, c.text.substr(0, back.size())) << c.name;
    EXPECT_EQ(back.find(u'\uFFFD'), std::u16string::npos) << c.name << ": a broken character";
  }
}

TEST(AnnotationDataTest, CodePageZeroIsTheSystemAnsiCodePage) {
  testsupport::ScopedEnvironment environment(brannel::ANSI_CODE_PAGE_VARIABLE, "932");
  EXPECT_EQ(annotation::AnnotationTextBytes(u"\u30bd", brannel::CP_ACP_VALUE), "\x83\x5c");
  // The variable changes between two calls in one process, so the second result holds only if the
  // conversion looks it up anew and doesn't keep the first code page.
  environment.Set(brannel::ANSI_CODE_PAGE_VARIABLE, "1252");
  EXPECT_EQ(annotation::AnnotationTextBytes(u"\u00e9", brannel::CP_ACP_VALUE), "\xe9");
}

// The box hangs down from the origin, set in by the pad: from x 3, y -3 it runs 144 to the right
// and 36 down, to y -39. The baseline lies 9 above that bottom, at -(3 + 36 - 9) = -30, where
// moveto puts the text. The text goes in as given, so the caller has to escape it first.
TEST(AnnotationDataTest, BlockInItsExactForm) {
  annotation::AnnotationPlacement placement;
  placement.llOriginX = 18;
  placement.llOriginY = 774;
  placement.lPad = 3;
  placement.box = AnnotationBox{144, 36, 9};
  EXPECT_EQ(annotation::FormatAnnotationBlock(placement, "a\\(b"),
            "gsave\n\t initgraphics\n\t /qelvo$ZozuzNupUndone where {pop qelvo$ZozuzNupUndone} {false} ifelse {} {} "
            "ifelse\n\t 18 774 translate\n\t \n\t 255 255 255 setrgbcolor\n\t 3 -3 144 -36 rectfill\n\t 0 0 0 "
            "setrgbcolor\n\t /Helvetica findfont\n\t 9 scalefont\n\t setfont\n\t 3 -30 moveto\n\t(a\\(b)show\n\t"
            "grestore\n");

  // Turned, with the device's own turn undone about the paper's centre.
  placement.fTurned = true;
  // This turn maps x, y to 612 - x, 792 - y, so it needs half the paper's size. It stands in the
  // second procedure, which runs when the PostScript variable is false or not defined; where it is
  // true, the empty first one runs.
  placement.fUndoDeviceTurn = true;
  placement.llHalfWidth = 306;
  placement.llHalfLength = 396;
  const std::string turned = annotation::FormatAnnotationBlock(placement, "t");
  EXPECT_NE(turned.find("{} {306 396 translate -1 -1 scale -306 -396 translate} ifelse\n\t 18 774 translate\n\t "
                        "180 rotate\n"),
            std::string::npos)
      << turned;
}

}  // namespace
