#include "outside/Brannel/AttributeBytesIndexedList.h"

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
  m_state = bytes;
  m_entries = std::move(entries);
  return true;
}

void AttributeBytesIndexedList::Clear() {
  m_state.clear();
  m_entries.clear();
}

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
      break;
    }
  }
  if (pFound != nullptr) *pFound = found != nullptr;
  return found;
}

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
  newIdText.Empty();
  const auto* entry = Find(feature, AttributeBytesValueType::Option, pFound);
  if (entry == nullptr) return VALUE_UNSPECIFIED;
  return AttributeBytesFormat::ReadOption(Payload(*entry), entry->payloadSize, &newIdText);
}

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

FILETIME AttributeBytesIndexedList::GetDateTimeValue(AttributeBytesFeatureId feature, bool* pFound) const {
  const auto* entry = Find(feature, AttributeBytesValueType::DateTime, pFound);
  return entry == nullptr ? FILETIME{0, 0} : AttributeBytesFormat::ReadDateTime(Payload(*entry));
}

bool AttributeBytesIndexedList::GetCollection(AttributeBytesFeatureId feature,
                                              AttributeBytesIndexedList& collection) const {
  const auto* entry = Find(feature, AttributeBytesValueType::Collection, nullptr);
  if (entry == nullptr) {
    collection.Clear();
    return false;
  }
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
