/*
 * Computes checksums through zlib's crc32; null or empty input returns the start value, so an
 * empty piece leaves a continued checksum unchanged.
 */
#include "outside/Brannel/Crc32.h"

#include <zlib.h>

DWORD Crc32::GetCrc(const void* bytes, DWORD length) { return GetCrc(bytes, length, 0); }

DWORD Crc32::GetCrc(const void* bytes, DWORD length, DWORD startValue) {
  if (bytes == nullptr || length == 0) return startValue;
  return static_cast<DWORD>(crc32(startValue, static_cast<const Bytef*>(bytes), static_cast<uInt>(length)));
}
