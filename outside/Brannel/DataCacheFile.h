// The stored form of one DataCache: the identity CRC that the cache was
// written under and its named values, each either bytes or a 32-bit number,
// with the time it was written.
//
// Layout (little-endian):
//
//   8   magic "QDCACHE1"
//   4   identity CRC
//   4   number of values
//       per value: 2 name length n (UTF-16 units), 2n name, 1 kind (1 bytes,
//       2 number), 8 time written (FILETIME), 4 data length m, m data
//   4   Crc32 of everything before it
//
// Decoding checks every length against the file and the trailing CRC; a
// file that fails any check decodes as nothing, so a torn or foreign file
// is never half-read.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <vector>

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

struct DataCacheValue {
  enum class Kind : BYTE { Bytes = 1, Number = 2 };
  Kind kind = Kind::Bytes;
  FILETIME ftWritten{};
  ByteBuffer data;  // a number is its 4 bytes
};

struct DataCacheContent {
  DWORD dwIdentityCrc = 0;
  std::map<CQString, DataCacheValue> values;
};

namespace DataCacheFile {

std::vector<BYTE> Encode(const DataCacheContent& content);
// Nothing for bytes that are not a whole, intact cache file.
std::optional<DataCacheContent> Decode(std::span<const BYTE> bytes);

}  // namespace DataCacheFile
