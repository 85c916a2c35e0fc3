// A block the library did not fill for this very book gets an error at
// every entry point and nothing is touched: a book closed behind the
// library's back, a block the program cleared, a handle of another kind,
// of another book, or of another copy of the library.
#include <gtest/gtest.h>

#include <functional>

#include "platform/Files.h"
#include "tests/outside/Drommel/BookFixture.h"
#include "tests/support/BuiltModules.h"

namespace drommeltest {
namespace {

// Tests in this class build blocks that are wrong in one respect, pass them through
// CallsThatDidNotRefuse, and expect an empty list. ExpectBookUnchanged then compares the book with
// the ids that MakeBook noted in before.
class BookHandleTest : public BookFixture {
 protected:
  // Every entry point of both sets called with the blocks; answers the
  // names of those that did not refuse.
  std::vector<std::string> CallsThatDidNotRefuse(const testsupport::DrommelLibrary& lib, PhonebookHandle* w,
                                                 PhonebookHandleA* n) {
    std::vector<std::string> accepted;
    // Any error other than DROMMEL_OK counts as a refusal; which one it was is not compared. A
    // name ends up in the list only when the call reports success.
    auto check = [&](const char* name, LONG error) {
      if (error == DROMMEL_OK) accepted.push_back(name);
    };
    // Both entries are filled in properly as persons with a name and a number, so a refusal has to
    // come from the block and not from the entry.
    TestEntry entry;
    testsupport::SetEntry(entry, u"Someone", u"1");
    TestEntryA entryA;
    testsupport::SetEntryA(entryA, "Someone", "1");
    LONG error = 0;
    // Create and Open fill a block rather than read one: a null block is
    // what they must refuse.
    lib.Wide<DrommelWide::CreatePhonebook>(DROMMEL_SLOT_CREATE)(nullptr, WidePath("x.qpb2").c_str(), &error);
    check("WPbCreatePhonebook", error);
    lib.Wide<DrommelWide::OpenPhonebook>(DROMMEL_SLOT_OPEN)(nullptr, WidePath("book.qpb2").c_str(), 0, &error);
    check("WPbOpenPhonebook", error);
    lib.Wide<DrommelWide::FreePBE>(DROMMEL_SLOT_FREE_PBE)(w, entry.get(), &error);
    check("WPbFreePBE", error);
    WORD position = DROMMEL_FIRST_POSITION;
    DWORD done = 0;
    // The enumeration calls give no error code. They refuse by returning null and setting done, so
    // a returned entry or a done still at 0 counts as accepted. The call stands left of the ||
    // because done may be read only after it has run.
    if (lib.Wide<DrommelWide::FindFirstOrNext>(DROMMEL_SLOT_FIND_FIRST_OR_NEXT)(w, entry.get(), &position, &done) ||
        done == 0) {
      accepted.push_back("WPbFindFirstOrNext");
    }
    // Without this reset the value left by the call before would pass for a refusal by the next
    // one.
    done = 0;
    if (lib.Wide<DrommelWide::FindFirstOrNext2>(DROMMEL_SLOT_FIND_FIRST_OR_NEXT2)(w, entry.get(), nullptr, &position,
                                                                                 &done) ||
        done == 0) {
      accepted.push_back("WPbFindFirstOrNext2");
    }
    lib.Wide<DrommelWide::AddEntry>(DROMMEL_SLOT_ADD_ENTRY)(w, entry.get(), &error);
    check("WPbAddEntry", error);
    lib.Wide<DrommelWide::GetEntry>(DROMMEL_SLOT_GET_ENTRY)(w, entry.get(), u"Anna", u"1", -1, &error);
    check("WPbGetEntry", error);
    // Ids 1 and 2 are the group and the person of MakeBook. With them a call that got through
    // would find real entries to work on, instead of failing over an unknown id.
    lib.Wide<DrommelWide::AddToGroup>(DROMMEL_SLOT_ADD_TO_GROUP)(w, 1, 2, &error);
    check("WPbAddToGroup", error);
    lib.Wide<DrommelWide::ModifyEntry>(DROMMEL_SLOT_MODIFY_ENTRY)(w, 2, entry.get(), &error);
    check("WPbModifyEntry", error);
    lib.Wide<DrommelWide::RemoveFromGroup>(DROMMEL_SLOT_REMOVE_FROM_GROUP)(w, 1, 2, &error);
    check("WPbRemoveFromGroup", error);
    lib.Wide<DrommelWide::RemoveEntry>(DROMMEL_SLOT_REMOVE_ENTRY)(w, 2, &error);
    check("WPbRemoveEntry", error);

    // The narrow half repeats the same calls in the same order with the narrow block and entry.
    // Its names lack the leading W, so a failure tells which set let the block through.
    lib.Narrow<DrommelNarrow::CreatePhonebook>(DROMMEL_SLOT_CREATE)(nullptr, NarrowPath("x.qpb").c_str(), &error);
    check("PbCreatePhonebook", error);
    lib.Narrow<DrommelNarrow::OpenPhonebook>(DROMMEL_SLOT_OPEN)(nullptr, NarrowPath("book.qpb2").c_str(), 0, &error);
    check("PbOpenPhonebook", error);
    lib.Narrow<DrommelNarrow::FreePBE>(DROMMEL_SLOT_FREE_PBE)(n, entryA.get(), &error);
    check("PbFreePBE", error);
    done = 0;
    if (lib.Narrow<DrommelNarrow::FindFirstOrNext>(DROMMEL_SLOT_FIND_FIRST_OR_NEXT)(n, entryA.get(), &position,
                                                                                   &done) ||
        done == 0) {
      accepted.push_back("PbFindFirstOrNext");
    }
    done = 0;
    if (lib.Narrow<DrommelNarrow::FindFirstOrNext2>(DROMMEL_SLOT_FIND_FIRST_OR_NEXT2)(n, entryA.get(), nullptr,
                                                                                     &position, &done) ||
        done == 0) {
      accepted.push_back("PbFindFirstOrNext2");
    }
    lib.Narrow<DrommelNarrow::AddEntry>(DROMMEL_SLOT_ADD_ENTRY)(n, entryA.get(), &error);
    check("PbAddEntry", error);
    lib.Narrow<DrommelNarrow::GetEntry>(DROMMEL_SLOT_GET_ENTRY)(n, entryA.get(), "Anna", "1", -1, &error);
    check("PbGetEntry", error);
    lib.Narrow<DrommelNarrow::AddToGroup>(DROMMEL_SLOT_ADD_TO_GROUP)(n, 1, 2, &error);
    check("PbAddToGroup", error);
    lib.Narrow<DrommelNarrow::ModifyEntry>(DROMMEL_SLOT_MODIFY_ENTRY)(n, 2, entryA.get(), &error);
    check("PbModifyEntry", error);
    lib.Narrow<DrommelNarrow::RemoveFromGroup>(DROMMEL_SLOT_REMOVE_FROM_GROUP)(n, 1, 2, &error);
    check("PbRemoveFromGroup", error);
    lib.Narrow<DrommelNarrow::RemoveEntry>(DROMMEL_SLOT_REMOVE_ENTRY)(n, 2, &error);
    check("PbRemoveEntry", error);
    // An empty list means that all 22 calls refused, 11 in each set.
    return accepted;
  }

  // A book with a group (1) and a person (2) open read-write through both
  // blocks.
  void MakeBook() {
    // The order fixes the ids, as the group is added first. The narrow block opens the same file
    // while the wide one is still open, so both refer to one book, and before holds the ids 1 and
    // 2.
    CreateNewBook();
    ASSERT_EQ(AddWide(u"Team", u""), DROMMEL_OK);
    ASSERT_EQ(AddWide(u"Anna", u"1"), DROMMEL_OK);
    ASSERT_EQ(library.OpenNarrow(&narrow, NarrowPath("book.qpb2"), DROMMEL_OPEN_READ_WRITE), DROMMEL_OK);
    before = testsupport::EnumerateWide(library, &wide);
  }

  // The book as it was: reopened, it holds what it held.
  void ExpectBookUnchanged() {
    // The check opens a block of its own, because wide and narrow may have had their handles
    // closed by the test.
    PhonebookHandle check = testsupport::ClosedWideBlock();
    ASSERT_EQ(library.OpenWide(&check, WidePath("book.qpb2"), DROMMEL_OPEN_READ_ONLY), DROMMEL_OK);
    EXPECT_EQ(testsupport::EnumerateWide(library, &check), before);
    // MakeBook puts nobody into group 1. A member added through a refused block would appear here,
    // and a failed lookup would give -1 instead of an empty list.
    EXPECT_EQ(Members(1, &check), std::vector<int>{});
    CloseWide(check);
  }

  // This hides the fixture's Members, which can only read through wide. The -1 for an error keeps
  // a failed call apart from a group without members.
  std::vector<int> Members(int group, PhonebookHandle* block) {
    TestEntry entry;
    LONG error = -1;
    library.Wide<DrommelWide::GetEntry>(DROMMEL_SLOT_GET_ENTRY)(block, entry.get(), u"", u"", group, &error);
    if (error != DROMMEL_OK) return {-1};
    return std::vector<int>(entry->memberIds, entry->memberIds + entry->memberCount);
  }

  // Has to be set, by MakeBook or by the test itself, before the book is compared with it.
  std::vector<int> before;
};

TEST_F(BookHandleTest, TheOpenBlocksAreAcceptedAsAControl) {
  MakeBook();
  TestEntry entry;
  // The same kind of block is accepted when nothing is wrong with it, which gives the refusals in
  // the other tests their meaning.
  EXPECT_EQ(GetWide(entry, u"Anna", u"1", DROMMEL_FIND_BY_NAME), DROMMEL_OK);
}

TEST_F(BookHandleTest, ABookClosedBehindTheLibrarysBackIsRefused) {
  MakeBook();
  // Only the handles are closed. Both blocks keep the rest of what the library wrote into them, so
  // they still look open.
  ASSERT_TRUE(CloseHandle(wide.file));
  ASSERT_EQ(_lclose(narrow.file), 0);
  EXPECT_EQ(CallsThatDidNotRefuse(library, &wide, &narrow), std::vector<std::string>{});
  ExpectBookUnchanged();
  // TearDown closes any handle it finds in the blocks. Marking them as closed keeps it from
  // closing the same values twice, when they might already stand for something else.
  wide.file = INVALID_HANDLE_VALUE;
  narrow.file = HFILE_ERROR;
}

TEST_F(BookHandleTest, BlocksTheProgramClearedAreRefused) {
  MakeBook();
  // The tests spoil copies, so the originals keep their handles for TearDown. These copies differ
  // from an accepted block in the signature alone.
  PhonebookHandle clearedWide = wide;
  PhonebookHandleA clearedNarrow = narrow;
  clearedWide.signature = 0;
  clearedNarrow.signature = 0;
  EXPECT_EQ(CallsThatDidNotRefuse(library, &clearedWide, &clearedNarrow), std::vector<std::string>{});
  // Blocks of zeros have neither a signature nor a handle, and the null pointers after them are
  // not blocks at all.
  PhonebookHandle zeroWide{};
  PhonebookHandleA zeroNarrow{};
  EXPECT_EQ(CallsThatDidNotRefuse(library, &zeroWide, &zeroNarrow), std::vector<std::string>{});
  EXPECT_EQ(CallsThatDidNotRefuse(library, nullptr, nullptr), std::vector<std::string>{});
  ExpectBookUnchanged();
}

TEST_F(BookHandleTest, HandlesOfAnotherKindOrAnotherBookAreRefused) {
  MakeBook();
  // A real, open file handle: it is valid in itself but belongs to no book.
  HANDLE file = CreateFileW(WidePath("plain.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  PhonebookHandle fileWide = wide;
  PhonebookHandleA fileNarrow = narrow;
  fileWide.file = file;
  fileNarrow.file = HandleToHFile(file);
  EXPECT_EQ(CallsThatDidNotRefuse(library, &fileWide, &fileNarrow), std::vector<std::string>{});
  CloseHandle(file);

  // The handle of another open book, with this block's key.
  PhonebookHandle other = testsupport::ClosedWideBlock();
  ASSERT_EQ(library.CreateWide(&other, WidePath("other.qpb2")), DROMMEL_OK);
  // Every part of this block comes from an open book, and only the pairing is wrong: the handle is
  // that of other.qpb2 and the rest belongs to book.qpb2.
  PhonebookHandle mixedWide = wide;
  PhonebookHandleA mixedNarrow = narrow;
  mixedWide.file = other.file;
  mixedNarrow.file = HandleToHFile(other.file);
  EXPECT_EQ(CallsThatDidNotRefuse(library, &mixedWide, &mixedNarrow), std::vector<std::string>{});
  // TearDown does not know this block, so the test closes it itself.
  CloseWide(other);
  ExpectBookUnchanged();
}

TEST_F(BookHandleTest, BlocksOfAnotherCopyOfTheLibraryAreRefused) {
  testsupport::InstallBuiltModule("Drommel.dll", machine.Path("copy"));
  // The module is loaded a second time from another path, so two copies run in the same process.
  testsupport::DrommelLibrary copy(machine.Path("copy") / "Drommel.dll");
  ASSERT_TRUE(copy.Loaded());
  PhonebookHandle foreignWide = testsupport::ClosedWideBlock();
  ASSERT_EQ(copy.CreateWide(&foreignWide, WidePath("book.qpb2")), DROMMEL_OK);
  PhonebookHandleA foreignNarrow = testsupport::ClosedNarrowBlock();
  ASSERT_EQ(copy.OpenNarrow(&foreignNarrow, NarrowPath("book.qpb2"), DROMMEL_OPEN_READ_WRITE), DROMMEL_OK);
  // MakeBook is not used here, since the book must be made by the other copy. The ids are
  // therefore noted here, through the copy that filled the block.
  before = testsupport::EnumerateWide(copy, &foreignWide);

  EXPECT_EQ(CallsThatDidNotRefuse(library, &foreignWide, &foreignNarrow), std::vector<std::string>{});
  // The block still works with the copy that filled it, so it was refused for its origin and not
  // because it was broken.
  EXPECT_EQ(testsupport::EnumerateWide(copy, &foreignWide), before);
  // Both blocks are closed before the copy goes out of scope at the end of the test.
  CloseWide(foreignWide);
  CloseNarrow(foreignNarrow);
}

}  // namespace
}  // namespace drommeltest
