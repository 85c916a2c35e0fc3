// Crc32: the CRC-32 of zlib (polynomial 0xEDB88320, reflected, inverted at
// both ends; the check value of "123456789" is 0xCBF43926).
//
// The form with a start value continues a checksum: the CRC of a+b equals
// GetCrc(b, length of b, GetCrc(a, length of a)).
#pragma once

#include "platform/WinTypes.h"

class Crc32 {
 public:
  static DWORD GetCrc(const void* bytes, DWORD length);
  static DWORD GetCrc(const void* bytes, DWORD length, DWORD startValue);
};
