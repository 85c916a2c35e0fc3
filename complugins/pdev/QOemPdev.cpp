#include "complugins/pdev/QOemPdev.h"

bool QOemPdev::GetItem(QOemPdevItemId id, ByteBuffer& value) {
  auto it = m_mapItems.find(id);
  if (it == m_mapItems.end() || !it->second) {
    value.clear();
    return false;
  }
  // Copying may fail only for want of memory; the contract is not to throw.
  try {
    value = *it->second;
  } catch (...) {
    value.clear();
    return false;
  }
  return true;
}

void QOemPdev::SetItem(QOemPdevItemId id, const ByteBuffer& value) {
  QlvSharedPtr<ByteBuffer> stored(new ByteBuffer(value));
  m_mapItems[id] = std::move(stored);
  if (id == QOEMPDEV_ITEM_JOB_DEVMODE) SetItem(QOEMPDEV_ITEM_DOCPROP_LIST_STATE, ByteBuffer());
}
