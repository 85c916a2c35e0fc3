/*
 * Folds each byte in by xor and then a multiplication that wraps at 32 bits; a null pointer or
 * zero length gives the starting value.
 */
#include "outside/Brannel/Hash32.h"

#include "outside/Brannel/ByteBuffer.h"

DWORD Hash32::GetHash32(const void* bytes, DWORD length) {
  DWORD hash = 0x811C9DC5u;
  const BYTE* data = static_cast<const BYTE*>(bytes);
  if (data == nullptr) return hash;
  for (DWORD i = 0; i < length; ++i) {
    hash ^= data[i];
    hash *= 0x01000193u;
  }
  return hash;
}

DWORD Hash32::GetHash32(const ByteBuffer& bytes) { return GetHash32(bytes.getLpbyte(), bytes.getDword()); }
