// The blocks and records that cross between the phonebook store library
// Drommel and its callers, byte for byte. Each entry point of the wide set
// takes a PhonebookHandle and PhonebookEntry records with UTF-16 texts; each
// of the narrow set a PhonebookHandleA and PhonebookEntryA records with texts
// in the ANSI code page.
//
// The caller owns the memory of every block and record. It writes only the
// fields named "caller" below; the library owns every other byte of a handle
// block. Offsets are checked at compile time: callers built elsewhere rely
// on them.
#pragma once

#include <cstddef>

#include "platform/WinTypes.h"

// Signatures of a block that holds an open book.
constexpr WORD PHONEBOOK_SIGNATURE = 0x5347;
constexpr WORD PHONEBOOK_SIGNATURE_A = 0xBB1A;

// Entry types.
constexpr BYTE PHONEBOOK_ENTRY_PERSON = 1;
constexpr BYTE PHONEBOOK_ENTRY_GROUP = 2;

// Field widths in characters (wide) or bytes (narrow), the terminator
// included.
constexpr int PHONEBOOK_NAME_WIDTH = 32;
constexpr int PHONEBOOK_FAX_WIDTH = 48;
constexpr int PHONEBOOK_EXTRA_WIDTH = 60;

// Extra fields of an entry, by index. A book has at least five.
constexpr int PHONEBOOK_EXTRA_ORGANIZATION = 0;
constexpr int PHONEBOOK_EXTRA_UNUSED = 1;
constexpr int PHONEBOOK_EXTRA_MAILBOX = 2;  // decimal text of at most 3 digits
constexpr int PHONEBOOK_EXTRA_PHONE = 3;
constexpr int PHONEBOOK_EXTRA_EMAIL = 4;
constexpr int PHONEBOOK_EXTRA_FIELDS = 5;

// Capacities: a book whose two version bytes are both 2 is a large book.
constexpr int PHONEBOOK_LARGE_CAPACITY = 2500;
constexpr int PHONEBOOK_CAPACITY = 1000;

// The wide handle block (344 bytes).
struct PhonebookHandle {
  WORD signature;        // 0: PHONEBOOK_SIGNATURE while a book is open
  BYTE version1;         // 2
  BYTE version2;         // 3: both 2: a large book
  WORD closeWord;        // 4: caller clears it when it closes the book
  WORD libraryWord6;     // 6
  WORD extraFieldCount;  // 8
  WORD libraryWord10;    // 10
  DWORD libraryWord12;   // 12
  ULONGLONG sessionKey;  // 16: the library's key of the open book
  BYTE libraryArea[288];  // 24
  HANDLE file;           // 312: handle of the open book (CloseHandle); INVALID_HANDLE_VALUE when closed
  WORD createWord320;    // 320: caller sets 0 before Create
  BYTE libraryArea322[6];
  ULONGLONG createValue328;  // 328: caller sets 0 before Create
  WORD createWord336;        // 336: caller sets 0 before Create
  WORD libraryWord338;
  DWORD newFormat;  // 340: non-zero for a book of the new format
};

// The narrow handle block (184 bytes).
struct PhonebookHandleA {
  WORD signature;  // 0: PHONEBOOK_SIGNATURE_A while a book is open
  BYTE version1;   // 2: the book's version bytes, as in the wide block
  BYTE version2;   // 3
  WORD closeWord;  // 4: caller clears it when it closes the book
  WORD libraryWord6;
  WORD extraFieldCount;  // 8
  WORD libraryWord10;
  DWORD libraryWord12;
  ULONGLONG sessionKey;  // 16
  BYTE libraryArea[136];  // 24
  LONG file;              // 160: HFILE of the open book (_lclose); -1 when closed
  BYTE libraryArea164[16];
  DWORD newFormat;  // 180
};

// One entry, wide (184 bytes). The caller allocates the extra fields (each
// PHONEBOOK_EXTRA_WIDTH characters) and room for as many member ids as the
// book's capacity.
struct PhonebookEntry {
  SHORT id;          // 0
  WORD memberCount;  // 2: groups
  WORD unused4;
  BYTE type;  // 6: PHONEBOOK_ENTRY_PERSON or PHONEBOOK_ENTRY_GROUP
  BYTE unused7;
  WCHAR name[PHONEBOOK_NAME_WIDTH];  // 8
  WCHAR fax[PHONEBOOK_FAX_WIDTH];    // 72
  WCHAR** extraFields;               // 168: one pointer per extra field of the book
  WORD* memberIds;                   // 176
};

// One entry, narrow (104 bytes).
struct PhonebookEntryA {
  SHORT id;
  WORD memberCount;
  WORD unused4;
  BYTE type;
  BYTE unused7;
  char name[PHONEBOOK_NAME_WIDTH];  // 8
  char fax[PHONEBOOK_FAX_WIDTH];    // 40
  char** extraFields;               // 88
  WORD* memberIds;                  // 96
};

// One element of a search token list: the list is an array of pointers to
// such records (shared-pointer control records of the caller), ended by one
// whose text is null. The text is a token of at most 31 characters (bytes
// in the narrow set), NUL-terminated in 32.
struct PhonebookTokenRecord {
  const void* text;
};
using PhonebookTokenList = const PhonebookTokenRecord* const*;
constexpr int PHONEBOOK_TOKEN_WIDTH = 32;

static_assert(sizeof(PhonebookHandle) == 344);
static_assert(offsetof(PhonebookHandle, version1) == 2 && offsetof(PhonebookHandle, version2) == 3);
static_assert(offsetof(PhonebookHandle, closeWord) == 4 && offsetof(PhonebookHandle, extraFieldCount) == 8);
static_assert(offsetof(PhonebookHandle, sessionKey) == 16);
static_assert(offsetof(PhonebookHandle, file) == 312 && offsetof(PhonebookHandle, createWord320) == 320);
static_assert(offsetof(PhonebookHandle, createValue328) == 328 && offsetof(PhonebookHandle, createWord336) == 336);
static_assert(offsetof(PhonebookHandle, newFormat) == 340);

static_assert(sizeof(PhonebookHandleA) == 184);
static_assert(offsetof(PhonebookHandleA, closeWord) == 4 && offsetof(PhonebookHandleA, extraFieldCount) == 8);
static_assert(offsetof(PhonebookHandleA, sessionKey) == 16);
static_assert(offsetof(PhonebookHandleA, file) == 160 && offsetof(PhonebookHandleA, newFormat) == 180);

static_assert(sizeof(PhonebookEntry) == 184);
static_assert(offsetof(PhonebookEntry, memberCount) == 2 && offsetof(PhonebookEntry, type) == 6);
static_assert(offsetof(PhonebookEntry, name) == 8 && offsetof(PhonebookEntry, fax) == 72);
static_assert(offsetof(PhonebookEntry, extraFields) == 168 && offsetof(PhonebookEntry, memberIds) == 176);

static_assert(sizeof(PhonebookEntryA) == 104);
static_assert(offsetof(PhonebookEntryA, type) == 6 && offsetof(PhonebookEntryA, name) == 8);
static_assert(offsetof(PhonebookEntryA, fax) == 40 && offsetof(PhonebookEntryA, extraFields) == 88);
static_assert(offsetof(PhonebookEntryA, memberIds) == 96);
