// Book files as outside input, and what a book leaves on disk: a file that
// is not a well-formed book is refused by both sets and nothing beside it is
// created or changed; a book is always the one file.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "tests/outside/Drommel/BookFixture.h"
#include "tests/support/TestFiles.h"

namespace drommeltest {
namespace {

// The names in a folder.
std::set<std::string> Listing(const std::filesystem::path& folder) {
  // A set makes two listings comparable, because directory_iterator promises no order. The
  // iteration does not descend, so a subfolder counts by its own name and its contents are not
  // seen.
  std::set<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(folder)) names.insert(item.path().filename().string());
  return names;
}

// Runs SQL on a book behind the library's back, as an attacker's tool would.
void Tamper(const std::filesystem::path& book, const std::string& sql) {
  // The ASSERT macros here return from Tamper only, not from the test that called it. A failed
  // statement is recorded as a fatal failure while the calling test runs on.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(book.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  // The message belongs to SQLite and stays null on success, so it is copied, with an empty text
  // for null, before it is freed.
  const std::string text = message ? message : "";
  sqlite3_free(message);
  sqlite3_close(db);
  // The result is checked only after the connection is closed, so a failing statement leaves no
  // open connection behind. The close also matters to the write-ahead log case: the last
  // connection folds the log back into the file and removes it, while the file header keeps the
  // changed journal mode.
  ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << text;
}

class BookFilesTest : public BookFixture {
 protected:
  // A new book of a group with two members and a few persons, closed.
  std::filesystem::path MakeClosedBook(const std::string& name, int persons = 3) {
    // AddWide and AddToGroup work on the member wide, so the new block is swapped into it for the
    // additions and swapped out again at the end. Whatever wide held before the call is back in
    // place afterwards.
    PhonebookHandle block = testsupport::ClosedWideBlock();
    EXPECT_EQ(library.CreateWide(&block, WidePath(name)), DROMMEL_OK);
    std::swap(block, wide);
    // An empty fax makes AddWide add a group. It is the first entry and gets id 1; the persons
    // follow from id 2, so Person 0 is 2, Person 1 is 3 and Person 2 is 4.
    EXPECT_EQ(AddWide(u"Team", u""), DROMMEL_OK);
    for (int i = 0; i < persons; ++i) {
      std::u16string text = u"Person ";
      for (char c : std::to_string(i)) text.push_back(static_cast<char16_t>(c));
      EXPECT_EQ(AddWide(text, u"1"), DROMMEL_OK);
    }
    // Both members must exist by now, so a caller has to ask for at least two persons.
    EXPECT_EQ(AddToGroup(1, 2), DROMMEL_OK);
    EXPECT_EQ(AddToGroup(1, 3), DROMMEL_OK);
    std::swap(block, wide);
    CloseWide(block);
    return machine.Path(name);
  }
};

// One way to spoil a book. The function gets the path of a book that is already closed and changes
// the file in place; the name only labels failures.
struct UntrustedCase {
  const char* name;
  std::function<void(const std::filesystem::path& book)> spoil;
};

TEST_F(BookFilesTest, FilesThatAreNotWellFormedBooksAreRefusedAndLeftAsTheyWere) {
  // The cases that go through Tamper leave a file that SQLite itself can still work with, so the
  // refusal has to come from the book's own rules: its ids in the file header, its exact schema,
  // or the values in its rows. The ids used fit the 41 entries made below: 4 is a person, 1 is the
  // group, and 999 is nobody.
  const UntrustedCase cases[] = {
      {"not SQLite", [](const auto& book) { testsupport::WriteWholeFile(book, "Name;Fax\nAnna;1\n"); }},
      {"empty", [](const auto& book) { testsupport::WriteWholeFile(book, ""); }},
      {"another application id", [](const auto& book) { Tamper(book, "PRAGMA application_id = 7"); }},
      {"another schema version", [](const auto& book) { Tamper(book, "PRAGMA user_version = 2"); }},
      {"an extra trigger",
       [](const auto& book) { Tamper(book, "CREATE TRIGGER t AFTER INSERT ON entry BEGIN DELETE FROM member; END"); }},
      {"an extra view", [](const auto& book) { Tamper(book, "CREATE VIEW v AS SELECT * FROM entry"); }},
      {"an extra column", [](const auto& book) { Tamper(book, "ALTER TABLE entry ADD COLUMN note BLOB"); }},
      {"an extra table", [](const auto& book) { Tamper(book, "CREATE TABLE spare(x)"); }},
      {"a missing index", [](const auto& book) { Tamper(book, "DROP INDEX member_by_member"); }},
      {"write-ahead log", [](const auto& book) { Tamper(book, "PRAGMA journal_mode = WAL"); }},
      {"truncated",
       [](const auto& book) {
         // The first half keeps SQLite's header at the start of the file, so it still begins like
         // a database but lacks pages that the header counts.
         std::filesystem::resize_file(book, std::filesystem::file_size(book) / 2);
       }},
      {"extra-field count below 5", [](const auto& book) { Tamper(book, "UPDATE book SET extra_fields = 4"); }},
      {"two metadata rows",
       [](const auto& book) { Tamper(book, "PRAGMA ignore_check_constraints = 1; INSERT INTO book VALUES (2, 1, 2, 2, 5, 1200)"); }},
      {"a format of its own", [](const auto& book) { Tamper(book, "UPDATE book SET format = 7"); }},
      {"version bytes out of range", [](const auto& book) { Tamper(book, "UPDATE book SET version1 = 300"); }},
      {"bytes as the code page", [](const auto& book) { Tamper(book, "UPDATE book SET code_page = x'31323030'"); }},
      {"an old book in an unknown code page",
       [](const auto& book) { Tamper(book, "UPDATE book SET format = 0, version1 = 1, version2 = 0, code_page = 65000"); }},
      {"an id above 32767", [](const auto& book) { Tamper(book, "UPDATE entry SET id = 40000 WHERE id = 4"); }},
      {"an id of 0", [](const auto& book) { Tamper(book, "UPDATE entry SET id = 0 WHERE id = 4"); }},
      {"a type of its own", [](const auto& book) { Tamper(book, "UPDATE entry SET type = 3 WHERE id = 4"); }},
      {"a member pointing nowhere", [](const auto& book) { Tamper(book, "INSERT INTO member VALUES (1, 9, 999)"); }},
      {"a group as member", [](const auto& book) { Tamper(book, "INSERT INTO member VALUES (1, 9, 1)"); }},
      {"members of a person", [](const auto& book) { Tamper(book, "INSERT INTO member VALUES (2, 1, 3)"); }},
      {"more entries than the capacity",
       [](const auto& book) {
         // The query yields the ids 100 to 1100, which is 1001 rows. They clear the ids 1 to 41
         // already in use, so no insert collides and the book ends with 1042 entries.
         Tamper(book,
                "UPDATE book SET version2 = 1; WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n "
                "WHERE i < 1100) INSERT INTO entry SELECT i, 1, x'41', x'31', x'', x'', x'', x'', x'', "
                "x'', x'' FROM n");
       }},
  };
  for (const UntrustedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The distance from the start of the array is the case's index. This works only while c is a
    // reference into cases; a copy would have an unrelated address. Each case thus has a file of
    // its own, and the files of earlier cases stay in the folder and in the listing.
    const std::string name = std::string("case-") + std::to_string(&c - cases) + ".qpb2";
    const std::filesystem::path book = MakeClosedBook(name, 40);
    c.spoil(book);
    // Bytes and listing are taken after the spoiling and before the first open, so a difference
    // found below comes from the library's attempts and not from the case itself.
    const std::string bytes = testsupport::ReadWholeFile(book);
    const auto listing = Listing(machine.Root());
    // Each file is tried four times, by both sets in both modes, and compared only after the last
    // attempt. Read-write matters most here, since that mode would have leave to repair or convert
    // the file.
    for (BYTE mode : {DROMMEL_OPEN_READ_WRITE, DROMMEL_OPEN_READ_ONLY}) {
      PhonebookHandle block = testsupport::ClosedWideBlock();
      EXPECT_EQ(library.OpenWide(&block, WidePath(name), mode), DROMMEL_ERROR_NOT_A_BOOK);
      EXPECT_EQ(block.signature, 0) << "a refused open fills no block";
      PhonebookHandleA blockA = testsupport::ClosedNarrowBlock();
      EXPECT_EQ(library.OpenNarrow(&blockA, NarrowPath(name), mode), DROMMEL_ERROR_NOT_A_BOOK);
    }
    EXPECT_EQ(testsupport::ReadWholeFile(book), bytes) << "the file was changed";
    EXPECT_EQ(Listing(machine.Root()), listing) << "something was created beside the file";
  }
}

TEST_F(BookFilesTest, ABookWhoseWriterStoppedMidCallOpensAsItWasBefore) {
  const std::filesystem::path book = MakeClosedBook("crashed.qpb2", 3);
  // A writer that spills its changes into the file and dies before it
  // commits, leaving its journal beside the book.
  const pid_t child = fork();
  // The child works through SQLite directly. With a cache of one page the changes do not fit in
  // memory, so SQLite has to write pages into the book before any commit, and it must save their
  // old contents in the journal first. The inserted ids run from 100 to 600, 501 rows of 60 random
  // bytes each.
  if (child == 0) {
    sqlite3* db = nullptr;
    sqlite3_open(book.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA cache_size = 1; BEGIN IMMEDIATE; DELETE FROM member; UPDATE entry SET name = x'5A00';"
                 "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                 "INSERT INTO entry SELECT i, 1, randomblob(60), x'31', x'', x'', x'', x'', x'', x'', x'' FROM n",
                 nullptr, nullptr, nullptr);
    // _exit skips destructors and exit handlers. A normal end would let the child's copy of the
    // fixture clean up the temporary folder, and closing the connection would roll the transaction
    // back and remove the journal the test needs.
    _exit(0);
  }
  int status = 0;
  // The parent waits first, because the child's file locks last until it ends and a journal counts
  // as abandoned only once they are gone. The child exits with 0 whatever SQLite answered, so the
  // journal on disk is the evidence that the transaction was under way.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(machine.Exists("crashed.qpb2-journal"));

  // Even a read-only open has to bring the old contents back from the journal. The child had
  // deleted the members, renamed every entry and added rows, so ids 1 to 4, members 2 and 3 and
  // the name Person 0 can appear only after that rollback.
  ASSERT_EQ(library.OpenWide(&wide, WidePath("crashed.qpb2"), DROMMEL_OPEN_READ_ONLY), DROMMEL_OK);
  EXPECT_EQ(testsupport::EnumerateWide(library, &wide), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Members(1), (std::vector<int>{2, 3}));
  TestEntry entry;
  ASSERT_EQ(GetWide(entry, u"", u"", 2), DROMMEL_OK);
  EXPECT_EQ(std::u16string(entry->name), u"Person 0");
  EXPECT_FALSE(machine.Exists("crashed.qpb2-journal"));
}

TEST_F(BookFilesTest, OverLongStoredTextsAreCutToTheirFields) {
  MakeClosedBook("long.qpb2");
  // 200 characters of name, fax and e-mail; a name of an odd number of bytes.
  Tamper(machine.Path("long.qpb2"),
         "UPDATE entry SET name = zeroblob(400), fax = zeroblob(400), email = zeroblob(400) WHERE id = 2;"
         "UPDATE entry SET name = x'41004200430044004500460047004800490041004200430044004500460047004800490041004200"
         "4300440045004600470048004900410042004300440045004600470048004900410042' WHERE id = 3");
  // hex turns 200 zero bytes into 400 digits and replace makes each an A. The value is stored as
  // text instead of a blob and holds no zero that could end it early, so only the width of the
  // field stops it, at 31 characters.
  Tamper(machine.Path("long.qpb2"), "UPDATE entry SET name = replace(hex(zeroblob(200)), '0', 'A') WHERE id = 4");
  ASSERT_EQ(library.OpenWide(&wide, WidePath("long.qpb2"), DROMMEL_OPEN_READ_ONLY), DROMMEL_OK);
  TestEntry entry;
  ASSERT_EQ(GetWide(entry, u"", u"", 3), DROMMEL_OK);
  EXPECT_EQ(std::u16string(entry->name), u"ABCDEFGHIABCDEFGHIABCDEFGHIABCD");
  EXPECT_EQ(entry->name[PHONEBOOK_NAME_WIDTH - 1], u'\0');
  ASSERT_EQ(GetWide(entry, u"", u"", 4), DROMMEL_OK);
  EXPECT_EQ(std::u16string(entry->name).size(), 31u);

  ASSERT_EQ(library.OpenNarrow(&narrow, NarrowPath("long.qpb2"), DROMMEL_OPEN_READ_ONLY), DROMMEL_OK);
  TestEntryA entryA;
  // The error starts at -1, so a call that never writes it cannot pass for a success.
  LONG error = -1;
  library.Narrow<DrommelNarrow::GetEntry>(DROMMEL_SLOT_GET_ENTRY)(&narrow, entryA.get(), "", "", 3, &error);
  ASSERT_EQ(error, DROMMEL_OK);
  EXPECT_STREQ(entryA->name, "ABCDEFGHIABCDEFGHIABCDEFGHIABCD");
  // Group 1 and persons 2 to 4 all come back, so an over-long row neither ends the enumeration nor
  // drops out of it. Entry 2, with three long fields, is read only here.
  EXPECT_EQ(testsupport::EnumerateWide(library, &wide).size(), 4u);
}

TEST_F(BookFilesTest, MissingFilesFoldersAndReadOnlyFilesAnswerTheirOwnErrors) {
  MakeClosedBook("locked.qpb2");
  // The permission is taken away only after the book is made and closed, since making it needs to
  // write.
  testsupport::SetFileMode(machine.Path("locked.qpb2"), std::filesystem::perms::owner_read);
  std::filesystem::create_directory(machine.Path("folder.qpb2"));
  // One block serves all the opens, because the refused ones leave it closed. The last open fills
  // it, and it has to be closed here since TearDown knows only wide and narrow.
  PhonebookHandle block = testsupport::ClosedWideBlock();
  EXPECT_EQ(library.OpenWide(&block, WidePath("missing.qpb2"), DROMMEL_OPEN_READ_ONLY), DROMMEL_ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(library.OpenWide(&block, WidePath("folder.qpb2"), DROMMEL_OPEN_READ_ONLY), DROMMEL_ERROR_NOT_A_BOOK);
  EXPECT_EQ(library.OpenWide(&block, WidePath("locked.qpb2"), DROMMEL_OPEN_READ_WRITE), DROMMEL_ERROR_ACCESS_DENIED);
  EXPECT_EQ(library.OpenWide(&block, WidePath("locked.qpb2"), DROMMEL_OPEN_READ_ONLY), DROMMEL_OK);
  CloseWide(block);
  // Asking for a missing book must not create it, which a plain sqlite3_open would do.
  EXPECT_FALSE(machine.Exists("missing.qpb2"));
}

TEST_F(BookFilesTest, NoSideFileOutlivesAnyCall) {
  CreateNewBook();
  // Apart from the last one, the listings are taken while the book is still open, so a journal or
  // log kept between two calls would show up as a second name.
  const std::set<std::string> alone{"book.qpb2"};
  EXPECT_EQ(Listing(machine.Root()), alone) << "after create";
  int group = 0, person = 0;
  ASSERT_EQ(AddWide(u"Team", u"", &group), DROMMEL_OK);
  ASSERT_EQ(AddWide(u"Anna", u"1", &person), DROMMEL_OK);
  EXPECT_EQ(Listing(machine.Root()), alone) << "after add";
  ASSERT_EQ(AddToGroup(group, person), DROMMEL_OK);
  EXPECT_EQ(Listing(machine.Root()), alone) << "after add to group";
  TestEntry entry;
  testsupport::SetEntry(entry, u"Anne", u"2");
  LONG error = -1;
  library.Wide<DrommelWide::ModifyEntry>(DROMMEL_SLOT_MODIFY_ENTRY)(&wide, person, entry.get(), &error);
  ASSERT_EQ(error, DROMMEL_OK);
  EXPECT_EQ(testsupport::EnumerateWide(library, &wide).size(), 2u);
  EXPECT_EQ(Listing(machine.Root()), alone) << "after modify and enumerate";
  ASSERT_EQ(RemoveEntry(person), DROMMEL_OK);
  EXPECT_EQ(Listing(machine.Root()), alone) << "after remove";
  // CloseWide also resets the block, so the second close in TearDown finds no handle and does
  // nothing.
  CloseWide(wide);
  EXPECT_EQ(Listing(machine.Root()), alone) << "after close";
}

TEST_F(BookFilesTest, CreateReplacesAFileWholeAndLeavesNothingBeside) {
  // The old file bears the default name of CreateNewBook and is no book at all, so creating has to
  // replace it and cannot build on what it holds.
  testsupport::WriteWholeFile(machine.Path("book.qpb2"), "an older file");
  CreateNewBook();
  EXPECT_EQ(Listing(machine.Root()), std::set<std::string>{"book.qpb2"});
  EXPECT_EQ(testsupport::EnumerateWide(library, &wide), std::vector<int>{});
  PhonebookHandle block = testsupport::ClosedWideBlock();
  // Here the folder is missing and not just the file, and the caller gets the same error as for a
  // missing file.
  EXPECT_EQ(library.CreateWide(&block, WidePath("no-such-folder/book.qpb2")), DROMMEL_ERROR_FILE_NOT_FOUND);
}

TEST_F(BookFilesTest, APlainCopyOfAClosedBookOpensTheSame) {
  MakeClosedBook("original.qpb2");
  // The copy takes the one file and nothing else, which is enough only because a closed book keeps
  // no part of itself elsewhere.
  std::filesystem::copy_file(machine.Path("original.qpb2"), machine.Path("copy.qpb2"));
  ASSERT_EQ(library.OpenWide(&wide, WidePath("copy.qpb2"), DROMMEL_OPEN_READ_WRITE), DROMMEL_OK);
  EXPECT_EQ(testsupport::EnumerateWide(library, &wide), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Members(1), (std::vector<int>{2, 3}));
  TestEntry entry;
  ASSERT_EQ(GetWide(entry, u"Person 2", u"1", DROMMEL_FIND_BY_NAME), DROMMEL_OK);
  // The group took id 1 and Person 0 took 2, so Person 2 has 4.
  EXPECT_EQ(entry->id, 4);
}

TEST_F(BookFilesTest, AnOldBookKeepsItsTextsInItsCodePage) {
  CreateOldBook();
  // CreateOldBook leaves the book open in narrow; it is closed so that the wide set opens it
  // afresh.
  CloseNarrow(narrow);
  ASSERT_EQ(library.OpenWide(&wide, WidePath("book.qpb"), DROMMEL_OPEN_READ_WRITE), DROMMEL_OK);
  int id = 0;
  // The wide call hands over UTF-16, but the text is kept in the book's code page. A letter that
  // page lacks does not make the call fail; it comes back as a question mark.
  ASSERT_EQ(AddWide(u"\u017Bak Caf\u00E9", u"1", &id), DROMMEL_OK);
  TestEntry entry;
  ASSERT_EQ(GetWide(entry, u"", u"", id), DROMMEL_OK);
  // Windows-1252 has é but not Ż.
  EXPECT_EQ(std::u16string(entry->name), u"?ak Caf\u00E9");
}

}  // namespace
}  // namespace drommeltest
