/*
 * Keeps one attribute list as its bytes together with an index of entries whose offsets point into
 * those bytes. Content comes in through ImportBytes, which has AttributeBytesFormat check the list
 * before bytes and index are replaced together. Lookups by feature go through Find and lookups by
 * position through At; both also test the value type, and Payload then turns the entry into a
 * pointer for the matching reader. Changes never patch the bytes in place: ReplaceFirst and
 * RemoveValue build a new list and import it, so entry pointers and iterators taken before a
 * change must not be used after it.
 */
#include "outside/Brannel/AttributeBytesIndexedList.h"

// The result of the import is dropped here, so a refused state looks the same as an empty list.
// Callers that must tell the two apart need ImportFromRawList, which returns it.
AttributeBytesIndexedList::AttributeBytesIndexedList(const ByteBuffer& state) { ImportBytes(state); }

bool AttributeBytesIndexedList::ImportFromRawList(const AttributeBytesRawList& rawList) {
  return ImportBytes(rawList.GetAttributeBytesRawListState());
}

bool AttributeBytesIndexedList::ImportBytes(const ByteBuffer& bytes) {
  std::vector<AttributeBytesFormat::Entry> entries;
  if (!AttributeBytesFormat::ReadList(bytes.getLpbyte(), bytes.size(), entries)) {
    Clear();
    return false;
  }
  // Both members are set only once the whole list has been accepted, and from the same bytes. An
  // index kept beside other bytes would make Payload point at the wrong place.
  m_state = bytes;
  m_entries = std::move(entries);
  return true;
}

void AttributeBytesIndexedList::Clear() {
  m_state.clear();
  m_entries.clear();
}

// The offset counts from the start of m_state, so the entry must be one of this list's own, and
// the pointer holds only until the list changes.
const BYTE* AttributeBytesIndexedList::Payload(const AttributeBytesFormat::Entry& entry) const {
  return m_state.getLpbyte() + entry.payloadOffset;
}

const AttributeBytesFormat::Entry* AttributeBytesIndexedList::Find(AttributeBytesFeatureId feature,
                                                                   AttributeBytesValueType type,
                                                                   bool* pFound) const {
  const AttributeBytesFormat::Entry* found = nullptr;
  for (const AttributeBytesFormat::Entry& entry : m_entries) {
    if (entry.featureId == feature) {
      if (entry.type == static_cast<BYTE>(type)) found = &entry;
      // The search ends at the feature's first entry even when its type differs. With feature 7
      // stored first as Integer and again as Option, asking for the Option finds nothing.
      break;
    }
  }
  if (pFound != nullptr) *pFound = found != nullptr;
  return found;
}

// Looks at the first entry of the feature whatever its type, so it can answer true where a getter
// for another type finds nothing.
bool AttributeBytesIndexedList::IsSpecified(AttributeBytesFeatureId feature) const {
  for (const AttributeBytesFormat::Entry& entry : m_entries) {
    if (entry.featureId == feature) return (entry.flags & AttributeBytesFormat::FLAG_SPECIFIED) != 0;
  }
  return false;
}

LONG AttributeBytesIndexedList::GetOptionValue(AttributeBytesFeatureId feature, bool* pFound) const {
  const auto* entry = Find(feature, AttributeBytesValueType::Option, pFound);
  if (entry == nullptr) return VALUE_UNSPECIFIED;
  return AttributeBytesFormat::ReadOption(Payload(*entry), entry->payloadSize, nullptr);
}

LONG AttributeBytesIndexedList::GetOptionValueOrNewId(AttributeBytesFeatureId feature, CQString& newIdText,
                                                      bool* pFound) const {
  // Emptied before the lookup, so that a caller's earlier text does not survive when the option is
  // absent.
  newIdText.Empty();
  const auto* entry = Find(feature, AttributeBytesValueType::Option, pFound);
  if (entry == nullptr) return VALUE_UNSPECIFIED;
  return AttributeBytesFormat::ReadOption(Payload(*entry), entry->payloadSize, &newIdText);
}

// False stands for a stored false as well as for an absent entry; only pFound tells them apart.
bool AttributeBytesIndexedList::GetBooleanValue(AttributeBytesFeatureId feature, bool* pFound) const {
  const auto* entry = Find(feature, AttributeBytesValueType::Boolean, pFound);
  return entry != nullptr && AttributeBytesFormat::ReadBoolean(Payload(*entry));
}

LONG AttributeBytesIndexedList::GetIntegerValue(AttributeBytesFeatureId feature, bool* pFound) const {
  const auto* entry = Find(feature, AttributeBytesValueType::Integer, pFound);
  return entry == nullptr ? 0 : AttributeBytesFormat::ReadInteger(Payload(*entry));
}

CQString AttributeBytesIndexedList::GetStringValue(AttributeBytesFeatureId feature, bool* pFound) const {
  const auto* entry = Find(feature, AttributeBytesValueType::String, pFound);
  return entry == nullptr ? CQString() : AttributeBytesFormat::ReadString(Payload(*entry), entry->payloadSize);
}

Dimension AttributeBytesIndexedList::GetDimensionValue(AttributeBytesFeatureId feature, bool* pFound) const {
  const auto* entry = Find(feature, AttributeBytesValueType::Dimension, pFound);
  return entry == nullptr ? Dimension() : AttributeBytesFormat::ReadDimension(Payload(*entry));
}

ByteBuffer AttributeBytesIndexedList::GetBytesValue(AttributeBytesFeatureId feature, bool* pFound) const {
  const auto* entry = Find(feature, AttributeBytesValueType::Bytes, pFound);
  return entry == nullptr ? ByteBuffer() : ByteBuffer(Payload(*entry), entry->payloadSize);
}

FILETIME AttributeBytesIndexedList::GetDateTimeValue(AttributeBytesFeatureId feature, bool* pFound) const {
  const auto* entry = Find(feature, AttributeBytesValueType::DateTime, pFound);
  return entry == nullptr ? FILETIME{0, 0} : AttributeBytesFormat::ReadDateTime(Payload(*entry));
}

// No found flag is needed, as the return value answers. A nested list without entries still gives
// true, so IsEmpty on the result does not mean the collection was absent.
bool AttributeBytesIndexedList::GetCollection(AttributeBytesFeatureId feature,
                                              AttributeBytesIndexedList& collection) const {
  return ImportNested(Find(feature, AttributeBytesValueType::Collection, nullptr), collection);
}

bool AttributeBytesIndexedList::ImportNested(const AttributeBytesFormat::Entry* entry,
                                             AttributeBytesIndexedList& collection) const {
  if (entry == nullptr) {
    collection.Clear();
    return false;
  }
  // Offsets in a nested list count from its own start, so the payload becomes a separate state: a
  // payload at offset 24 of this list starts at offset 0 of the nested one.
  ByteBuffer nested(Payload(*entry), entry->payloadSize);
  return collection.ImportBytes(nested);
}

bool AttributeBytesIndexedList::GetPaperSizeValues(AttributeBytesFeatureId feature, Dimension& width,
                                                   Dimension& length) const {
  const auto* entry = Find(feature, AttributeBytesValueType::PaperSize, nullptr);
  if (entry == nullptr) return false;
  AttributeBytesFormat::ReadPaperSize(Payload(*entry), width, length);
  return true;
}

const AttributeBytesFormat::Entry* AttributeBytesIndexedList::At(size_t index, AttributeBytesValueType type,
                                                                 bool* pFound) const {
  const AttributeBytesFormat::Entry* found = nullptr;
  // The bounds test has to come before the subscript: with three entries, index 3 stops there. By
  // position, later duplicates of a feature can be reached too, which Find passes over.
  if (index < m_entries.size() && m_entries[index].type == static_cast<BYTE>(type)) found = &m_entries[index];
  if (pFound != nullptr) *pFound = found != nullptr;
  return found;
}

LONG AttributeBytesIndexedList::GetOptionValueByIndex(size_t index, bool* pFound) const {
  const auto* entry = At(index, AttributeBytesValueType::Option, pFound);
  if (entry == nullptr) return VALUE_UNSPECIFIED;
  return AttributeBytesFormat::ReadOption(Payload(*entry), entry->payloadSize, nullptr);
}

bool AttributeBytesIndexedList::GetCollectionByIndex(size_t index, AttributeBytesIndexedList& collection) const {
  return ImportNested(At(index, AttributeBytesValueType::Collection, nullptr), collection);
}

LONG AttributeBytesIndexedList::GetOptionValueOrNewIdByAnyId(AttributeBytesFeatureId feature, CQString& newIdText,
                                                             bool& fUserDefined, bool* pFound) const {
  const LONG value = GetOptionValueOrNewId(feature, newIdText, pFound);
  // Relies on GetOptionValueOrNewId having emptied the text first; an absent option therefore
  // gives 5001 and false.
  fUserDefined = !newIdText.IsEmpty();
  return value;
}

// Calls appendNew exactly once, before returning, which is why the setters' lambdas may capture
// their arguments by reference. Later duplicates are kept: setting feature 3 in a list of 3, 5, 3
// rewrites only the first.
void AttributeBytesIndexedList::ReplaceFirst(AttributeBytesFeatureId feature,
                                             const std::function<void(ByteBuffer&)>& appendNew) {
  ByteBuffer rebuilt;
  bool replaced = false;
  for (const AttributeBytesFormat::Entry& entry : m_entries) {
    if (!replaced && entry.featureId == feature) {
      appendNew(rebuilt);
      replaced = true;
      continue;
    }
    AttributeBytesFormat::AppendRawEntry(rebuilt, entry.featureId, entry.type, entry.flags, Payload(entry),
                                         entry.payloadSize);
  }
  if (!replaced) appendNew(rebuilt);
  // Reading the new bytes again renews the offsets. If a 4-byte integer in the first entry becomes
  // a 6-byte string, the second entry's payload moves from offset 40 to 42.
  ImportBytes(rebuilt);
}

void AttributeBytesIndexedList::SetOptionValue(AttributeBytesFeatureId feature, LONG valueId,
                                               const CQString& newIdText, bool fSpecified) {
  ReplaceFirst(feature, [&](ByteBuffer& list) {
    AttributeBytesFormat::AppendOption(list, feature, valueId, newIdText, fSpecified);
  });
}

void AttributeBytesIndexedList::SetBooleanValue(AttributeBytesFeatureId feature, bool value, bool fSpecified) {
  ReplaceFirst(feature,
               [&](ByteBuffer& list) { AttributeBytesFormat::AppendBoolean(list, feature, value, fSpecified); });
}

// The type may change with the value: if the feature held an Option before, GetOptionValue answers
// 5001 afterwards.
void AttributeBytesIndexedList::SetIntegerValue(AttributeBytesFeatureId feature, LONG value, bool fSpecified) {
  ReplaceFirst(feature,
               [&](ByteBuffer& list) { AttributeBytesFormat::AppendInteger(list, feature, value, fSpecified); });
}

void AttributeBytesIndexedList::SetStringValue(AttributeBytesFeatureId feature, const CQString& value,
                                               bool fSpecified) {
  ReplaceFirst(feature,
               [&](ByteBuffer& list) { AttributeBytesFormat::AppendString(list, feature, value, fSpecified); });
}

void AttributeBytesIndexedList::SetDimensionValue(AttributeBytesFeatureId feature, const Dimension& value,
                                                  bool fSpecified) {
  ReplaceFirst(feature,
               [&](ByteBuffer& list) { AttributeBytesFormat::AppendDimension(list, feature, value, fSpecified); });
}

void AttributeBytesIndexedList::SetCollection(AttributeBytesFeatureId feature,
                                              const AttributeBytesIndexedList& collection, bool fSpecified) {
  // Copied first: the collection may be this list itself.
  const ByteBuffer nested = collection.m_state;
  ReplaceFirst(feature, [&](ByteBuffer& list) {
    AttributeBytesFormat::AppendCollection(list, feature, nested, fSpecified);
  });
}

// Drops duplicates as well, since a remaining one would become the first entry and be found by the
// getters.
bool AttributeBytesIndexedList::RemoveValue(AttributeBytesFeatureId feature) {
  ByteBuffer rebuilt;
  bool removed = false;
  for (const AttributeBytesFormat::Entry& entry : m_entries) {
    if (entry.featureId == feature) {
      removed = true;
      continue;
    }
    AttributeBytesFormat::AppendRawEntry(rebuilt, entry.featureId, entry.type, entry.flags, Payload(entry),
                                         entry.payloadSize);
  }
  // When the last entry goes, rebuilt is still an empty buffer, which reads as an empty list.
  // Without a match the present state is kept as it is.
  if (removed) ImportBytes(rebuilt);
  return removed;
}
