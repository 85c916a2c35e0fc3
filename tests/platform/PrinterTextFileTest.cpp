/*
 * Checks the text format for printer settings: typed values such as REG_DWORD 42, quoted texts,
 * and files made of sections with entries. The tests of valid input go round in a circle, reading
 * a text, writing the result and reading that again, or quoting a text and decoding it, so that
 * reader and writer have to agree. Malformed input must be refused.
 */
#include "platform/PrinterTextFile.h"
#include "platform/PrinterTypedValue.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/Registry.h"
#include "tests/support/ByteBuilders.h"

namespace {

using testsupport::BytesOf;

TEST(PrinterTextFileTest, TypedValuesReadAsWritten) {
  DWORD number = 42;
  ULONGLONG big = 0x1122334455667788ull;
  const char16_t text[] = u"Qelvo \"Colour\"\\Office\n\u00e9\U0001F5A8";
  // The literal adds a zero of its own, so the data ends in two: one for Tray 2 and one for the
  // list. sizeof counts it here and in text, as REG_SZ data carries its closing zero.
  const char16_t multi[] = u"Tray 1\0Tray 2\0";
  // The hex: form covers what has no other spelling: 41 00 is an A without its closing zero, and
  // type 17 is given by number.
  struct Case {
    const char* written;
    DWORD type;
    std::vector<BYTE> data;
  } cases[] = {
      {"REG_DWORD 42", REG_DWORD, BytesOf(&number, 4)},
      {"REG_DWORD 0x2A", REG_DWORD, BytesOf(&number, 4)},
      {"REG_QWORD 0x1122334455667788", REG_QWORD, BytesOf(&big, 8)},
      {"REG_SZ \"Qelvo \\\"Colour\\\"\\\\Office\\n\u00e9\U0001F5A8\"", REG_SZ, BytesOf(text, sizeof text)},
      {"REG_MULTI_SZ \"Tray 1\", \"Tray 2\"", REG_MULTI_SZ, BytesOf(multi, sizeof multi)},
      {"REG_MULTI_SZ", REG_MULTI_SZ, {0, 0}},
      {"REG_BINARY 00 01 fe FF", REG_BINARY, {0, 1, 0xFE, 0xFF}},
      {"REG_NONE", REG_NONE, {}},
      {"REG_SZ hex: 41 00", REG_SZ, {0x41, 0}},
      {"TYPE 17 hex: 01 02", 17, {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_TRUE(platform::ParseTypedValue(c.written, type, data));
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(data, c.data);
    // Whatever is written back reads back to the same bytes.
    std::string again = platform::FormatTypedValue(type, data);
    DWORD typeAgain = 0;
    std::vector<BYTE> dataAgain;
    ASSERT_TRUE(platform::ParseTypedValue(again, typeAgain, dataAgain)) << again;
    EXPECT_EQ(typeAgain, type);
    EXPECT_EQ(dataAgain, data);
  }
}

TEST(PrinterTextFileTest, MalformedValuesAreRefused) {
  // 4294967296 is 2^32, one more than a DWORD holds. Binary bytes need two digits each, a list may
  // not end in a comma, and nothing may follow a complete value.
  const char* cases[] = {
      "REG_DWORD 4294967296",   "REG_DWORD -1",           "REG_DWORD",          "REG_SZ unquoted",
      "REG_SZ \"open",          "REG_SZ \"bad \\q\"",     "REG_BINARY 0",       "REG_BINARY 0 1",
      "REG_MULTI_SZ \"a\",",    "REG_WHATEVER 1",         "TYPE x hex: 00",     "REG_SZ \"a\" trailing",
  };
  for (const char* written : cases) {
    SCOPED_TRACE(written);
    DWORD type = 0;
    std::vector<BYTE> data;
    EXPECT_FALSE(platform::ParseTypedValue(written, type, data));
  }
}

TEST(PrinterTextFileTest, AnyTextSurvivesQuoting) {
  std::u16string texts[] = {u"", u"  spaces  ", u"line\nbreak\r\ttab", u"nul\0inside", u"\x01\x7f",
                            u"lone \xD800 surrogate", u"pair \U0001F5A8", u"quote \" and \\"};
  // Built from a bare pointer, the entry above stops at its first zero and holds just nul. Giving
  // the length, 3 + 1 + 6 = 10, keeps the rest.
  texts[3] = std::u16string(u"nul\0inside", 10);
  for (const auto& text : texts) {
    std::string quoted = platform::QuoteText(text);
    // An entry takes one line of a file, so a raw line break would cut the text in two.
    EXPECT_EQ(quoted.find('\n'), std::string::npos);
    auto back = platform::DecodeTextValue(quoted);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, text);
  }
}

TEST(PrinterTextFileTest, FilesAreSectionsOfEntries) {
  platform::TextFile file;
  std::string error;
  ASSERT_TRUE(platform::ParseTextFile("# comment\n[One]\nKey = value with = sign\n\"=odd key \" = 2\r\n"
                                      "; another comment\n[Two]\n",
                                      file, error))
      << error;
  ASSERT_EQ(file.sections.size(), 2u);
  // Key is found as key, and the value begins after the first =, so that later ones stay in it.
  EXPECT_EQ(file.sections[0].Find("key")->value, "value with = sign");
  // Quotes let a key begin with = and keep its trailing space.
  EXPECT_EQ(file.sections[0].entries[1].key, "=odd key ");
  EXPECT_TRUE(file.sections[0].entries[1].keyQuoted);
  std::string written = platform::FormatTextFile(file, "heading");
  platform::TextFile again;
  ASSERT_TRUE(platform::ParseTextFile(written, again, error)) << error;
  EXPECT_EQ(again.sections[0].entries[1].key, "=odd key ");

  const char* bad[] = {"Key = before any section\n", "[Open\n", "[S]\nno equals sign\n", "[S]\n\"unclosed = 1\n"};
  for (const char* text : bad) {
    EXPECT_FALSE(platform::ParseTextFile(text, again, error)) << text;
    EXPECT_NE(error.find("line"), std::string::npos);
  }
}

}  // namespace
