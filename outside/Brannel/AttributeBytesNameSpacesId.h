// AttributeBytesNameSpacesId: names one attribute list among those that a
// persistent-attributes store holds (the job's document properties, the
// Windows device capabilities, ...). A plain signed number; -1 names none.
#pragma once

#include "platform/WinTypes.h"

class AttributeBytesNameSpacesId {
 public:
  static constexpr LONG NONE = -1;
  static constexpr LONG DOCUMENT_PROPERTIES = 1;
  static constexpr LONG MS_DEVICE_CAPABILITIES = 2;

  constexpr AttributeBytesNameSpacesId() = default;
  constexpr explicit AttributeBytesNameSpacesId(LONG id) : m_id(id) {}

  constexpr LONG GetId() const { return m_id; }

  friend constexpr bool operator==(const AttributeBytesNameSpacesId& a, const AttributeBytesNameSpacesId& b) {
    return a.m_id == b.m_id;
  }

 private:
  LONG m_id = NONE;
};
