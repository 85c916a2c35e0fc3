// A devmode held in a byte buffer (item 1 of the per-PDEV item store, or a
// buffer that the workflow library hands back), copied into storage aligned
// as a devmode so that it can be read as a DEVMODEW and viewed by QDevmode.
//
// The buffer counts as a devmode only when it holds the public part's
// fields up to dmDriverExtra, its dmSize lies between the size of the
// oldest public devmode (up to dmFormName) and that of the current one
// (220 bytes), and it holds dmSize + dmDriverExtra bytes. Any other buffer
// (dmSize 0 or 0xFFFF, a buffer cut short) gives no devmode: callers go on
// as for a job without one. Nothing is read beyond the buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "outside/Brannel/ByteBuffer.h"
#include "platform/Devmode.h"

class DevmodeBuffer {
 public:
  explicit DevmodeBuffer(const ByteBuffer& bytes);

  // The devmode, or null when the buffer does not hold one.
  DEVMODEW* Devmode() { return m_fValid ? reinterpret_cast<DEVMODEW*>(m_storage.data()) : nullptr; }
  bool IsValid() const { return m_fValid; }

  // Whether bytes of that size, whose public part says dmSize and
  // dmDriverExtra, hold a devmode.
  static bool HoldsDevmode(DWORD cbBytes, WORD dmSize, WORD dmDriverExtra);
  // Whether the bytes hold a devmode that can also be read in place, as a
  // whole DEVMODEW, without a copy: the buffer is at least that long.
  static bool HoldsDevmodeInPlace(const ByteBuffer& bytes);

 private:
  std::vector<std::uint64_t> m_storage;
  bool m_fValid = false;
};
