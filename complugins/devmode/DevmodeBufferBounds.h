// Whether a buffer of devmode bytes (the job devmode of the per-PDEV item
// store, or one a workflow library hands back) may carry a devmode view:
// it must hold at least a whole public part, and the sizes the devmode
// states of itself (dmSize, dmDriverExtra) must be sane and lie within the
// buffer. A view reads the private block at dmSize + the core driver's part,
// so a devmode that claims more than its buffer holds would be read beyond
// it.
#pragma once

#include "outside/Brannel/ByteBuffer.h"
#include "platform/Devmode.h"

inline bool HoldsWholeDevmode(const ByteBuffer& buffer) {
  if (buffer.size() < sizeof(DEVMODEW)) return false;
  const auto* pDevmode = reinterpret_cast<const DEVMODEW*>(buffer.getLpbyte());
  return pDevmode->dmSize >= sizeof(DEVMODEW) &&
         static_cast<DWORD>(pDevmode->dmSize) + pDevmode->dmDriverExtra <= buffer.size();
}
