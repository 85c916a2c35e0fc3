// The search filter: the tokens the search text becomes, and what
// enumeration then yields from a real book.
#include <gtest/gtest.h>

#include <set>

#include "tests/faxphonebook/store/StoreFixture.h"

namespace storetest {
namespace {

class PhonebookDBSearchTest : public StoreFixture {
 protected:
  // The tokens are copied into strings of their own, so the result does not depend on the store's
  // token list, which the next SetSearchFilter replaces.
  std::vector<std::u16string> WideTokens() {
    std::vector<std::u16string> tokens;
    for (auto token : Store().WideTokens().Tokens()) tokens.emplace_back(token);
    return tokens;
  }

  // A set leaves the order of enumeration out of the comparison. Equal names would merge, so the
  // books here use distinct ones.
  std::set<std::u16string> Names(bool includeGroups = true) {
    PhonebookRecordList records;
    Store().EnumerateEntries(records, includeGroups);
    std::set<std::u16string> names;
    for (const auto& record : records) names.insert(record->name);
    return names;
  }
};

TEST_F(PhonebookDBSearchTest, TheSearchTextBecomesTokens) {
  const std::u16string fortyCharacters(40, u'w');
  // Text is split at blanks and put in lower case, and a star is added where none stands at the
  // end. A lone star gives no token. A token is cut at 31 characters, so 40 leave no room for the
  // star. "%" and "_" stay as typed.
  const struct {
    std::u16string text;
    std::vector<std::u16string> tokens;
  } cases[] = {
      {u"", {}},
      {u"    ", {}},
      {u"  Ann   Lee  ", {u"ann*", u"lee*"}},
      {u"ann*", {u"ann*"}},
      {u"ANN", {u"ann*"}},
      {fortyCharacters, {std::u16string(31, u'w')}},
      {u"a  *  b", {u"a*", u"b*"}},
      {u"50%_x", {u"50%_x*"}},
      {u"*", {}},
  };
  for (const auto& c : cases) {
    Store().SetSearchFilter(c.text.c_str());
    EXPECT_EQ(WideTokens(), c.tokens) << std::string(c.text.begin(), c.text.end());
    // The list always ends with its terminator, which has no text.
    ASSERT_NE(Store().WideTokens().Address(), nullptr);
    // The index equal to the token count is one past the last token, so an empty search has its
    // terminator at index 0.
    EXPECT_EQ(Store().WideTokens().Address()[c.tokens.size()]->text, nullptr);
  }
}

TEST_F(PhonebookDBSearchTest, EnumerationYieldsWhatTheTokensMatch) {
  InstallLibrary(kFullLibrary);
  const std::u16string book = MakeNewBook(
      "book.qpb2", {u"Ann Lee", u"Annabel Smith", u"Lee Annett", u"Joanne Leeds", u"50%_x Ltd", u"50 percent",
                    std::u16string(40, u'w'), u"Alan Brown"});
  ASSERT_TRUE(Store().Open(book.c_str(), 0, 0));
  // Each token must begin some word of the name, whatever the case. "Ann Lee" and "Lee Annett"
  // match both tokens of "Ann Lee", but "Joanne Leeds" has no word starting with "ann". "50%" does
  // not find "50 percent", so the percent sign is no wildcard.
  const struct {
    std::u16string search;
    std::set<std::u16string> names;
  } cases[] = {
      {u"   ", {u"Ann Lee", u"Annabel Smith", u"Lee Annett", u"Joanne Leeds", u"50%_x Ltd", u"50 percent",
               std::u16string(31, u'w'), u"Alan Brown"}},
      {u"  Ann   Lee  ", {u"Ann Lee", u"Lee Annett"}},
      {u"ann*", {u"Ann Lee", u"Annabel Smith", u"Lee Annett"}},
      {u"LEE", {u"Ann Lee", u"Lee Annett", u"Joanne Leeds"}},
      {std::u16string(40, u'W'), {std::u16string(31, u'w')}},
      {u"a  *  b", {u"Alan Brown"}},
      {u"50%_x", {u"50%_x Ltd"}},
      {u"50%", {u"50%_x Ltd"}},
  };
  for (const auto& c : cases) {
    Store().SetSearchFilter(c.search.c_str());
    EXPECT_EQ(Names(), c.names) << std::string(c.search.begin(), c.search.end());
  }
}

TEST_F(PhonebookDBSearchTest, AnOldBookIsSearchedThroughTheNarrowTokens) {
  InstallLibrary(kFullLibrary);
  const std::u16string book = MakeOldBook("old.qpb", {"Ann Lee", "Bob Stone"});
  ASSERT_TRUE(Store().Open(book.c_str(), 0, 1));
  Store().SetSearchFilter(u" STONE ");
  // The narrow list gets the same treatment as the wide one: blanks dropped, lower case, star
  // added. The assertion guards the index on the next line.
  ASSERT_EQ(Store().NarrowTokens().Tokens().size(), 1u);
  EXPECT_EQ(Store().NarrowTokens().Tokens()[0], "stone*");
  EXPECT_EQ(Names(), std::set<std::u16string>{u"Bob Stone"});
}

}  // namespace
}  // namespace storetest
