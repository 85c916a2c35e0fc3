/*
 * Checks text conversion between UTF-16 strings and the bytes of a code page, in both directions.
 * Code page 0 stands for the ANSI page, which is read from an environment variable, so each test
 * first sets that variable through a scoped object and does not depend on the environment it is
 * started in. Converted bytes are compared by length, because they carry their terminating zero.
 */
#include <gtest/gtest.h>

#include <string>

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "outside/Brannel/CodePageConversion.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

std::string Bytes(const ByteBuffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.getLpbyte()), buffer.getDword());
}

// Sets the ANSI code page setting for one test and restores it.
struct AnsiCodePage : testsupport::ScopedEnvironment {
  explicit AnsiCodePage(const char* value) : ScopedEnvironment(brannel::ANSI_CODE_PAGE_VARIABLE, value) {}
};

TEST(CodePage, MultiByteConversionEndsWithAZeroAndMarksMissingCharacters) {
  AnsiCodePage ansi(nullptr);
  // Some literals are split after an escape because a hex escape takes all the hex digits that
  // follow: "\x805" would be one character. Explicit lengths keep the terminating zero in the
  // expected string.
  struct Case {
    const char* name;
    const WCHAR* text;
    UINT codePage;
    std::string expected;  // with the terminating zero
  } cases[] = {
      {"ASCII in ANSI", u"Job 1", 0, std::string("Job 1\0", 6)},
      {"Latin-1 letter in 1252", u"caf\u00e9", 0, std::string("caf\xE9\0", 5)},
      {"euro sign in 1252", u"\u20AC5", 0, std::string("\x80" "5\0", 3)},
      {"l with stroke is not in 1252", u"Zo\u0142t", 0, std::string("Zo?t\0", 5)},
      {"CJK is not in 1252", u"\u65E5\u672C", 1252, std::string("??\0", 3)},
      {"a surrogate pair is one missing character", u"a\U0001F600b", 0, std::string("a?b\0", 4)},
      {"an unpaired surrogate", u"a\xD800" u"b", 0, std::string("a?b\0", 4)},
      {"UTF-8", u"Zo\u0142t\U0001F600", 65001, std::string("Zo\xC5\x82t\xF0\x9F\x98\x80\0", 10)},
      {"empty", u"", 0, std::string("\0", 1)},
      {"l with stroke in 1250", u"\u0142", 1250, std::string("\xB3\0", 2)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bytes(CQString(c.text).GetAsMultiByte(c.codePage)), c.expected) << c.name;
  }
}

TEST(CodePage, TheAnsiCodePageIsASetting) {
  {
    AnsiCodePage ansi(nullptr);
    EXPECT_EQ(brannel::CurrentAnsiCodePage(), 1252u);
  }
  {
    AnsiCodePage ansi("1250");
    EXPECT_EQ(brannel::CurrentAnsiCodePage(), 1250u);
    EXPECT_EQ(Bytes(CQString(u"\u0142").GetAsMultiByte(0)), std::string("\xB3\0", 2));
  }
  {
    AnsiCodePage ansi("not a number");
    EXPECT_EQ(brannel::CurrentAnsiCodePage(), 1252u);
  }
  {
    // A well-formed number that names no usable code page falls back to 1252 just as plain text
    // does.
    AnsiCodePage ansi("99999");
    EXPECT_EQ(brannel::CurrentAnsiCodePage(), 1252u);
  }
}

TEST(CodePage, BytesBackToText) {
  AnsiCodePage ansi(nullptr);
  EXPECT_EQ(CQString::FromMultiByte("caf\xE9 \x80", 0), u"caf\u00e9 \u20AC");
  EXPECT_EQ(CQString::FromMultiByte("Zo\xC5\x82t", 65001), u"Zo\u0142t");
  // The bad byte becomes one U+FFFD and decoding goes on with the b.
  EXPECT_EQ(CQString::FromMultiByte("a\xFF" "b", 65001), u"a\uFFFDb");
  // Reading stops at the zero, so four bytes give two characters.
  const BYTE ansiBytes[] = {'P', 0xE9, 0, 'x'};
  EXPECT_EQ(ByteBuffer(ansiBytes, 4).getAsStringValueFromAnsiBuffer(), u"P\u00e9");
}

}  // namespace
