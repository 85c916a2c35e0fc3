// CPhonebook's new entries: the dialog's texts into an entry of the current
// form, and adding it to the book and the list.
#include <algorithm>

#include "faxphonebook/model/CPhonebook.h"
#include "faxphonebook/store/AnsiText.h"
#include "platform/ui/Paint.h"

namespace {

// Copies at most count characters and a terminator into a field.
void CopyCut(const CQString& text, WCHAR* field, int count) {
  // The field must hold count + 1 characters, since a text of full length puts its terminator at
  // index count: with count 31, a name of 40 characters keeps its first 31 and ends at field[31].
  if (field == nullptr) return;
  const int length = std::min(text.GetLength(), count);
  std::copy_n(text.GetString(), length, field);
  field[length] = u'\0';
}

}  // namespace

// Writes the texts only; type, id and members stay as the caller left them. The limits count
// characters without the terminator, while the widths in FieldsToEntryA count bytes and include
// it: 31 here and 32 there both leave room for a name of 31 one-byte characters.
void CPhonebook::FieldsToEntry(PhonebookEntry* entry, const CQString& name, const CQString& fax,
                               const CQString& organization, const CQString& phone, const CQString& email,
                               const CQString& mailbox) {
  CopyCut(name, entry->name, 31);
  CopyCut(fax, entry->fax, 46);
  if (entry->extraFields == nullptr) return;
  CopyCut(organization, entry->extraFields[PHONEBOOK_EXTRA_ORGANIZATION], 59);
  CopyCut(phone, entry->extraFields[PHONEBOOK_EXTRA_PHONE], 46);
  CopyCut(email, entry->extraFields[PHONEBOOK_EXTRA_EMAIL], 59);
  CopyCut(mailbox, entry->extraFields[PHONEBOOK_EXTRA_MAILBOX], 3);
}

void CPhonebook::FieldsToEntryA(PhonebookEntryA* entry, const CQString& name, const CQString& fax,
                                const CQString& organization, const CQString& phone, const CQString& email,
                                const CQString& mailbox) {
  CopyToAnsiField(name, entry->name, 32);
  CopyToAnsiField(fax, entry->fax, 47);
  if (entry->extraFields == nullptr) return;
  CopyToAnsiField(organization, entry->extraFields[PHONEBOOK_EXTRA_ORGANIZATION], 60);
  CopyToAnsiField(phone, entry->extraFields[PHONEBOOK_EXTRA_PHONE], 60);
  CopyToAnsiField(email, entry->extraFields[PHONEBOOK_EXTRA_EMAIL], 60);
  // The old form keeps no mailbox 0: it stores an empty field.
  const bool noMailbox = mailbox.IsEmpty() || mailbox == u"0";
  CopyToAnsiField(noMailbox ? CQString() : mailbox, entry->extraFields[PHONEBOOK_EXTRA_MAILBOX], 60);
}

// Both forms take the same steps: allocate, clear, fill, test the name, add, free. The answer is 0
// when the entry was added, PHONEBOOK_BLANK_NAME for a blank name, otherwise the store's own
// result.
LONG CPhonebook::AddEntry(const CQString& name, const CQString& fax, const CQString& organization,
                          const CQString& phone, const CQString& email, const CQString& mailbox, bool show,
                          bool addToList) {
  // The fax alone decides the type: without one the entry becomes a group.
  const BYTE type = fax.IsEmpty() ? PHONEBOOK_ENTRY_GROUP : PHONEBOOK_ENTRY_PERSON;
  LONG result = 0;
  bool added = false;
  if (m_store.IsWideForm()) {
    PhonebookEntry entry{};
    m_store.AllocEntry(&entry);
    m_store.ClearEntry(&entry);
    entry.type = type;
    FieldsToEntry(&entry, name, fax, organization, phone, email, mailbox);
    // The test reads the name after the cut, as it would be stored: 31 spaces followed by letters
    // leave only spaces in the field.
    if (CQString(entry.name).IsBlank()) {
      result = PHONEBOOK_BLANK_NAME;
    } else {
      result = m_store.AddEntry(&entry, show);
      if (result == 0 && addToList) {
        // InsertListItem works on the active list, so the main list is made active first; it stays
        // active afterwards.
        m_mainListActive = 1;
        InsertListItem(&entry, false);
        added = true;
      }
    }
    m_store.FreeEntry(&entry);
  } else {
    PhonebookEntryA entry{};
    m_store.AllocEntryA(&entry);
    m_store.ClearEntryA(&entry);
    entry.type = type;
    FieldsToEntryA(&entry, name, fax, organization, phone, email, mailbox);
    if (FromAnsiField(entry.name, PHONEBOOK_NAME_WIDTH).IsBlank()) {
      result = PHONEBOOK_BLANK_NAME;
    } else {
      result = m_store.AddEntryA(&entry, show);
      if (result == 0 && addToList) {
        m_mainListActive = 1;
        InsertListItemA(&entry, false);
        added = true;
      }
    }
    m_store.FreeEntryA(&entry);
  }
  // The new row is sorted into place by name, once for either form.
  if (added && m_mainList != nullptr) {
    SortList(m_mainList, 0, false);
    InvalidateRect(m_mainList->GetListWindow(), nullptr, TRUE);
  }
  return result;
}
