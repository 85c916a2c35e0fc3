// The guards of outside text in the print stream: hostile names lose just
// the characters that could end a value, a comment or a line; templates of
// outside text take one value and nothing else; names are cut on a
// character boundary; and the hex form gives two digits per character.
#include "complugins/streamtext/StreamTextGuards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "outside/Brannel/CodePageConversion.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

using streamtext::CutOnCodePoint;
using streamtext::DscCommentText;
using streamtext::FillTemplate;
using streamtext::IsPjlToken;
using streamtext::PostScriptHexString;
using streamtext::PostScriptStringBody;
using streamtext::QuotedPjlValue;
using streamtext::TwoDigitHex;

// A string rather than a character, so that kEsc + u"..." joins it to a literal.
const std::u16string kEsc(1, u'\x1b');

// The hostile names of the tests: each with what a quoted PJL value and a
// comment keep of it.
struct Hostile {
  const char* name;
  std::u16string text;
  std::u16string quoted;   // inside a quoted PJL value
  std::u16string comment;  // in "%%" comment text
};

// The quote row is where the two results differ: a quote would end the quoted PJL value, but a
// comment line can hold it. The controls in these rows go from both. The literal with \x7f is
// split before its c, which would otherwise be read as a further hex digit.
std::vector<Hostile> HostileNames() {
  return {
      {"quote", u"a\"b", u"ab", u"a\"b"},
      {"line break and a PJL command", u"x\r\n@PJL SET X=1", u"x@PJL SET X=1", u"x@PJL SET X=1"},
      {"universal exit", kEsc + u"%-12345X@PJL EOJ", u"%-12345X@PJL EOJ", u"%-12345X@PJL EOJ"},
      {"tab and delete", u"a\tb\x7f" u"c", u"abc", u"abc"},
      {"format directives", u"%s%n%x", u"%s%n%x", u"%s%n%x"},
      {"PostScript string ends", u"(x) \\", u"(x) \\", u"(x) \\"},
      {"non-ASCII", u"\u017c\U0001F600", u"\u017c\U0001F600", u"\u017c\U0001F600"},
  };
}

// A table of texts, each with what the guard makes of it.
struct TextCase {
  std::u16string text;
  std::u16string expected;
};

// The guard may be a function or a lambda taking one CQString. What it returns lives to the end of
// the full expression, so its View() is still valid in the comparison.
template <typename Guard>
void ExpectEach(Guard guard, std::initializer_list<TextCase> cases) {
  for (const TextCase& c : cases) EXPECT_EQ(guard(CQString(c.text)).View(), c.expected) << CQString(c.text).ToUtf8();
}

TEST(StreamTextGuards, HostileNamesLoseJustTheDangerousCharacters) {
  for (const Hostile& h : HostileNames()) {
    SCOPED_TRACE(h.name);
    EXPECT_EQ(QuotedPjlValue(CQString(h.text)).View(), h.quoted);
    EXPECT_EQ(DscCommentText(CQString(h.text)).View(), h.comment);
  }
}

TEST(StreamTextGuards, QuotedPjlValuesAreCutTo255BytesOfTheAnsiCodePage) {
  // "\u8868" is 0x95 0x5C in CP932: a trail byte that is a backslash.
  const std::u16string kanji(128, u'\u8868');
  // Three bytes each in UTF-8: 100 of them make 300 bytes, and 85 fill 255 exactly.
  const std::u16string hiragana(100, u'\u3042');
  // The limit counts bytes of the code page, not UTF-16 units. In 932 the kanji takes two bytes,
  // so 127 make 254 and one more would end at 256; behind a one-byte x the same 127 fill 255. In
  // the surrogate case 84 * 3 + 1 = 253 bytes are used, the four-byte character no longer fits,
  // and both of its units go.
  struct Case {
    const char* what;
    const char* codePage;
    std::u16string text;
    std::u16string expected;
  } cases[] = {
      {"300 ASCII characters", "1252", std::u16string(300, u'a'), std::u16string(255, u'a')},
      {"exactly 255 bytes", "1252", std::u16string(255, u'b'), std::u16string(255, u'b')},
      {"dropped characters do not count", "1252", u"\"\r\n" + std::u16string(255, u'c'),
       std::u16string(255, u'c')},
      {"double-byte characters stop before the 256th byte", "932", kanji, std::u16string(127, u'\u8868')},
      {"a single byte fills the last place", "932", u"x" + kanji, u"x" + std::u16string(127, u'\u8868')},
      {"three-byte characters in UTF-8", "65001", hiragana, std::u16string(85, u'\u3042')},
      {"a surrogate pair is one character", "65001", std::u16string(84, u'\u3042') + u"a\U0001F600",
       std::u16string(84, u'\u3042') + u"a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must stand before the guard call, because the cut and both conversions below depend on the
    // current ANSI code page.
    testsupport::ScopedEnvironment ansi(brannel::ANSI_CODE_PAGE_VARIABLE, c.codePage);
    const CQString quoted = QuotedPjlValue(CQString(c.text));
    EXPECT_EQ(quoted.View(), c.expected);
    const std::string bytes = brannel::WideToMultiByte(quoted.View(), brannel::CurrentAnsiCodePage());
    // An upper bound and not an equality: two-byte characters can stop at 254.
    EXPECT_LE(bytes.size(), streamtext::MAX_PJL_VALUE_BYTES);
    // What was kept converts back to itself: no character was split.
    EXPECT_EQ(brannel::MultiByteToWide(bytes, brannel::CurrentAnsiCodePage()), c.expected);
  }
}

TEST(StreamTextGuards, PostScriptStringsAreEscaped) {
  // Control characters become a backslash and three octal digits: CR is 13, so \015, and DEL is
  // 127, so \177. The fixed three digits keep a digit that follows in the text from being read as
  // part of the escape.
  ExpectEach(PostScriptStringBody, {
                                       {u"plain", u"plain"},
                                       {u"(INJECTED) print", u"\\(INJECTED\\) print"},
                                       {u"a\\b", u"a\\\\b"},
                                       {u"\r\n" + kEsc, u"\\015\\012\\033"},
                                       {u"\x7f", u"\\177"},
                                       {u"", u""},
                                   });
  // The explicit length 4 takes the bytes as they are. 0x0a keeps its leading zero, and 0xff gives
  // ff, not a sign-extended number.
  EXPECT_EQ(PostScriptHexString(std::string("a)\n\xff", 4)), "<61290aff>");
  EXPECT_EQ(PostScriptHexString(""), "<>");
}

TEST(StreamTextGuards, OnlyTokensStandUnquoted) {
  for (const char16_t* token : {u"ON", u"PostScript", u"3.8", u"A4", u"tray_1", u"IP:10.0.0.1/x", u"-1+2"}) {
    EXPECT_TRUE(IsPjlToken(CQString(token))) << CQString(token).ToUtf8();
  }
  // An empty value is no token either, and a letter outside ASCII is refused like a space or a
  // quote.
  for (const char16_t* value : {u"", u"ON OFF", u"a\"b", u"x\r\n@PJL", u"a=b", u"\u00e9", u"%s", u"a;b"}) {
    EXPECT_FALSE(IsPjlToken(CQString(value))) << CQString(value).ToUtf8();
  }
}

TEST(StreamTextGuards, NamesAreCutOnACharacterBoundary) {
  const std::u16string face = u"\U0001F600";  // two units
  for (size_t limit : {32u, 40u, 64u}) {
    SCOPED_TRACE(limit);
    // The limit counts UTF-16 units. With limit 32 the pair takes units 31 and 32, counted from 0,
    // so a plain cut would leave half of it; the result is 31 units.
    const std::u16string straddling = std::u16string(limit - 1, u'a') + face + u"tail";
    EXPECT_EQ(CutOnCodePoint(CQString(straddling), limit).View(), std::u16string(limit - 1, u'a'));
    // Here the pair ends exactly at the limit, 30 + 2 = 32, and must be kept.
    const std::u16string fitting = std::u16string(limit - 2, u'a') + face + u"tail";
    EXPECT_EQ(CutOnCodePoint(CQString(fitting), limit).View(), std::u16string(limit - 2, u'a') + face);
    const std::u16string plain(limit + 8, u'\u017c');
    EXPECT_EQ(CutOnCodePoint(CQString(plain), limit).View(), std::u16string(limit, u'\u017c'));
    EXPECT_EQ(CutOnCodePoint(CQString(u"short"), limit).View(), u"short");
  }
}

TEST(StreamTextGuards, TemplatesOfOutsideTextTakeOneValue) {
  // The lambda fixes the value, so that the two-argument FillTemplate fits ExpectEach. The first
  // %s takes the value, %% becomes one percent sign, and other directives stay as text.
  ExpectEach([](const CQString& templ) { return FillTemplate(templ, CQString(u"V")); },
             {
                 {u"@PJL SET JOBNAME=\"%s\"\n", u"@PJL SET JOBNAME=\"V\"\n"},
                 {u"100%% %s", u"100% V"},
                 {u"%s and %s", u"V and %s"},
                 {u"%d %x %n %s", u"%d %x %n V"},
                 {u"no value", u"no value"},
                 {u"trailing %", u"trailing %"},
             });
  EXPECT_EQ(FillTemplate(CQString(u"[%s]"), CQString(u"%s%%")).View(), u"[%s%%]") << "the value is never a format";
}

TEST(StreamTextGuards, HexGivesTwoDigitsPerCharacter) {
  testsupport::ScopedEnvironment ansi(brannel::ANSI_CODE_PAGE_VARIABLE, "1252");
  // The digits are those of the code page's bytes. A character the page lacks becomes a question
  // mark, 0x3f, and a surrogate pair gives one of these, not two.
  ExpectEach(TwoDigitHex, {
                              {u"abc", u"616263"},
                              {u"\n", u"0a"},
                              {u"\u00e9", u"e9"},
                              {u"\u20ac", u"80"},  // the euro's byte in 1252
                              {u"\u0100", u"3f"},  // not in 1252
                              {u"\U0001F600x", u"3f78"},
                              {u"", u""},
                          });
}

// A line reader of ours: the stream's lines, split at CR, LF and the
// universal exit sequence (CR LF counts as one break).
std::vector<std::u16string> Lines(const std::u16string& stream) {
  // Starts with one open line, so back() is valid from the first character on.
  std::vector<std::u16string> lines(1);
  for (size_t i = 0; i < stream.size(); ++i) {
    if (stream[i] == u'\r' || stream[i] == u'\n' || stream[i] == u'\x1b') {
      if (stream[i] == u'\r' && i + 1 < stream.size() && stream[i + 1] == u'\n') ++i;  // CR LF ends one line
      lines.emplace_back();
    } else {
      lines.back().push_back(stream[i]);
    }
  }
  // Drops just the empty line opened by the final break. Any other empty line stays, so a surplus
  // break shows in the count.
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

TEST(StreamTextGuards, AnyNameGivesExactlyTheExpectedLines) {
  // The fixed seed repeats the same sequence of names, so a failing round can be run again.
  std::mt19937 random(21);
  std::uniform_int_distribution<int> length(0, 80);
  std::uniform_int_distribution<int> kind(0, 9);
  for (int round = 0; round < 2000; ++round) {
    std::u16string name;
    const int units = length(random);
    for (int i = 0; i < units; ++i) {
      // Four kinds of trouble take one unit in ten each: controls, the six special characters,
      // surrogates that seldom form a pair, and any 16-bit unit. The other six in ten are
      // printable ASCII, 0x20 to 0x7E.
      switch (kind(random)) {
        case 0: name.push_back(static_cast<char16_t>(random() % 0x20)); break;
        case 1: name.push_back(u"\"%\\()\x7f"[random() % 6]); break;
        case 2: name.push_back(static_cast<char16_t>(0xD800 + random() % 0x800)); break;
        case 3: name.push_back(static_cast<char16_t>(random() % 0x10000)); break;
        default: name.push_back(static_cast<char16_t>(0x20 + random() % 0x5F)); break;
      }
    }
    const CQString safeName = QuotedPjlValue(CutOnCodePoint(CQString(name), 64));
    // The PJL line gets the name cut to 64 units, the title line the whole name. One ends with LF,
    // the other with CR LF, so a clean stream reads as two lines.
    const std::u16string stream = u"@PJL SET USERNAME=\"" + std::u16string(safeName.View()) + u"\"\n%%Title: " +
                                  std::u16string(DscCommentText(CQString(name)).View()) + u"\r\n";
    const std::vector<std::u16string> lines = Lines(stream);
    // Stops the test on failure, as both lines are indexed below. A break or ESC surviving from
    // the name would split a line and raise the count.
    ASSERT_EQ(lines.size(), 2u) << round;
    EXPECT_TRUE(lines[0].starts_with(u"@PJL SET USERNAME=\"") && lines[0].ends_with(u"\""));
    // Both quotes belong to the frame; a third would have come from the name.
    EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), u'"'), 2);
    EXPECT_TRUE(lines[1].starts_with(u"%%Title: "));
  }
}

}  // namespace
