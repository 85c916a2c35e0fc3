/*
 * Keeps bytes in one vector and converts them to and from numbers and texts. Numbers and UTF-16
 * units are taken apart and put together with shifts, so the stored order does not depend on the
 * machine's own. A pointer from getLpbyte holds only until the buffer next changes size, since the
 * vector may then move its storage.
 */
#include "outside/Brannel/ByteBuffer.h"

#include "outside/Brannel/CQString.h"
#include "outside/Brannel/CodePageConversion.h"

ByteBuffer::ByteBuffer(const BYTE* bytes, DWORD size) { setWithLpbyte(bytes, size); }

ByteBuffer::ByteBuffer(const CQString& text) {
  // Room for the units and the closing zero: "A" becomes the four bytes 41 00 00 00.
  m_bytes.reserve((static_cast<std::size_t>(text.GetLength()) + 1) * 2);
  for (WCHAR unit : text.View()) {
    m_bytes.push_back(static_cast<BYTE>(unit & 0xFF));
    m_bytes.push_back(static_cast<BYTE>(unit >> 8));
  }
  m_bytes.push_back(0);
  m_bytes.push_back(0);
}

ByteBuffer ByteBuffer::createFromLongValue(LONG value) {
  // Working on the unsigned form makes the shifts plain bit moves: -2 is stored as FE FF FF FF.
  DWORD bits = static_cast<DWORD>(value);
  const BYTE bytes[4] = {static_cast<BYTE>(bits & 0xFF), static_cast<BYTE>((bits >> 8) & 0xFF),
                         static_cast<BYTE>((bits >> 16) & 0xFF), static_cast<BYTE>((bits >> 24) & 0xFF)};
  return ByteBuffer(bytes, 4);
}

BYTE* ByteBuffer::getLpbyte() { return m_bytes.empty() ? nullptr : m_bytes.data(); }

const BYTE* ByteBuffer::getLpbyte() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }

void ByteBuffer::setWithLpbyte(const BYTE* bytes, DWORD size) {
  // A null source empties the buffer whatever the size says, whereas append leaves the contents
  // alone in that case.
  if (bytes == nullptr || size == 0) {
    m_bytes.clear();
    return;
  }
  // The source may lie inside this buffer; assign copies before it frees.
  m_bytes.assign(bytes, bytes + size);
}

void ByteBuffer::append(const BYTE* bytes, DWORD size) {
  if (bytes == nullptr || size == 0) return;
  std::vector<BYTE> copy(bytes, bytes + size);  // the source may lie inside this buffer
  m_bytes.insert(m_bytes.end(), copy.begin(), copy.end());
}

void ByteBuffer::append(const ByteBuffer& other) {
  // A vector must not be given its own range to insert, because growing may move the elements
  // being read.
  if (&other == this) {
    std::vector<BYTE> copy(m_bytes);
    m_bytes.insert(m_bytes.end(), copy.begin(), copy.end());
    return;
  }
  m_bytes.insert(m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end());
}

void ByteBuffer::appendAscii(const CQString& text) {
  m_bytes.reserve(m_bytes.size() + static_cast<std::size_t>(text.GetLength()));
  // The test is made for each UTF-16 unit, so a surrogate pair becomes two question marks.
  for (WCHAR unit : text.View()) m_bytes.push_back(unit < 0x80 ? static_cast<BYTE>(unit) : static_cast<BYTE>('?'));
}

void ByteBuffer::appendAscii(std::string_view text) {
  for (char byte : text) {
    unsigned char value = static_cast<unsigned char>(byte);
    m_bytes.push_back(value < 0x80 ? value : static_cast<BYTE>('?'));
  }
}

CQString ByteBuffer::getAsStringValue() const {
  std::u16string text;
  text.reserve(m_bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < m_bytes.size(); i += 2) {
    WCHAR unit = static_cast<WCHAR>(m_bytes[i] | (m_bytes[i + 1] << 8));
    if (unit == 0) break;
    text.push_back(unit);
  }
  return CQString(std::move(text));
}

CQString ByteBuffer::getAsStringValueFromAnsiBuffer() const {
  std::size_t length = 0;
  while (length < m_bytes.size() && m_bytes[length] != 0) ++length;
  // The length is passed along, so the bytes need no terminator of their own.
  return CQString::FromMultiByte(std::string_view(reinterpret_cast<const char*>(m_bytes.data()), length), 0);
}

LONG ByteBuffer::getAsLongValue() const {
  DWORD bits = 0;
  // Missing high bytes count as zero and the sign is not extended: a single FF reads as 255, not
  // -1.
  for (std::size_t i = 0; i < 4 && i < m_bytes.size(); ++i) bits |= static_cast<DWORD>(m_bytes[i]) << (8 * i);
  return static_cast<LONG>(bits);
}
