// Hash32: a 32-bit hash of bytes, FNV-1a (offset basis 0x811C9DC5, prime
// 0x01000193), stable across processes, machines and versions.
#pragma once

#include "platform/WinTypes.h"

class ByteBuffer;

class Hash32 {
 public:
  static DWORD GetHash32(const void* bytes, DWORD length);
  static DWORD GetHash32(const ByteBuffer& bytes);
};
