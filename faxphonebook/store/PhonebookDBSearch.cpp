// Search tokens and enumeration.
#include "faxphonebook/store/AnsiText.h"
#include "faxphonebook/store/PhonebookDB.h"

namespace {

// Space reserved up front to spare reallocations; it is no limit, and a fuller book still grows
// the list.
constexpr std::size_t RECORD_RESERVE = 200;

// The search text in token form: trimmed, blanks between words made single
// and then stars, a star at the end, lower case.
CQString TokenText(const CQString& search) {
  CQString text = search;
  if (!text.IsEmpty()) {
    int first = 0;
    int last = text.GetLength();
    while (first < last && text[first] == u' ') ++first;
    while (last > first && text[last - 1] == u' ') --last;
    text = text.Mid(first, last - first);
    // Repeats until no double blank is left, because one pass may turn a run of four blanks into
    // two.
    while (text.Replace(u"  ", u" ") > 0) {
    }
    text.Replace(u' ', u'*');
  }
  // A search of blanks only is empty by now, so it gives "*" just as an empty search does. "  Ann
  // Lee " gives "ann*lee*".
  if (text.IsEmpty() || text[text.GetLength() - 1] != u'*') text += u'*';
  text.MakeLower();
  return text;
}

}  // namespace

void PhonebookDB::AddSearchToken(SearchTokenList<WCHAR>& tokens, const CQString& text) {
  tokens.Add(text.View().substr(0, std::min(text.GetLength(), PHONEBOOK_TOKEN_WIDTH - 1)));
}

// Add reads the buffer up to its NUL, so CopyToAnsiField has to end the text within the size it is
// given.
void PhonebookDB::AddSearchTokenA(SearchTokenList<char>& tokens, const CQString& text) {
  char token[PHONEBOOK_TOKEN_WIDTH];
  CopyToAnsiField(text, token, sizeof(token));
  tokens.Add(token);
}

// Replaces the tokens of the book's own form, wide or narrow. "Ann Lee" becomes "ann*lee*" and is
// split after each star into "ann*" and "lee*", followed by the terminator.
void PhonebookDB::SetSearchFilter(const CQString& search) {
  const CQString text = TokenText(search);
  m_wideForm ? m_wideTokens.Clear() : m_narrowTokens.Clear();
  int start = 0;
  while (start < text.GetLength()) {
    int star = text.Find(u'*', start);
    // TokenText ends its text with a star, so this is only a guard: the rest would become the last
    // piece and the loop would end.
    if (star < 0) star = text.GetLength() - 1;
    const CQString piece = text.Mid(start, star - start + 1);
    // A piece of one unit is a bare star, as from "a**b" or an empty search. It is left out, so an
    // empty search leaves only the terminator in the list.
    if (piece.GetLength() > 1) {
      if (m_wideForm) {
        AddSearchToken(m_wideTokens, piece);
      } else {
        AddSearchTokenA(m_narrowTokens, piece);
      }
    }
    start = star + 1;
  }
  // Added even when no token was, so Address gives the library a list that ends at once instead of
  // null.
  m_wideForm ? m_wideTokens.Terminate() : m_narrowTokens.Terminate();
}

void PhonebookDB::EnumerateEntries(PhonebookRecordList& records, bool includeGroups) {
  if (records.capacity() < RECORD_RESERVE) records.reserve(RECORD_RESERVE);
  // Emptied before the checks below, so a closed or unbound book leaves no entries of an earlier
  // run in the caller's list.
  records.clear();
  if (!LoadLibrary() || !IsBookOpen()) return;
  if (m_wideForm ? !m_wideTableBound : !m_narrowTableBound) return;

  // A negative capacity counts as 0, which still allows one call.
  const std::size_t capacity = static_cast<std::size_t>(std::max<LONG>(m_capacity, 0));
  // The library gets the addresses of position and done on each call, so they carry the
  // enumeration from entry to entry. They start afresh here, and so does the enumeration.
  WORD position = DROMMEL_FIRST_POSITION;
  DWORD done = 0;
  bool goOn = true;
  // The library sets done after the last entry; a library that never does,
  // or that answers null, still ends here after capacity + 1 calls.
  if (m_wideForm) {
    auto next = Wide<DrommelWide::FindFirstOrNext2>(DROMMEL_SLOT_FIND_FIRST_OR_NEXT2);
    PhonebookEntry entry{};
    AllocEntry(&entry);
    for (std::size_t calls = 0; done == 0 && goOn && calls <= capacity; ++calls) {
      // One entry serves all calls; it is allocated before the loop and freed after it, also when
      // a null answer breaks out.
      ClearEntry(&entry);
      if (next(&m_wideBlock, &entry, m_wideTokens.Address(), &position, &done) == nullptr) break;
      if (entry.type == PHONEBOOK_ENTRY_PERSON || includeGroups) {
        EntryToRecord(records, &entry);
        goOn = records.size() <= capacity;
      }
    }
    FreeEntry(&entry);
  } else {
    // The same loop for the narrow form, with its own block, tokens and entry type; a change to
    // the limits above belongs here too.
    auto next = Narrow<DrommelNarrow::FindFirstOrNext2>(DROMMEL_SLOT_FIND_FIRST_OR_NEXT2);
    PhonebookEntryA entry{};
    AllocEntryA(&entry);
    for (std::size_t calls = 0; done == 0 && goOn && calls <= capacity; ++calls) {
      ClearEntryA(&entry);
      if (next(&m_narrowBlock, &entry, m_narrowTokens.Address(), &position, &done) == nullptr) break;
      if (entry.type == PHONEBOOK_ENTRY_PERSON || includeGroups) {
        EntryToRecordA(records, &entry);
        goOn = records.size() <= capacity;
      }
    }
    FreeEntryA(&entry);
  }
}
