// The SQLite schema of a phonebook file and the checks every file passes
// before the library trusts it (BookFormat.md describes both).
//
// A book file is outside input: it may come from a command line, a drop or
// the Open dialog. CheckBookFile refuses a file whose header is not a book's
// before SQLite reads it; CheckBook then looks at the open database in this
// order, each step before any other query: the application id and schema
// version, the exact list of tables and indexes (no extra table, column,
// trigger or view), SQLite's own structure check, the metadata's ranges,
// and the entries' and members' ranges. A file that fails any step is not a
// book.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "platform/WinTypes.h"

namespace drommel {

constexpr int BOOK_APPLICATION_ID = 0x44524D4C;  // "DRML"
constexpr int BOOK_SCHEMA_VERSION = 1;

// Text encodings of the two formats: new books keep UTF-16LE bytes, old
// books the bytes of the code page recorded in their metadata.
constexpr UINT BOOK_NEW_FORMAT_CODE_PAGE = 1200;

constexpr int BOOK_FORMAT_OLD = 0;
constexpr int BOOK_FORMAT_NEW = 1;

// Version bytes the library writes: new books 2.2 (large), old books 1.0.
constexpr BYTE BOOK_NEW_VERSION1 = 2;
constexpr BYTE BOOK_NEW_VERSION2 = 2;
constexpr BYTE BOOK_OLD_VERSION1 = 1;
constexpr BYTE BOOK_OLD_VERSION2 = 0;

constexpr int BOOK_MIN_ID = 1;
constexpr int BOOK_MAX_ID = 32767;

struct BookMetadata {
  int format = BOOK_FORMAT_NEW;
  BYTE version1 = BOOK_NEW_VERSION1;
  BYTE version2 = BOOK_NEW_VERSION2;
  int extraFields = 5;
  UINT codePage = BOOK_NEW_FORMAT_CODE_PAGE;

  bool IsNewFormat() const { return format == BOOK_FORMAT_NEW; }
  bool IsLarge() const { return version1 == 2 && version2 == 2; }
  int Capacity() const;
};

// The statements that make an empty book's tables, in order.
const char* const* BookSchemaStatements(int* count);

// Whether the file at the path starts with the header of a book in
// rollback-journal mode (never WAL) with the book's application id. Reads
// the first 100 bytes only.
bool CheckBookFile(const std::filesystem::path& path);

// Whether the open database is a well-formed book; on success the metadata.
// Reason() of a failure names the step, for traces.
bool CheckBook(sqlite3* db, BookMetadata* metadata, std::string* reason);

// Settings applied to every connection before its first query: defensive
// mode, untrusted schema, no triggers or views run, no extensions, small
// limits, a busy timeout so two processes can share a book.
void HardenConnection(sqlite3* db);

}  // namespace drommel
