// The JSON data-file reader under the model-file readers: whole numbers that
// do not fit are refused rather than wrapped, a key given twice in an object
// is refused with its object, line and key, and an object may be held to a
// list of known members.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "outside/Brannel/JsonDataFile.h"
#include "tests/support/DataFileRefusal.h"

namespace {

using testsupport::RefusalOf;

TEST(JsonDataFileTest, WholeNumbersOutsideThe32BitRangeAreRefusedNotWrapped) {
  struct Case {
    const char* number;
    const char* expected;  // null: read as the number
  };
  const Case cases[] = {
      {"0", nullptr},
      {"-0", nullptr},
      {"2147483647", nullptr},
      {"-2147483648", nullptr},
      {"2147483648", "the number is out of range"},
      {"-2147483649", "the number is out of range"},
      {"4294967295", "the number is out of range"},            // -1 as 32 bits
      {"4294967297", "the number is out of range"},            // 1 as 32 bits
      {"9223372036854775808", "the number is out of range"},   // above the signed 64-bit range
      {"18446744073709551615", "the number is out of range"},  // -1 as 64 bits
      {"18446744073709551617", "the number is out of range"},  // beyond 64 bits
      {"-9223372036854775809", "the number is out of range"},
      {"3e9", "the number is out of range"},
      {"1.5", "expected a whole number"},
      {"\"14\"", "expected a whole number"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.number);
    const std::string text = std::string(R"({ "list": [ { "count": )") + test.number + " } ] }";
    const auto file = JsonDataFile::Parse(text, u"numbers.json");
    const JsonDataFile::Entry element = file->Root().Member("list").Element(0);
    if (test.expected == nullptr) {
      EXPECT_EQ(element.Member("count").AsInt(), std::stoi(test.number));
      EXPECT_EQ(element.IntOr("count", 7), std::stoi(test.number));
    } else {
      const std::string expected = std::string("numbers.json: list[0].count: ") + test.expected;
      EXPECT_EQ(RefusalOf([&] { element.Member("count").AsInt(); }), expected);
      EXPECT_EQ(RefusalOf([&] { element.IntOr("count", 0); }), expected);
    }
  }
}

TEST(JsonDataFileTest, AKeyGivenTwiceIsRefusedWithItsObjectLineAndKey) {
  struct Case {
    std::string_view text;
    const char* expected;
  };
  const Case cases[] = {
      {"{\n  \"a\": 1,\n  \"a\": 2\n}", "twice.json: \"a\" is given twice (line 3)"},
      {"{ \"a\": { \"b\": 1,\n\n \"b\": 1 } }", "twice.json: a: \"b\" is given twice (line 3)"},
      // The path counts the elements of arrays, whatever they hold.
      {"{ \"list\": [ 1, [2, 3], { \"x\": {} }, { \"y\": 1, \"z\": { \"k\": 0,\n \"k\": 0 } } ] }",
       "twice.json: list[3].z: \"k\" is given twice (line 2)"},
      {"[ {}, { \"a\": [ { \"b\": 1 } ], \"a\": [] } ]", "twice.json: [1]: \"a\" is given twice (line 1)"},
      // Keys are compared exactly, as the readers look them up.
      {"{ \"a\": 1, \"A\": 2, \"a \": 3, \"a\\u0062\": 4, \"ab\": 5 }", "twice.json: \"ab\" is given twice (line 1)"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.text);
    EXPECT_EQ(RefusalOf([&] { JsonDataFile::Parse(test.text, u"twice.json"); }), test.expected);
  }
  // The same key in different objects is no repetition.
  constexpr std::string_view APART = R"({ "a": { "k": 1 }, "b": { "k": 1 }, "c": [ { "k": 1 }, { "k": 1 } ] })";
  EXPECT_EQ(RefusalOf([&] { JsonDataFile::Parse(APART, u"twice.json"); }), "(accepted)");
}

TEST(JsonDataFileTest, OnlyTheKnownMembersOfAnObjectAreAccepted) {
  static constexpr std::string_view COMMON[] = {"id", "name"};
  static constexpr std::string_view EXTRA[] = {"range"};
  const auto file = JsonDataFile::Parse(R"({ "list": [ { "id": 1, "name": "a", "range": [1, 2] },
                                                        { "id": 2, "nmae": "b" } ] })",
                                        u"members.json");
  const JsonDataFile::Entry list = file->Root().Member("list");
  EXPECT_EQ(RefusalOf([&] { list.Element(0).ExpectOnlyMembers(COMMON, EXTRA); }), "(accepted)");
  EXPECT_EQ(RefusalOf([&] { list.Element(0).ExpectOnlyMembers(COMMON); }),
            "members.json: list[0].range: not a known member");
  EXPECT_EQ(RefusalOf([&] { list.Element(1).Labelled(u"two").ExpectOnlyMembers(COMMON, EXTRA); }),
            "members.json: list[1] (\"two\").nmae: not a known member");
  EXPECT_EQ(RefusalOf([&] { list.ExpectOnlyMembers(COMMON); }), "members.json: list: expected an object");
}

}  // namespace
