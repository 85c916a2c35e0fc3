// The search rule of enumeration: every token matches, ignoring case, the
// start of a word of the name; characters that SQL patterns would treat
// specially match themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "tests/outside/Drommel/BookFixture.h"

namespace drommeltest {
namespace {

class BookSearchTest : public BookFixture {
 protected:
  void SetUp() override {
    BookFixture::SetUp();
    CreateNewBook();
    for (const char16_t* name : {u"Ann Lee", u"Annabel Smith", u"Lee Annett", u"Joanne Leeds", u"50%_x Ltd",
                                 u"50 percent", u"back\\slash", u"\u017Bak Zofia", u"Sales"}) {
      int id = 0;
      // The comparison goes through a string_view because name is a pointer, and comparing two
      // pointers would compare addresses. Sales gets an empty fax and so becomes the one group;
      // the other names are persons.
      ASSERT_EQ(AddWide(name, name == std::u16string_view(u"Sales") ? u"" : u"1", &id), DROMMEL_OK);
      names[id] = name;
    }
  }

  std::set<std::u16string> Search(const std::vector<std::u16string>& tokens) {
    testsupport::TokenList list(tokens);
    std::set<std::u16string> found;
    // An id that was never added makes names[id] give an empty name, which then fails the
    // comparison in the caller. The set drops the order of the matches.
    for (int id : testsupport::EnumerateWide(library, &wide, list.Get())) found.insert(names[id]);
    return found;
  }

  std::map<int, std::u16string> names;
};

TEST_F(BookSearchTest, TokensMatchTheStartsOfWordsIgnoringCase) {
  // Every token has to match, in any order: ann* with lee* finds Ann Lee and Lee Annett, but not
  // Annabel Smith, who has no word with lee, nor Joanne Leeds, where ann is inside a word. As a
  // wildcard, the percent sign in 50%* would also let in 50 percent, and the underscore in 5_*
  // would match the 0 of 50.
  struct Case {
    std::vector<std::u16string> tokens;
    std::set<std::u16string> expected;
  } cases[] = {
      {{}, {u"Ann Lee", u"Annabel Smith", u"Lee Annett", u"Joanne Leeds", u"50%_x Ltd", u"50 percent",
            u"back\\slash", u"\u017Bak Zofia", u"Sales"}},
      {{u"ann*"}, {u"Ann Lee", u"Annabel Smith", u"Lee Annett"}},
      {{u"ANN*"}, {u"Ann Lee", u"Annabel Smith", u"Lee Annett"}},
      {{u"ann*", u"lee*"}, {u"Ann Lee", u"Lee Annett"}},
      {{u"lee*"}, {u"Ann Lee", u"Lee Annett", u"Joanne Leeds"}},
      {{u"nne*"}, {}},  // inside a word
      {{u"50%_x*"}, {u"50%_x Ltd"}},
      {{u"50%*"}, {u"50%_x Ltd"}},
      {{u"5_*"}, {}},
      {{u"%*"}, {}},
      {{u"back\\*"}, {u"back\\slash"}},
      {{u"\u017Cak*"}, {u"\u017Bak Zofia"}},
      {{u"*"}, {u"Ann Lee", u"Annabel Smith", u"Lee Annett", u"Joanne Leeds", u"50%_x Ltd", u"50 percent",
                u"back\\slash", u"\u017Bak Zofia", u"Sales"}},
  };
  for (const Case& c : cases) {
    // The token is narrowed character by character for the failure text only, so a letter outside
    // ASCII may be garbled there without touching the comparison.
    EXPECT_EQ(Search(c.tokens), c.expected) << (c.tokens.empty() ? "no token" : std::string(c.tokens[0].begin(), c.tokens[0].end()));
  }
}

TEST_F(BookSearchTest, DoneIsSetWithTheLastMatchAndOnErrors) {
  testsupport::TokenList list({u"ann*"});
  auto next = library.Wide<DrommelWide::FindFirstOrNext2>(DROMMEL_SLOT_FIND_FIRST_OR_NEXT2);
  TestEntry entry;
  WORD position = DROMMEL_FIRST_POSITION;
  DWORD done = 0;
  int calls = 0;
  while (done == 0 && next(&wide, entry.get(), list.Get(), &position, &done) != nullptr) ++calls;
  // Ann Lee, Annabel Smith and Lee Annett match. The third return already sets done, so the loop
  // ends without another call that returns null.
  EXPECT_EQ(calls, 3) << "the third match came with done set";
  EXPECT_EQ(done, 1u);

  testsupport::TokenList nothing({u"zzz*"});
  // A new enumeration needs both values reset: the position to start from the beginning, and done
  // to show that the call sets it.
  position = DROMMEL_FIRST_POSITION;
  done = 0;
  EXPECT_EQ(next(&wide, entry.get(), nothing.Get(), &position, &done), nullptr);
  EXPECT_EQ(done, 1u);
  done = 0;
  // A null entry is the error here.
  EXPECT_EQ(next(&wide, nullptr, nothing.Get(), &position, &done), nullptr);
  EXPECT_EQ(done, 1u) << "an error ends the enumeration";
}

TEST_F(BookSearchTest, ChangesBetweenTheCallsOfAnEnumerationShowInTheCallsAfterThem) {
  testsupport::TokenList list({u"ann*"});
  auto next = library.Wide<DrommelWide::FindFirstOrNext2>(DROMMEL_SLOT_FIND_FIRST_OR_NEXT2);
  TestEntry entry;
  WORD position = DROMMEL_FIRST_POSITION;
  DWORD done = 0;
  ASSERT_NE(next(&wide, entry.get(), list.Get(), &position, &done), nullptr);
  ASSERT_EQ(names[entry->id], u"Ann Lee");

  // A second block on the same book takes out the match that came next;
  // this one adds a match, which takes the freed id.
  PhonebookHandle other = testsupport::ClosedWideBlock();
  ASSERT_EQ(library.OpenWide(&other, WidePath("book.qpb2"), DROMMEL_OPEN_READ_WRITE), DROMMEL_OK);
  const int removed = std::find_if(names.begin(), names.end(), [](const auto& n) {
                        return n.second == u"Annabel Smith";
                      })->first;
  LONG error = -1;
  library.Wide<DrommelWide::RemoveEntry>(DROMMEL_SLOT_REMOVE_ENTRY)(&other, static_cast<WORD>(removed), &error);
  // The second block is closed before the error is checked, so a failed removal does not leave it
  // open.
  CloseWide(other);
  ASSERT_EQ(error, DROMMEL_OK);
  int added = 0;
  ASSERT_EQ(AddWide(u"Anna Late", u"2", &added), DROMMEL_OK);
  ASSERT_EQ(added, removed);
  // The id now belongs to another name, so the map has to follow.
  names[added] = u"Anna Late";

  std::vector<std::u16string> rest;
  // The loop goes on with the position left by the first call. Anna Late holds the freed id and
  // comes where Annabel Smith would have come, before Lee Annett.
  while (done == 0 && next(&wide, entry.get(), list.Get(), &position, &done) != nullptr) {
    rest.push_back(entry->name);
  }
  EXPECT_EQ(rest, (std::vector<std::u16string>{u"Anna Late", u"Lee Annett"}));
  EXPECT_EQ(done, 1u);
}

TEST_F(BookSearchTest, NarrowTokensAreInTheAnsiCodePage) {
  // This old book is open in narrow, beside the new one that SetUp made in wide.
  CreateOldBook();
  ASSERT_EQ(AddNarrow("Ann Lee", "1"), DROMMEL_OK);
  ASSERT_EQ(AddNarrow("Bob", "2"), DROMMEL_OK);
  const char token[PHONEBOOK_TOKEN_WIDTH] = "ANN*";
  // The record with a null token ends the list.
  const PhonebookTokenRecord records[] = {{token}, {nullptr}};
  const PhonebookTokenRecord* list[] = {&records[0], &records[1]};
  auto next = library.Narrow<DrommelNarrow::FindFirstOrNext2>(DROMMEL_SLOT_FIND_FIRST_OR_NEXT2);
  TestEntryA entry(PHONEBOOK_CAPACITY);
  WORD position = DROMMEL_FIRST_POSITION;
  DWORD done = 0;
  ASSERT_NE(next(&narrow, entry.get(), list, &position, &done), nullptr);
  EXPECT_STREQ(entry->name, "Ann Lee");
  // Bob does not match, so the first match is also the last and comes with done set.
  EXPECT_EQ(done, 1u);
}

}  // namespace
}  // namespace drommeltest
