// The text files string tables are written in: what they hold, and which
// lines fail the build, naming the file and the line.
#include "platform/resourcewriter/StringTableSource.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

namespace {

using platform::resourcewriter::ParseStringTableSource;

// One input covers the forms a line may take: a byte order mark before the first comment, CRLF and
// LF ends, leading zeros (007 is 7), and a last line without a newline. Only the first tab divides
// number from text, so later tabs and a later # stay in the text.
TEST(StringTableSource, ReadsNumberedTextsAndSkipsCommentsAndBlankLines) {
  const std::string content =
      "\xEF\xBB\xBF# a comment\n"
      "\n"
      "   \t \n"
      "0\tzero\r\n"
      "007\tSeven, with\ttabs kept\tin the text\n"
      "8\ta \\\\ b\\nc\\td\n"
      "9\t\xC3\xBC \xF0\x9D\x84\x9E #not a comment\n"
      "10\t\n"
      "65535\tlast";
  const std::map<WORD, std::u16string> texts = ParseStringTableSource(content, "texts.txt");
  // Number 10 stays as an empty text rather than being dropped.
  const std::map<WORD, std::u16string> expected = {
      {0, u"zero"},
      {7, u"Seven, with\ttabs kept\tin the text"},
      {8, u"a \\ b\nc\td"},
      {9, u"\u00FC \U0001D11E #not a comment"},
      {10, u""},
      {65535, u"last"},
  };
  EXPECT_EQ(texts, expected);
}

TEST(StringTableSource, RefusesBadLinesNamingTheFileAndLine) {
  struct Case {
    const char* what;
    std::string content;
    int line;
  };
  // Blank and comment lines count towards the line number. In the repeated case 4 and 04 are the
  // same number, and the later line, 3, is the one named.
  const Case cases[] = {
      {"no tab", "1\tone\n2 two\n", 2},
      {"no number", "\tnothing\n", 1},
      {"a sign", "-1\tminus\n", 1},
      {"a space in the number", "# x\n 3\tthree\n", 2},
      {"past 65535", "65536\ttoo far\n", 1},
      {"far past 65535", "99999999999999999999\ttoo far\n", 1},
      {"repeated", "4\tfour\n\n04\tagain\n", 3},
      {"unknown escape", "5\ta \\x b\n", 1},
      {"lone backslash at the end", "6\tends in \\\n", 1},
      {"not UTF-8", "7\t\xFF\xFE\n", 1},
      {"cut UTF-8", "8\t\xE2\x9C\n", 1},
      {"longer than 65535 units", "9\t" + std::string(65536, 'x') + "\n", 1},
  };
  for (const Case& c : cases) {
    try {
      ParseStringTableSource(c.content, "dir/texts.txt");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const std::runtime_error& error) {
      // The message must begin with this, for example "dir/texts.txt:3: ".
      const std::string where = "dir/texts.txt:" + std::to_string(c.line) + ": ";
      EXPECT_EQ(std::string(error.what()).substr(0, where.size()), where) << c.what << ": " << error.what();
    }
  }
}

}  // namespace
