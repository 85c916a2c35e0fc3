// Entry records of the library and their translation to and from the
// utility's PhonebookRecord.
#include <algorithm>
#include <cstring>

#include "faxphonebook/store/AnsiText.h"
#include "faxphonebook/store/FieldText.h"
#include "faxphonebook/store/PhonebookDB.h"
#include "faxphonebook/store/StoreTexts.h"

namespace {

// Characters a PhonebookRecord field holds before its terminator.
constexpr int NAME_CHARACTERS = 31;
constexpr int FAX_CHARACTERS = 46;
constexpr int ORGANIZATION_CHARACTERS = 59;
constexpr int PHONE_CHARACTERS = 46;
constexpr int EMAIL_CHARACTERS = 59;
constexpr int MAILBOX_CHARACTERS = 3;

// Narrow entry fields in bytes, the terminator included.
constexpr std::size_t NAME_BYTES = 32;
// Each of these sizes is the matching character count above plus one, as 47 is 46 + 1. Changing a
// width means changing both, or the two forms cut texts differently.
constexpr std::size_t FAX_BYTES = 47;
constexpr std::size_t ORGANIZATION_BYTES = 60;
constexpr std::size_t PHONE_BYTES = 47;
constexpr std::size_t EMAIL_BYTES = 60;
constexpr std::size_t MAILBOX_BYTES = 4;

// Copies at most count characters and a terminator into a field.
void CopyField(const CQString& text, WCHAR* field, int count) {
  // The field needs room for count + 1 characters. A null field is skipped, and a text longer than
  // count is cut without notice.
  if (field == nullptr) return;
  const int length = std::min(text.GetLength(), count);
  std::copy_n(text.GetString(), length, field);
  field[length] = u'\0';
}

// The value of the leading decimal digits (0 when none), held within 32 bits.
DWORD LeadingNumber(const CQString& text) {
  DWORD value = 0;
  for (int i = 0; i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    // The limit is 429496729 - 9 = 429496720. From there one more digit gives at most 4294967209,
    // which still fits. A larger value stops the loop and the remaining digits are dropped:
    // "4294967295" yields 429496729.
    if (value > 0xFFFFFFFFu / 10 - 9) break;
    value = value * 10 + static_cast<DWORD>(text[i] - u'0');
  }
  return value;
}

struct RecordTexts {
  CQString name, fax, organization, phone, email, mailbox;
};

// The texts of a record as they go into an entry: cut to the entry's widths,
// the mailbox as three digits (empty for 0).
RecordTexts TextsOfRecord(const PhonebookRecord& record) {
  // RecordToEntry and RecordToEntryA both start from these texts, so the cutting and the mailbox
  // format stay the same in the two forms.
  RecordTexts texts;
  texts.name = FieldText(record.name).Left(NAME_CHARACTERS);
  texts.fax = FieldText(record.fax).Left(FAX_CHARACTERS);
  texts.organization = FieldText(record.organization).Left(ORGANIZATION_CHARACTERS);
  texts.phone = FieldText(record.phone).Left(PHONE_CHARACTERS);
  texts.email = FieldText(record.email).Left(EMAIL_CHARACTERS);
  if (record.mailbox != 0) {
    // 7 becomes "007", and 1234 becomes "1234" and is then cut to "123". The cap at 0x7FFFFFFF
    // keeps the cast to int from turning a large value negative. LeadingNumber reads the text
    // back, so "007" returns as 7.
    texts.mailbox.Format(u"%03d", static_cast<int>(std::min<DWORD>(record.mailbox, 0x7FFFFFFF)));
    texts.mailbox = texts.mailbox.Left(MAILBOX_CHARACTERS);
  }
  return texts;
}

// Two record kinds lead to the one group type of an entry. EntryToRecord gives back
// PHONEBOOK_KIND_GROUP for it, so the other kind does not survive a round trip.
bool IsGroupKind(DWORD kind) { return kind == PHONEBOOK_KIND_GROUP || kind == PHONEBOOK_KIND_GROUP_OTHER; }

}  // namespace

// Gives the entry its own buffers, to be released with FreeEntry. The entry must not hold buffers
// already, since the pointers are overwritten. id, type and memberCount are not set here;
// ClearEntry does that.
void PhonebookDB::AllocEntry(PhonebookEntry* entry) {
  entry->name[0] = u'\0';
  entry->fax[0] = u'\0';
  entry->extraFields = new WCHAR*[PHONEBOOK_EXTRA_FIELDS];
  for (int i = 0; i < PHONEBOOK_EXTRA_FIELDS; ++i) entry->extraFields[i] = new WCHAR[PHONEBOOK_EXTRA_WIDTH]();
  // Room for the largest book: an entry may outlive the book it was made
  // for, and the library fills up to the capacity of the book it reads.
  entry->memberIds = new WORD[PHONEBOOK_LARGE_CAPACITY]();
}

// Same contract as AllocEntry, with FreeEntryA as its counterpart. The extra fields have the same
// width, counted here in bytes.
void PhonebookDB::AllocEntryA(PhonebookEntryA* entry) {
  entry->name[0] = '\0';
  entry->fax[0] = '\0';
  entry->extraFields = new char*[PHONEBOOK_EXTRA_FIELDS];
  for (int i = 0; i < PHONEBOOK_EXTRA_FIELDS; ++i) entry->extraFields[i] = new char[PHONEBOOK_EXTRA_WIDTH]();
  entry->memberIds = new WORD[PHONEBOOK_LARGE_CAPACITY]();
}

// Resets an entry for reuse and keeps its buffers, so one work entry can serve a whole loop of
// lookups. The ids in memberIds stay as they are; memberCount at 0 is what marks them as void. An
// entry without extra fields is accepted.
void PhonebookDB::ClearEntry(PhonebookEntry* entry) {
  entry->id = 0;
  entry->memberCount = 0;
  entry->type = PHONEBOOK_ENTRY_PERSON;
  std::fill(std::begin(entry->name), std::end(entry->name), u'\0');
  std::fill(std::begin(entry->fax), std::end(entry->fax), u'\0');
  if (entry->extraFields != nullptr) {
    for (int i = 0; i < PHONEBOOK_EXTRA_FIELDS; ++i) std::fill_n(entry->extraFields[i], PHONEBOOK_EXTRA_WIDTH, u'\0');
  }
}

void PhonebookDB::ClearEntryA(PhonebookEntryA* entry) {
  entry->id = 0;
  entry->memberCount = 0;
  entry->type = PHONEBOOK_ENTRY_PERSON;
  std::memset(entry->name, 0, sizeof(entry->name));
  std::memset(entry->fax, 0, sizeof(entry->fax));
  if (entry->extraFields != nullptr) {
    for (int i = 0; i < PHONEBOOK_EXTRA_FIELDS; ++i) std::memset(entry->extraFields[i], 0, PHONEBOOK_EXTRA_WIDTH);
  }
}

// Releases the buffers but not the entry itself, which may live on the stack. Setting the pointers
// to null makes a second call harmless and lets AllocEntry be used on the entry again.
void PhonebookDB::FreeEntry(PhonebookEntry* entry) {
  if (entry->extraFields != nullptr) {
    for (int i = 0; i < PHONEBOOK_EXTRA_FIELDS; ++i) delete[] entry->extraFields[i];
  }
  delete[] entry->extraFields;
  delete[] entry->memberIds;
  entry->extraFields = nullptr;
  entry->memberIds = nullptr;
}

void PhonebookDB::FreeEntryA(PhonebookEntryA* entry) {
  if (entry->extraFields != nullptr) {
    for (int i = 0; i < PHONEBOOK_EXTRA_FIELDS; ++i) delete[] entry->extraFields[i];
  }
  delete[] entry->extraFields;
  delete[] entry->memberIds;
  entry->extraFields = nullptr;
  entry->memberIds = nullptr;
}

// Returns 0 on success, -1 when the library or its wide set is not available, and otherwise the
// library's own error. With show, only "exists" and "full" bring up a message; other errors reach
// the caller through the return value alone.
LONG PhonebookDB::AddEntry(PhonebookEntry* entry, bool show) {
  if (!LoadLibrary() || !m_wideTableBound) return -1;
  LONG error = 0;
  Wide<DrommelWide::AddEntry>(DROMMEL_SLOT_ADD_ENTRY)(&m_wideBlock, entry, &error);
  if (show && error == DROMMEL_ERROR_ENTRY_EXISTS) {
    ShowExistsMessage(entry->type == PHONEBOOK_ENTRY_GROUP, FieldText(entry->name), FieldText(entry->fax), false);
  } else if (show && error == DROMMEL_ERROR_BOOK_FULL) {
    ShowFullMessage();
  }
  return error;
}

// The narrow twin of AddEntry. The name and fax are turned into wide text for the message, and the
// last argument selects the narrow form's caption.
LONG PhonebookDB::AddEntryA(PhonebookEntryA* entry, bool show) {
  if (!LoadLibrary() || !m_narrowTableBound) return -1;
  LONG error = 0;
  Narrow<DrommelNarrow::AddEntry>(DROMMEL_SLOT_ADD_ENTRY)(&m_narrowBlock, entry, &error);
  if (show && error == DROMMEL_ERROR_ENTRY_EXISTS) {
    ShowExistsMessage(entry->type == PHONEBOOK_ENTRY_GROUP, FromAnsiField(entry->name, sizeof(entry->name)),
                      FromAnsiField(entry->fax, sizeof(entry->fax)), true);
  } else if (show && error == DROMMEL_ERROR_BOOK_FULL) {
    ShowFullMessage();
  }
  return error;
}

// The entry should come from AllocEntry and be cleared first: the library writes into its buffers,
// and the callers here read it only when the result is 0. A result of -1 means the call was never
// made.
LONG PhonebookDB::GetEntry(PhonebookEntry* entry, const CQString& name, const CQString& number, LONG id) {
  if (!LoadLibrary() || !m_wideTableBound) return -1;
  LONG error = 0;
  Wide<DrommelWide::GetEntry>(DROMMEL_SLOT_GET_ENTRY)(&m_wideBlock, entry, name, number, id, &error);
  return error;
}

LONG PhonebookDB::GetEntryA(PhonebookEntryA* entry, const char* name, const char* number, LONG id) {
  if (!LoadLibrary() || !m_narrowTableBound) return -1;
  LONG error = 0;
  // A null name or number is passed on as an empty text, so the library never receives a null
  // pointer for either.
  Narrow<DrommelNarrow::GetEntry>(DROMMEL_SLOT_GET_ENTRY)(&m_narrowBlock, entry, name ? name : "",
                                                          number ? number : "", id, &error);
  return error;
}

// Appends one new record and leaves those already in the list alone. The record starts zeroed, so
// a group keeps empty fax, organization, phone and email fields and mailbox 0.
void PhonebookDB::EntryToRecord(PhonebookRecordList& records, const PhonebookEntry* entry) {
  auto* record = new PhonebookRecord{};
  // The shared pointer takes ownership before the conversion starts, so the record is freed if a
  // step below throws.
  PhonebookRecordPtr shared(record);
  record->id = entry->id;
  if (entry->type == PHONEBOOK_ENTRY_GROUP) {
    CQString name;
    // The brackets count towards the 31 characters of the field: a group name of 29 characters
    // just fits, as 1 + 29 + 1. BareGroupName and WithoutBrackets take them off again.
    name.Format(u"[%s]", FieldText(entry->name));
    CopyField(name, record->name, NAME_CHARACTERS);
    record->kind = PHONEBOOK_KIND_GROUP;
  } else {
    WCHAR* const* extras = entry->extraFields;
    auto extra = [&](int index) {
      // The width goes along because a bare pointer does not tell how long its buffer is. Missing
      // extra fields read as empty texts.
      return extras == nullptr ? CQString() : FieldText(extras[index], PHONEBOOK_EXTRA_WIDTH);
    };
    CopyField(FieldText(entry->name), record->name, NAME_CHARACTERS);
    CopyField(FieldText(entry->fax), record->fax, FAX_CHARACTERS);
    CopyField(extra(PHONEBOOK_EXTRA_ORGANIZATION), record->organization, ORGANIZATION_CHARACTERS);
    CopyField(extra(PHONEBOOK_EXTRA_PHONE), record->phone, PHONE_CHARACTERS);
    CopyField(extra(PHONEBOOK_EXTRA_EMAIL), record->email, EMAIL_CHARACTERS);
    record->mailbox = LeadingNumber(extra(PHONEBOOK_EXTRA_MAILBOX));
    record->kind = PHONEBOOK_KIND_PERSON;
  }
  records.push_back(std::move(shared));
}

void PhonebookDB::EntryToRecordA(PhonebookRecordList& records, const PhonebookEntryA* entry) {
  // The wide form's rules over the entry's texts turned into wide text.
  PhonebookEntry wide{};
  // These buffers live on the stack, which is enough because EntryToRecord copies the texts before
  // it returns. The temporary entry must therefore never be given to FreeEntry.
  WCHAR extraTexts[PHONEBOOK_EXTRA_FIELDS][PHONEBOOK_EXTRA_WIDTH] = {};
  WCHAR* extras[PHONEBOOK_EXTRA_FIELDS];
  for (int i = 0; i < PHONEBOOK_EXTRA_FIELDS; ++i) {
    extras[i] = extraTexts[i];
    if (entry->extraFields != nullptr) {
      CopyField(FromAnsiField(entry->extraFields[i], PHONEBOOK_EXTRA_WIDTH), extraTexts[i], PHONEBOOK_EXTRA_WIDTH - 1);
    }
  }
  wide.id = entry->id;
  wide.type = entry->type;
  CopyField(FromAnsiField(entry->name, sizeof(entry->name)), wide.name, PHONEBOOK_NAME_WIDTH - 1);
  CopyField(FromAnsiField(entry->fax, sizeof(entry->fax)), wide.fax, PHONEBOOK_FAX_WIDTH - 1);
  wide.extraFields = extras;
  EntryToRecord(records, &wide);
}

// The entry's member list is left alone: memberCount and memberIds keep what the caller put there.
void PhonebookDB::RecordToEntry(PhonebookEntry* entry, const PhonebookRecord& record) {
  const RecordTexts texts = TextsOfRecord(record);
  // Only the low 16 bits of the id are kept, so 70000 would become 70000 - 65536 = 4464.
  entry->id = static_cast<SHORT>(record.id & 0xFFFF);
  entry->type = IsGroupKind(record.kind) ? PHONEBOOK_ENTRY_GROUP : PHONEBOOK_ENTRY_PERSON;
  CopyField(texts.name, entry->name, NAME_CHARACTERS);
  CopyField(texts.fax, entry->fax, FAX_CHARACTERS);
  // An entry without extra fields is filled with id, type, name and fax only.
  if (entry->extraFields == nullptr) return;
  CopyField(texts.organization, entry->extraFields[PHONEBOOK_EXTRA_ORGANIZATION], ORGANIZATION_CHARACTERS);
  CopyField(texts.phone, entry->extraFields[PHONEBOOK_EXTRA_PHONE], PHONE_CHARACTERS);
  CopyField(texts.email, entry->extraFields[PHONEBOOK_EXTRA_EMAIL], EMAIL_CHARACTERS);
  CopyField(texts.mailbox, entry->extraFields[PHONEBOOK_EXTRA_MAILBOX], MAILBOX_CHARACTERS);
}

void PhonebookDB::RecordToEntryA(PhonebookEntryA* entry, const PhonebookRecord& record) {
  const RecordTexts texts = TextsOfRecord(record);
  entry->id = static_cast<SHORT>(record.id & 0xFFFF);
  entry->type = IsGroupKind(record.kind) ? PHONEBOOK_ENTRY_GROUP : PHONEBOOK_ENTRY_PERSON;
  // The limit is in bytes here. In a double-byte code page 31 characters can take up to 62 bytes,
  // so the cut already made by TextsOfRecord does not make the text fit by itself.
  CopyToAnsiField(texts.name, entry->name, NAME_BYTES);
  CopyToAnsiField(texts.fax, entry->fax, FAX_BYTES);
  if (entry->extraFields == nullptr) return;
  CopyToAnsiField(texts.organization, entry->extraFields[PHONEBOOK_EXTRA_ORGANIZATION], ORGANIZATION_BYTES);
  CopyToAnsiField(texts.phone, entry->extraFields[PHONEBOOK_EXTRA_PHONE], PHONE_BYTES);
  CopyToAnsiField(texts.email, entry->extraFields[PHONEBOOK_EXTRA_EMAIL], EMAIL_BYTES);
  CopyToAnsiField(texts.mailbox, entry->extraFields[PHONEBOOK_EXTRA_MAILBOX], MAILBOX_BYTES);
}

// Full means a count equal to m_capacity, which opening or creating a book sets from its version
// bytes. The count must therefore belong to the book opened last.
bool PhonebookDB::CheckFull(int count, bool show) {
  if (count != m_capacity) return false;
  if (show) ShowFullMessage();
  return true;
}
