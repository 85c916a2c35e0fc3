/*
 * Checks printf-style formatting into a CQString, where the types of the arguments are known to
 * the formatter. Valid formats must give the text and integer widths that Windows gives, whatever
 * the platform's own long is. A conversion that does not suit its argument, or has none, makes
 * Format return false and leaves the string empty. Text passed as an argument is not read as a
 * format.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "outside/Brannel/CQString.h"

namespace {

// Drops the result of Format, so a failed conversion shows up as an empty text in the comparison.
// The tests of failure call Format directly.
template <typename... Args>
std::u16string Formatted(brannel::FormatText format, const Args&... args) {
  CQString text;
  text.Format(format, args...);
  return std::u16string(text.View());
}

TEST(CQStringFormat, WideTextConversions) {
  const WCHAR* wide = u"Zo\u0142t\u00e9";
  const WCHAR* nothing = nullptr;
  CQString stored(u"stored");
  EXPECT_EQ(Formatted(u"[%s]", wide), u"[Zo\u0142t\u00e9]");
  // In these formats %s, %S and %ls all take wide text; narrow text needs %hs.
  EXPECT_EQ(Formatted(u"[%S]", wide), u"[Zo\u0142t\u00e9]");
  EXPECT_EQ(Formatted(u"[%ls]", wide), u"[Zo\u0142t\u00e9]");
  EXPECT_EQ(Formatted(u"[%s]", stored), u"[stored]");
  EXPECT_EQ(Formatted(u"[%s]", nothing), u"[(null)]");
  // A bare nullptr has a type of its own, apart from the typed null pointer above, and must give
  // the same text.
  EXPECT_EQ(Formatted(u"[%s]", nullptr), u"[(null)]");
  EXPECT_EQ(Formatted(u"[%hs]", "narrow"), u"[narrow]");
  EXPECT_EQ(Formatted(u"[%8s|%-8s]", u"ab", u"cd"), u"[      ab|cd      ]");
  EXPECT_EQ(Formatted(u"[%.3s]", u"abcdef"), u"[abc]");
  // The stars take width 6 and precision 2 from the arguments before the text: "ab" is kept and
  // padded with four blanks.
  EXPECT_EQ(Formatted(u"[%*.*s]", 6, 2, u"abcdef"), u"[    ab]");
  EXPECT_EQ(Formatted(u"%s\U0001F600%s", u"a", u"\U0001F600"), u"a\U0001F600\U0001F600");
}

// The format step is a plain function pointer, so rows with different argument types fit one
// table; lambdas without captures convert to it.
struct NumberCase {
  const char* name;
  std::u16string (*format)();
  std::u16string expected;
};

TEST(CQStringFormat, NumbersFollowTheWindowsWidths) {
  // Values too wide for their conversion are cut: 0x100000005 under %ld keeps its low 32 bits, 5,
  // and 65535 under %hd becomes -1. %p prints 16 digits without a prefix, and a negative 32-bit
  // value is filled with zeros, not with its sign.
  const NumberCase cases[] = {
      {"d", [] { return Formatted(u"%d", -42); }, u"-42"},
      {"i with plus", [] { return Formatted(u"%+i", 7); }, u"+7"},
      {"u of a negative int", [] { return Formatted(u"%u", -1); }, u"4294967295"},
      {"ld is 32 bits", [] { return Formatted(u"%ld", static_cast<LONG>(-5)); }, u"-5"},
      {"ld of a 64-bit value keeps the low 32 bits", [] { return Formatted(u"%ld", 0x100000005LL); }, u"5"},
      {"lu of a DWORD", [] { return Formatted(u"%lu", static_cast<DWORD>(4000000000u)); }, u"4000000000"},
      {"lld", [] { return Formatted(u"%lld", LLONG_MIN); }, u"-9223372036854775808"},
      {"I64u", [] { return Formatted(u"%I64u", ULLONG_MAX); }, u"18446744073709551615"},
      {"zu", [] { return Formatted(u"%zu", static_cast<std::size_t>(12345678901ULL)); }, u"12345678901"},
      {"hd truncates", [] { return Formatted(u"%hd", 65535); }, u"-1"},
      {"x", [] { return Formatted(u"%x", 0xBEEFu); }, u"beef"},
      {"#X", [] { return Formatted(u"%#X", 255); }, u"0XFF"},
      {"08X", [] { return Formatted(u"%08X", 0x1A2Bu); }, u"00001A2B"},
      {"o", [] { return Formatted(u"%o", 8); }, u"10"},
      {"width and left", [] { return Formatted(u"[%5d|%-5d]", 42, 42); }, u"[   42|42   ]"},
      {"precision of an integer", [] { return Formatted(u"%.4d", 7); }, u"0007"},
      {"space flag", [] { return Formatted(u"% d", 3); }, u" 3"},
      {"f", [] { return Formatted(u"%.2f", 3.14159); }, u"3.14"},
      {"f of an int", [] { return Formatted(u"%.1f", 2); }, u"2.0"},
      {"e", [] { return Formatted(u"%e", 1234.5); }, u"1.234500e+03"},
      {"g", [] { return Formatted(u"%g", 0.0001); }, u"0.0001"},
      {"wide c", [] { return Formatted(u"%c%c", u'\u0142', 'x'); }, u"\u0142x"},
      {"percent", [] { return Formatted(u"100%%"); }, u"100%"},
      {"p", [] { return Formatted(u"%p", reinterpret_cast<void*>(0x1234)); }, u"0000000000001234"},
      {"p of an HRESULT", [] { return Formatted(u"%p", static_cast<LONG>(0x80004005)); }, u"0000000080004005"},
      {"enum", [] { return Formatted(u"%d", std::byte{9}); }, u"9"},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(c.format(), c.expected) << c.name;
  }
}

TEST(CQStringFormat, ArgumentsThatDoNotFitFailInsteadOfReadingMemory) {
  CQString text(u"before");
  EXPECT_FALSE(text.Format(u"%s", 42));
  // The earlier text is gone: a failed call does not leave "before" in place, so callers must look
  // at the result.
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_FALSE(text.Format(u"%d", u"text"));
  // The second %d has no argument left; the first, valid conversion does not save the call.
  EXPECT_FALSE(text.Format(u"%d and %d", 1));
  // In printf %n writes through a pointer; here it is refused like an unknown conversion.
  EXPECT_FALSE(text.Format(u"%n", 1));
  EXPECT_FALSE(text.Format(u"%q", 1));
  EXPECT_FALSE(text.Format(u"cut %"));
  EXPECT_FALSE(text.Format(u"%f", u"text"));
  EXPECT_TRUE(text.Format(u"%d", 1, 2)) << "extra arguments are ignored, as printf does";
  EXPECT_EQ(text, u"1");
}

TEST(CQStringFormat, OutsideTextIsAnArgumentNotAFormat) {
  // A printer name with format characters stays as it is when it is passed
  // as an argument (a CQString cannot be given as the format itself).
  CQString printerName(u"Office %s %n 100%");
  CQString text;
  // The inserted name is not scanned again, so its %s and %n take no arguments and its lone final
  // % is no error.
  EXPECT_TRUE(text.Format(u"Printer: %s", printerName));
  EXPECT_EQ(text, u"Printer: Office %s %n 100%");
  EXPECT_TRUE(text.Format(brannel::FormatText::Trusted(u"%d pages"), 3));
  // Format replaces the printer text from the call before and does not append to it.
  EXPECT_EQ(text, u"3 pages");
}

}  // namespace
