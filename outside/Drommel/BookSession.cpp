/*
 * Opens, creates and looks up phonebook sessions, and brackets their writes in transactions.
 * OpenBook checks the file on a probe connection, then opens and checks the connection that the
 * session will own. CreateBook builds a new file aside, renames it into place and passes it to
 * OpenBook, so both ways in meet the same checks. Later calls find the session by handle and key,
 * take prepared statements from it, and pair BeginWrite with EndWrite around changes.
 */
#include "outside/Drommel/BookSession.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <random>

#include "outside/Drommel/DrommelEntryPoints.h"

namespace drommel {
namespace {

// The position in this list is the value of the Query enumerator, so both must change together.
// LowestFreeId answers 3 for ids 1, 2 and 4, answers 1 when id 1 is free, and null when 1 to 32767
// are all taken. In EntryByKeys, ?4 leaves one id out of the search, and a group (?1 = 2) ignores
// the number key.
constexpr const char* kQueries[] = {
    // EntryCount
    "SELECT count(*) FROM entry",
    // EntryById
    "SELECT id, type, name, fax, organization, unused, mailbox, phone, email FROM entry WHERE id = ?1",
    // EntriesAfter
    "SELECT id, type, name, fax, organization, unused, mailbox, phone, email FROM entry WHERE id > ?1 "
    "ORDER BY id",
    // EntryByKeys: a person by name and number, a group by its name and an empty number.
    "SELECT id, type, name, fax, organization, unused, mailbox, phone, email FROM entry "
    "WHERE type = ?1 AND name_key = ?2 AND (?1 = 2 OR fax_key = ?3) AND id != ?4 ORDER BY id LIMIT 1",
    // LowestFreeId
    "SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM entry WHERE id = 1) THEN 1 ELSE "
    "(SELECT min(e.id) + 1 FROM entry e WHERE e.id < 32767 AND NOT EXISTS "
    "(SELECT 1 FROM entry f WHERE f.id = e.id + 1)) END",
    // InsertEntry
    "INSERT INTO entry(id, type, name, fax, organization, unused, mailbox, phone, email, name_key, fax_key) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
    // UpdateEntry
    "UPDATE entry SET name = ?3, fax = ?4, organization = ?5, unused = ?6, mailbox = ?7, phone = ?8, "
    "email = ?9, name_key = ?10, fax_key = ?11 WHERE id = ?1 AND type = ?2",
    // DeleteEntry
    "DELETE FROM entry WHERE id = ?1",
    // Members
    "SELECT member_id FROM member WHERE group_id = ?1 ORDER BY position",
    // DeleteMemberships
    "DELETE FROM member WHERE group_id = ?1 OR member_id = ?1",
    // MemberExists
    "SELECT 1 FROM member WHERE group_id = ?1 AND member_id = ?2",
    // NextPosition
    "SELECT coalesce(max(position), 0) + 1 FROM member WHERE group_id = ?1",
    // InsertMember
    "INSERT INTO member(group_id, position, member_id) VALUES (?1, ?2, ?3)",
    // DeleteMember
    "DELETE FROM member WHERE group_id = ?1 AND member_id = ?2",
};
// Catches a missing or extra query, but not two in the wrong order.
static_assert(std::size(kQueries) == static_cast<std::size_t>(Query::Count));

// Zero is skipped because FindSession treats it as no key. The lock is needed because the
// generator is shared by all threads and changes with each draw.
ULONGLONG NewSessionKey() {
  static std::mutex lock;
  static std::mt19937_64 generator{std::random_device{}()};
  std::lock_guard<std::mutex> guard(lock);
  ULONGLONG key = 0;
  while (key == 0) key = generator();
  return key;
}

// Without SQLITE_OPEN_CREATE a missing file is an error and not a new empty database.
// SQLITE_OPEN_NOMUTEX leaves out SQLite's own locking, so two threads must not use one connection
// at the same time.
sqlite3* OpenConnection(const std::filesystem::path& path, bool readOnly) {
  sqlite3* db = nullptr;
  const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    // A failed open can still hand back a connection that has to be closed; closing null does
    // nothing.
    sqlite3_close(db);
    return nullptr;
  }
  HardenConnection(db);
  return db;
}

// Whether a book opened read-write could change it and keep its journal
// beside it: the file and its folder writable by this process.
bool CanWrite(const std::filesystem::path& path) {
  if (access(path.c_str(), W_OK) != 0) return false;
  std::filesystem::path folder = path.parent_path();
  // A bare file name such as "a.book" has no parent path, and its journal would be created in the
  // current folder.
  if (folder.empty()) folder = ".";
  return access(folder.c_str(), W_OK | X_OK) == 0;
}

// Whether the book has a hot journal: a writer stopped in the middle of a
// call, and only a connection that may write can roll its journal back.
bool HasHotJournal(sqlite3* db) {
  sqlite3_stmt* statement = nullptr;
  // Reading the application id makes SQLite look at the file and so notice a journal left behind.
  // The exact code shows up only because HardenConnection turned on extended result codes.
  if (sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &statement, nullptr) != SQLITE_OK) return false;
  const int rc = sqlite3_step(statement);
  sqlite3_finalize(statement);
  return rc == SQLITE_READONLY_ROLLBACK;
}

}  // namespace

// Takes over the connection: the destructor closes it, so the caller must not.
BookSession::BookSession(sqlite3* db, const BookMetadata& metadata, bool readOnly)
    : m_db(db), m_metadata(metadata), m_readOnly(readOnly), m_key(NewSessionKey()), m_owner(OwnerTag()) {
  if (const char* setting = std::getenv("DROMMEL_FAIL_ADD_AT"); setting != nullptr) {
    m_failAddAt = std::strtol(setting, nullptr, 10);
  }
}

// With a setting of 3 the first two calls answer false, the third true and later ones false again.
// Without a setting m_failAddAt is 0, which the count, already raised to 1 at the first call, does
// not meet.
bool BookSession::CountAddAndCheckFault() { return ++m_adds == m_failAddAt; }

BookSession::~BookSession() {
  // Statements go before the connection they belong to. Those never prepared are null, which
  // sqlite3_finalize ignores.
  for (sqlite3_stmt* statement : m_statements) sqlite3_finalize(statement);
  sqlite3_close_v2(m_db);
}

// The address of the static serves as the mark and its value does not matter.
const void* BookSession::OwnerTag() {
  static const char tag = 0;
  return &tag;
}

// Prepares on first use and keeps the result in m_statements, so callers must not finalize it.
// Asking for the same query again resets it, which ends a row loop still running on it.
sqlite3_stmt* BookSession::Statement(Query query) {
  sqlite3_stmt*& statement = m_statements[static_cast<int>(query)];
  if (statement == nullptr) {
    if (sqlite3_prepare_v3(m_db, kQueries[static_cast<int>(query)], -1, SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr) != SQLITE_OK) {
      sqlite3_finalize(statement);
      statement = nullptr;
      return nullptr;
    }
  }
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return statement;
}

LONG OpenBook(const std::filesystem::path& path, BYTE mode, std::shared_ptr<BookSession>* session) {
  struct stat status {};
  if (path.empty() || stat(path.c_str(), &status) != 0) return DROMMEL_ERROR_FILE_NOT_FOUND;
  if (!S_ISREG(status.st_mode) || !CheckBookFile(path)) return DROMMEL_ERROR_NOT_A_BOOK;
  // Any mode byte other than DROMMEL_OPEN_READ_WRITE opens the book read-only.
  const bool readOnly = mode != DROMMEL_OPEN_READ_WRITE;
  // A file without its owner's write permission is read-only for every
  // process, root's too, as a file with the read-only attribute is.
  if (!readOnly && ((status.st_mode & S_IWUSR) == 0 || !CanWrite(path))) return DROMMEL_ERROR_ACCESS_DENIED;

  // First look: read-only, so a file that is no book is never written to.
  BookMetadata metadata;
  {
    sqlite3* probe = OpenConnection(path, true);
    if (probe == nullptr) return DROMMEL_ERROR_NOT_A_BOOK;
    if (HasHotJournal(probe)) {
      // A writer was stopped in the middle of a call (the header above is a
      // book's): its journal is rolled back first, as SQLite's next writer
      // would, or the book could not be read at all.
      sqlite3_close_v2(probe);
      // A read-only request has not passed the write test above, yet rolling back the journal
      // needs write access to the file and its folder.
      if ((status.st_mode & S_IWUSR) == 0 || !CanWrite(path)) {
        return readOnly ? DROMMEL_ERROR_NOT_A_BOOK : DROMMEL_ERROR_ACCESS_DENIED;
      }
      // The rollback itself happens at the first read on this writable connection, which is inside
      // CheckBook.
      probe = OpenConnection(path, false);
      if (probe == nullptr) return DROMMEL_ERROR_NOT_A_BOOK;
    }
    const bool isBook = CheckBook(probe, &metadata, nullptr);
    sqlite3_close_v2(probe);
    if (!isBook) return DROMMEL_ERROR_NOT_A_BOOK;
  }

  sqlite3* db = OpenConnection(path, readOnly);
  if (db == nullptr) return readOnly ? DROMMEL_ERROR_NOT_A_BOOK : DROMMEL_ERROR_ACCESS_DENIED;
  // SQLite may quietly open a file read-only when writing is refused, so success alone does not
  // prove write access.
  if (!readOnly && sqlite3_db_readonly(db, "main") != 0) {
    sqlite3_close_v2(db);
    return DROMMEL_ERROR_ACCESS_DENIED;
  }
  // Also fills metadata anew, so the session describes the file this connection holds and not the
  // one the probe saw.
  if (!CheckBook(db, &metadata, nullptr)) {
    sqlite3_close_v2(db);
    return DROMMEL_ERROR_NOT_A_BOOK;
  }
  *session = std::make_shared<BookSession>(db, metadata, readOnly);
  return DROMMEL_OK;
}

LONG CreateBook(const std::filesystem::path& path, const BookMetadata& metadata,
                std::shared_ptr<BookSession>* session) {
  if (path.empty() || path.filename().empty()) return DROMMEL_ERROR_INVALID_PARAMETER;
  static std::atomic<unsigned> counter{0};
  std::filesystem::path building = path;
  // For "a.book", process 812 and a first call, the name is "a.book.new-812-0". Staying in the
  // same folder keeps the rename within one file system, and the counter keeps threads of one
  // process apart.
  building += ".new-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  // O_EXCL makes sure that the file is new, so the unlink below can only hit a file made here.
  const int fd = open(building.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return errno == ENOENT ? DROMMEL_ERROR_FILE_NOT_FOUND : DROMMEL_ERROR_ACCESS_DENIED;
  close(fd);

  sqlite3* db = OpenConnection(building, false);
  bool built = db != nullptr;
  if (built) {
    // The journal mode comes before BEGIN because SQLite cannot leave or enter WAL inside a
    // transaction. The ids, the tables and the book row then commit together.
    std::string script = "PRAGMA journal_mode = DELETE; BEGIN IMMEDIATE; PRAGMA application_id = " +
                         std::to_string(BOOK_APPLICATION_ID) +
                         "; PRAGMA user_version = " + std::to_string(BOOK_SCHEMA_VERSION) + ";";
    int count = 0;
    const char* const* statements = BookSchemaStatements(&count);
    for (int i = 0; i < count; ++i) script += std::string(statements[i]) + ";";
    built = sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* insert = nullptr;
    built = built &&
            sqlite3_prepare_v2(db,
                               "INSERT INTO book(single, format, version1, version2, extra_fields, code_page) "
                               "VALUES (1, ?1, ?2, ?3, ?4, ?5)",
                               -1, &insert, nullptr) == SQLITE_OK;
    if (built) {
      sqlite3_bind_int(insert, 1, metadata.format);
      sqlite3_bind_int(insert, 2, metadata.version1);
      sqlite3_bind_int(insert, 3, metadata.version2);
      sqlite3_bind_int(insert, 4, metadata.extraFields);
      sqlite3_bind_int(insert, 5, static_cast<int>(metadata.codePage));
      built = sqlite3_step(insert) == SQLITE_DONE;
    }
    sqlite3_finalize(insert);
    built = built && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  // The connection is closed before the rename, since SQLite would go on looking for the journal
  // under the old name.
  sqlite3_close_v2(db);
  // A failed build skips the rename, so a file already at the path stays as it was and only the
  // temporary one is removed.
  if (!built || rename(building.c_str(), path.c_str()) != 0) {
    unlink(building.c_str());
    return built ? DROMMEL_ERROR_ACCESS_DENIED : DROMMEL_ERROR_FAILURE;
  }
  return OpenBook(path, DROMMEL_OPEN_READ_WRITE, session);
}

// The handle finds the object and the key proves that it is the same one: when a closed handle's
// number is given to another book, the keys differ and the answer is null.
std::shared_ptr<BookSession> FindSession(HANDLE handle, ULONGLONG key) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || key == 0) return nullptr;
  auto session = platform::LookupHandleAs<BookSession>(handle);
  if (!session || !session->IsOfThisLibrary() || session->Key() != key) return nullptr;
  return session;
}

LONG BeginWrite(BookSession& session) {
  if (session.ReadOnly()) return DROMMEL_ERROR_READ_ONLY;
  // IMMEDIATE takes the write lock at once, so waiting for another process, up to the busy
  // timeout, happens here and not in the middle of the body.
  return sqlite3_exec(session.Db(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK
             ? DROMMEL_OK
             : DROMMEL_ERROR_FAILURE;
}

// Must follow each successful BeginWrite, or the transaction stays open. A failed COMMIT falls
// through to ROLLBACK and is reported as DROMMEL_ERROR_FAILURE, while an error from the body is
// passed on unchanged.
LONG EndWrite(BookSession& session, LONG error) {
  if (error == DROMMEL_OK && sqlite3_exec(session.Db(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
    return DROMMEL_OK;
  }
  sqlite3_exec(session.Db(), "ROLLBACK", nullptr, nullptr, nullptr);
  return error == DROMMEL_OK ? DROMMEL_ERROR_FAILURE : error;
}

}  // namespace drommel
