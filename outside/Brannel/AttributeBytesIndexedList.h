// AttributeBytesIndexedList: one attribute list read for lookups by feature
// id. It is built from a raw list (ImportFromRawList), which is checked
// whole first, or from a state that an indexed list gave before; either way
// a list that does not read is empty.
//
// The getters take the first entry of the feature; the ...ByIndex getters
// take the entry at a position of the stored order (element 0 of a
// collection is its first entry), and the iterator walks the entries in that
// order. An entry that is absent,
// or whose value type is not the one asked for, is not found: the getter
// answers its default (option: 5001, the unspecified value; false; 0; empty
// text; a zero length) and sets the found flag, when given, to false.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "outside/Brannel/AttributeBytesFormat.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "outside/Brannel/Dimension.h"

class AttributeBytesIndexedList {
 public:
  static constexpr LONG VALUE_UNSPECIFIED = 5001;

  AttributeBytesIndexedList() = default;
  explicit AttributeBytesIndexedList(const ByteBuffer& state);

  // Replaces the content with the raw list's. False, leaving the list
  // empty, when the raw list does not read.
  bool ImportFromRawList(const AttributeBytesRawList& rawList);
  // The list's bytes, from which an equal list can be rebuilt.
  const ByteBuffer& GetAttributeBytesIndexedListState() const { return m_state; }

  bool IsEmpty() const { return m_entries.empty(); }
  size_t GetNumItems() const { return m_entries.size(); }
  void Clear();

  // Present and marked specified.
  bool IsSpecified(AttributeBytesFeatureId feature) const;

  LONG GetOptionValue(AttributeBytesFeatureId feature, bool* pFound = nullptr) const;
  // The option's value id and, for a user-defined value, its text (empty
  // otherwise).
  LONG GetOptionValueOrNewId(AttributeBytesFeatureId feature, CQString& newIdText, bool* pFound = nullptr) const;
  bool GetBooleanValue(AttributeBytesFeatureId feature, bool* pFound = nullptr) const;
  LONG GetIntegerValue(AttributeBytesFeatureId feature, bool* pFound = nullptr) const;
  CQString GetStringValue(AttributeBytesFeatureId feature, bool* pFound = nullptr) const;
  Dimension GetDimensionValue(AttributeBytesFeatureId feature, bool* pFound = nullptr) const;
  // The payload of a byte-block entry; empty when not found.
  ByteBuffer GetBytesValue(AttributeBytesFeatureId feature, bool* pFound = nullptr) const;
  // A UTC time; zero when not found.
  FILETIME GetDateTimeValue(AttributeBytesFeatureId feature, bool* pFound = nullptr) const;
  // The nested list of a collection; an empty list (and false) when absent.
  bool GetCollection(AttributeBytesFeatureId feature, AttributeBytesIndexedList& collection) const;
  // Width and length of a paper size; false, leaving both unchanged, when absent.
  bool GetPaperSizeValues(AttributeBytesFeatureId feature, Dimension& width, Dimension& length) const;

  // The same reads by position; a position past the end, or an entry of
  // another type, is not found.
  LONG GetOptionValueByIndex(size_t index, bool* pFound = nullptr) const;
  bool GetCollectionByIndex(size_t index, AttributeBytesIndexedList& collection) const;
  // The option of a feature with, for a user-defined value, its text, and
  // whether the value is user-defined (it carries a text of its own).
  LONG GetOptionValueOrNewIdByAnyId(AttributeBytesFeatureId feature, CQString& newIdText, bool& fUserDefined,
                                    bool* pFound = nullptr) const;

  // The entries in stored order (feature, type, flags; read the value with
  // the ...ByIndex getters or the getters by feature).
  using const_iterator = std::vector<AttributeBytesFormat::Entry>::const_iterator;
  const_iterator begin() const { return m_entries.begin(); }
  const_iterator end() const { return m_entries.end(); }

  // Writers: each replaces the feature's first entry in place, whatever its
  // type, or appends an entry when there is none; the other entries keep
  // their bytes and order. The list stays a valid list throughout.
  void SetOptionValue(AttributeBytesFeatureId feature, LONG valueId, const CQString& newIdText = CQString(),
                      bool fSpecified = true);
  void SetBooleanValue(AttributeBytesFeatureId feature, bool value, bool fSpecified = true);
  void SetIntegerValue(AttributeBytesFeatureId feature, LONG value, bool fSpecified = true);
  void SetStringValue(AttributeBytesFeatureId feature, const CQString& value, bool fSpecified = true);
  void SetDimensionValue(AttributeBytesFeatureId feature, const Dimension& value, bool fSpecified = true);
  void SetCollection(AttributeBytesFeatureId feature, const AttributeBytesIndexedList& collection,
                     bool fSpecified = true);
  // Removes every entry of the feature; false when there was none.
  bool RemoveValue(AttributeBytesFeatureId feature);

 private:
  const AttributeBytesFormat::Entry* Find(AttributeBytesFeatureId feature, AttributeBytesValueType type,
                                          bool* pFound) const;
  const BYTE* Payload(const AttributeBytesFormat::Entry& entry) const;
  bool ImportBytes(const ByteBuffer& bytes);
  // Reads a collection entry's nested list into collection (cleared, and
  // false, for a null entry).
  bool ImportNested(const AttributeBytesFormat::Entry* entry, AttributeBytesIndexedList& collection) const;
  const AttributeBytesFormat::Entry* At(size_t index, AttributeBytesValueType type, bool* pFound) const;
  // Rewrites the list with the feature's first entry replaced by what
  // appendNew appends (or appendNew's entry added at the end).
  void ReplaceFirst(AttributeBytesFeatureId feature, const std::function<void(ByteBuffer&)>& appendNew);

  ByteBuffer m_state;
  std::vector<AttributeBytesFormat::Entry> m_entries;
};
