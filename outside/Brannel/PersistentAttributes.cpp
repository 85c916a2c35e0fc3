/*
 * Keeps attribute lists keyed by name space id, decoded from one blob on construction and encoded
 * into one again on request. Lookups and replacements work on the decoded lists in memory, so
 * changes reach a blob when GetPersistentAttributesState is next called.
 */
#include "outside/Brannel/PersistentAttributes.h"

PersistentAttributes::PersistentAttributes(const ByteBuffer& state) {
  m_fValid = AttributeBytesFormat::ReadStore(state.getLpbyte(), state.size(), m_lists);
}

AttributeBytesNameSpacesId PersistentAttributes::GetDataModelDocPropNameSpaceId() {
  return AttributeBytesNameSpacesId(AttributeBytesNameSpacesId::DOCUMENT_PROPERTIES);
}

AttributeBytesNameSpacesId PersistentAttributes::GetMsDeviceCapabilitiesNameSpaceId() {
  return AttributeBytesNameSpacesId(AttributeBytesNameSpacesId::MS_DEVICE_CAPABILITIES);
}

bool PersistentAttributes::GetAttributeBytesListForNameSpace(const AttributeBytesNameSpacesId& nameSpaceId,
                                                             AttributeBytesRawList& list) const {
  // A name space that a store names twice is read from its first list.
  for (const AttributeBytesFormat::NameSpaceList& entry : m_lists) {
    if (entry.nameSpaceId == nameSpaceId.GetId()) {
      list.SetAttributeBytesRawListState(entry.list);
      return true;
    }
  }
  // The caller's list is emptied so that earlier contents are not mistaken for this name space's
  // attributes.
  list.Clear();
  return false;
}

void PersistentAttributes::SetAttributeBytesListForNameSpace(const AttributeBytesNameSpacesId& nameSpaceId,
                                                             const AttributeBytesRawList& list) {
  // The first match is replaced, the same entry the getter reads, so a list just set is the one
  // read back. An id not yet present is appended at the end.
  for (AttributeBytesFormat::NameSpaceList& entry : m_lists) {
    if (entry.nameSpaceId == nameSpaceId.GetId()) {
      entry.list = list.GetAttributeBytesRawListState();
      return;
    }
  }
  m_lists.push_back({nameSpaceId.GetId(), list.GetAttributeBytesRawListState()});
}

ByteBuffer PersistentAttributes::GetPersistentAttributesState() const { return AttributeBytesFormat::WriteStore(m_lists); }
