// CPhonebook::CopySelectedTo: the entries selected in the main list, from the
// open book into a second book. Entries travel as PhonebookRecords and are
// built in the target's form only once the target is open, so a book of
// either format takes entries of the other. Persons go first, so that a
// group finds its members in the target by name and fax; members missing
// there are left out (ids of one book mean nothing in another).
#include <algorithm>
#include <utility>
#include <vector>

#include "faxphonebook/model/CPhonebook.h"
#include "faxphonebook/model/GroupMembers.h"
#include "faxphonebook/store/AnsiText.h"
#include "faxphonebook/store/FieldText.h"
#include "platform/ui/Input.h"

namespace {

struct CopiedEntry {
  PhonebookRecordPtr record;
  bool group = false;
  std::vector<GroupMemberKey> members;  // of the group in the source
};

CQString GroupName(const PhonebookRecord& record) {
  CQString name = FieldText(record.name);
  if (name.GetLength() >= 2 && name[0] == u'[' && name[name.GetLength() - 1] == u']') {
    return name.Mid(1, name.GetLength() - 2);
  }
  return name;
}

}  // namespace

void CPhonebook::CopySelectedTo(const CQString& sourcePath, const CQString& targetPath) {
  m_mainListActive = 1;
  if (m_mainList == nullptr || m_mainList->GetNextSelected(0) < 0) return;
  m_records.clear();
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));

  // The selected entries and, for a group, its members' keys, read from the
  // source while it is open.
  std::vector<CopiedEntry> copied;
  const bool wide = m_store.IsWideForm();
  PhonebookEntry entry{};
  PhonebookEntry member{};
  PhonebookEntryA entryA{};
  PhonebookEntryA memberA{};
  m_store.AllocEntry(&entry);
  m_store.AllocEntry(&member);
  m_store.AllocEntryA(&entryA);
  m_store.AllocEntryA(&memberA);
  for (int item = m_mainList->GetNextSelected(0); item >= 0; item = m_mainList->GetNextSelected(item + 1)) {
    CopiedEntry one;
    if (wide) {
      m_store.ClearEntry(&entry);
      if (GetEntryForItem(&entry, item) != 0) continue;
      m_store.EntryToRecord(m_records, &entry);
      one.group = entry.type == PHONEBOOK_ENTRY_GROUP;
      if (one.group) one.members = ReadGroupMembers(m_store, entry.id);
    } else {
      m_store.ClearEntryA(&entryA);
      if (GetEntryForItemA(&entryA, item) != 0) continue;
      m_store.EntryToRecordA(m_records, &entryA);
      one.group = entryA.type == PHONEBOOK_ENTRY_GROUP;
      if (one.group) one.members = ReadGroupMembers(m_store, entryA.id);
    }
    one.record = m_records.back();
    copied.push_back(std::move(one));
  }
  std::stable_partition(copied.begin(), copied.end(), [](const CopiedEntry& one) { return !one.group; });

  for (const CopiedEntry& one : copied) {
    // The target opens in its own form; a target that cannot be opened shows
    // the store's message and the next entry is tried.
    m_store.SetWideForm(true);
    m_store.SetLargeBook(true);
    if (!m_store.Open(targetPath, 0, 0)) continue;
    if (m_store.IsWideForm()) {
      m_store.ClearEntry(&entry);
      m_store.RecordToEntry(&entry, *one.record);
      if (one.group) {
        FieldsToEntry(&entry, GroupName(*one.record), CQString(), CQString(), CQString(), CQString(), CQString());
        for (const auto& [name, fax] : one.members) {
          m_store.ClearEntry(&member);
          if (m_store.GetEntry(&member, name, fax, DROMMEL_FIND_BY_NAME) != 0) continue;
          entry.memberIds[entry.memberCount++] = static_cast<WORD>(member.id);
        }
      }
      m_store.AddEntry(&entry, true);
    } else {
      m_store.ClearEntryA(&entryA);
      m_store.RecordToEntryA(&entryA, *one.record);
      if (one.group) {
        FieldsToEntryA(&entryA, GroupName(*one.record), CQString(), CQString(), CQString(), CQString(), CQString());
        for (const auto& [name, fax] : one.members) {
          m_store.ClearEntryA(&memberA);
          if (m_store.GetEntryA(&memberA, ToAnsi(name).c_str(), ToAnsi(fax).c_str(), DROMMEL_FIND_BY_NAME) != 0) continue;
          entryA.memberIds[entryA.memberCount++] = static_cast<WORD>(memberA.id);
        }
      }
      m_store.AddEntryA(&entryA, true);
    }
  }
  m_store.FreeEntry(&entry);
  m_store.FreeEntry(&member);
  m_store.FreeEntryA(&entryA);
  m_store.FreeEntryA(&memberA);

  m_store.SetWideForm(true);
  m_store.SetLargeBook(true);
  m_store.Open(sourcePath, 0, 1);
  SetCursor(previous);
}
