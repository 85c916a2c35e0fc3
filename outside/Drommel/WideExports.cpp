// The wide entry-point set of Drommel, exported by name. A build made with
// DROMMEL_EXPORT_WIDE=0 leaves the set out (a library with one set only).
#include "outside/Drommel/EntryPointSet.h"

#ifndef DROMMEL_EXPORT_WIDE
#define DROMMEL_EXPORT_WIDE 1
#endif

#if DROMMEL_EXPORT_WIDE
#define DROMMEL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
using Set = drommel::EntryPointSet<drommel::WideTraits>;
}

DROMMEL_EXPORT LONG WPbCreatePhonebook(PhonebookHandle* block, const WCHAR* path, LONG* error) {
  return Set::Create(block, path, error);
}
DROMMEL_EXPORT LONG WPbOpenPhonebook(PhonebookHandle* block, const WCHAR* path, BYTE mode, LONG* error) {
  return Set::Open(block, path, mode, error);
}
// Entries are records of the caller, so there is nothing for the library to free.
DROMMEL_EXPORT LONG WPbFreePBE(PhonebookHandle*, PhonebookEntry*, LONG* error) { return Set::NotSupported(error); }
// Enumeration without tokens is not offered: callers use WPbFindFirstOrNext2.
DROMMEL_EXPORT PhonebookEntry* WPbFindFirstOrNext(PhonebookHandle*, PhonebookEntry*, WORD*, DWORD* done) {
  if (done != nullptr) *done = 1;
  return nullptr;
}
DROMMEL_EXPORT PhonebookEntry* WPbFindFirstOrNext2(PhonebookHandle* block, PhonebookEntry* entry,
                                                   PhonebookTokenList tokens, WORD* position, DWORD* done) {
  return Set::FindNext(block, entry, tokens, position, done);
}
DROMMEL_EXPORT LONG WPbAddEntry(PhonebookHandle* block, PhonebookEntry* entry, LONG* error) {
  return Set::Add(block, entry, error);
}
DROMMEL_EXPORT LONG WPbGetEntry(PhonebookHandle* block, PhonebookEntry* entry, const WCHAR* name,
                                const WCHAR* number, LONG id, LONG* error) {
  return Set::Get(block, entry, name, number, id, error);
}
DROMMEL_EXPORT LONG WPbAddToGroup(PhonebookHandle* block, WORD groupId, WORD memberId, LONG* error) {
  return Set::AddToGroup(block, groupId, memberId, error);
}
DROMMEL_EXPORT LONG WPbModifyEntry(PhonebookHandle* block, WORD id, PhonebookEntry* entry, LONG* error) {
  return Set::Modify(block, id, entry, error);
}
DROMMEL_EXPORT LONG WPbRemoveEntry(PhonebookHandle* block, WORD id, LONG* error) {
  return Set::Remove(block, id, error);
}
DROMMEL_EXPORT LONG WPbRemoveFromGroup(PhonebookHandle* block, WORD groupId, WORD memberId, LONG* error) {
  return Set::RemoveFromGroup(block, groupId, memberId, error);
}
#endif
