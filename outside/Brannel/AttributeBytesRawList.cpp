/*
 * Builds an encoded attribute list by handing m_state, with the feature and its value, to the
 * matching append function of AttributeBytesFormat, so the layout of an entry is decided there and
 * not here. None of these methods looks at what m_state already holds, so a feature added twice is
 * not caught at this level. They return nothing either, so a caller gets no result to test.
 */
#include "outside/Brannel/AttributeBytesRawList.h"

void AttributeBytesRawList::AddOptionValue(AttributeBytesFeatureId feature, LONG valueId, bool fSpecified) {
  // The empty text fills the place where AddOptionValueWithNewId passes its own, so both kinds of
  // option go through the same AppendOption.
  AttributeBytesFormat::AppendOption(m_state, feature, valueId, CQString(), fSpecified);
}

void AttributeBytesRawList::AddOptionValueWithNewId(AttributeBytesFeatureId feature, LONG valueId,
                                                    const CQString& newIdText, bool fSpecified) {
  AttributeBytesFormat::AppendOption(m_state, feature, valueId, newIdText, fSpecified);
}

void AttributeBytesRawList::AddBooleanValue(AttributeBytesFeatureId feature, bool value, bool fSpecified) {
  AttributeBytesFormat::AppendBoolean(m_state, feature, value, fSpecified);
}

void AttributeBytesRawList::AddIntegerValue(AttributeBytesFeatureId feature, LONG value, bool fSpecified) {
  AttributeBytesFormat::AppendInteger(m_state, feature, value, fSpecified);
}

void AttributeBytesRawList::AddStringValue(AttributeBytesFeatureId feature, const CQString& value,
                                           bool fSpecified) {
  AttributeBytesFormat::AppendString(m_state, feature, value, fSpecified);
}

void AttributeBytesRawList::AddDimensionValue(AttributeBytesFeatureId feature, const Dimension& value,
                                              bool fSpecified) {
  AttributeBytesFormat::AppendDimension(m_state, feature, value, fSpecified);
}

void AttributeBytesRawList::AddDateTimeValue(AttributeBytesFeatureId feature, const FILETIME& value,
                                             bool fSpecified) {
  AttributeBytesFormat::AppendDateTime(m_state, feature, value, fSpecified);
}

void AttributeBytesRawList::AddCollection(AttributeBytesFeatureId feature, const AttributeBytesRawList& collection,
                                          bool fSpecified) {
  // The nested list is passed in its encoded form, as it stands at this call, and not entry by
  // entry.
  AttributeBytesFormat::AppendCollection(m_state, feature, collection.m_state, fSpecified);
}

void AttributeBytesRawList::AddPaperSizeValues(AttributeBytesFeatureId feature, const Dimension& width,
                                               const Dimension& length, bool fSpecified) {
  // Width and length go in together under one feature id, where AddDimensionValue takes a single
  // length.
  AttributeBytesFormat::AppendPaperSize(m_state, feature, width, length, fSpecified);
}

void AttributeBytesRawList::AddBytesValue(AttributeBytesFeatureId feature, const ByteBuffer& value,
                                          bool fSpecified) {
  AttributeBytesFormat::AppendBytes(m_state, feature, value, fSpecified);
}
