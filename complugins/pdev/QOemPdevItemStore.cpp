// The item store of the per-PDEV state: one map from item id to a shared,
// never-changed buffer; every form of value goes through the bytes form.
#include <new>

#include "complugins/pdev/QOemPdev.h"

bool QOemPdev::GetItem(LONG id, ByteBuffer& value) {
  auto it = m_mapItems.find(id);
  if (it == m_mapItems.end() || !it->second) {
    value.clear();
    return false;
  }
  // Copying may fail only for want of memory; the getters do not throw.
  try {
    value = *it->second;
  } catch (const std::bad_alloc&) {
    value.clear();
    return false;
  }
  return true;
}

bool QOemPdev::GetItem(LONG id, DWORD& value) {
  ByteBuffer bytes;
  const bool found = GetItem(id, bytes);
  value = found ? static_cast<DWORD>(bytes.getAsLongValue()) : 0;
  return found;
}

bool QOemPdev::GetItem(LONG id, CQString& value) {
  ByteBuffer bytes;
  const bool found = GetItem(id, bytes);
  try {
    if (found) {
      value = bytes.getAsStringValue();
    } else {
      value.Empty();
    }
  } catch (const std::bad_alloc&) {
    value.Empty();
    return false;
  }
  return found;
}

void QOemPdev::SetItem(LONG id, const ByteBuffer& value) {
  // A new buffer every time: whoever holds the old one keeps its value.
  QlvSharedPtr<ByteBuffer> stored(new ByteBuffer(value));
  auto it = m_mapItems.find(id);
  if (it != m_mapItems.end()) {
    it->second = std::move(stored);
  } else {
    m_mapItems.emplace(id, std::move(stored));
  }
  if (id == QOEMPDEV_ITEM_JOB_DEVMODE) SetItem(QOEMPDEV_ITEM_DOCPROP_LIST_STATE, ByteBuffer());
}

void QOemPdev::SetItem(LONG id, DWORD value) {
  SetItem(id, ByteBuffer::createFromLongValue(static_cast<LONG>(value)));
}

void QOemPdev::SetItem(LONG id, const CQString& value) { SetItem(id, ByteBuffer(value)); }

void QOemPdev::ClearItems() { m_mapItems.clear(); }

void QOemPdev::ReservedOperation() {}
