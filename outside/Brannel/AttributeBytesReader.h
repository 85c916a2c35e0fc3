// AttributeBytesReader: reads a job's settings by data-model feature id from
// the attribute list that a derived class supplies (the devmode's settings
// bag, the printer's device settings, ...).
//
// The derived class supplies the lists through the virtual operations; the
// getters read the document-properties list (GetAttributeBytesIndexedList).
// Every getter answers its default for a feature that is not stored - an
// option 5001 (unspecified), false, 0, an empty text, a zero length or time,
// an empty collection - and sets the found flag, when given, to false.
#pragma once

#include "outside/Brannel/AttributeBytesFormat.h"
#include "outside/Brannel/AttributeBytesIndexedList.h"
#include "outside/Brannel/AttributeBytesNameSpacesId.h"
#include "outside/Brannel/CQString.h"
#include "outside/Brannel/Dimension.h"

class AttributeBytesReader {
 public:
  AttributeBytesReader() = default;
  AttributeBytesReader(const AttributeBytesReader&) = default;
  AttributeBytesReader& operator=(const AttributeBytesReader&) = default;
  virtual ~AttributeBytesReader() = default;

  // The list that the getters read: the document-properties list.
  virtual const AttributeBytesIndexedList& GetAttributeBytesIndexedList();
  // The document-properties list, by reference: the list of
  // PersistentAttributes::GetDataModelDocPropNameSpaceId().
  virtual AttributeBytesIndexedList& GetDocPropAttributeBytesIndexedListRef();
  // The list of a name space.
  virtual AttributeBytesIndexedList& GetAttributeBytesIndexedListForNameSpace(
      const AttributeBytesNameSpacesId& nameSpaceId);
  // The list of a name space, as the derived class keeps it.
  virtual AttributeBytesIndexedList& GetAttributeBytesIndexedListRef(const AttributeBytesNameSpacesId& nameSpaceId) = 0;

  LONG GetOptionValueFromAttributeBytes(AttributeBytesFeatureId feature, bool* pFound = nullptr);
  bool GetBooleanValueFromAttributeBytes(AttributeBytesFeatureId feature, bool* pFound = nullptr);
  LONG GetIntegerValueFromAttributeBytes(AttributeBytesFeatureId feature, bool* pFound = nullptr);
  CQString GetStringValueFromAttributeBytes(AttributeBytesFeatureId feature, bool* pFound = nullptr);
  Dimension GetDimensionValueFromAttributeBytes(AttributeBytesFeatureId feature, bool* pFound = nullptr);
  FILETIME GetDateTimeValueFromAttributeBytes(AttributeBytesFeatureId feature, bool* pFound = nullptr);
  // The text of an option value that is not one of the data model's (a
  // user-defined value); empty otherwise.
  CQString GetNewValueIdFromAttributeBytes(AttributeBytesFeatureId feature, bool* pFound = nullptr);
  // The collection's list; empty (and false) when it is not stored.
  bool GetCollectionFromAttributeBytes(AttributeBytesFeatureId feature, AttributeBytesIndexedList& collection);
  bool IsSpecifiedInAttributeBytes(AttributeBytesFeatureId feature);
  // True when no setting is stored.
  bool IsAttributeBytesListEmpty();
};
