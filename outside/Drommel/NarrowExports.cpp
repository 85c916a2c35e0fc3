// The narrow entry-point set of Drommel, exported by name. A build made with
// DROMMEL_EXPORT_NARROW=0 leaves the set out (a library with one set only); its texts are in the ANSI code page.
#include "outside/Drommel/EntryPointSet.h"

#ifndef DROMMEL_EXPORT_NARROW
#define DROMMEL_EXPORT_NARROW 1
#endif

#if DROMMEL_EXPORT_NARROW
#define DROMMEL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
using Set = drommel::EntryPointSet<drommel::NarrowTraits>;
}

DROMMEL_EXPORT LONG PbCreatePhonebook(PhonebookHandleA* block, const char* path, LONG* error) {
  return Set::Create(block, path, error);
}
DROMMEL_EXPORT LONG PbOpenPhonebook(PhonebookHandleA* block, const char* path, BYTE mode, LONG* error) {
  return Set::Open(block, path, mode, error);
}
// Entries are records of the caller, so there is nothing for the library to free.
DROMMEL_EXPORT LONG PbFreePBE(PhonebookHandleA*, PhonebookEntryA*, LONG* error) { return Set::NotSupported(error); }
// Enumeration without tokens is not offered: callers use PbFindFirstOrNext2.
DROMMEL_EXPORT PhonebookEntryA* PbFindFirstOrNext(PhonebookHandleA*, PhonebookEntryA*, WORD*, DWORD* done) {
  if (done != nullptr) *done = 1;
  return nullptr;
}
DROMMEL_EXPORT PhonebookEntryA* PbFindFirstOrNext2(PhonebookHandleA* block, PhonebookEntryA* entry,
                                                   PhonebookTokenList tokens, WORD* position, DWORD* done) {
  return Set::FindNext(block, entry, tokens, position, done);
}
DROMMEL_EXPORT LONG PbAddEntry(PhonebookHandleA* block, PhonebookEntryA* entry, LONG* error) {
  return Set::Add(block, entry, error);
}
DROMMEL_EXPORT LONG PbGetEntry(PhonebookHandleA* block, PhonebookEntryA* entry, const char* name,
                                const char* number, LONG id, LONG* error) {
  return Set::Get(block, entry, name, number, id, error);
}
DROMMEL_EXPORT LONG PbAddToGroup(PhonebookHandleA* block, WORD groupId, WORD memberId, LONG* error) {
  return Set::AddToGroup(block, groupId, memberId, error);
}
DROMMEL_EXPORT LONG PbModifyEntry(PhonebookHandleA* block, WORD id, PhonebookEntryA* entry, LONG* error) {
  return Set::Modify(block, id, entry, error);
}
DROMMEL_EXPORT LONG PbRemoveEntry(PhonebookHandleA* block, WORD id, LONG* error) {
  return Set::Remove(block, id, error);
}
DROMMEL_EXPORT LONG PbRemoveFromGroup(PhonebookHandleA* block, WORD groupId, WORD memberId, LONG* error) {
  return Set::RemoveFromGroup(block, groupId, memberId, error);
}
#endif
