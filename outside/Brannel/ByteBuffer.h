// ByteBuffer: a growable buffer of owned bytes.
//
// Besides raw bytes it has two agreed value forms that every side of the
// system reads and writes alike:
//   - a number: 4 bytes, little-endian (createFromLongValue / getAsLongValue);
//   - a text: its UTF-16 code units, little-endian, followed by one 16-bit
//     zero (the string constructor / getAsStringValue).
#pragma once

#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

class CQString;

class ByteBuffer {
 public:
  ByteBuffer() = default;
  ByteBuffer(const BYTE* bytes, DWORD size);
  // The text form of a string: UTF-16 code units and a 16-bit zero.
  explicit ByteBuffer(const CQString& text);

  static ByteBuffer createFromLongValue(LONG value);

  // The first byte, or null when the buffer is empty.
  BYTE* getLpbyte();
  const BYTE* getLpbyte() const;
  // The number of bytes.
  DWORD getDword() const { return static_cast<DWORD>(m_bytes.size()); }
  DWORD size() const { return getDword(); }
  bool isEmpty() const { return m_bytes.empty(); }

  void setWithLpbyte(const BYTE* bytes, DWORD size);
  void append(const BYTE* bytes, DWORD size);
  void append(const ByteBuffer& other);
  // The text's characters as single bytes, without a terminator; a character
  // outside ASCII becomes "?".
  void appendAscii(const CQString& text);
  void appendAscii(std::string_view text);

  // The text form read back: UTF-16 code units up to the first 16-bit zero
  // or the end of the buffer (an odd last byte is ignored).
  CQString getAsStringValue() const;
  // The bytes read as text in the ANSI code page, up to the first zero byte.
  CQString getAsStringValueFromAnsiBuffer() const;
  // The number form read back: the first 4 bytes, little-endian; a shorter
  // buffer gives the bytes it has (0 when empty).
  LONG getAsLongValue() const;

  void clear() { m_bytes.clear(); }
  void resize(DWORD size) { m_bytes.resize(size); }

  const std::vector<BYTE>& bytes() const { return m_bytes; }

  friend bool operator==(const ByteBuffer& a, const ByteBuffer& b) { return a.m_bytes == b.m_bytes; }

 private:
  std::vector<BYTE> m_bytes;
};
