// AttributeBytesIndexedList: one attribute list read for lookups by feature
// id. It is built from a raw list (ImportFromRawList), which is checked
// whole first, or from a state that an indexed list gave before; either way
// a list that does not read is empty.
//
// The getters take the first entry of the feature. An entry that is absent,
// or whose value type is not the one asked for, is not found: the getter
// answers its default (option: 5001, the unspecified value; false; 0; empty
// text; a zero length) and sets the found flag, when given, to false.
#pragma once

#include <cstddef>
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
  // A UTC time; zero when not found.
  FILETIME GetDateTimeValue(AttributeBytesFeatureId feature, bool* pFound = nullptr) const;
  // The nested list of a collection; an empty list (and false) when absent.
  bool GetCollection(AttributeBytesFeatureId feature, AttributeBytesIndexedList& collection) const;
  // Width and length of a paper size; false, leaving both unchanged, when absent.
  bool GetPaperSizeValues(AttributeBytesFeatureId feature, Dimension& width, Dimension& length) const;

 private:
  const AttributeBytesFormat::Entry* Find(AttributeBytesFeatureId feature, AttributeBytesValueType type,
                                          bool* pFound) const;
  const BYTE* Payload(const AttributeBytesFormat::Entry& entry) const;
  bool ImportBytes(const ByteBuffer& bytes);

  ByteBuffer m_state;
  std::vector<AttributeBytesFormat::Entry> m_entries;
};
