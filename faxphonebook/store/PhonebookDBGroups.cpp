// Groups: their members, adding a group (with a generated name when none is
// given) and adding a member.
#include <algorithm>
#include <cstdlib>

#include "faxphonebook/store/AnsiText.h"
#include "faxphonebook/store/PhonebookDB.h"
#include "faxphonebook/store/StoreTexts.h"
#include "platform/Time.h"

namespace {

// Room set aside up front so that a usual group loads without the list growing step by step; it is
// no limit.
constexpr std::size_t RECORD_RESERVE = 200;
// A generated group name is the stem and a number of up to 10 digits; the
// stem is cut so that the whole name fits the 31 characters of a name.
constexpr int GENERATED_NAME_STEM_LENGTH = PHONEBOOK_NAME_WIDTH - 1 - 10;

// Takes out every bracket, not just an outer pair: "[A [1]]" becomes "A 1". EntryToRecord puts a
// pair around the stored name, so names go into the book without them.
CQString WithoutBrackets(const CQString& name) {
  CQString bare = name;
  bare.Replace(u"[", u"");
  bare.Replace(u"]", u"");
  return bare;
}

// The stem of generated names: text 582 cut to GENERATED_NAME_STEM_LENGTH
// characters, or bytes of the ANSI code page in the narrow form.
CQString GeneratedNameStem(bool narrow) {
  CQString stem = TextResourceLoader::LoadStringW(storetexts::NEW_GROUP_NAME).Left(GENERATED_NAME_STEM_LENGTH);
  // Drops one character at a time until the bytes fit. If the stem length is 21 and each character
  // takes two bytes, 11 characters need 22 and are too many, while 10 need 20 and stay.
  while (narrow && !stem.IsEmpty() && ToAnsi(stem).size() > static_cast<std::size_t>(GENERATED_NAME_STEM_LENGTH)) {
    stem = stem.Left(stem.GetLength() - 1);
  }
  return stem;
}

// The whole array is zeroed first and at most its width less one is copied, so the terminator is
// already in place.
void SetEntryName(PhonebookEntry* entry, const CQString& name) {
  const int length = std::min(name.GetLength(), PHONEBOOK_NAME_WIDTH - 1);
  std::fill(std::begin(entry->name), std::end(entry->name), u'\0');
  std::copy_n(name.GetString(), length, entry->name);
}

}  // namespace

// Reads the members of the current entry, which must already hold the group. The list is emptied
// first, so a failure leaves it empty. Ids that cannot be read or do not belong to a person are
// skipped, and the result may be shorter than memberCount.
void PhonebookDB::LoadGroupMembers(PhonebookRecordList& records) {
  if (records.capacity() < RECORD_RESERVE) records.reserve(RECORD_RESERVE);
  records.clear();
  if (!LoadLibrary()) return;
  if (m_wideForm) {
    if (m_currentEntry == nullptr || m_currentEntry->memberCount == 0 || !m_wideTableBound) return;
    // A separate work entry is needed because reading a member into the current entry would
    // overwrite the member ids being walked through.
    PhonebookEntry work{};
    AllocEntry(&work);
    // The cap matches the size AllocEntry gives memberIds, so a larger memberCount cannot lead the
    // loop past its end.
    const int count = std::min<int>(m_currentEntry->memberCount, PHONEBOOK_LARGE_CAPACITY);
    for (int i = 0; i < count; ++i) {
      // Clearing before each lookup keeps one member's texts from showing up in the next one's
      // record.
      ClearEntry(&work);
      if (GetEntry(&work, u"", u"", m_currentEntry->memberIds[i]) == 0 && work.type == PHONEBOOK_ENTRY_PERSON) {
        EntryToRecord(records, &work);
      }
    }
    FreeEntry(&work);
  } else {
    if (m_currentEntryA == nullptr || m_currentEntryA->memberCount == 0 || !m_narrowTableBound) return;
    PhonebookEntryA work{};
    AllocEntryA(&work);
    const int count = std::min<int>(m_currentEntryA->memberCount, PHONEBOOK_LARGE_CAPACITY);
    for (int i = 0; i < count; ++i) {
      ClearEntryA(&work);
      if (GetEntryA(&work, "", "", m_currentEntryA->memberIds[i]) == 0 && work.type == PHONEBOOK_ENTRY_PERSON) {
        EntryToRecordA(records, &work);
      }
    }
    FreeEntryA(&work);
  }
}

// Looks the person up by name and number, then adds the id found to the group. Whether or not that
// worked, the current entry is read again from groupId, so LoadGroupMembers sees the group as it
// now stands. The return value reports the adding alone.
bool PhonebookDB::AddGroupMember(WORD groupId, const CQString& name, const CQString& number) {
  if (name.IsEmpty() || number.IsEmpty() || !LoadLibrary()) return false;
  bool added = false;
  if (m_wideForm) {
    if (!m_wideTableBound) return false;
    PhonebookEntry work{};
    AllocEntry(&work);
    ClearEntry(&work);
    if (GetEntry(&work, name, number, DROMMEL_FIND_BY_NAME) == 0 && work.type == PHONEBOOK_ENTRY_PERSON) {
      LONG error = 0;
      Wide<DrommelWide::AddToGroup>(DROMMEL_SLOT_ADD_TO_GROUP)(&m_wideBlock, groupId, work.id, &error);
      added = error == 0;
    }
    FreeEntry(&work);
    if (m_currentEntry == nullptr) {
      // The entry is created without buffers, so AllocEntry has to follow before the library fills
      // it.
      SetCurrentEntry(new PhonebookEntry{});
      AllocEntry(m_currentEntry);
    }
    ClearEntry(m_currentEntry);
    GetEntry(m_currentEntry, u"", u"", groupId);
  } else {
    if (!m_narrowTableBound) return false;
    PhonebookEntryA work{};
    AllocEntryA(&work);
    ClearEntryA(&work);
    // The temporary ANSI texts last until the whole condition has been evaluated, so the pointers
    // stay valid during the call.
    if (GetEntryA(&work, ToAnsi(name).c_str(), ToAnsi(number).c_str(), DROMMEL_FIND_BY_NAME) == 0 &&
        work.type == PHONEBOOK_ENTRY_PERSON) {
      LONG error = 0;
      Narrow<DrommelNarrow::AddToGroup>(DROMMEL_SLOT_ADD_TO_GROUP)(&m_narrowBlock, groupId, work.id, &error);
      added = error == 0;
    }
    FreeEntryA(&work);
    if (m_currentEntryA == nullptr) {
      SetCurrentEntryA(new PhonebookEntryA{});
      AllocEntryA(m_currentEntryA);
    }
    ClearEntryA(m_currentEntryA);
    GetEntryA(m_currentEntryA, "", "", groupId);
  }
  return added;
}

// Both ways of naming go through the add lambda, which fills the current entry anew for each try.
// On success that entry is the new group, and id, when not null, receives its id.
bool PhonebookDB::AddGroup(CQString& name, WORD* id, bool show) {
  if (!LoadLibrary() || (m_wideForm ? !m_wideTableBound : !m_narrowTableBound)) return false;
  // The current entry of this form becomes the new group.
  if (m_wideForm && m_currentEntry == nullptr) {
    SetCurrentEntry(new PhonebookEntry{});
    AllocEntry(m_currentEntry);
  } else if (!m_wideForm && m_currentEntryA == nullptr) {
    SetCurrentEntryA(new PhonebookEntryA{});
    AllocEntryA(m_currentEntryA);
  }
  auto add = [&](const CQString& groupName, bool showMessages) -> LONG {
    if (m_wideForm) {
      ClearEntry(m_currentEntry);
      m_currentEntry->type = PHONEBOOK_ENTRY_GROUP;
      SetEntryName(m_currentEntry, groupName);
      return AddEntry(m_currentEntry, showMessages);
    }
    ClearEntryA(m_currentEntryA);
    m_currentEntryA->type = PHONEBOOK_ENTRY_GROUP;
    CopyToAnsiField(groupName, m_currentEntryA->name, sizeof(m_currentEntryA->name));
    return AddEntryA(m_currentEntryA, showMessages);
  };
  // ClearEntry set the id to 0 before the call, so the value read here is what the library's add
  // call left in the entry.
  auto addedId = [&] { return static_cast<WORD>(m_wideForm ? m_currentEntry->id : m_currentEntryA->id); };

  if (!name.IsEmpty()) {
    if (add(WithoutBrackets(name), show) != 0) return false;
    if (id != nullptr) *id = addedId();
    return true;
  }

  // No name: generated names, tried a bounded number of times. The
  // "exists" answers of the tries are not shown one by one; running out of
  // tries shows one message.
  name = TextResourceLoader::LoadStringW(storetexts::NEW_GROUP_NAME);
  const CQString stem = GeneratedNameStem(!m_wideForm);
  // Without a seed rand repeats the same sequence in each run, and the first tries would meet
  // names generated earlier.
  std::srand(GetTickCount());
  CQString candidate;
  for (int attempt = 0; attempt < PHONEBOOK_GROUP_NAME_TRIES; ++attempt) {
    candidate.Format(u"%s%u", stem, static_cast<unsigned>(std::rand()));
    const LONG error = add(candidate, false);
    if (error == 0) {
      if (id != nullptr) *id = addedId();
      return true;
    }
    if (error == DROMMEL_ERROR_BOOK_FULL) {
      // The try was made with its messages switched off, so the full book has to be reported here.
      if (show) ShowFullMessage();
      return false;
    }
    // Another number can cure only a name that is taken; any other error ends the tries without a
    // message.
    if (error != DROMMEL_ERROR_ENTRY_EXISTS) return false;
  }
  if (show) ShowExistsMessage(true, candidate, CQString(), !m_wideForm);
  return false;
}
