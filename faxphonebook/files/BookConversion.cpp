/*
 * Converts a book with two stores open at once: a local one reads the old book while the caller's
 * store writes the new one. ConvertBook reads the record list, has CopyEntries fill a temporary
 * file, closes both stores and only then renames the file to its final name. The steps share one
 * result flag, so a failure skips the later work but not the closing and the removal of the
 * temporary file.
 */
#include "faxphonebook/files/BookConversion.h"

#include <string>
#include <vector>

#include "faxphonebook/files/BookFiles.h"
#include "faxphonebook/model/GroupMembers.h"
#include "faxphonebook/store/FieldText.h"
#include "platform/FileSystem.h"

namespace {

// "[Sales]" gives "Sales" and "[]" an empty name; a name with only one of the brackets stays as it
// is.
CQString WithoutBrackets(const CQString& name) {
  if (name.GetLength() >= 2 && name[0] == u'[' && name[name.GetLength() - 1] == u']') {
    return name.Mid(1, name.GetLength() - 2);
  }
  return name;
}

// Copies every record of the old store into the new one: persons, then the
// groups with their members by name and fax. False at the first entry that
// cannot be written.
bool CopyEntries(PhonebookDB& oldStore, PhonebookDB& newStore, const PhonebookRecordList& records) {
  PhonebookEntry entry{};
  // One entry serves all persons and is cleared before a record is put in. The loop leaves by
  // break, not return, so that FreeEntry runs on failure too.
  newStore.AllocEntry(&entry);
  bool result = true;
  for (const PhonebookRecordPtr& record : records) {
    if (record->kind != PHONEBOOK_KIND_PERSON) continue;
    newStore.ClearEntry(&entry);
    newStore.RecordToEntry(&entry, *record);
    if (newStore.AddEntry(&entry, false) != 0) {
      result = false;
      break;
    }
  }
  newStore.FreeEntry(&entry);
  if (!result) return false;
  for (const PhonebookRecordPtr& record : records) {
    if (record->kind == PHONEBOOK_KIND_PERSON) continue;
    // Members are read from the old store here, so it must stay open until the copying ends.
    const std::vector<GroupMemberKey> members = ReadGroupMembers(oldStore, record->id);
    CQString name = WithoutBrackets(FieldText(record->name));
    WORD groupId = 0;
    if (!newStore.AddGroup(name, &groupId, false)) return false;
    for (const auto& [memberName, fax] : members) {
      if (!newStore.AddGroupMember(groupId, memberName, fax)) return false;
    }
  }
  return true;
}

}  // namespace

CQString NewFormatPath(const CQString& oldPath) {
  int lastDot = -1;
  for (int i = 0; i < oldPath.GetLength(); ++i) {
    // The last dot wins: "old.book.dat" gives "old.book.qpb2".
    if (oldPath[i] == u'.') lastDot = i;
  }
  return oldPath.Left(lastDot + 1) + u"qpb2";
}

bool CanConvertBook(PhonebookDB& store, const CQString& oldPath) {
  if (oldPath.IsEmpty()) return false;
  store.SetWideForm(true);
  store.SetLargeBook(true);
  // The two questions are asked only after Open succeeded; Close runs in either case.
  const bool convertible = store.Open(oldPath, 0, 0) && !store.IsReadOnly() && !store.IsLargeBook();
  store.Close();
  return convertible;
}

bool ConvertBook(PhonebookDB& store, const CQString& oldPath, const CQString& newPath) {
  // The caller's store is needed for the new book, so whatever it had open is closed first. It
  // stays closed if the old book cannot be opened.
  store.Close();
  PhonebookDB oldStore;
  oldStore.SetOwnerWindow(store.OwnerWindow());
  oldStore.SetWideForm(true);
  oldStore.SetLargeBook(true);
  oldStore.SetCapacity(0);
  oldStore.GetLibraryPath();
  if (!oldStore.Open(oldPath, 0, 1)) return false;
  oldStore.SetSearchFilter(CQString());
  PhonebookRecordList records;
  oldStore.EnumerateEntries(records, true);

  const CQString temporary = CreateTemporaryFileBeside(newPath);
  // An empty name means that no temporary file could be made, and Create is then not tried.
  bool result = !temporary.IsEmpty() && store.Create(temporary);
  if (result) result = CopyEntries(oldStore, store, records);
  oldStore.Close();
  // Closed before the rename, since Windows normally refuses to move a file that is still open.
  store.Close();
  if (result) result = MoveFileExW(temporary.GetString(), newPath.GetString(), MOVEFILE_REPLACE_EXISTING) != FALSE;
  if (!result && !temporary.IsEmpty()) DeleteFileW(temporary.GetString());
  return result;
}
