// QPrivateDevmode: the plug-in's private block inside a job's devmode, a
// fixed-size block of 5,956 bytes behind the core driver's own private part.
//
// The block is shared with the driver's user-interface library and the job
// tracker, so its layout, its checksum and its item ids never change:
//
//   offset size  field
//   0      4     dwSize        5956
//   4      4     dwSignature   'QLN1' ('Q' most significant: bytes "1NLQ")
//   8      4     dwVersion     1
//   12     4     dwRegionSize  5900, the bytes from offset 56 to the end
//   16     40    reserved      zero when cleared, otherwise carried as found
//   56     4     dwCrc         Crc32 of offsets 60..5955; 0 when cleared
//   60     2     wItemCount
//   62     5894  items         id (2), length n (2), n bytes; back to back,
//                              ascending id, then zero bytes to the end
//
// All numbers are little-endian. The block sits at whatever offset the core
// driver's part leaves, so it is declared packed and never assumed aligned.
#pragma once

#include <bit>
#include <cstddef>

#include "complugins/devmode/UnalignedAccess.h"
#include "platform/WinTypes.h"

#pragma pack(push, 1)
struct QPrivateDevmode {
  DWORD dwSize;
  DWORD dwSignature;
  DWORD dwVersion;
  DWORD dwRegionSize;
  BYTE reserved[40];
  DWORD dwCrc;
  WORD wItemCount;
  BYTE items[5894];
};
#pragma pack(pop)

namespace QPrivateDevmodeLayout {

constexpr DWORD SIZE = 5956;
constexpr DWORD SIGNATURE = (static_cast<DWORD>('Q') << 24) | (static_cast<DWORD>('L') << 16) |
                            (static_cast<DWORD>('N') << 8) | static_cast<DWORD>('1');
constexpr DWORD VERSION = 1;
constexpr DWORD HEADER_SIZE = 12;  // the OEM_DMEXTRAHEADER part
constexpr DWORD REGION_OFFSET = 56;
constexpr DWORD REGION_SIZE = SIZE - REGION_OFFSET;  // 5900
constexpr DWORD CRC_OFFSET = 56;
constexpr DWORD CHECKED_OFFSET = 60;                  // first byte under the CRC
constexpr DWORD CHECKED_SIZE = SIZE - CHECKED_OFFSET;  // 5896
constexpr DWORD COUNT_OFFSET = 60;
constexpr DWORD ITEMS_OFFSET = 62;
constexpr DWORD ITEM_AREA_SIZE = SIZE - ITEMS_OFFSET;  // 5894
constexpr DWORD ITEM_HEADER_SIZE = 4;
constexpr DWORD CLEARED_FROM = 16;

// Writes the block's header: size, signature, version and region size.
inline void WriteHeader(void* block) {
  BYTE* bytes = static_cast<BYTE*>(block);
  unaligned::StoreDword(bytes + 0, SIZE);
  unaligned::StoreDword(bytes + 4, SIGNATURE);
  unaligned::StoreDword(bytes + 8, VERSION);
  unaligned::StoreDword(bytes + 12, REGION_SIZE);
}

}  // namespace QPrivateDevmodeLayout

static_assert(sizeof(QPrivateDevmode) == QPrivateDevmodeLayout::SIZE);
static_assert(offsetof(QPrivateDevmode, dwRegionSize) == 12);
static_assert(offsetof(QPrivateDevmode, dwCrc) == QPrivateDevmodeLayout::CRC_OFFSET);
static_assert(offsetof(QPrivateDevmode, wItemCount) == QPrivateDevmodeLayout::COUNT_OFFSET);
static_assert(offsetof(QPrivateDevmode, items) == QPrivateDevmodeLayout::ITEMS_OFFSET);
static_assert(QPrivateDevmodeLayout::SIGNATURE == 0x514C4E31);
static_assert(std::endian::native == std::endian::little, "the block's fields are read in place");
