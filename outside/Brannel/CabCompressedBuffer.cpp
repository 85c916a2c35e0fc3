/*
 * Packs a block as a length header plus zlib output, and unpacks it again. Both directions build
 * the result in a local buffer and hand it over only on success, so the caller's buffer is empty
 * after any failure.
 */
#include "outside/Brannel/CabCompressedBuffer.h"

#include <zlib.h>

#include <cstring>

namespace {

constexpr DWORD LENGTH_HEADER_BYTES = 4;

}  // namespace

bool CabCompressedBuffer::CompressBuffer(const BYTE* bytes, DWORD size, ByteBuffer& compressed, int level) {
  compressed.clear();
  uLongf bound = compressBound(static_cast<uLong>(size));
  ByteBuffer out;
  out.resize(static_cast<DWORD>(LENGTH_HEADER_BYTES + bound));
  // Shifts fix the byte order whatever the host uses: size 0x00012345 is stored as 45 23 01 00.
  const BYTE header[LENGTH_HEADER_BYTES] = {static_cast<BYTE>(size), static_cast<BYTE>(size >> 8),
                                            static_cast<BYTE>(size >> 16), static_cast<BYTE>(size >> 24)};
  std::memcpy(out.getLpbyte(), header, LENGTH_HEADER_BYTES);
  static const BYTE kEmpty = 0;
  // bound goes in as the room after the header, here zlib's worst case, and comes back as the
  // length really written, which the second resize trims to.
  if (compress2(out.getLpbyte() + LENGTH_HEADER_BYTES, &bound, bytes != nullptr ? bytes : &kEmpty,
                static_cast<uLong>(size), level) != Z_OK)
    return false;
  out.resize(static_cast<DWORD>(LENGTH_HEADER_BYTES + bound));
  compressed = out;
  return true;
}

bool CabCompressedBuffer::UncompressBuffer(const BYTE* bytes, DWORD size, ByteBuffer& uncompressed, DWORD maxOutput) {
  uncompressed.clear();
  if (bytes == nullptr || size < LENGTH_HEADER_BYTES) return false;
  const DWORD length = static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8) |
                       (static_cast<DWORD>(bytes[2]) << 16) | (static_cast<DWORD>(bytes[3]) << 24);
  if (length > maxOutput) return false;
  ByteBuffer out;
  out.resize(length);
  // An empty block still has a stream to check, so uncompress gets a valid address with a capacity
  // of 0.
  BYTE spare = 0;
  uLongf produced = length;
  // uncompress never writes beyond produced bytes: a longer stream ends in
  // Z_BUF_ERROR, a shorter one gives fewer bytes than the header said.
  const int result = uncompress(length != 0 ? out.getLpbyte() : &spare, &produced, bytes + LENGTH_HEADER_BYTES,
                                static_cast<uLong>(size - LENGTH_HEADER_BYTES));
  if (result != Z_OK || produced != length) return false;
  uncompressed = out;
  return true;
}
