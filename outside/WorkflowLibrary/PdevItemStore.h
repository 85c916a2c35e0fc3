// The per-device-context item store as a workflow library is handed it: a
// map from a signed 32-bit item id to bytes, kept by the plug-in from
// EnablePDEV to DisablePDEV. The plug-in's per-PDEV state implements it; the
// library reaches the store only through these operations.
#pragma once

#include "outside/Brannel/ByteBuffer.h"
#include "platform/WinTypes.h"

// The job's devmode as the plug-in received it.
constexpr LONG PDEV_ITEM_JOB_DEVMODE = 1;

class PdevItemStore {
 public:
  // Found: value becomes a copy of the stored bytes and the answer is true;
  // otherwise value is emptied and the answer is false. Never throws.
  virtual bool GetItem(LONG id, ByteBuffer& value) = 0;
  // Stores a copy under the id, replacing what it had.
  virtual void SetItem(LONG id, const ByteBuffer& value) = 0;

 protected:
  PdevItemStore() = default;
  PdevItemStore(const PdevItemStore&) = default;
  PdevItemStore& operator=(const PdevItemStore&) = default;
  // Not deleted through this interface: the plug-in owns the store.
  ~PdevItemStore() = default;
};
