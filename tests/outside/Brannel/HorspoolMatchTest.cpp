/*
 * Runs a table of searches through HorspoolMatch, building one matcher per pattern and comparing
 * the returned offset with the expected one. Offsets count from the beginning of the text, not
 * from the start position, and -1 stands for no match as well as for unusable input.
 */
#include <gtest/gtest.h>

#include <string>

#include "outside/Brannel/HorspoolMatch.h"

namespace {

TEST(HorspoolMatch, FindsTheFirstMatchAtOrAfterStart) {
  const std::string uel = "\x1b%-12345X";
  struct Case {
    const char* name;
    std::string pattern;
    std::string text;
    LONG start;
    LONG expected;
  } cases[] = {
      {"at the start", "@PJL", "@PJL ENTER LANGUAGE", 0, 0},
      {"in the middle", "ENTER", "@PJL ENTER LANGUAGE", 0, 5},
      {"at the very end", "AGE", "@PJL ENTER LANGUAGE", 0, 16},
      {"after start only", "\n", "a\nb\nc", 2, 3},
      {"start on the match", "\n", "a\nb\nc", 3, 3},
      {"none after start", "\n", "a\nb\nc", 4, -1},
      {"absent", "/endjpeg", "/beginjpeg ...", 0, -1},
      {"pattern longer than text", "longer", "long", 0, -1},
      {"repeated prefix", "aab", "aaaab", 0, 2},
      {"UEL with binary byte", uel, "data" + uel + "@PJL", 0, 4},
      {"bytes above 127", "\xff\xd8", std::string("\x00\xff\xff\xd8", 4), 0, 2},
      {"start at the length", "a", "aaa", 3, -1},
      {"start past the length", "a", "aaa", 4, -1},
      {"negative start", "a", "aaa", -1, -1},
      {"empty pattern", "", "aaa", 0, -1},
  };
  for (const Case& c : cases) {
    HorspoolMatch matcher(c.pattern);
    // The length is passed explicitly, so a zero byte does not end the text: in 00 FF FF D8 the
    // pattern FF D8 is found at 2.
    EXPECT_EQ(matcher.Search(reinterpret_cast<const BYTE*>(c.text.data()), static_cast<LONG>(c.text.size()), c.start),
              c.expected)
        << c.name;
  }
  // A null text gives -1 even though the length claims 10 bytes.
  EXPECT_EQ(HorspoolMatch("a").Search(nullptr, 10, 0), -1);
}

}  // namespace
