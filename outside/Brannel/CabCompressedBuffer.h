// CabCompressedBuffer: bytes compressed for storing in printer data.
//
// Stored form: the length of the uncompressed bytes (4 bytes,
// little-endian), then the bytes as one zlib stream. Every writer of a
// compressed printer-data value writes this form, so every reader on the
// same printer can read it back.
//
// Stored printer data can be changed by any writer, so the reader never
// trusts the length header: it refuses a header above the caller's output
// limit before it allocates anything, and refuses a stream that gives more
// or fewer bytes than the header says (a decompression bomb stops at the
// limit).
#pragma once

#include "outside/Brannel/ByteBuffer.h"
#include "platform/WinTypes.h"

class CabCompressedBuffer {
 public:
  // Compresses size bytes into compressed (replacing what it held); level
  // -1 is zlib's default. False, compressed empty, when zlib fails.
  static bool CompressBuffer(const BYTE* bytes, DWORD size, ByteBuffer& compressed, int level);
  // Uncompresses a stored value into uncompressed (replacing what it held).
  // False, uncompressed empty, when the value is shorter than its header,
  // its length is above maxOutput, or its stream is not exactly that many
  // bytes of a well-formed zlib stream.
  static bool UncompressBuffer(const BYTE* bytes, DWORD size, ByteBuffer& uncompressed, DWORD maxOutput);
};
