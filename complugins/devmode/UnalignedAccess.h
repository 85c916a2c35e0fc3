// Reading and writing 16- and 32-bit numbers at any byte position of a
// devmode: the private parts sit at whatever offset the parts before them
// leave, so no alignment is assumed. Numbers are in the machine's
// (little-endian) order, as the devmode holds them.
#pragma once

#include <cstring>

#include "platform/WinTypes.h"

namespace unaligned {

inline WORD LoadWord(const BYTE* p) {
  WORD value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

inline DWORD LoadDword(const BYTE* p) {
  DWORD value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

inline void StoreWord(BYTE* p, WORD value) { std::memcpy(p, &value, sizeof value); }
inline void StoreDword(BYTE* p, DWORD value) { std::memcpy(p, &value, sizeof value); }

}  // namespace unaligned
