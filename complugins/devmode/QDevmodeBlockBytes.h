// What the parts of QDevmode share about the block's bytes: where the
// core drivers keep the size of their own private part, whether a block is
// ours, and the CRC over its checked region.
#pragma once

#include "complugins/devmode/QPrivateDevmode.h"
#include "complugins/devmode/UnalignedAccess.h"
#include "outside/Brannel/Crc32.h"
#include "platform/WinTypes.h"

namespace qdevmode_block {

namespace Layout = QPrivateDevmodeLayout;

// Where the core drivers keep the size of their own private part.
constexpr DWORD POSTSCRIPT_CORE_SIZE_OFFSET = 114;
constexpr DWORD UNIDRV_CORE_SIZE_OFFSET = 8;

inline BYTE* Bytes(QPrivateDevmode* block) { return reinterpret_cast<BYTE*>(block); }
inline const BYTE* Bytes(const QPrivateDevmode* block) { return reinterpret_cast<const BYTE*>(block); }

// The block's size and signature are ours.
inline bool IsOurBlockAt(const BYTE* block) {
  return unaligned::LoadDword(block) == Layout::SIZE && unaligned::LoadDword(block + 4) == Layout::SIGNATURE;
}

// The CRC of the block's checked region.
inline DWORD ComputeRegionCrc(const BYTE* block) {
  return Crc32::GetCrc(block + Layout::CHECKED_OFFSET, Layout::CHECKED_SIZE);
}

}  // namespace qdevmode_block
