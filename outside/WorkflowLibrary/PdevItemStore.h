// The per-device-context item store as a workflow library is handed it: a
// map from a signed 32-bit item id to bytes, kept by the plug-in from
// EnablePDEV to DisablePDEV. The plug-in's per-PDEV state implements it; the
// library reaches the store only through these operations.
//
// The store keeps no type with a value; each id has one agreed form:
//   - a number: 4 bytes, little-endian;
//   - a text: its UTF-16 code units and one 16-bit zero;
//   - bytes: as stored.
// Reading never goes past the stored bytes: a number stored shorter than 4
// bytes reads zero-extended, a text without its terminator ends at the end
// of the bytes (an odd last byte dropped).
//
// The operations are virtual, in this order, and both sides are built from
// this declaration, so a library built apart from the plug-in calls the
// plug-in's own store.
#pragma once

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

// The job's devmode as the plug-in received it.
constexpr LONG PDEV_ITEM_JOB_DEVMODE = 1;

class PdevItemStore {
 protected:
  // First in the table of virtual operations. Not deleted through this
  // interface: the plug-in owns the store.
  virtual ~PdevItemStore() = default;

 public:
  // Found: value becomes the stored item read in the form and the answer is
  // true; otherwise value is emptied (0 for a number) and the answer is
  // false. Never throw.
  virtual bool GetItem(LONG id, CQString& value) = 0;
  virtual bool GetItem(LONG id, DWORD& value) = 0;
  virtual bool GetItem(LONG id, ByteBuffer& value) = 0;
  // Store the value under the id, replacing what it had. The number and
  // text forms make their bytes and store them through the bytes form.
  virtual void SetItem(LONG id, DWORD value) = 0;
  virtual void SetItem(LONG id, const CQString& value) = 0;
  virtual void SetItem(LONG id, const ByteBuffer& value) = 0;
  // Removes every item.
  virtual void ClearItems() = 0;
  // Holds the last place of the table; does nothing.
  virtual void ReservedOperation() = 0;

 protected:
  PdevItemStore() = default;
  PdevItemStore(const PdevItemStore&) = default;
  PdevItemStore& operator=(const PdevItemStore&) = default;
};
