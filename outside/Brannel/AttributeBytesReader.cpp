/*
 * Looks up settings by feature id, with every typed getter going through the virtual
 * GetAttributeBytesIndexedList. By default that call leads to
 * GetDocPropAttributeBytesIndexedListRef and from there to the pure virtual
 * GetAttributeBytesIndexedListRef, so a derived class can redirect the reads at each of the three
 * steps. No list is kept here: it is asked for again on each call, and the found flag is left to
 * the list to set.
 */
#include "outside/Brannel/AttributeBytesReader.h"

#include "outside/Brannel/PersistentAttributes.h"

const AttributeBytesIndexedList& AttributeBytesReader::GetAttributeBytesIndexedList() {
  return GetDocPropAttributeBytesIndexedListRef();
}

AttributeBytesIndexedList& AttributeBytesReader::GetDocPropAttributeBytesIndexedListRef() {
  return GetAttributeBytesIndexedListRef(PersistentAttributes::GetDataModelDocPropNameSpaceId());
}

AttributeBytesIndexedList& AttributeBytesReader::GetAttributeBytesIndexedListForNameSpace(
    const AttributeBytesNameSpacesId& nameSpaceId) {
  // Goes straight to the derived class's list, so an override of
  // GetDocPropAttributeBytesIndexedListRef has no effect here, even when nameSpaceId is the
  // document-properties one.
  return GetAttributeBytesIndexedListRef(nameSpaceId);
}

LONG AttributeBytesReader::GetOptionValueFromAttributeBytes(AttributeBytesFeatureId feature, bool* pFound) {
  return GetAttributeBytesIndexedList().GetOptionValue(feature, pFound);
}

bool AttributeBytesReader::GetBooleanValueFromAttributeBytes(AttributeBytesFeatureId feature, bool* pFound) {
  return GetAttributeBytesIndexedList().GetBooleanValue(feature, pFound);
}

LONG AttributeBytesReader::GetIntegerValueFromAttributeBytes(AttributeBytesFeatureId feature, bool* pFound) {
  return GetAttributeBytesIndexedList().GetIntegerValue(feature, pFound);
}

CQString AttributeBytesReader::GetStringValueFromAttributeBytes(AttributeBytesFeatureId feature, bool* pFound) {
  return GetAttributeBytesIndexedList().GetStringValue(feature, pFound);
}

Dimension AttributeBytesReader::GetDimensionValueFromAttributeBytes(AttributeBytesFeatureId feature, bool* pFound) {
  return GetAttributeBytesIndexedList().GetDimensionValue(feature, pFound);
}

FILETIME AttributeBytesReader::GetDateTimeValueFromAttributeBytes(AttributeBytesFeatureId feature, bool* pFound) {
  return GetAttributeBytesIndexedList().GetDateTimeValue(feature, pFound);
}

CQString AttributeBytesReader::GetNewValueIdFromAttributeBytes(AttributeBytesFeatureId feature, bool* pFound) {
  CQString text;
  // The returned option number is dropped because the text alone is wanted; text starts empty and
  // stays so unless this call fills it.
  GetAttributeBytesIndexedList().GetOptionValueOrNewId(feature, text, pFound);
  return text;
}

bool AttributeBytesReader::GetCollectionFromAttributeBytes(AttributeBytesFeatureId feature,
                                                           AttributeBytesIndexedList& collection) {
  return GetAttributeBytesIndexedList().GetCollection(feature, collection);
}

bool AttributeBytesReader::IsSpecifiedInAttributeBytes(AttributeBytesFeatureId feature) {
  return GetAttributeBytesIndexedList().IsSpecified(feature);
}

bool AttributeBytesReader::IsAttributeBytesListEmpty() { return GetAttributeBytesIndexedList().IsEmpty(); }
