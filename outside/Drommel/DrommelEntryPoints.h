// The 22 entry points of the phonebook store library Drommel: a wide set
// (UTF-16 texts, PhonebookHandle, PhonebookEntry) and a narrow set (texts in
// the ANSI code page, PhonebookHandleA, PhonebookEntryA) whose names are the
// wide names without their leading "W". Callers load the library at run time
// and bind each set by name; a set is usable only when all 11 resolve.
//
// Every entry point first checks its block: the signature, that the block's
// handle is still open, and that it is this library's handle for this very
// book (the session key). A closed, cleared or foreign block answers
// DROMMEL_ERROR_INVALID_BLOCK and nothing is touched. Every call that
// changes a book commits before it returns. The file format and the rules of
// names, ids and search are described in BookFormat.md.
#pragma once

#include "outside/Drommel/PhonebookBlocks.h"

// Error codes written through the error pointer (and answered).
constexpr LONG DROMMEL_OK = 0;
constexpr LONG DROMMEL_ERROR_FILE_NOT_FOUND = 2;
constexpr LONG DROMMEL_ERROR_ACCESS_DENIED = 5;  // the file cannot be opened in the mode asked
constexpr LONG DROMMEL_ERROR_INVALID_BLOCK = 6;
constexpr LONG DROMMEL_ERROR_NOT_A_BOOK = 13;
constexpr LONG DROMMEL_ERROR_BOOK_FULL = 16;
constexpr LONG DROMMEL_ERROR_ENTRY_EXISTS = 18;
constexpr LONG DROMMEL_ERROR_READ_ONLY = 19;  // a write to a book opened read-only
constexpr LONG DROMMEL_ERROR_FAILURE = 31;
constexpr LONG DROMMEL_ERROR_NOT_SUPPORTED = 50;
constexpr LONG DROMMEL_ERROR_INVALID_PARAMETER = 87;
constexpr LONG DROMMEL_ERROR_NO_SUCH_ENTRY = 1168;

// Open modes.
constexpr BYTE DROMMEL_OPEN_READ_WRITE = 0;
constexpr BYTE DROMMEL_OPEN_READ_ONLY = 1;

// The position of an enumeration before its first call.
constexpr WORD DROMMEL_FIRST_POSITION = 0xFFFF;

// Get by name and number instead of by id.
constexpr LONG DROMMEL_FIND_BY_NAME = -1;

template <typename Handle, typename Entry, typename Char>
struct DrommelSetTypes {
  using CreatePhonebook = LONG (*)(Handle* block, const Char* path, LONG* error);
  using OpenPhonebook = LONG (*)(Handle* block, const Char* path, BYTE mode, LONG* error);
  using FreePBE = LONG (*)(Handle* block, Entry* entry, LONG* error);
  using FindFirstOrNext = Entry* (*)(Handle* block, Entry* entry, WORD* position, DWORD* done);
  using FindFirstOrNext2 = Entry* (*)(Handle* block, Entry* entry, PhonebookTokenList tokens, WORD* position,
                                      DWORD* done);
  using AddEntry = LONG (*)(Handle* block, Entry* entry, LONG* error);
  using GetEntry = LONG (*)(Handle* block, Entry* entry, const Char* name, const Char* number, LONG id,
                            LONG* error);
  using AddToGroup = LONG (*)(Handle* block, WORD groupId, WORD memberId, LONG* error);
  using ModifyEntry = LONG (*)(Handle* block, WORD id, Entry* entry, LONG* error);
  using RemoveEntry = LONG (*)(Handle* block, WORD id, LONG* error);
  using RemoveFromGroup = LONG (*)(Handle* block, WORD groupId, WORD memberId, LONG* error);
};
using DrommelWide = DrommelSetTypes<PhonebookHandle, PhonebookEntry, WCHAR>;
using DrommelNarrow = DrommelSetTypes<PhonebookHandleA, PhonebookEntryA, char>;

// Slots of a bound set, in the order callers fill their tables.
enum DrommelSlot : int {
  DROMMEL_SLOT_CREATE = 0,
  DROMMEL_SLOT_OPEN = 1,
  DROMMEL_SLOT_FREE_PBE = 2,
  DROMMEL_SLOT_FIND_FIRST_OR_NEXT = 3,
  DROMMEL_SLOT_FIND_FIRST_OR_NEXT2 = 4,
  DROMMEL_SLOT_ADD_ENTRY = 5,
  DROMMEL_SLOT_GET_ENTRY = 6,
  DROMMEL_SLOT_ADD_TO_GROUP = 7,
  DROMMEL_SLOT_MODIFY_ENTRY = 8,
  DROMMEL_SLOT_REMOVE_ENTRY = 9,
  DROMMEL_SLOT_REMOVE_FROM_GROUP = 10,
  DROMMEL_SLOT_COUNT = 11,
};

inline constexpr const char* DROMMEL_WIDE_NAMES[DROMMEL_SLOT_COUNT] = {
    "WPbCreatePhonebook", "WPbOpenPhonebook",    "WPbFreePBE",        "WPbFindFirstOrNext",
    "WPbFindFirstOrNext2", "WPbAddEntry",        "WPbGetEntry",       "WPbAddToGroup",
    "WPbModifyEntry",     "WPbRemoveEntry",      "WPbRemoveFromGroup"};
inline constexpr const char* DROMMEL_NARROW_NAMES[DROMMEL_SLOT_COUNT] = {
    "PbCreatePhonebook", "PbOpenPhonebook",    "PbFreePBE",        "PbFindFirstOrNext",
    "PbFindFirstOrNext2", "PbAddEntry",        "PbGetEntry",       "PbAddToGroup",
    "PbModifyEntry",     "PbRemoveEntry",      "PbRemoveFromGroup"};

// The library's file name in the program's folder.
inline constexpr const WCHAR* DROMMEL_FILE_NAME = u"Drommel.dll";
