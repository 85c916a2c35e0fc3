// PersistentAttributes: the store of a job's attribute lists, one per name
// space (the data model's document properties, the Windows device
// capabilities), as one blob: the settings item of the private devmode
// block. The blob's encoding is AttributeBytesFormat's store.
#pragma once

#include <vector>

#include "outside/Brannel/AttributeBytesFormat.h"
#include "outside/Brannel/AttributeBytesNameSpacesId.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/ByteBuffer.h"

class PersistentAttributes {
 public:
  PersistentAttributes() = default;
  // Reads a blob. One that does not read gives an empty store (IsValid
  // false); an empty blob is an empty, valid store.
  explicit PersistentAttributes(const ByteBuffer& state);

  static AttributeBytesNameSpacesId GetDataModelDocPropNameSpaceId();
  static AttributeBytesNameSpacesId GetMsDeviceCapabilitiesNameSpaceId();

  bool IsValid() const { return m_fValid; }

  // The list of a name space; false and an empty list when the store has
  // none.
  bool GetAttributeBytesListForNameSpace(const AttributeBytesNameSpacesId& nameSpaceId,
                                         AttributeBytesRawList& list) const;
  // Adds or replaces the list of a name space.
  void SetAttributeBytesListForNameSpace(const AttributeBytesNameSpacesId& nameSpaceId,
                                         const AttributeBytesRawList& list);

  // The blob. Throws std::length_error when the lists do not fit its fields.
  ByteBuffer GetPersistentAttributesState() const;

 private:
  std::vector<AttributeBytesFormat::NameSpaceList> m_lists;
  bool m_fValid = true;
};
