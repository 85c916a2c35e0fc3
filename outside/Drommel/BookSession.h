// One open book: the SQLite connection behind the handle that the library
// puts into a caller's handle block. The session is an object of the kernel
// handle table, so the caller closes the book the way it closes a file
// (CloseHandle, or _lclose of the narrow block's HFILE), and closing the
// handle closes the connection.
//
// Opening never trusts the file: it is first read-only, checked with
// CheckBookFile and CheckBook, and only then reopened in the mode asked and
// checked again on that connection (the file may have been replaced between
// the two). Every write runs in one transaction that commits before the call
// returns; the journal is a rollback journal deleted at the end of each
// transaction, so no side file outlives a call.
//
// Fault setting for tests of the callers: when the environment variable
// DROMMEL_FAIL_ADD_AT holds a number k >= 1 as a session opens, the k-th
// added entry of that session (person or group) fails with
// DROMMEL_ERROR_FAILURE and writes nothing.
#pragma once

#include <sqlite3.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "outside/Drommel/BookSchema.h"
#include "platform/HandleTable.h"

namespace drommel {

// The statements a session prepares once and reuses.
enum class Query : int {
  EntryCount,
  EntryById,
  EntriesAfter,
  EntryByKeys,
  LowestFreeId,
  InsertEntry,
  UpdateEntry,
  DeleteEntry,
  Members,
  DeleteMemberships,
  MemberExists,
  NextPosition,
  InsertMember,
  DeleteMember,
  Count,
};

class BookSession : public platform::KernelObject {
 public:
  BookSession(sqlite3* db, const BookMetadata& metadata, bool readOnly);
  ~BookSession() override;
  BookSession(const BookSession&) = delete;
  BookSession& operator=(const BookSession&) = delete;

  const char* KindName() const override { return "phonebook"; }

  sqlite3* Db() const { return m_db; }
  const BookMetadata& Metadata() const { return m_metadata; }
  bool ReadOnly() const { return m_readOnly; }
  ULONGLONG Key() const { return m_key; }
  // Whether the session was made by this copy of the library (another copy
  // loaded from another file has sessions of the same layout but its own
  // connections and rules).
  bool IsOfThisLibrary() const { return m_owner == OwnerTag(); }

  // The prepared statement, reset and with its bindings cleared; null when
  // it cannot be prepared.
  sqlite3_stmt* Statement(Query query);

  // Counts an added entry; true when the fault setting makes this one fail.
  bool CountAddAndCheckFault();

 private:
  static const void* OwnerTag();

  sqlite3* m_db;
  BookMetadata m_metadata;
  bool m_readOnly;
  ULONGLONG m_key;
  const void* m_owner;
  long m_failAddAt = 0;
  long m_adds = 0;
  std::array<sqlite3_stmt*, static_cast<int>(Query::Count)> m_statements{};
};

// Opens a book (mode DROMMEL_OPEN_READ_WRITE or DROMMEL_OPEN_READ_ONLY).
// Answers DROMMEL_OK with the session, or DROMMEL_ERROR_FILE_NOT_FOUND,
// DROMMEL_ERROR_NOT_A_BOOK, DROMMEL_ERROR_ACCESS_DENIED (not in that mode).
LONG OpenBook(const std::filesystem::path& path, BYTE mode, std::shared_ptr<BookSession>* session);

// Makes an empty book of the metadata's format at the path and opens it
// read-write. The book is built beside the path under a name of its own and
// renamed into place, so an existing file is replaced whole or not at all.
LONG CreateBook(const std::filesystem::path& path, const BookMetadata& metadata,
                std::shared_ptr<BookSession>* session);

// The session that a block's handle and key name, or null when the handle is
// closed, is not a book of this library, or belongs to another book.
std::shared_ptr<BookSession> FindSession(HANDLE handle, ULONGLONG key);

// Runs the body inside BEGIN IMMEDIATE ... COMMIT (rolled back when it
// answers an error). A read-only session answers DROMMEL_ERROR_READ_ONLY.
template <typename Body>
LONG WriteTransaction(BookSession& session, Body body);

LONG BeginWrite(BookSession& session);
LONG EndWrite(BookSession& session, LONG error);

template <typename Body>
LONG WriteTransaction(BookSession& session, Body body) {
  LONG error = BeginWrite(session);
  if (error != 0) return error;
  return EndWrite(session, body());
}

}  // namespace drommel
