// The body of one entry-point set, written once for both: the wide set
// (SetTraits for PhonebookHandle) and the narrow set (PhonebookHandleA) differ
// only in their records' text form, their signature and how the block holds
// the book's handle. The exported C functions (WideExports.cpp,
// NarrowExports.cpp) call these.
//
// Every entry point checks its block first (CheckedSession); an error is
// written through the error pointer, when there is one, and answered.
#pragma once

#include <cstring>
#include <memory>

#include "outside/Brannel/CodePageConversion.h"
#include "outside/Drommel/BookEntries.h"
#include "outside/Drommel/BookSearch.h"
#include "outside/Drommel/BookSession.h"
#include "outside/Drommel/BookTexts.h"
#include "outside/Drommel/DrommelEntryPoints.h"
#include "platform/LegacyFileHandles.h"
#include "platform/MachineDirectory.h"

namespace drommel {

// One of two interchangeable sets of static members that EntryPointSet takes as its Traits; a
// member the shared body uses must exist in both sets under the same name.
struct WideTraits {
  using Handle = PhonebookHandle;
  using Entry = PhonebookEntry;
  using Char = WCHAR;
  static constexpr WORD kSignature = PHONEBOOK_SIGNATURE;
  static constexpr bool kWide = true;

  static HANDLE GetFile(const Handle& block) { return block.file; }
  static void SetFile(Handle& block, HANDLE file) { block.file = file; }
  static void ClearFile(Handle& block) { block.file = INVALID_HANDLE_VALUE; }
  static std::u16string Read(const Char* field, int width) { return ReadWideField(field, width); }
  static void Write(std::u16string_view text, Char* field, int width) { WriteWideField(text, field, width); }
  // The view runs to the path's terminator with no width limit, so a wide path must be
  // NUL-terminated. Null gives an empty path, which goes on to CreateBook or OpenBook.
  static std::filesystem::path NativePath(const Char* path) {
    return path == nullptr ? std::filesystem::path() : platform::NativePath(std::u16string_view(path));
  }
};

// The narrow counterpart of WideTraits. Texts become UTF-16 as they are read, so the code behind
// the entry points handles one text form only.
struct NarrowTraits {
  using Handle = PhonebookHandleA;
  using Entry = PhonebookEntryA;
  using Char = char;
  static constexpr WORD kSignature = PHONEBOOK_SIGNATURE_A;
  static constexpr bool kWide = false;

  // The narrow block has only a LONG for its file, so the handle is converted on each read and
  // write; Fill checks that the conversion works before it stores one.
  static HANDLE GetFile(const Handle& block) { return HFileToHandle(block.file); }
  static void SetFile(Handle& block, HANDLE file) { block.file = HandleToHFile(file); }
  static void ClearFile(Handle& block) { block.file = HFILE_ERROR; }
  static std::u16string Read(const Char* field, int width) { return ReadAnsiField(field, width); }
  static void Write(std::u16string_view text, Char* field, int width) { WriteAnsiField(text, field, width); }
  static std::filesystem::path NativePath(const Char* path) {
    if (path == nullptr) return {};
    // A path is at most MAX_PATH bytes in the narrow set.
    return platform::NativePath(ReadAnsiField(path, 261));
  }
};

// Static functions only: what lasts between calls is in the caller's block and the session its
// handle leads to. Create and Open fill a block; the other calls that reach a book find its
// session again through CheckedSession, and the shared pointer they hold keeps that session alive
// until they return.
template <typename Traits>
class EntryPointSet {
 public:
  using Handle = typename Traits::Handle;
  using Entry = typename Traits::Entry;
  using Char = typename Traits::Char;

  // Only a null block is refused here; a null path is left to CreateBook. The block is written by
  // Fill alone, so a failed create leaves it as it was.
  static LONG Create(Handle* block, const Char* path, LONG* error) {
    if (block == nullptr) return Answer(error, DROMMEL_ERROR_INVALID_PARAMETER);
    BookMetadata metadata;
    // The wide set creates a book with the default metadata. The narrow set asks for the old
    // format and records the code page now in force, because old books store their texts in a code
    // page and need it to be read back.
    if (!Traits::kWide) {
      metadata.format = BOOK_FORMAT_OLD;
      metadata.version1 = BOOK_OLD_VERSION1;
      metadata.version2 = BOOK_OLD_VERSION2;
      metadata.codePage = brannel::CurrentAnsiCodePage();
    }
    std::shared_ptr<BookSession> session;
    const LONG result = CreateBook(Traits::NativePath(path), metadata, &session);
    return Answer(error, result == DROMMEL_OK ? Fill(block, session) : result);
  }

  // Nothing about the set is passed to OpenBook; the format and version written to the block come
  // from the opened book's own metadata.
  static LONG Open(Handle* block, const Char* path, BYTE mode, LONG* error) {
    if (block == nullptr) return Answer(error, DROMMEL_ERROR_INVALID_PARAMETER);
    std::shared_ptr<BookSession> session;
    const LONG result = OpenBook(Traits::NativePath(path), mode, &session);
    return Answer(error, result == DROMMEL_OK ? Fill(block, session) : result);
  }

  static LONG NotSupported(LONG* error) { return Answer(error, DROMMEL_ERROR_NOT_SUPPORTED); }

  // Returns the caller's own record on success and null at the end or on an error. The position is
  // the caller's, starts at DROMMEL_FIRST_POSITION and is handed to NextBookEntry on each call.
  static Entry* FindNext(Handle* block, Entry* entry, PhonebookTokenList tokens, WORD* position, DWORD* done) {
    if (done != nullptr) *done = 1;  // every error ends the enumeration
    auto session = CheckedSession(block);
    if (!session || entry == nullptr || position == nullptr || done == nullptr) return nullptr;
    BookEntry found;
    bool last = true;
    if (!NextBookEntry(*session, ReadSearchTokens(tokens, Traits::kWide), position, &found, &last)) return nullptr;
    ToRecord(*session, found, entry);
    *done = last ? 1 : 0;
    return entry;
  }

  static LONG Add(Handle* block, Entry* entry, LONG* error) {
    auto session = CheckedSession(block);
    if (!session) return Answer(error, DROMMEL_ERROR_INVALID_BLOCK);
    if (entry == nullptr) return Answer(error, DROMMEL_ERROR_INVALID_PARAMETER);
    BookEntry added = FromRecord(*session, *entry);
    const LONG result = AddBookEntry(*session, added);
    // The new id is written back only on success; after a failed add the caller's record is
    // unchanged.
    if (result == DROMMEL_OK) entry->id = static_cast<SHORT>(added.id);
    return Answer(error, result);
  }

  static LONG Get(Handle* block, Entry* entry, const Char* name, const Char* number, LONG id, LONG* error) {
    auto session = CheckedSession(block);
    if (!session) return Answer(error, DROMMEL_ERROR_INVALID_BLOCK);
    if (entry == nullptr) return Answer(error, DROMMEL_ERROR_INVALID_PARAMETER);
    BookEntry found;
    LONG result;
    // Only -1 searches by name and number, read to at most 31 and 47 characters or bytes. With
    // another id both texts are ignored and may be null.
    if (id == DROMMEL_FIND_BY_NAME) {
      result = FindBookEntry(*session, Traits::Read(name, PHONEBOOK_NAME_WIDTH),
                             Traits::Read(number, PHONEBOOK_FAX_WIDTH), &found);
    } else {
      result = GetBookEntry(*session, id, &found);
    }
    if (result == DROMMEL_OK) ToRecord(*session, found, entry);
    return Answer(error, result);
  }

  static LONG AddToGroup(Handle* block, WORD groupId, WORD memberId, LONG* error) {
    auto session = CheckedSession(block);
    if (!session) return Answer(error, DROMMEL_ERROR_INVALID_BLOCK);
    return Answer(error, AddBookMember(*session, groupId, memberId));
  }

  // The record replaces the entry named by the id argument; the record's own id travels along
  // inside the BookEntry.
  static LONG Modify(Handle* block, WORD id, Entry* entry, LONG* error) {
    auto session = CheckedSession(block);
    if (!session) return Answer(error, DROMMEL_ERROR_INVALID_BLOCK);
    if (entry == nullptr) return Answer(error, DROMMEL_ERROR_INVALID_PARAMETER);
    return Answer(error, ModifyBookEntry(*session, id, FromRecord(*session, *entry)));
  }

  static LONG Remove(Handle* block, WORD id, LONG* error) {
    auto session = CheckedSession(block);
    if (!session) return Answer(error, DROMMEL_ERROR_INVALID_BLOCK);
    return Answer(error, RemoveBookEntry(*session, id));
  }

  static LONG RemoveFromGroup(Handle* block, WORD groupId, WORD memberId, LONG* error) {
    auto session = CheckedSession(block);
    if (!session) return Answer(error, DROMMEL_ERROR_INVALID_BLOCK);
    return Answer(error, RemoveBookMember(*session, groupId, memberId));
  }

 private:
  // Writes and returns the same value, so the error pointer and the result cannot disagree.
  static LONG Answer(LONG* error, LONG value) {
    if (error != nullptr) *error = value;
    return value;
  }

  // The session a block names: its signature, an open handle of this
  // library, and the key of that very book.
  static std::shared_ptr<BookSession> CheckedSession(const Handle* block) {
    // The signature is compared first, so a block of the other set is refused before its file
    // field is read at this set's offset.
    if (block == nullptr || block->signature != Traits::kSignature) return nullptr;
    return FindSession(Traits::GetFile(*block), block->sessionKey);
  }

  // Puts an opened book into the block and hands its handle to the table.
  static LONG Fill(Handle* block, const std::shared_ptr<BookSession>& session) {
    HANDLE handle = platform::InsertHandle(session);
    if (handle == nullptr) return DROMMEL_ERROR_FAILURE;
    // A handle that does not convert to an HFILE cannot be kept in a narrow block. It is closed
    // here because the caller never receives it and could not close it.
    if (!Traits::kWide && HandleToHFile(handle) == HFILE_ERROR) {
      CloseHandle(handle);
      return DROMMEL_ERROR_FAILURE;
    }
    const BookMetadata& metadata = session->Metadata();
    // The block is written only from here on, when nothing can fail any more.
    block->signature = Traits::kSignature;
    block->version1 = metadata.version1;
    block->version2 = metadata.version2;
    block->closeWord = 1;
    block->extraFieldCount = static_cast<WORD>(metadata.extraFields);
    block->sessionKey = session->Key();
    Traits::SetFile(*block, handle);
    block->newFormat = metadata.IsNewFormat() ? 1 : 0;
    return DROMMEL_OK;
  }

  // The caller's record, read within its fields' widths.
  static BookEntry FromRecord(const BookSession& session, const Entry& record) {
    BookEntry entry;
    entry.id = record.id;
    entry.type = record.type;
    entry.name = Traits::Read(record.name, PHONEBOOK_NAME_WIDTH);
    entry.fax = Traits::Read(record.fax, PHONEBOOK_FAX_WIDTH);
    // Without an array of extra fields the extras keep their initial values. With one, its five
    // pointers are each read.
    if (record.extraFields != nullptr) {
      for (int i = 0; i < PHONEBOOK_EXTRA_FIELDS; ++i) {
        entry.extras[i] = Traits::Read(record.extraFields[i], PHONEBOOK_EXTRA_WIDTH);
      }
    }
    if (record.type == PHONEBOOK_ENTRY_GROUP && record.memberIds != nullptr) {
      // Bounds the read by the room the caller has to provide: with a capacity of 1000, a
      // memberCount of 1200 reads 1000 ids.
      const int count = std::min<int>(record.memberCount, session.Metadata().Capacity());
      entry.members.assign(record.memberIds, record.memberIds + count);
    }
    return entry;
  }

  // Fills the caller's record: texts cut to their fields, member ids up to
  // the book's capacity (the room the caller was told to make).
  static void ToRecord(const BookSession& session, const BookEntry& entry, Entry* record) {
    record->id = static_cast<SHORT>(entry.id);
    record->type = static_cast<BYTE>(entry.type);
    Traits::Write(entry.name, record->name, PHONEBOOK_NAME_WIDTH);
    Traits::Write(entry.fax, record->fax, PHONEBOOK_FAX_WIDTH);
    if (record->extraFields != nullptr) {
      for (int i = 0; i < PHONEBOOK_EXTRA_FIELDS; ++i) {
        Traits::Write(entry.extras[i], record->extraFields[i], PHONEBOOK_EXTRA_WIDTH);
      }
    }
    // Without a member array nothing is copied and memberCount becomes 0, even for a group that
    // has members. The incoming memberCount is not consulted, so an array must have room for the
    // whole capacity.
    const std::size_t count = record->memberIds == nullptr
                                  ? 0
                                  : std::min<std::size_t>(entry.members.size(), session.Metadata().Capacity());
    std::copy(entry.members.begin(), entry.members.begin() + static_cast<std::ptrdiff_t>(count), record->memberIds);
    record->memberCount = static_cast<WORD>(count);
  }
};

}  // namespace drommel
