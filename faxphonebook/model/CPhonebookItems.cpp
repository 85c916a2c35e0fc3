// CPhonebook's list items: inserting an entry, reading an item's texts and
// the entry behind it, and the selection.
#include <string>

#include "faxphonebook/model/CPhonebook.h"
#include "faxphonebook/store/AnsiText.h"
#include "faxphonebook/store/FieldText.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/controls/ListView.h"

namespace {

// Longest text read from a column.
constexpr int kItemTextLength = 60;

// The length test comes first, so that an empty name is not indexed. "[]" counts as bracketed, a
// lone "[" does not.
bool IsBracketed(const CQString& name) {
  return name.GetLength() >= 2 && name[0] == u'[' && name[name.GetLength() - 1] == u']';
}

// The name as the list shows it: a group's in square brackets.
CQString ShownName(const CQString& name, bool group) {
  // A group name that already has its brackets is not wrapped again: "Sales" becomes "[Sales]",
  // and "[Sales]" stays.
  if (!group || IsBracketed(name)) return name;
  return CQString(u"[") + name + u"]";
}

// The extra field of the book behind a field number, or -1.
int ExtraFieldOf(int field) {
  // Name and fax have no extra field, so they answer -1 like an unknown number.
  switch (field) {
    case PHONEBOOK_FIELD_ORGANIZATION: return PHONEBOOK_EXTRA_ORGANIZATION;
    case PHONEBOOK_FIELD_PHONE: return PHONEBOOK_EXTRA_PHONE;
    case PHONEBOOK_FIELD_EMAIL: return PHONEBOOK_EXTRA_EMAIL;
    case PHONEBOOK_FIELD_MAILBOX: return PHONEBOOK_EXTRA_MAILBOX;
    default: return -1;
  }
}

}  // namespace

// An empty text passes, which lets groups, inserted without a fax, through the test.
bool CPhonebook::IsFaxShown(const CQString& fax) const {
  for (int i = 0; i < fax.GetLength(); ++i) {
    if (m_allowedFax.Find(fax[i]) < 0) return false;
  }
  return true;
}

// All tests run before the row is made, so a refused entry leaves no empty row behind. Column 1 of
// a group is not written.
int CPhonebook::InsertItemWithTexts(LONG id, const CQString& name, const CQString& fax, bool person, bool update) {
  if (!IsFaxShown(fax)) return PHONEBOOK_NO_ITEM;
  ListViewUIControl* list = ActiveList();
  if (list == nullptr || list->GetInsertedColumnCount() == 0) return PHONEBOOK_NO_ITEM;
  const int item = list->InsertItem(id, update);
  // The failure value is 65535, not a negative number, so callers must compare with
  // PHONEBOOK_NO_ITEM before using the answer as an index.
  if (item < 0) return PHONEBOOK_NO_ITEM;
  list->SetItemText(item, 0, ShownName(name, !person), update);
  if (person) list->SetItemText(item, 1, fax, update);
  return item;
}

int CPhonebook::InsertListItem(const PhonebookEntry* entry, bool update) {
  if (entry == nullptr) return PHONEBOOK_NO_ITEM;
  // Every type other than group is treated as a person. A group's own fax field is ignored, so its
  // contents cannot keep the group out of the list.
  const bool person = entry->type != PHONEBOOK_ENTRY_GROUP;
  return InsertItemWithTexts(entry->id, FieldText(entry->name), person ? FieldText(entry->fax) : CQString(), person,
                             update);
}

int CPhonebook::InsertListItemA(const PhonebookEntryA* entry, bool update) {
  if (entry == nullptr) return PHONEBOOK_NO_ITEM;
  const bool person = entry->type != PHONEBOOK_ENTRY_GROUP;
  return InsertItemWithTexts(entry->id, FromAnsiField(entry->name, PHONEBOOK_NAME_WIDTH),
                             person ? FromAnsiField(entry->fax, PHONEBOOK_FAX_WIDTH) : CQString(), person, update);
}

// Rewrites the texts of an existing row and leaves its item data alone. The fax is not tested
// against the allowed characters here, and for a group column 1 keeps what it had.
void CPhonebook::SetItemTexts(int item, const PhonebookEntry* entry, bool update) {
  ListViewUIControl* list = ActiveList();
  if (list == nullptr || entry == nullptr) return;
  const bool person = entry->type != PHONEBOOK_ENTRY_GROUP;
  list->SetItemText(item, 0, ShownName(FieldText(entry->name), !person), update);
  if (person) list->SetItemText(item, 1, FieldText(entry->fax), update);
}

void CPhonebook::SetItemTextsA(int item, const PhonebookEntryA* entry, bool update) {
  ListViewUIControl* list = ActiveList();
  if (list == nullptr || entry == nullptr) return;
  const bool person = entry->type != PHONEBOOK_ENTRY_GROUP;
  list->SetItemText(item, 0, ShownName(FromAnsiField(entry->name, PHONEBOOK_NAME_WIDTH), !person), update);
  if (person) list->SetItemText(item, 1, FromAnsiField(entry->fax, PHONEBOOK_FAX_WIDTH), update);
}

int CPhonebook::GetSelectedIndex() {
  ListViewUIControl* list = ActiveList();
  if (list == nullptr) return -1;
  // Only a single selection has an index: with none or several rows selected the answer is -1.
  if (SendMessageW(list->GetListWindow(), LVM_GETSELECTEDCOUNT, 0, 0) != 1) return -1;
  return list->GetNextSelected(0);
}

void CPhonebook::SelectItem(int item) {
  ListViewUIControl* list = ActiveList();
  if (list == nullptr) return;
  const auto count = static_cast<int>(SendMessageW(list->GetListWindow(), LVM_GETITEMCOUNT, 0, 0));
  // An index out of range returns before the selection is cleared, so the old selection survives.
  if (item < 0 || item >= count) return;
  list->ClearSelection();
  LVITEMW state{};
  // stateMask names the bits to change and state gives their new values; a bit missing from the
  // mask would be left as it is.
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list->GetListWindow(), LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
}

// Gives the name without the list's brackets, the form that lookups in the book need: "[Sales]"
// has 7 characters, so Mid(1, 5) gives "Sales".
CQString CPhonebook::GetItemName(int item) {
  CQString name;
  ListViewUIControl* list = ActiveList();
  if (list == nullptr) return name;
  list->GetItemText(item, 0, name, kItemTextLength);
  if (IsBracketed(name)) return name.Mid(1, name.GetLength() - 2);
  return name;
}

// Decides from the shown text alone, without asking the book.
bool CPhonebook::IsPersonItem(int item) {
  CQString name;
  ListViewUIControl* list = ActiveList();
  if (list == nullptr) return false;
  list->GetItemText(item, 0, name, kItemTextLength);
  return !IsBracketed(name);
}

// Finds the entry by the row's name and fax rather than by the id in its item data. The answer is
// -1 without an active list, otherwise the store's result, where 0 means found.
LONG CPhonebook::GetEntryForItem(PhonebookEntry* entry, int item) {
  ListViewUIControl* list = ActiveList();
  if (list == nullptr) return -1;
  CQString fax;
  list->GetItemText(item, 1, fax, kItemTextLength);
  return m_store.GetEntry(entry, GetItemName(item), fax, -1);
}

LONG CPhonebook::GetEntryForItemA(PhonebookEntryA* entry, int item) {
  ListViewUIControl* list = ActiveList();
  if (list == nullptr) return -1;
  CQString fax;
  list->GetItemText(item, 1, fax, kItemTextLength);
  return m_store.GetEntryA(entry, ToAnsi(GetItemName(item)).c_str(), ToAnsi(fax).c_str(), -1);
}

// Fields that the list shows come from the row, the others from the book. With two columns, fields
// 0 and 1 are read from the list and field 2 needs a lookup. A group's name keeps its brackets
// here, unlike in GetItemName.
CQString CPhonebook::GetItemField(int item, int field) {
  ListViewUIControl* list = ActiveList();
  if (list == nullptr || field < 0) return CQString();
  if (field < list->GetColumnCount()) {
    CQString text;
    list->GetItemText(item, field, text, kItemTextLength);
    return text;
  }
  const int extra = ExtraFieldOf(field);
  if (extra < 0) return CQString();
  CQString text;
  if (m_store.IsWideForm()) {
    PhonebookEntry entry{};
    m_store.AllocEntry(&entry);
    // A failed lookup leaves the text empty. The field has to be read before the entry is freed.
    if (GetEntryForItem(&entry, item) == 0) text = FieldText(entry.extraFields[extra], PHONEBOOK_EXTRA_WIDTH);
    m_store.FreeEntry(&entry);
  } else {
    PhonebookEntryA entry{};
    m_store.AllocEntryA(&entry);
    if (GetEntryForItemA(&entry, item) == 0) text = FromAnsiField(entry.extraFields[extra], PHONEBOOK_EXTRA_WIDTH);
    m_store.FreeEntryA(&entry);
  }
  return text;
}
