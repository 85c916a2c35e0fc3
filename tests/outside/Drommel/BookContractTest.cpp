// What callers rely on of the library's entries: ids, capacity, duplicates,
// read-only books, groups and their members.
#include <gtest/gtest.h>

#include <string>

#include "tests/outside/Drommel/BookFixture.h"

namespace drommeltest {
namespace {

// Drives the library's wide and narrow entries against real books and checks the rules callers
// depend on. The fixture supplies the library, a wide and a narrow book block, and helpers that
// create, open, fill and close books; a test creates a book first, then adds entries and uses the
// ids it got back. Results arrive as an error code, either returned by a helper or written through
// a pointer. The capacity test runs once for each book format.
std::u16string Numbered(const char16_t* prefix, int number) {
  std::u16string text(prefix);
  // Decimal digits are ASCII, so each char widens to the same UTF-16 unit: prefix P and number 3
  // give "P3".
  for (char c : std::to_string(number)) text.push_back(static_cast<char16_t>(c));
  return text;
}

class BookContractTest : public BookFixture {};

// Version 2 in both fields together with a nonzero newFormat marks the new format. The signature
// differs as well, but it tells which set of entries filled the block, not the format of the book.
TEST_F(BookContractTest, CreateFillsTheBlocksOfEitherFormat) {
  CreateNewBook();
  EXPECT_EQ(wide.signature, PHONEBOOK_SIGNATURE);
  EXPECT_EQ(wide.version1, 2);
  EXPECT_EQ(wide.version2, 2);
  EXPECT_EQ(wide.extraFieldCount, PHONEBOOK_EXTRA_FIELDS);
  EXPECT_NE(wide.newFormat, 0u);
  EXPECT_NE(wide.file, INVALID_HANDLE_VALUE);

  CreateOldBook();
  EXPECT_EQ(narrow.signature, PHONEBOOK_SIGNATURE_A);
  EXPECT_EQ(narrow.newFormat, 0u);
  EXPECT_EQ(narrow.extraFieldCount, PHONEBOOK_EXTRA_FIELDS);
  EXPECT_GT(narrow.file, 0);
  EXPECT_FALSE(narrow.version1 == 2 && narrow.version2 == 2) << "an old book is not a large book";
}

// Each book is closed before the other set opens it. The signature then follows the set that
// opened the book, while newFormat follows the file, so callers must look at newFormat to tell the
// formats apart.
TEST_F(BookContractTest, EitherSetOpensEitherFormat) {
  CreateNewBook("new.qpb2");
  CloseWide(wide);
  CreateOldBook("old.qpb");
  CloseNarrow(narrow);

  ASSERT_EQ(library.OpenNarrow(&narrow, NarrowPath("new.qpb2"), DROMMEL_OPEN_READ_ONLY), DROMMEL_OK);
  EXPECT_EQ(narrow.signature, PHONEBOOK_SIGNATURE_A);
  EXPECT_NE(narrow.newFormat, 0u);
  EXPECT_EQ(narrow.version1, 2);
  EXPECT_EQ(narrow.version2, 2);
  ASSERT_EQ(library.OpenWide(&wide, WidePath("old.qpb"), DROMMEL_OPEN_READ_ONLY), DROMMEL_OK);
  EXPECT_EQ(wide.signature, PHONEBOOK_SIGNATURE);
  EXPECT_EQ(wide.newFormat, 0u);
}

TEST_F(BookContractTest, NewEntriesTakeTheLowestFreeId) {
  CreateNewBook();
  int ids[4] = {};
  for (int i = 0; i < 4; ++i) ASSERT_EQ(AddWide(Numbered(u"P", i), u"100", &ids[i]), DROMMEL_OK);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[3], 4);
  // Id 2 is freed before id 1, so handing ids out in the order they were freed would give 2 first.
  // The next entries get 1 and 2, and since 3 and 4 are still taken the one after gets 5.
  ASSERT_EQ(RemoveEntry(2), DROMMEL_OK);
  ASSERT_EQ(RemoveEntry(1), DROMMEL_OK);
  int id = 0;
  ASSERT_EQ(AddWide(u"Next", u"1", &id), DROMMEL_OK);
  EXPECT_EQ(id, 1);
  ASSERT_EQ(AddWide(u"After", u"1", &id), DROMMEL_OK);
  EXPECT_EQ(id, 2);
  ASSERT_EQ(AddWide(u"Last", u"1", &id), DROMMEL_OK);
  EXPECT_EQ(id, 5);
}

TEST_F(BookContractTest, DuplicatesAreRefusedByFoldedNameAndNumber) {
  CreateNewBook();
  ASSERT_EQ(AddWide(u"Anna Lee", u"555-1"), DROMMEL_OK);
  ASSERT_EQ(AddWide(u"Sales", u""), DROMMEL_OK);
  struct Case {
    const char16_t* name;
    const char16_t* fax;
    LONG expected;
  } cases[] = {
      {u"Anna Lee", u"555-1", DROMMEL_ERROR_ENTRY_EXISTS},
      {u"ANNA LEE", u"555-1", DROMMEL_ERROR_ENTRY_EXISTS},  // case is folded
      {u"Anna Lee", u"555-2", DROMMEL_OK},                  // same name, other number
      {u"Sales", u"", DROMMEL_ERROR_ENTRY_EXISTS},          // groups by name alone
      {u"sALES", u"", DROMMEL_ERROR_ENTRY_EXISTS},
      {u"Sales", u"777", DROMMEL_OK},  // a person may carry a group's name
      {u"\u017Bak", u"1", DROMMEL_OK},
      {u"\u017Cak", u"1", DROMMEL_ERROR_ENTRY_EXISTS},  // Ż and ż fold together
  };
  // The rows run in order against one book, and those that succeed stay in it: the row with U+017B
  // adds the entry that the next row collides with. The message copies the first three units of
  // the name, so a name in the table needs at least three.
  for (const Case& c : cases) EXPECT_EQ(AddWide(c.name, c.fax), c.expected) << std::string(c.name, c.name + 3);
}

TEST_F(BookContractTest, ModifyRefusesTheNameOfAnotherEntryButNotItsOwn) {
  CreateNewBook();
  int sales = 0, support = 0;
  ASSERT_EQ(AddWide(u"Sales", u"", &sales), DROMMEL_OK);
  ASSERT_EQ(AddWide(u"Support", u"", &support), DROMMEL_OK);
  auto modify = library.Wide<DrommelWide::ModifyEntry>(DROMMEL_SLOT_MODIFY_ENTRY);
  TestEntry entry;
  testsupport::SetEntry(entry, u"support", u"", PHONEBOOK_ENTRY_GROUP);
  // Starting from -1 makes a call that never writes its result show up in the comparison.
  LONG error = -1;
  modify(&wide, static_cast<WORD>(sales), entry.get(), &error);
  EXPECT_EQ(error, DROMMEL_ERROR_ENTRY_EXISTS);
  // The same entry is sent again under the other id. The duplicate check has to skip the entry
  // being changed, or a change of case alone would be refused; the read below shows that the new
  // spelling is stored.
  modify(&wide, static_cast<WORD>(support), entry.get(), &error);
  EXPECT_EQ(error, DROMMEL_OK) << "renaming to its own name in another case";
  TestEntry read;
  ASSERT_EQ(GetWide(read, u"", u"", support), DROMMEL_OK);
  EXPECT_EQ(std::u16string(read->name), u"support");
}

// A person and a group share the name Sales, and the number decides which is found: an empty one
// selects the group, 42 the person. Brackets around a group's name are not stripped, so "[Sales]"
// finds nothing.
TEST_F(BookContractTest, GetFindsAGroupByItsBareNameAndAnEmptyNumber) {
  CreateNewBook();
  int person = 0, group = 0;
  ASSERT_EQ(AddWide(u"Sales", u"42", &person), DROMMEL_OK);
  ASSERT_EQ(AddWide(u"Sales", u"", &group), DROMMEL_OK);
  TestEntry entry;
  ASSERT_EQ(GetWide(entry, u"Sales", u"", DROMMEL_FIND_BY_NAME), DROMMEL_OK);
  EXPECT_EQ(entry->id, group);
  EXPECT_EQ(entry->type, PHONEBOOK_ENTRY_GROUP);
  ASSERT_EQ(GetWide(entry, u"sales", u"42", DROMMEL_FIND_BY_NAME), DROMMEL_OK);
  EXPECT_EQ(entry->id, person);
  EXPECT_EQ(GetWide(entry, u"[Sales]", u"", DROMMEL_FIND_BY_NAME), DROMMEL_ERROR_NO_SUCH_ENTRY);
  EXPECT_EQ(GetWide(entry, u"", u"", 999), DROMMEL_ERROR_NO_SUCH_ENTRY);
}

TEST_F(BookContractTest, MembersFollowTheRulesAndKeepTheirOrder) {
  CreateNewBook();
  int group = 0, other = 0, a = 0, b = 0, c = 0;
  ASSERT_EQ(AddWide(u"Team", u"", &group), DROMMEL_OK);
  ASSERT_EQ(AddWide(u"Other", u"", &other), DROMMEL_OK);
  ASSERT_EQ(AddWide(u"A", u"1", &a), DROMMEL_OK);
  ASSERT_EQ(AddWide(u"B", u"2", &b), DROMMEL_OK);
  ASSERT_EQ(AddWide(u"C", u"3", &c), DROMMEL_OK);

  // Members are added as c, a, b, which is not the order of their ids, so the list read back shows
  // the order of adding and not a sorted one.
  EXPECT_EQ(AddToGroup(group, c), DROMMEL_OK);
  EXPECT_EQ(AddToGroup(group, a), DROMMEL_OK);
  EXPECT_EQ(AddToGroup(group, b), DROMMEL_OK);
  EXPECT_EQ(AddToGroup(group, a), DROMMEL_ERROR_ENTRY_EXISTS) << "a repeat";
  EXPECT_EQ(AddToGroup(group, 999), DROMMEL_ERROR_NO_SUCH_ENTRY) << "a missing member";
  EXPECT_EQ(AddToGroup(group, other), DROMMEL_ERROR_INVALID_PARAMETER) << "a group as member";
  EXPECT_EQ(AddToGroup(a, b), DROMMEL_ERROR_INVALID_PARAMETER) << "a person as group";
  EXPECT_EQ(Members(group), (std::vector<int>{c, a, b}));

  LONG error = -1;
  library.Wide<DrommelWide::RemoveFromGroup>(DROMMEL_SLOT_REMOVE_FROM_GROUP)(&wide, group, a, &error);
  EXPECT_EQ(error, DROMMEL_OK);
  library.Wide<DrommelWide::RemoveFromGroup>(DROMMEL_SLOT_REMOVE_FROM_GROUP)(&wide, group, a, &error);
  EXPECT_EQ(error, DROMMEL_ERROR_NO_SUCH_ENTRY);
  EXPECT_EQ(Members(group), (std::vector<int>{c, b}));

  // In this book c has id 5, the highest, so removing it makes 5 the lowest free id and "New C"
  // takes it. A stale 5 left in the group would now turn a stranger into a member.
  ASSERT_EQ(RemoveEntry(c), DROMMEL_OK);
  EXPECT_EQ(Members(group), (std::vector<int>{b})) << "a removed entry leaves every group";
  int reused = 0;
  ASSERT_EQ(AddWide(u"New C", u"9", &reused), DROMMEL_OK);
  EXPECT_EQ(reused, c);
  EXPECT_EQ(Members(group), (std::vector<int>{b})) << "a reused id does not come back as a member";
}

TEST_F(BookContractTest, AGroupAddedWithMembersKeepsThePersonsAmongThem) {
  CreateNewBook();
  int a = 0, b = 0, other = 0;
  ASSERT_EQ(AddWide(u"A", u"1", &a), DROMMEL_OK);
  ASSERT_EQ(AddWide(u"B", u"2", &b), DROMMEL_OK);
  ASSERT_EQ(AddWide(u"Other", u"", &other), DROMMEL_OK);
  TestEntry group;
  testsupport::SetEntry(group, u"Copied", u"", PHONEBOOK_ENTRY_GROUP);
  // Of these five ids, 777 does not exist, other is a group and the last repeats the first.
  // AddEntry drops those three without an error and keeps b and a in the order given, whereas
  // AddToGroup reports each such case.
  const WORD members[] = {static_cast<WORD>(b), 777, static_cast<WORD>(other), static_cast<WORD>(a),
                          static_cast<WORD>(b)};
  std::copy(std::begin(members), std::end(members), group.Members());
  group->memberCount = static_cast<WORD>(std::size(members));
  LONG error = -1;
  library.Wide<DrommelWide::AddEntry>(DROMMEL_SLOT_ADD_ENTRY)(&wide, group.get(), &error);
  ASSERT_EQ(error, DROMMEL_OK);
  // The id is read from the entry itself, which AddEntry fills in.
  EXPECT_EQ(Members(group->id), (std::vector<int>{b, a}));
}

TEST_F(BookContractTest, EveryWriteToABookOpenedReadOnlyIsRefused) {
  CreateNewBook();
  int group = 0, person = 0;
  ASSERT_EQ(AddWide(u"Team", u"", &group), DROMMEL_OK);
  ASSERT_EQ(AddWide(u"A", u"1", &person), DROMMEL_OK);
  CloseWide(wide);
  ASSERT_EQ(library.OpenWide(&wide, WidePath("book.qpb2"), DROMMEL_OPEN_READ_ONLY), DROMMEL_OK);

  TestEntry entry;
  testsupport::SetEntry(entry, u"B", u"2");
  LONG error = -1;
  library.Wide<DrommelWide::AddEntry>(DROMMEL_SLOT_ADD_ENTRY)(&wide, entry.get(), &error);
  EXPECT_EQ(error, DROMMEL_ERROR_READ_ONLY);
  library.Wide<DrommelWide::ModifyEntry>(DROMMEL_SLOT_MODIFY_ENTRY)(&wide, person, entry.get(), &error);
  EXPECT_EQ(error, DROMMEL_ERROR_READ_ONLY);
  EXPECT_EQ(AddToGroup(group, person), DROMMEL_ERROR_READ_ONLY);
  // The person was never put into the group, yet the answer is the read-only error and not a
  // missing entry, so the read-only check takes precedence.
  library.Wide<DrommelWide::RemoveFromGroup>(DROMMEL_SLOT_REMOVE_FROM_GROUP)(&wide, group, person, &error);
  EXPECT_EQ(error, DROMMEL_ERROR_READ_ONLY);
  EXPECT_EQ(RemoveEntry(person), DROMMEL_ERROR_READ_ONLY);
  // The refused calls must also have changed nothing: both entries are still there and no third
  // one was added.
  EXPECT_EQ(testsupport::EnumerateWide(library, &wide), (std::vector<int>{group, person}));
}

struct FullCase {
  bool newFormat;
  int capacity;
};

// Combines the book helpers with a parameter, so the same test body fills a book of either format.
class BookCapacityTest : public BookFixture, public ::testing::WithParamInterface<FullCase> {};

TEST_P(BookCapacityTest, ABookTakesItsCapacityAndNoMore) {
  const FullCase c = GetParam();
  if (c.newFormat) {
    CreateNewBook();
  } else {
    CreateOldBook();
  }
  // The number is the same throughout, so the count in the name is what keeps entries from being
  // refused as duplicates.
  for (int i = 0; i < c.capacity; ++i) {
    const LONG error = c.newFormat ? AddWide(Numbered(u"Person ", i), u"1")
                                   : AddNarrow("Person " + std::to_string(i), "1");
    ASSERT_EQ(error, DROMMEL_OK) << i;
  }
  EXPECT_EQ(c.newFormat ? AddWide(u"One more", u"1") : AddNarrow("One more", "1"), DROMMEL_ERROR_BOOK_FULL);
  if (c.newFormat) {
    EXPECT_EQ(testsupport::EnumerateWide(library, &wide).size(), static_cast<std::size_t>(c.capacity));
    // Once the book is full, removing 17 leaves it as the one free id, and the next entry must
    // receive exactly that.
    ASSERT_EQ(RemoveEntry(17), DROMMEL_OK);
    int id = 0;
    EXPECT_EQ(AddWide(u"One more", u"1", &id), DROMMEL_OK);
    EXPECT_EQ(id, 17);
  }
}

// The lambda names the runs Old and New, which lets a failure or a filter tell the formats apart
// by name instead of by index.
INSTANTIATE_TEST_SUITE_P(Formats, BookCapacityTest,
                         ::testing::Values(FullCase{false, PHONEBOOK_CAPACITY},
                                           FullCase{true, PHONEBOOK_LARGE_CAPACITY}),
                         [](const auto& info) { return std::string(info.param.newFormat ? "New" : "Old"); });

}  // namespace
}  // namespace drommeltest
