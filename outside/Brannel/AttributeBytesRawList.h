// AttributeBytesRawList: one attribute list as its encoded bytes (its
// "state"), and the writer that builds such a list entry by entry. The
// encoding is AttributeBytesFormat's; the bytes are not checked here but
// when a list is read (AttributeBytesIndexedList::ImportFromRawList).
#pragma once

#include "outside/Brannel/AttributeBytesFormat.h"
#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "outside/Brannel/Dimension.h"

class AttributeBytesRawList {
 public:
  AttributeBytesRawList() = default;
  explicit AttributeBytesRawList(const ByteBuffer& state) : m_state(state) {}

  const ByteBuffer& GetAttributeBytesRawListState() const { return m_state; }
  void SetAttributeBytesRawListState(const ByteBuffer& state) { m_state = state; }
  bool IsEmpty() const { return m_state.isEmpty(); }
  void Clear() { m_state.clear(); }

  // Appending entries (see AttributeBytesFormat for the value types).
  void AddOptionValue(AttributeBytesFeatureId feature, LONG valueId, bool fSpecified = true);
  // An option whose value is user-defined: its id and its text.
  void AddOptionValueWithNewId(AttributeBytesFeatureId feature, LONG valueId, const CQString& newIdText,
                               bool fSpecified = true);
  void AddBooleanValue(AttributeBytesFeatureId feature, bool value, bool fSpecified = true);
  void AddIntegerValue(AttributeBytesFeatureId feature, LONG value, bool fSpecified = true);
  void AddStringValue(AttributeBytesFeatureId feature, const CQString& value, bool fSpecified = true);
  void AddDimensionValue(AttributeBytesFeatureId feature, const Dimension& value, bool fSpecified = true);
  void AddDateTimeValue(AttributeBytesFeatureId feature, const FILETIME& value, bool fSpecified = true);
  void AddCollection(AttributeBytesFeatureId feature, const AttributeBytesRawList& collection,
                     bool fSpecified = true);
  void AddPaperSizeValues(AttributeBytesFeatureId feature, const Dimension& width, const Dimension& length,
                          bool fSpecified = true);
  void AddBytesValue(AttributeBytesFeatureId feature, const ByteBuffer& value, bool fSpecified = true);

 private:
  ByteBuffer m_state;
};
