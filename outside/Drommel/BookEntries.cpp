/*
 * Stores, finds, changes and removes the entries of an open phone book through SQL statements
 * borrowed from a BookSession. Each change runs its checks and its writes inside one
 * WriteTransaction and answers with a DROMMEL code. Texts are encoded on the way in and decoded on
 * the way out, while lookups compare folded keys made from the text as it will read back. The
 * helpers reset a statement once they have stepped it, so that it can be bound and run again.
 * Members are kept as rows of their own, apart from the entry's texts.
 */
#include "outside/Drommel/BookEntries.h"

#include "outside/Drommel/BookSearch.h"
#include "outside/Drommel/BookTexts.h"
#include "outside/Drommel/DrommelEntryPoints.h"

namespace drommel {
namespace {

// The same limit is given to encoding and decoding of a field, so that a text is cut at one place
// in both directions.
constexpr std::size_t kNameLimit = FieldLimit(PHONEBOOK_NAME_WIDTH);
constexpr std::size_t kFaxLimit = FieldLimit(PHONEBOOK_FAX_WIDTH);
constexpr std::size_t kExtraLimit = FieldLimit(PHONEBOOK_EXTRA_WIDTH);

// Columns of the entry queries: id, type, name, fax, then the five extras.
constexpr int kFirstExtraColumn = 4;

// The pointer from sqlite3_column_blob is valid only until the statement is stepped or reset, so
// the text is decoded at once and the pointer is not kept.
std::u16string ColumnText(BookSession& session, sqlite3_stmt* statement, int column, std::size_t limit) {
  return DecodeBookText(session.Metadata(), sqlite3_column_blob(statement, column),
                        sqlite3_column_bytes(statement, column), limit);
}

// The list is cleared first, so a reused entry does not keep old members, and a person is done
// without a query. For a group the capacity bounds the list, as a book cannot have more entries
// than that to name.
void ReadMembers(BookSession& session, BookEntry* entry) {
  entry->members.clear();
  if (entry->type != PHONEBOOK_ENTRY_GROUP) return;
  sqlite3_stmt* members = session.Statement(Query::Members);
  if (members == nullptr) return;
  sqlite3_bind_int(members, 1, entry->id);
  const std::size_t capacity = static_cast<std::size_t>(session.Metadata().Capacity());
  while (entry->members.size() < capacity && sqlite3_step(members) == SQLITE_ROW) {
    entry->members.push_back(static_cast<WORD>(sqlite3_column_int(members, 0)));
  }
  sqlite3_reset(members);
}

// Fills the entry from the current row of an entry query.
void ReadRow(BookSession& session, sqlite3_stmt* statement, BookEntry* entry) {
  entry->id = sqlite3_column_int(statement, 0);
  entry->type = sqlite3_column_int(statement, 1);
  entry->name = ColumnText(session, statement, 2, kNameLimit);
  // A group has no fax number, so the column is not read for it.
  entry->fax = entry->type == PHONEBOOK_ENTRY_GROUP ? std::u16string() : ColumnText(session, statement, 3, kFaxLimit);
  for (int i = 0; i < PHONEBOOK_EXTRA_FIELDS; ++i) {
    entry->extras[i] = ColumnText(session, statement, kFirstExtraColumn + i, kExtraLimit);
  }
}

// Steps an entry query to its first row and reads it (members included).
LONG ReadOne(BookSession& session, sqlite3_stmt* statement, BookEntry* entry) {
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) ReadRow(session, statement, entry);
  // The reset must follow ReadRow, because the column values are gone after it. rc holds the
  // outcome of the step, so the tests below do not depend on what the reset returns.
  sqlite3_reset(statement);
  if (rc == SQLITE_DONE) return DROMMEL_ERROR_NO_SUCH_ENTRY;
  if (rc != SQLITE_ROW) return DROMMEL_ERROR_FAILURE;
  // Runs a query of its own, and needs the type and id that ReadRow has filled in.
  ReadMembers(session, entry);
  return DROMMEL_OK;
}

// The text as it reads back once stored: cut to its field, and in an old
// book passed through the book's code page. Keys are made from it, so a
// name compares as it will read back.
std::u16string AsStored(const BookMetadata& metadata, std::u16string_view text, std::size_t limit) {
  // Two names that differ only beyond the limit become equal here, and so count as the same name
  // in lookups and duplicate checks.
  const std::string bytes = EncodeBookText(metadata, text, limit);
  return DecodeBookText(metadata, bytes.data(), static_cast<int>(bytes.size()), limit);
}

// SQLITE_TRANSIENT makes SQLite copy the bytes during the call. Callers pass temporaries that are
// gone before the statement is stepped.
void BindBlob(sqlite3_stmt* statement, int index, const std::string& bytes) {
  sqlite3_bind_blob(statement, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

// Runs a bound statement whose rows nobody needs, so a row counts as success just as completion
// does. A null statement is accepted and reported as a failure.
LONG Run(sqlite3_stmt* statement) {
  if (statement == nullptr) return DROMMEL_ERROR_FAILURE;
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? DROMMEL_OK : DROMMEL_ERROR_FAILURE;
}

// Looks an entry up by its folded keys; excluding skips one id (the entry
// being changed).
LONG FindByKeys(BookSession& session, int type, std::u16string_view name, std::u16string_view fax, int excluding,
                BookEntry* entry) {
  sqlite3_stmt* statement = session.Statement(Query::EntryByKeys);
  if (statement == nullptr) return DROMMEL_ERROR_FAILURE;
  sqlite3_bind_int(statement, 1, type);
  const BookMetadata& metadata = session.Metadata();
  BindBlob(statement, 2, FoldedKey(AsStored(metadata, name, kNameLimit)));
  // A group is looked up with an empty number whatever the caller gave, just as BindTexts stores
  // it, so groups collide by name alone.
  BindBlob(statement, 3, FoldedKey(AsStored(metadata, type == PHONEBOOK_ENTRY_GROUP ? u"" : fax, kFaxLimit)));
  // Ids start at 1, so 0 excludes no entry.
  sqlite3_bind_int(statement, 4, excluding);
  return ReadOne(session, statement, entry);
}

// Binds parameters 3 to 11 of InsertEntry and UpdateEntry: the texts and
// their keys.
void BindTexts(BookSession& session, sqlite3_stmt* statement, const BookEntry& entry) {
  const BookMetadata& metadata = session.Metadata();
  const std::u16string fax = entry.type == PHONEBOOK_ENTRY_GROUP ? std::u16string() : entry.fax;
  BindBlob(statement, 3, EncodeBookText(metadata, entry.name, kNameLimit));
  BindBlob(statement, 4, EncodeBookText(metadata, fax, kFaxLimit));
  // The five extras take parameters 5 to 9 and the keys follow at 10 and 11. Another number of
  // extras would move the keys and needs the SQL changed with it.
  for (int i = 0; i < PHONEBOOK_EXTRA_FIELDS; ++i) {
    BindBlob(statement, 5 + i, EncodeBookText(metadata, entry.extras[i], kExtraLimit));
  }
  // The keys must be made by the same steps as in FindByKeys. If one side changed alone, stored
  // entries would no longer be found and duplicates would slip in.
  BindBlob(statement, 10, FoldedKey(AsStored(metadata, entry.name, kNameLimit)));
  BindBlob(statement, 11, FoldedKey(AsStored(metadata, fax, kFaxLimit)));
}

// Turns the lookup's answer round: an entry found is the error, none found is success. Other
// errors pass through, so a failed lookup is not taken for a free name.
LONG CheckDuplicate(BookSession& session, const BookEntry& entry, int excluding) {
  BookEntry found;
  const LONG error = FindByKeys(session, entry.type, entry.name, entry.fax, excluding, &found);
  if (error == DROMMEL_OK) return DROMMEL_ERROR_ENTRY_EXISTS;
  return error == DROMMEL_ERROR_NO_SUCH_ENTRY ? DROMMEL_OK : error;
}

// Serves as the existence check of the changing calls too. type is written only when the entry is
// found.
LONG EntryType(BookSession& session, int id, int* type) {
  sqlite3_stmt* statement = session.Statement(Query::EntryById);
  if (statement == nullptr) return DROMMEL_ERROR_FAILURE;
  sqlite3_bind_int(statement, 1, id);
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) *type = sqlite3_column_int(statement, 1);
  sqlite3_reset(statement);
  if (rc == SQLITE_DONE) return DROMMEL_ERROR_NO_SUCH_ENTRY;
  return rc == SQLITE_ROW ? DROMMEL_OK : DROMMEL_ERROR_FAILURE;
}

// Appends the member at the position NextPosition yields for the group, which keeps the order of
// adding. It does not look for duplicates; callers ask IsMember first.
LONG InsertMember(BookSession& session, int groupId, int memberId) {
  sqlite3_stmt* next = session.Statement(Query::NextPosition);
  if (next == nullptr) return DROMMEL_ERROR_FAILURE;
  sqlite3_bind_int(next, 1, groupId);
  if (sqlite3_step(next) != SQLITE_ROW) {
    sqlite3_reset(next);
    return DROMMEL_ERROR_FAILURE;
  }
  const sqlite3_int64 position = sqlite3_column_int64(next, 0);
  sqlite3_reset(next);
  sqlite3_stmt* insert = session.Statement(Query::InsertMember);
  if (insert == nullptr) return DROMMEL_ERROR_FAILURE;
  sqlite3_bind_int(insert, 1, groupId);
  sqlite3_bind_int64(insert, 2, position);
  sqlite3_bind_int(insert, 3, memberId);
  return Run(insert);
}

bool IsMember(BookSession& session, int groupId, int memberId) {
  sqlite3_stmt* statement = session.Statement(Query::MemberExists);
  if (statement == nullptr) return false;
  sqlite3_bind_int(statement, 1, groupId);
  sqlite3_bind_int(statement, 2, memberId);
  const bool found = sqlite3_step(statement) == SQLITE_ROW;
  sqlite3_reset(statement);
  return found;
}

// Tested before a transaction or query begins, so an id out of range is answered as a missing
// entry without touching the book.
bool ValidId(int id) { return id >= BOOK_MIN_ID && id <= BOOK_MAX_ID; }

}  // namespace

LONG AddBookEntry(BookSession& session, BookEntry& entry) {
  if (entry.type != PHONEBOOK_ENTRY_PERSON && entry.type != PHONEBOOK_ENTRY_GROUP) {
    return DROMMEL_ERROR_INVALID_PARAMETER;
  }
  // An entry of an unknown type has been turned away before this point and is not counted.
  if (session.CountAddAndCheckFault()) return DROMMEL_ERROR_FAILURE;
  return WriteTransaction(session, [&]() -> LONG {
    sqlite3_stmt* count = session.Statement(Query::EntryCount);
    if (count == nullptr || sqlite3_step(count) != SQLITE_ROW) return DROMMEL_ERROR_FAILURE;
    const sqlite3_int64 entries = sqlite3_column_int64(count, 0);
    sqlite3_reset(count);
    // With a capacity of 100, a book of 99 entries takes one more and a book of 100 none.
    if (entries >= session.Metadata().Capacity()) return DROMMEL_ERROR_BOOK_FULL;
    if (const LONG duplicate = CheckDuplicate(session, entry, 0); duplicate != DROMMEL_OK) return duplicate;

    sqlite3_stmt* free = session.Statement(Query::LowestFreeId);
    // The row may hold NULL instead of an id. sqlite3_column_int would read that as 0, which is no
    // valid id, so the column's type is tested first.
    if (free == nullptr || sqlite3_step(free) != SQLITE_ROW || sqlite3_column_type(free, 0) != SQLITE_INTEGER) {
      if (free) sqlite3_reset(free);
      return DROMMEL_ERROR_BOOK_FULL;
    }
    const int id = sqlite3_column_int(free, 0);
    sqlite3_reset(free);

    sqlite3_stmt* insert = session.Statement(Query::InsertEntry);
    if (insert == nullptr) return DROMMEL_ERROR_FAILURE;
    sqlite3_bind_int(insert, 1, id);
    sqlite3_bind_int(insert, 2, entry.type);
    BindTexts(session, insert, entry);
    if (const LONG error = Run(insert); error != DROMMEL_OK) return error;
    // Members come after the entry because their rows need its id. Unlike AddBookMember, this
    // skips unsuitable ids without an error: of the members 5, 5 and 9, where 5 is a person and 9
    // a group, only one 5 is stored.
    if (entry.type == PHONEBOOK_ENTRY_GROUP) {
      for (WORD member : entry.members) {
        int type = 0;
        if (EntryType(session, member, &type) != DROMMEL_OK || type != PHONEBOOK_ENTRY_PERSON) continue;
        if (IsMember(session, id, member)) continue;
        if (const LONG error = InsertMember(session, id, member); error != DROMMEL_OK) return error;
      }
    }
    // Set last, so a caller's entry keeps its old id when any step before this fails.
    entry.id = id;
    return DROMMEL_OK;
  });
}

LONG GetBookEntry(BookSession& session, int id, BookEntry* entry) {
  if (!ValidId(id)) return DROMMEL_ERROR_NO_SUCH_ENTRY;
  sqlite3_stmt* statement = session.Statement(Query::EntryById);
  if (statement == nullptr) return DROMMEL_ERROR_FAILURE;
  sqlite3_bind_int(statement, 1, id);
  return ReadOne(session, statement, entry);
}

LONG FindBookEntry(BookSession& session, std::u16string_view name, std::u16string_view number, BookEntry* entry) {
  // The empty number alone selects a group, so persons are looked up only by a number that is not
  // empty.
  const int type = number.empty() ? PHONEBOOK_ENTRY_GROUP : PHONEBOOK_ENTRY_PERSON;
  return FindByKeys(session, type, name, number, 0, entry);
}

LONG ModifyBookEntry(BookSession& session, int id, const BookEntry& entry) {
  if (!ValidId(id)) return DROMMEL_ERROR_NO_SUCH_ENTRY;
  return WriteTransaction(session, [&]() -> LONG {
    int type = 0;
    if (const LONG error = EntryType(session, id, &type); error != DROMMEL_OK) return error;
    // The stored type replaces the caller's in a copy, because the type decides whether the fax
    // number counts in the keys. The caller's members are not used.
    BookEntry changed = entry;
    changed.type = type;
    // The entry's own id is excluded; otherwise saving it with its name and number unchanged would
    // report a duplicate of itself.
    if (const LONG duplicate = CheckDuplicate(session, changed, id); duplicate != DROMMEL_OK) return duplicate;
    sqlite3_stmt* update = session.Statement(Query::UpdateEntry);
    if (update == nullptr) return DROMMEL_ERROR_FAILURE;
    sqlite3_bind_int(update, 1, id);
    sqlite3_bind_int(update, 2, type);
    BindTexts(session, update, changed);
    return Run(update);
  });
}

LONG RemoveBookEntry(BookSession& session, int id) {
  if (!ValidId(id)) return DROMMEL_ERROR_NO_SUCH_ENTRY;
  return WriteTransaction(session, [&]() -> LONG {
    int type = 0;
    // Only existence matters here. A DELETE that matches no row still succeeds in SQLite, so a
    // missing entry has to be noticed beforehand.
    if (const LONG error = EntryType(session, id, &type); error != DROMMEL_OK) return error;
    // Memberships must go along with the entry. Freed ids are given out again, so a row left
    // behind would make some later entry a member of the group.
    sqlite3_stmt* memberships = session.Statement(Query::DeleteMemberships);
    if (memberships == nullptr) return DROMMEL_ERROR_FAILURE;
    sqlite3_bind_int(memberships, 1, id);
    if (const LONG error = Run(memberships); error != DROMMEL_OK) return error;
    sqlite3_stmt* remove = session.Statement(Query::DeleteEntry);
    if (remove == nullptr) return DROMMEL_ERROR_FAILURE;
    sqlite3_bind_int(remove, 1, id);
    return Run(remove);
  });
}

LONG AddBookMember(BookSession& session, int groupId, int memberId) {
  if (!ValidId(groupId) || !ValidId(memberId)) return DROMMEL_ERROR_NO_SUCH_ENTRY;
  return WriteTransaction(session, [&]() -> LONG {
    int groupType = 0;
    int memberType = 0;
    // The group is checked before the member, so when both are missing or unfit the answer is
    // about the group. Because the member must be a person, groups cannot be nested and a group
    // cannot contain itself.
    if (const LONG error = EntryType(session, groupId, &groupType); error != DROMMEL_OK) return error;
    if (groupType != PHONEBOOK_ENTRY_GROUP) return DROMMEL_ERROR_INVALID_PARAMETER;
    if (const LONG error = EntryType(session, memberId, &memberType); error != DROMMEL_OK) return error;
    if (memberType != PHONEBOOK_ENTRY_PERSON) return DROMMEL_ERROR_INVALID_PARAMETER;
    if (IsMember(session, groupId, memberId)) return DROMMEL_ERROR_ENTRY_EXISTS;
    return InsertMember(session, groupId, memberId);
  });
}

LONG RemoveBookMember(BookSession& session, int groupId, int memberId) {
  if (!ValidId(groupId) || !ValidId(memberId)) return DROMMEL_ERROR_NO_SUCH_ENTRY;
  return WriteTransaction(session, [&]() -> LONG {
    // Asked first because the DELETE itself would report success for a member that is not there.
    if (!IsMember(session, groupId, memberId)) return DROMMEL_ERROR_NO_SUCH_ENTRY;
    sqlite3_stmt* remove = session.Statement(Query::DeleteMember);
    if (remove == nullptr) return DROMMEL_ERROR_FAILURE;
    sqlite3_bind_int(remove, 1, groupId);
    sqlite3_bind_int(remove, 2, memberId);
    return Run(remove);
  });
}

bool NextBookEntry(BookSession& session, const std::vector<std::u16string>& tokens, WORD* position,
                   BookEntry* entry, bool* last) {
  sqlite3_stmt* statement = session.Statement(Query::EntriesAfter);
  if (statement == nullptr) return false;
  // The position is the id of the entry handed out last. The start maps to 0, below the lowest id,
  // so that the first entry is not passed over.
  sqlite3_bind_int(statement, 1, *position == DROMMEL_FIRST_POSITION ? 0 : *position);
  bool found = false;
  *last = true;
  // The loop goes on after the first match only to learn whether there is a second. With matches
  // at ids 3 and 8, the first call gives 3 with last false, the next gives 8 with last true, and a
  // third answers false.
  while (sqlite3_step(statement) == SQLITE_ROW) {
    const std::u16string name = ColumnText(session, statement, 2, kNameLimit);
    // Only the name is decoded for the test; the other texts are read for the match alone. The
    // tokens must already be folded, as the name is folded here.
    if (!MatchesTokens(FoldText(name), tokens)) continue;
    if (found) {
      *last = false;
      break;
    }
    // The row must be read now, since the next step replaces its columns.
    ReadRow(session, statement, entry);
    found = true;
  }
  sqlite3_reset(statement);
  if (!found) return false;
  *position = static_cast<WORD>(entry->id);
  // Left until the scan is over, so members are fetched only for the entry handed out.
  ReadMembers(session, entry);
  return true;
}

}  // namespace drommel
