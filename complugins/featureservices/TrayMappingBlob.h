// The stored tray mapping: printer data "TrayMappings" (REG_BINARY, the
// blob below compressed by CabCompressedBuffer) and "TrayMappingCRC"
// (REG_DWORD, the blob's checksum).
//
// The uncompressed blob, little-endian, texts UTF-16, every byte not
// written 0:
//
//   offset  size       field
//   0       4          checksum (the same value as "TrayMappingCRC")
//   4       4          entry count n
//   8       512        driver-emulation name, 256 units with its NUL
//   520     4          format marker, 1
//   524     178 x n    the entries:
//                        0    2    Windows bin number
//                        2    128  the tray value's stable name, 64 units with its NUL
//                        130  48   tray name, 24 units with its NUL
//
// Checksum: Crc32 of the whole blob with its checksum field 0, seeded with
// 0x534B47AE. The seed is no secret and any writer may change printer data,
// so a blob is read as outside input: it counts only with a matching
// checksum, marker 1, at most 256 entries that all fit in its bytes, and its
// texts are read with their field as the bound. Writers never store more
// than 256 entries, so nothing written here is refused by a reader.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

namespace featureservices {

constexpr DWORD TRAY_MAPPING_CRC_SEED = 0x534B47AE;
constexpr DWORD TRAY_MAPPING_FORMAT_MARKER = 1;
constexpr DWORD TRAY_MAPPING_MAX_ENTRIES = 256;

struct TrayMappingHeader {
  DWORD dwChecksum;
  DWORD dwCount;
  WCHAR szDriverEmulation[256];
  DWORD dwFormatMarker;
};

struct TrayMappingEntry {
  WORD wMsBinId;
  WCHAR szValueName[64];
  WCHAR szTrayName[24];
};

static_assert(sizeof(TrayMappingHeader) == 524 && offsetof(TrayMappingHeader, dwCount) == 4 &&
              offsetof(TrayMappingHeader, szDriverEmulation) == 8 &&
              offsetof(TrayMappingHeader, dwFormatMarker) == 520);
static_assert(sizeof(TrayMappingEntry) == 178 && offsetof(TrayMappingEntry, szValueName) == 2 &&
              offsetof(TrayMappingEntry, szTrayName) == 130);

// The largest blob a reader accepts, and the output limit of uncompressing.
constexpr DWORD TRAY_MAPPING_MAX_BYTES =
    sizeof(TrayMappingHeader) + sizeof(TrayMappingEntry) * TRAY_MAPPING_MAX_ENTRIES;

// One entry as stored: the bin, the tray value's stable name, the tray name.
struct StoredTrayMapping {
  WORD wMsBinId = 0;
  CQString valueName;
  CQString trayName;
};

struct TrayMappingContent {
  CQString driverEmulation;
  std::vector<StoredTrayMapping> entries;
};

// The checksum of a blob: its checksum field counts as 0. A blob shorter
// than its header gives the checksum of its bytes as they are.
DWORD ComputeTrayMappingChecksum(std::span<const BYTE> blob);

// The blob of a mapping, its checksum in place; texts longer than their
// fields are cut on a code-point boundary. Nothing for more than 256 entries.
std::optional<std::vector<BYTE>> BuildTrayMappingBlob(const TrayMappingContent& content);

// The mapping of an uncompressed blob whose checksum matches the stored
// one; nothing when the blob is refused.
std::optional<TrayMappingContent> ParseTrayMappingBlob(std::span<const BYTE> blob, DWORD storedChecksum);

}  // namespace featureservices
