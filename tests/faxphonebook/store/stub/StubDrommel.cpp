// A store library that misbehaves on purpose, for the tests that the
// utility's store ends whatever its library does. It exports the 22 entry
// points and two of its own: StubDrommelSetBehaviour chooses how it
// misbehaves, StubDrommelCalls counts the calls of one entry point.
#include <atomic>
#include <cstring>

#include "outside/Drommel/DrommelEntryPoints.h"
#include "platform/Events.h"
#include "platform/LegacyFileHandles.h"
#include "tests/faxphonebook/store/stub/StubDrommelBehaviour.h"

// C linkage keeps the names unmangled, so a lookup by plain name finds them, and default
// visibility exports them even in a build that hides symbols.
#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::atomic<int> g_behaviour{STUB_NULL_WITHOUT_DONE};
// The first index is 1 for the wide set and 0 for the narrow one, the second is the slot. Static
// storage starts every count at zero.
std::atomic<int> g_calls[2][DROMMEL_SLOT_COUNT];

void Count(bool wide, DrommelSlot slot) { ++g_calls[wide ? 1 : 0][slot]; }

// Serves both create and open in both sets, so a create is counted under DROMMEL_SLOT_OPEN too. It
// gets no path and succeeds for any book. Under STUB_PING_PONG the wide set reports newFormat 0
// and the narrow set 1, so a caller that changes sets on that field is sent back at each open.
template <typename Block>
LONG Open(Block* block, bool wide, LONG* error) {
  Count(wide, DROMMEL_SLOT_OPEN);
  // An unnamed event supplies a real handle for the block's file field, as no book file is opened.
  // The stub keeps no record of it.
  HANDLE handle = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  block->signature = wide ? PHONEBOOK_SIGNATURE : PHONEBOOK_SIGNATURE_A;
  block->version1 = 2;
  block->version2 = 2;
  block->extraFieldCount = PHONEBOOK_EXTRA_FIELDS;
  // Ping-pong: each set says the book is of the other set's format.
  block->newFormat = g_behaviour == STUB_PING_PONG ? (wide ? 0 : 1) : 1;
  // The file field has another type in each block, so the branch is chosen at compile time and the
  // other is not instantiated. The test tells the blocks apart by size alone: if both ever had the
  // same size, the narrow block would take this branch too.
  if constexpr (sizeof(Block) == sizeof(PhonebookHandle)) {
    block->file = handle;
  } else {
    block->file = HandleToHFile(handle);
  }
  *error = 0;
  return 0;
}

// Fills the caller's own entry and hands it back. It looks at neither the tokens nor the previous
// entry, so each call gives id 1 again and the walk has no end. Behaviours without a case here,
// such as STUB_PING_PONG and STUB_ALWAYS_EXISTS, get the endless person.
template <typename Entry, typename Char>
Entry* Next(Entry* entry, bool wide, DWORD* done) {
  Count(wide, DROMMEL_SLOT_FIND_FIRST_OR_NEXT2);
  // Read once, so that type, name and fax of one answer follow the same behaviour even if it is
  // changed meanwhile.
  const int behaviour = g_behaviour;
  if (behaviour == STUB_NULL_WITHOUT_DONE) return nullptr;  // and done stays as it was
  entry->id = 1;
  entry->type = behaviour == STUB_ENDLESS_GROUPS ? PHONEBOOK_ENTRY_GROUP : PHONEBOOK_ENTRY_PERSON;
  const char* name = behaviour == STUB_ENDLESS_GROUPS ? "Group" : "Endless";
  for (int i = 0; name[i] != 0; ++i) entry->name[i] = static_cast<Char>(name[i]);
  // A group gets an empty fax, because its first character is the terminating zero.
  entry->fax[0] = static_cast<Char>(behaviour == STUB_ENDLESS_GROUPS ? 0 : '1');
  *done = 0;
  return entry;
}

// Reports the same value through error and as the result, so a caller may check either. A null
// error is allowed here, unlike in Open.
LONG Answer(bool wide, DrommelSlot slot, LONG* error, LONG value) {
  Count(wide, slot);
  if (error != nullptr) *error = value;
  return value;
}

}  // namespace

// Also clears the counts of both sets, so StubDrommelCalls counts from the latest call of this
// function. Setting the same behaviour again is a way to start counting afresh.
STUB_EXPORT void StubDrommelSetBehaviour(int behaviour) {
  g_behaviour = behaviour;
  for (auto& set : g_calls) {
    for (auto& count : set) count = 0;
  }
}
// Any nonzero wide selects the wide set. The slot is used directly as an index, so it must be from
// 0 to DROMMEL_SLOT_COUNT - 1.
STUB_EXPORT int StubDrommelCalls(int wide, int slot) { return g_calls[wide ? 1 : 0][slot]; }

STUB_EXPORT LONG WPbCreatePhonebook(PhonebookHandle* block, const WCHAR*, LONG* error) { return Open(block, true, error); }
STUB_EXPORT LONG WPbOpenPhonebook(PhonebookHandle* block, const WCHAR*, BYTE, LONG* error) {
  return Open(block, true, error);
}
STUB_EXPORT LONG WPbFreePBE(PhonebookHandle*, PhonebookEntry*, LONG* error) {
  return Answer(true, DROMMEL_SLOT_FREE_PBE, error, DROMMEL_ERROR_NOT_SUPPORTED);
}
// Ends at once under every behaviour, leaves done alone and is not counted. Only the second form
// of the enumeration follows the chosen behaviour.
STUB_EXPORT PhonebookEntry* WPbFindFirstOrNext(PhonebookHandle*, PhonebookEntry*, WORD*, DWORD*) { return nullptr; }
STUB_EXPORT PhonebookEntry* WPbFindFirstOrNext2(PhonebookHandle*, PhonebookEntry* entry, PhonebookTokenList, WORD*,
                                                DWORD* done) {
  return Next<PhonebookEntry, WCHAR>(entry, true, done);
}
// Under STUB_ALWAYS_EXISTS this contradicts WPbGetEntry, which finds no entry: a caller that looks
// up the existing entry and then adds again makes no progress. Otherwise the add reports success
// but stores nothing and leaves the entry unchanged.
STUB_EXPORT LONG WPbAddEntry(PhonebookHandle*, PhonebookEntry*, LONG* error) {
  return Answer(true, DROMMEL_SLOT_ADD_ENTRY, error,
                g_behaviour == STUB_ALWAYS_EXISTS ? DROMMEL_ERROR_ENTRY_EXISTS : DROMMEL_OK);
}
STUB_EXPORT LONG WPbGetEntry(PhonebookHandle*, PhonebookEntry*, const WCHAR*, const WCHAR*, LONG, LONG* error) {
  return Answer(true, DROMMEL_SLOT_GET_ENTRY, error, DROMMEL_ERROR_NO_SUCH_ENTRY);
}
STUB_EXPORT LONG WPbAddToGroup(PhonebookHandle*, WORD, WORD, LONG* error) {
  return Answer(true, DROMMEL_SLOT_ADD_TO_GROUP, error, DROMMEL_ERROR_FAILURE);
}
STUB_EXPORT LONG WPbModifyEntry(PhonebookHandle*, WORD, PhonebookEntry*, LONG* error) {
  return Answer(true, DROMMEL_SLOT_MODIFY_ENTRY, error, DROMMEL_ERROR_FAILURE);
}
STUB_EXPORT LONG WPbRemoveEntry(PhonebookHandle*, WORD, LONG* error) {
  return Answer(true, DROMMEL_SLOT_REMOVE_ENTRY, error, DROMMEL_ERROR_FAILURE);
}
STUB_EXPORT LONG WPbRemoveFromGroup(PhonebookHandle*, WORD, WORD, LONG* error) {
  return Answer(true, DROMMEL_SLOT_REMOVE_FROM_GROUP, error, DROMMEL_ERROR_FAILURE);
}

// From here the narrow set mirrors the wide one, passing false so that its calls are counted
// apart.
STUB_EXPORT LONG PbCreatePhonebook(PhonebookHandleA* block, const char*, LONG* error) { return Open(block, false, error); }
STUB_EXPORT LONG PbOpenPhonebook(PhonebookHandleA* block, const char*, BYTE, LONG* error) {
  return Open(block, false, error);
}
STUB_EXPORT LONG PbFreePBE(PhonebookHandleA*, PhonebookEntryA*, LONG* error) {
  return Answer(false, DROMMEL_SLOT_FREE_PBE, error, DROMMEL_ERROR_NOT_SUPPORTED);
}
STUB_EXPORT PhonebookEntryA* PbFindFirstOrNext(PhonebookHandleA*, PhonebookEntryA*, WORD*, DWORD*) { return nullptr; }
STUB_EXPORT PhonebookEntryA* PbFindFirstOrNext2(PhonebookHandleA*, PhonebookEntryA* entry, PhonebookTokenList, WORD*,
                                                DWORD* done) {
  return Next<PhonebookEntryA, char>(entry, false, done);
}
STUB_EXPORT LONG PbAddEntry(PhonebookHandleA*, PhonebookEntryA*, LONG* error) {
  return Answer(false, DROMMEL_SLOT_ADD_ENTRY, error,
                g_behaviour == STUB_ALWAYS_EXISTS ? DROMMEL_ERROR_ENTRY_EXISTS : DROMMEL_OK);
}
STUB_EXPORT LONG PbGetEntry(PhonebookHandleA*, PhonebookEntryA*, const char*, const char*, LONG, LONG* error) {
  return Answer(false, DROMMEL_SLOT_GET_ENTRY, error, DROMMEL_ERROR_NO_SUCH_ENTRY);
}
STUB_EXPORT LONG PbAddToGroup(PhonebookHandleA*, WORD, WORD, LONG* error) {
  return Answer(false, DROMMEL_SLOT_ADD_TO_GROUP, error, DROMMEL_ERROR_FAILURE);
}
STUB_EXPORT LONG PbModifyEntry(PhonebookHandleA*, WORD, PhonebookEntryA*, LONG* error) {
  return Answer(false, DROMMEL_SLOT_MODIFY_ENTRY, error, DROMMEL_ERROR_FAILURE);
}
STUB_EXPORT LONG PbRemoveEntry(PhonebookHandleA*, WORD, LONG* error) {
  return Answer(false, DROMMEL_SLOT_REMOVE_ENTRY, error, DROMMEL_ERROR_FAILURE);
}
STUB_EXPORT LONG PbRemoveFromGroup(PhonebookHandleA*, WORD, WORD, LONG* error) {
  return Answer(false, DROMMEL_SLOT_REMOVE_FROM_GROUP, error, DROMMEL_ERROR_FAILURE);
}
