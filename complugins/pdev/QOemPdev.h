// QOemPdev: the per-device-context state of the plug-in and its item store,
// a map from a signed 32-bit item id to bytes through which the plug-in's
// parts hand job facts to each other. The state lives from EnablePDEV to
// DisablePDEV.
//
// A value once stored is never changed in place: every store makes a new
// buffer, so a copy handed out earlier keeps the value it had. Callers reach
// the store through the virtual operations of PdevItemStore, the interface
// that the workflow library is handed, so both use the same store.
#pragma once

#include <map>

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/QlvSharedPtr.h"
#include "outside/WorkflowLibrary/PdevItemStore.h"
#include "platform/WinTypes.h"

using QOemPdevItemId = LONG;

// Items named by this part of the store.
constexpr QOemPdevItemId QOEMPDEV_ITEM_JOB_DEVMODE = PDEV_ITEM_JOB_DEVMODE;
// The saved state of the devmode's document-properties attribute list
// (QDevmode::QDevmodeWithCachingInPdev); emptied whenever item 1 is stored.
constexpr QOemPdevItemId QOEMPDEV_ITEM_DOCPROP_LIST_STATE = 22;

class QOemPdev : public PdevItemStore {
 public:
  QOemPdev() = default;
  QOemPdev(const QOemPdev&) = delete;
  QOemPdev& operator=(const QOemPdev&) = delete;
  virtual ~QOemPdev() = default;

  // Found: value becomes a copy of the stored bytes and the answer is true;
  // otherwise value is emptied and the answer is false. Never throws.
  bool GetItem(QOemPdevItemId id, ByteBuffer& value) override;
  // Stores a copy under the id, replacing what it had. Storing item 1 also
  // stores an empty item 22, since the saved list state belonged to the
  // devmode it replaces.
  void SetItem(QOemPdevItemId id, const ByteBuffer& value) override;

 private:
  std::map<LONG, QlvSharedPtr<ByteBuffer>> m_mapItems;
};
