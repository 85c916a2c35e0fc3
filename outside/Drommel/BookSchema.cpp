/*
 * Defines the tables of a phonebook file and decides whether a given file or open database has
 * exactly that shape. CheckBookFile looks at raw header bytes without SQLite, while CheckBook
 * works on an open connection and narrows from ids to schema, structure, metadata and rows. Later
 * steps lean on earlier ones: the row queries need the exact tables, and the count limits need the
 * capacity from the metadata. HardenConnection has to run before the first query, because that
 * query already makes SQLite parse the file's schema.
 */
#include "outside/Drommel/BookSchema.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <mutex>
#include <vector>

#include "outside/Brannel/CodePageConversion.h"
#include "outside/Drommel/PhonebookBlocks.h"

namespace drommel {
namespace {

// SQLite keeps the text of these statements in the file and CheckBook compares it, so even a
// change of spacing makes existing books fail. The CHECK on single, together with its primary key,
// limits book to one row. The key (group_id, position) keeps two members of a group from sharing a
// position.
const char* const kSchema[] = {
    "CREATE TABLE book(single INTEGER PRIMARY KEY CHECK (single = 1), format INTEGER NOT NULL, "
    "version1 INTEGER NOT NULL, version2 INTEGER NOT NULL, extra_fields INTEGER NOT NULL, "
    "code_page INTEGER NOT NULL)",
    "CREATE TABLE entry(id INTEGER PRIMARY KEY, type INTEGER NOT NULL, name BLOB NOT NULL, fax BLOB NOT NULL, "
    "organization BLOB NOT NULL, unused BLOB NOT NULL, mailbox BLOB NOT NULL, phone BLOB NOT NULL, "
    "email BLOB NOT NULL, name_key BLOB NOT NULL, fax_key BLOB NOT NULL)",
    "CREATE INDEX entry_by_name ON entry(type, name_key, fax_key)",
    "CREATE TABLE member(group_id INTEGER NOT NULL, position INTEGER NOT NULL, member_id INTEGER NOT NULL, "
    "PRIMARY KEY (group_id, position)) WITHOUT ROWID",
    "CREATE INDEX member_by_member ON member(member_id)",
};

// One row of sqlite_schema; the defaulted comparison covers all four texts, so a difference in any
// of them makes two schemas unequal.
struct SchemaRow {
  std::string type, name, table, sql;
  bool operator==(const SchemaRow&) const = default;
};

// The schema rows as SQLite records them (rowid pages aside).
bool ReadSchemaRows(sqlite3* db, std::vector<SchemaRow>* rows) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY type, name", -1,
                         &statement, nullptr) != SQLITE_OK) {
    return false;
  }
  int rc;
  // The cap bounds the work on a file with a huge schema. A 65th row ends the loop with rc still
  // SQLITE_ROW, so the answer is false and not a truncated list.
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW && rows->size() < 64) {
    SchemaRow row;
    for (int column = 0; column < 4; ++column) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      // A null column gets a marker text, since building a std::string from a null pointer is
      // undefined.
      std::string value = text ? text : "<null>";
      (column == 0 ? row.type : column == 1 ? row.name : column == 2 ? row.table : row.sql) = value;
    }
    rows->push_back(std::move(row));
  }
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE;
}

// The rows of a book made by this library: built once in memory from the
// same statements, so the comparison follows SQLite's own normal form.
const std::vector<SchemaRow>& ExpectedSchemaRows() {
  static std::vector<SchemaRow> rows;
  static std::once_flag once;
  // call_once lets several threads open books at once: one builds the list, the others wait, and
  // later calls only read it.
  std::call_once(once, [] {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) == SQLITE_OK) {
      for (const char* statement : kSchema) sqlite3_exec(db, statement, nullptr, nullptr, nullptr);
      ReadSchemaRows(db, &rows);
    }
    sqlite3_close(db);
  });
  return rows;
}

// The single integer a query answers; false when it answers anything else.
bool QueryInteger(sqlite3* db, const char* sql, sqlite3_int64* value) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return false;
  bool ok = sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) == SQLITE_INTEGER;
  if (ok) *value = sqlite3_column_int64(statement, 0);
  ok = ok && sqlite3_step(statement) == SQLITE_DONE;
  sqlite3_finalize(statement);
  return ok;
}

// Always answers false, so a check can note its reason and leave in one statement. A null reason
// is allowed, and OpenBook passes one.
bool Fail(std::string* reason, const char* why) {
  if (reason) *reason = why;
  return false;
}

// Reads into local 64-bit values and fills the caller's struct only after every range has passed,
// so a refused book leaves it untouched.
bool ReadMetadata(sqlite3* db, BookMetadata* metadata) {
  sqlite3_int64 rows = 0;
  if (!QueryInteger(db, "SELECT count(*) FROM book", &rows) || rows != 1) return false;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT format, version1, version2, extra_fields, code_page FROM book", -1,
                         &statement, nullptr) != SQLITE_OK) {
    return false;
  }
  bool ok = sqlite3_step(statement) == SQLITE_ROW;
  std::array<sqlite3_int64, 5> values{};
  for (int column = 0; ok && column < 5; ++column) {
    // The declared column type does not stop SQLite from storing text or a blob that it cannot
    // convert, so the stored type is checked before the value counts.
    ok = sqlite3_column_type(statement, column) == SQLITE_INTEGER;
    values[column] = sqlite3_column_int64(statement, column);
  }
  sqlite3_finalize(statement);
  if (!ok) return false;
  const auto [format, version1, version2, extraFields, codePage] = values;
  if (extraFields != PHONEBOOK_EXTRA_FIELDS) return false;
  if (format == BOOK_FORMAT_NEW) {
    // New books are 2.1 or 2.2 and always carry code page 1200; old books, below, are 1.0 to 1.2
    // and never carry it.
    if (version1 != 2 || version2 < 1 || version2 > 2 || codePage != BOOK_NEW_FORMAT_CODE_PAGE) return false;
  } else if (format == BOOK_FORMAT_OLD) {
    if (version1 != 1 || version2 < 0 || version2 > 2) return false;
    // The range test runs on the 64-bit value before the cast to UINT. Cast first, 4294968548
    // would wrap to 1252 and pass as an ordinary code page.
    if (codePage <= 0 || codePage > 65535 || codePage == BOOK_NEW_FORMAT_CODE_PAGE) return false;
    if (!brannel::IsCodePageSupported(static_cast<UINT>(codePage))) return false;
  } else {
    return false;
  }
  metadata->format = static_cast<int>(format);
  metadata->version1 = static_cast<BYTE>(version1);
  metadata->version2 = static_cast<BYTE>(version2);
  metadata->extraFields = static_cast<int>(extraFields);
  metadata->codePage = static_cast<UINT>(codePage);
  return true;
}

}  // namespace

// Only version 2.2 gets the large capacity; 2.1 and the old versions share the smaller one.
// CheckBook applies the result both to the whole entry table and to each group.
int BookMetadata::Capacity() const { return IsLarge() ? PHONEBOOK_LARGE_CAPACITY : PHONEBOOK_CAPACITY; }

const char* const* BookSchemaStatements(int* count) {
  *count = static_cast<int>(std::size(kSchema));
  return kSchema;
}

bool CheckBookFile(const std::filesystem::path& path) {
  // O_NONBLOCK keeps the open from hanging when the path names a pipe without a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  unsigned char header[100];
  const ssize_t got = pread(fd, header, sizeof(header), 0);
  close(fd);
  // A file shorter than the 100-byte SQLite header, an empty one included, ends here, so the
  // offsets below always hold bytes that were read.
  if (got != static_cast<ssize_t>(sizeof(header))) return false;
  // The 16 bytes compared are the 15 characters and the terminating zero, which is part of
  // SQLite's magic.
  if (std::memcmp(header, "SQLite format 3", 16) != 0) return false;
  // Read and write versions 1: a rollback journal. 2 would be WAL, whose
  // side files a reader creates.
  if (header[18] != 1 || header[19] != 1) return false;
  // SQLite stores header integers with the high byte first, so the id is put together by hand,
  // whatever the byte order of the machine.
  const std::uint32_t applicationId = (std::uint32_t{header[68]} << 24) | (std::uint32_t{header[69]} << 16) |
                                      (std::uint32_t{header[70]} << 8) | header[71];
  return applicationId == static_cast<std::uint32_t>(BOOK_APPLICATION_ID);
}

// Stops at the first failed step and names it in reason. The caller's metadata is written only at
// the very end.
bool CheckBook(sqlite3* db, BookMetadata* metadata, std::string* reason) {
  sqlite3_int64 value = 0;
  if (!QueryInteger(db, "PRAGMA application_id", &value) || value != BOOK_APPLICATION_ID) {
    return Fail(reason, "application id");
  }
  if (!QueryInteger(db, "PRAGMA user_version", &value) || value != BOOK_SCHEMA_VERSION) {
    return Fail(reason, "schema version");
  }
  std::vector<SchemaRow> rows;
  if (!ReadSchemaRows(db, &rows) || rows != ExpectedSchemaRows()) return Fail(reason, "schema");

  sqlite3_stmt* check = nullptr;
  // The argument 1 stops the check at the first problem, as one is enough to refuse the book.
  bool intact = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr) == SQLITE_OK &&
                sqlite3_step(check) == SQLITE_ROW;
  // The text belongs to the statement, so it has to be compared before sqlite3_finalize releases
  // it.
  const auto* verdict = intact ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : nullptr;
  intact = verdict != nullptr && std::strcmp(verdict, "ok") == 0;
  sqlite3_finalize(check);
  if (!intact) return Fail(reason, "structure");

  BookMetadata read;
  if (!ReadMetadata(db, &read)) return Fail(reason, "metadata");

  if (!QueryInteger(db, "SELECT count(*) FROM entry", &value) || value > read.Capacity()) {
    return Fail(reason, "entry count");
  }
  // Counts offending rows, so zero means that all entries pass. Type 1 is a person and type 2 a
  // group.
  if (!QueryInteger(db,
                    "SELECT count(*) FROM entry WHERE id NOT BETWEEN 1 AND 32767 OR typeof(type) != 'integer' "
                    "OR type NOT IN (1, 2)",
                    &value) ||
      value != 0) {
    return Fail(reason, "entry ids or types");
  }
  // Each row must lead from an existing group to an existing person. A group can therefore not
  // contain another group, and no row may point to a deleted entry.
  if (!QueryInteger(db,
                    "SELECT count(*) FROM member m WHERE typeof(m.group_id) != 'integer' "
                    "OR typeof(m.member_id) != 'integer' "
                    "OR NOT EXISTS (SELECT 1 FROM entry g WHERE g.id = m.group_id AND g.type = 2) "
                    "OR NOT EXISTS (SELECT 1 FROM entry p WHERE p.id = m.member_id AND p.type = 1)",
                    &value) ||
      value != 0) {
    return Fail(reason, "group members");
  }
  // Takes the largest group. Without any member rows max answers null, which coalesce turns into 0
  // so that QueryInteger still gets an integer.
  if (!QueryInteger(db, "SELECT coalesce(max(n), 0) FROM (SELECT count(*) AS n FROM member GROUP BY group_id)",
                    &value) ||
      value > read.Capacity()) {
    return Fail(reason, "group size");
  }
  *metadata = read;
  return true;
}

void HardenConnection(sqlite3* db) {
  // HasHotJournal in the session code depends on this: without extended codes it would see plain
  // SQLITE_READONLY and miss SQLITE_READONLY_ROLLBACK.
  sqlite3_extended_result_codes(db, 1);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  // Caps a single string, blob or row at 1048576 bytes, which bounds the memory that one stored
  // value can claim.
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 20);
  sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, 1 << 16);
  // With no attached databases allowed, an ATTACH statement fails and the connection stays with
  // its one file.
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
  sqlite3_limit(db, SQLITE_LIMIT_COLUMN, 64);
  sqlite3_busy_timeout(db, 10000);
}

}  // namespace drommel
