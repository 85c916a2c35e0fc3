/*
 * Checks the string class on UTF-16 text: comparison, search, replacement, splitting, direct
 * buffer access and operators. Positions are counted from zero, and -1 means not found or, when
 * splitting, no token left. Buffer access comes in pairs, since the call that releases the buffer
 * settles the string's length.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "outside/Brannel/CQString.h"

namespace {

TEST(CQString, ComparesWithAndWithoutCase) {
  struct Case {
    const WCHAR* a;
    const WCHAR* b;
    int exact;
    int noCase;
  } cases[] = {
      {u"abc", u"abc", 0, 0},
      {u"abc", u"ABC", 1, 0},
      {u"ab", u"abc", -1, -1},
      {u"Zo\u0141t", u"zo\u0142T", -1, 0},      // Latin Extended-A pair
      {u"\u00C9T\u00C9", u"\u00e9t\u00e9", -1, 0},  // Latin-1
      {u"\u041F\u0420\u0418", u"\u043f\u0440\u0438", -1, 0},  // Cyrillic
      {u"a", u"b", -1, -1},
      {u"", u"", 0, 0},
  };
  // The results are exactly -1, 0 or 1, decided at the first difference: in the fourth row Z sorts
  // before z, and the later t and T no longer count.
  for (const Case& c : cases) {
    CQString text(c.a);
    EXPECT_EQ(text.Compare(c.b), c.exact) << text.ToUtf8();
    EXPECT_EQ(text.CompareNoCase(c.b), c.noCase) << text.ToUtf8();
  }
  CQString fromOther(u"abc");
  EXPECT_EQ(CQString(u"ABC").CompareNoCase(fromOther), 0);
}

TEST(CQString, FindsAndReplaces) {
  CQString text(u"Tesmar.dll;Vorlek.dll");
  EXPECT_EQ(text.Find(u"Vorlek"), 11);
  EXPECT_EQ(text.Find(u"vorlek"), -1);
  // The search starts inside the first "dll", which begins at 7, so the next one at 18 is found.
  EXPECT_EQ(text.Find(u"dll", 8), 18);
  EXPECT_EQ(text.Find(u'x'), -1);
  EXPECT_EQ(text.Find(u"a", 100), -1);
  EXPECT_EQ(text.Find(u"", 0), 0);

  CQString quoted(u"say \"hi\" and \"bye\"");
  EXPECT_EQ(quoted.Replace(u"\"", u"\\\""), 4);
  EXPECT_EQ(quoted, u"say \\\"hi\\\" and \\\"bye\\\"");
  CQString same(u"aaa");
  EXPECT_EQ(same.Replace(u"a", u"aa"), 3) << "the replacement is not searched again";
  EXPECT_EQ(same, u"aaaaaa");
  EXPECT_EQ(same.Replace(u"", u"x"), 0);
}

TEST(CQString, BlankAndEmpty) {
  EXPECT_TRUE(CQString().IsEmpty());
  EXPECT_TRUE(CQString().IsBlank());
  // The no-break space U+00A0 counts as blank along with tab, return and line feed.
  EXPECT_TRUE(CQString(u" \t\r\n\u00A0").IsBlank());
  EXPECT_FALSE(CQString(u" \t\r\n\u00A0").IsEmpty());
  EXPECT_FALSE(CQString(u"  x ").IsBlank());
  const WCHAR* nothing = nullptr;
  EXPECT_TRUE(CQString(nothing).IsEmpty());
}

TEST(CQString, TokenizeSkipsEmptyTokens) {
  CQString line(u";;Print|PrintEventType:;Default||");
  std::vector<std::u16string> tokens;
  int position = 0;
  // Tokenize moves the position past the token it returns and sets it to -1 when none is left. The
  // test therefore comes after the call and before the token is used.
  for (CQString token = line.Tokenize(u"|:;", position); position != -1; token = line.Tokenize(u"|:;", position)) {
    tokens.emplace_back(token.View());
  }
  EXPECT_EQ(tokens, (std::vector<std::u16string>{u"Print", u"PrintEventType", u"Default"}));
}

TEST(CQString, BufferAccessSetsTheLength) {
  CQString text(u"abc");
  WCHAR* buffer = text.GetBuffer(10);
  // This overwrites the terminator of "abc", so the next line must set a new zero: ReleaseBuffer
  // without a length measures up to it and gets 4.
  buffer[3] = u'd';
  buffer[4] = 0;
  text.ReleaseBuffer();
  EXPECT_EQ(text, u"abcd");
  text.GetBuffer(0);
  // A given length is taken as it is and cuts "abcd" to two units.
  text.ReleaseBuffer(2);
  EXPECT_EQ(text, u"ab");
  WCHAR* locked = text.LockBuffer();
  locked[0] = u'X';
  text.UnlockBuffer();
  EXPECT_EQ(text, u"Xb");
}

TEST(CQString, OperatorsAndConversions) {
  CQString a(u"ab");
  CQString b = a + u"cd" + CQString("ef") + u'g';
  EXPECT_EQ(b, u"abcdefg");
  EXPECT_EQ(b[2], u'c');
  // An index past the end yields a zero unit instead of reading beyond the text.
  EXPECT_EQ(b[99], 0);
  const WCHAR* raw = b;
  EXPECT_EQ(std::u16string(raw), u"abcdefg");
  EXPECT_EQ(CQString(u"MiXeD").MakeLower(), u"mixed");
  EXPECT_EQ(CQString(u"\u00e9\u0142").MakeUpper(), u"\u00C9\u0141");
  EXPECT_EQ(b.Mid(2, 3), u"cde");
  EXPECT_EQ(b.Left(2), u"ab");
  EXPECT_EQ(b.Right(2), u"fg");
  // As a map key the string needs a working order; "a" must come first although it was listed
  // second.
  std::map<CQString, int> ordered{{CQString(u"b"), 2}, {CQString(u"a"), 1}};
  EXPECT_EQ(ordered.begin()->second, 1);
}

}  // namespace
