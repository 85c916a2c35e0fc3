// The hive file format: one registry tree in one file.
//
// All numbers are little-endian. The file is a 32-byte header and a body:
//
//   header  offset 0   8 bytes  magic "QREGHIVE"
//           offset 8   u32      format version (1)
//           offset 12  u32      header size (32)
//           offset 16  u64      body size in bytes (the rest of the file)
//           offset 24  u32      CRC-32 (IEEE) of the body
//           offset 28  u32      reserved, 0
//   body    the root key record
//
//   key     u16 name length in UTF-16 units, the name (UTF-16LE; empty for
//           the root, 1 to 255 units and no "\" for any other key),
//           u64 last write time (FILETIME count), u32 value count,
//           u32 subkey count, the value records, the subkey key records
//   value   u16 name length, the name (0 to 16383 units), u32 registry type,
//           u32 data size, the data bytes
//
// Reading checks every length against the bytes that remain, the nesting
// depth (at most 512 keys below the root), the checksum, that no two
// subkeys or values of a key share a name (without case), and that nothing
// follows the root record. Any failure makes the whole file unreadable
// (ERROR_REGISTRY_CORRUPT): a damaged hive is never half-read.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/RegistryTree.h"
#include "platform/WinTypes.h"

namespace platform::registry {

inline constexpr DWORD kHiveFormatVersion = 1;

std::vector<BYTE> SerializeHive(const RegistryKeyNode& root);

// Answers ERROR_SUCCESS and fills root, or ERROR_REGISTRY_CORRUPT.
LONG ParseHive(std::span<const BYTE> bytes, RegistryKeyNode& root);

// The checksum of a hive body: zlib's CRC-32 (reflected polynomial 0xEDB88320;
// "123456789" gives 0xCBF43926).
std::uint32_t HiveChecksum(std::span<const BYTE> bytes);

}  // namespace platform::registry
