// Deleting entries, with the confirmations: one question for several
// entries, or one naming the entry when there is only one.
#include "faxphonebook/store/AnsiText.h"
#include "faxphonebook/store/FieldText.h"
#include "faxphonebook/store/PhonebookDB.h"
#include "faxphonebook/store/StoreTexts.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageBox.h"

namespace {

// The text between "[" and "]" of a group's record name.
CQString BareGroupName(const CQString& name) {
  // With "[Sales]" open is 0 and close is 6, so Mid(1, 5) gives "Sales". The search for "]" starts
  // after the "[", and a name lacking either bracket comes back unchanged.
  const int open = name.Find(u'[');
  const int close = name.Find(u']', open + 1);
  if (open < 0 || close < 0) return name;
  return name.Mid(open + 1, close - open - 1);
}

}  // namespace

// Cancel is the default button, so pressing Enter at once deletes nothing; DeleteEntries goes on
// only for IDOK. Without ownedByWindow the box has no owner, and m_ownerWindow is not disabled
// while it is up.
int PhonebookDB::Confirm(UINT caption, const CQString& text, bool ownedByWindow) {
  MessageBeep(MB_ICONEXCLAMATION);
  const UINT type = MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2 | (m_rightToLeft ? MB_RTLREADING : 0);
  return MessageBoxW(ownedByWindow ? m_ownerWindow : nullptr, text, TextResourceLoader::LoadStringW(caption), type);
}

// The caller sizes and presets deleted: item i belongs to records[i] and is written only once a
// removal has been tried. The early returns leave records as it was, while a run that reaches the
// loop empties it, even after Cancel on the single question.
void PhonebookDB::DeleteEntries(PhonebookRecordList& records, std::vector<PhonebookDeleteItem>& deleted) {
  if (!LoadLibrary() || records.empty()) return;
  if (m_wideForm ? !m_wideTableBound : !m_narrowTableBound) return;
  const bool wide = m_wideForm != 0;
  if (records.size() > 1 &&
      Confirm(storetexts::DELETE_MANY_CAPTION,
              storetexts::Formatted(storetexts::DELETE_MANY, static_cast<int>(records.size())), wide) != IDOK) {
    return;
  }

  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  PhonebookEntry work{};
  PhonebookEntryA workA{};
  wide ? AllocEntry(&work) : AllocEntryA(&workA);
  for (std::size_t i = 0; i < records.size() && i < deleted.size(); ++i) {
    const PhonebookRecord& record = *records[i];
    const CQString name = FieldText(record.name);
    const CQString fax = FieldText(record.fax);
    LONG error;
    SHORT foundId;
    BYTE foundType;
    if (wide) {
      ClearEntry(&work);
      error = GetEntry(&work, name, fax, record.id);
      // The removal uses the id of the entry just read from the book, not the one in the record.
      foundId = work.id;
      foundType = work.type;
    } else {
      ClearEntryA(&workA);
      error = GetEntryA(&workA, ToAnsi(name).c_str(), ToAnsi(fax).c_str(), record.id);
      foundId = workA.id;
      foundType = workA.type;
    }
    // After a failed lookup the item keeps its preset flag and the next record is tried.
    if (error != 0) continue;
    if (records.size() == 1) {
      const CQString question = foundType == PHONEBOOK_ENTRY_GROUP
                                    ? storetexts::Formatted(storetexts::DELETE_GROUP, BareGroupName(name))
                                    : storetexts::Formatted(storetexts::DELETE_PERSON, name, fax);
      // Leaving by break rather than return still restores the cursor and frees the work entry's
      // buffers.
      if (Confirm(storetexts::DELETE_ONE_CAPTION, question, wide) != IDOK) break;
    }
    LONG removed = 0;
    if (wide) {
      Wide<DrommelWide::RemoveEntry>(DROMMEL_SLOT_REMOVE_ENTRY)(&m_wideBlock, foundId, &removed);
    } else {
      Narrow<DrommelNarrow::RemoveEntry>(DROMMEL_SLOT_REMOVE_ENTRY)(&m_narrowBlock, foundId, &removed);
    }
    deleted[i].deleted = removed == 0 ? 1 : 0;
  }
  SetCursor(previous);
  wide ? FreeEntry(&work) : FreeEntryA(&workA);
  records.clear();
}
