// The entries of an open book: persons and groups, their ids and the member
// lists of groups, in the form the two entry-point sets share.
//
// Rules (BookFormat.md): ids run from 1 to 32767 and a new entry takes the
// lowest free one; a book holds at most its capacity of entries
// (DROMMEL_ERROR_BOOK_FULL). Two persons may not share both name and fax
// number, two groups not their name (DROMMEL_ERROR_ENTRY_EXISTS); names and
// numbers are compared in folded form (FoldText). A group's members are
// persons of the same book, each at most once, kept in the order they were
// added. Every change commits before the call returns.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "outside/Drommel/BookSession.h"
#include "outside/Drommel/PhonebookBlocks.h"

namespace drommel {

struct BookEntry {
  int id = 0;
  int type = PHONEBOOK_ENTRY_PERSON;
  std::u16string name;
  std::u16string fax;
  std::array<std::u16string, PHONEBOOK_EXTRA_FIELDS> extras;
  std::vector<WORD> members;  // groups
};

// Adds the entry (with the members it names that are persons of the book)
// and sets its id.
LONG AddBookEntry(BookSession& session, BookEntry& entry);
// The entry with this id.
LONG GetBookEntry(BookSession& session, int id, BookEntry* entry);
// A person by name and fax number, or a group by its name and an empty number.
LONG FindBookEntry(BookSession& session, std::u16string_view name, std::u16string_view number, BookEntry* entry);
// Replaces the texts of the entry with this id; its type and members stay.
LONG ModifyBookEntry(BookSession& session, int id, const BookEntry& entry);
// Removes the entry and takes its id out of every group.
LONG RemoveBookEntry(BookSession& session, int id);
// Adds a person to a group: a missing member or group is
// DROMMEL_ERROR_NO_SUCH_ENTRY, a group as member DROMMEL_ERROR_INVALID_PARAMETER
// and a member already there DROMMEL_ERROR_ENTRY_EXISTS.
LONG AddBookMember(BookSession& session, int groupId, int memberId);
LONG RemoveBookMember(BookSession& session, int groupId, int memberId);

// The entries an enumeration has still to hand out: every match after the
// position it began from, read in one read transaction. It serves the calls
// that go on from the entry it handed out last, with the same tokens, while
// no write has begun in this process since it was read.
struct EnumerationSnapshot {
  std::vector<std::u16string> tokens;
  std::vector<BookEntry> entries;
  std::size_t next = 0;             // the entry the next call hands out
  WORD position = 0;                // the position that call must come with
  unsigned long long writes = 0;    // WritesBegun() when it was read
};

// The next entry after the position (DROMMEL_FIRST_POSITION before the
// first) whose name matches the folded tokens. Answers false at the end;
// otherwise fills the entry, moves the position to it and sets last when no
// further entry matches.
//
// A call from the first position, or one that does not go on from the
// session's snapshot, reads all the matches after its position at once
// (EnumerationSnapshot); the calls that follow take theirs from it. An
// enumeration thus shows the book as it was when it began (or when a write of
// this process last made it read again), and costs one file lock, not one
// per entry.
bool NextBookEntry(BookSession& session, const std::vector<std::u16string>& tokens, WORD* position,
                   BookEntry* entry, bool* last);

}  // namespace drommel
