/*
 * Turns cache content into one run of bytes and back. Encode appends the fields in order and
 * closes with a CRC over them; Decode checks size, magic and CRC before it walks the same fields
 * with Reader. The two must list the fields in the same order and widths, so a change to one needs
 * the same change in the other.
 */
#include "outside/Brannel/DataCacheFile.h"

#include <cstring>
#include <limits>
#include <string_view>

#include "outside/Brannel/Crc32.h"

namespace {

constexpr std::string_view MAGIC = "QDCACHE1";

void PutBytes(std::vector<BYTE>& out, const void* bytes, std::size_t size) {
  const auto* first = static_cast<const BYTE*>(bytes);
  out.insert(out.end(), first, first + size);
}

template <typename T>
void Put(std::vector<BYTE>& out, T value) {
  // Shifting puts the low byte first whatever the host's byte order: the DWORD 0x01020304 is
  // stored as 04 03 02 01.
  for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<BYTE>(static_cast<std::uint64_t>(value) >> (8 * i)));
}

// Reads the file's fields in order; any read past the end fails the whole
// decode.
class Reader {
 public:
  explicit Reader(std::span<const BYTE> bytes) : m_bytes(bytes) {}

  template <typename T>
  bool Get(T& value) {
    if (m_bytes.size() - m_offset < sizeof(T)) return false;
    std::uint64_t result = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) result |= static_cast<std::uint64_t>(m_bytes[m_offset + i]) << (8 * i);
    m_offset += sizeof(T);
    value = static_cast<T>(result);
    return true;
  }

  bool Take(std::size_t size, std::span<const BYTE>& out) {
    // m_offset never passes the size, so the subtraction cannot wrap, while adding a length from
    // the file to the offset might. The span handed out points into the input and copies nothing.
    if (m_bytes.size() - m_offset < size) return false;
    out = m_bytes.subspan(m_offset, size);
    m_offset += size;
    return true;
  }

  bool AtEnd() const { return m_offset == m_bytes.size(); }

 private:
  std::span<const BYTE> m_bytes;
  std::size_t m_offset = 0;
};

}  // namespace

namespace DataCacheFile {

std::vector<BYTE> Encode(const DataCacheContent& content) {
  std::vector<BYTE> out;
  PutBytes(out, MAGIC.data(), MAGIC.size());
  Put<DWORD>(out, content.dwIdentityCrc);
  Put<DWORD>(out, static_cast<DWORD>(content.values.size()));
  for (const auto& [name, value] : content.values) {
    const std::u16string_view text = name.View();
    Put<WORD>(out, static_cast<WORD>(text.size()));
    for (char16_t unit : text) Put<WORD>(out, static_cast<WORD>(unit));
    Put<BYTE>(out, static_cast<BYTE>(value.kind));
    Put<DWORD>(out, value.ftWritten.dwLowDateTime);
    Put<DWORD>(out, value.ftWritten.dwHighDateTime);
    Put<DWORD>(out, value.data.getDword());
    PutBytes(out, value.data.getLpbyte(), value.data.getDword());
  }
  // The CRC is computed before Put appends it, so it covers everything but itself.
  Put<DWORD>(out, Crc32::GetCrc(out.data(), static_cast<DWORD>(out.size())));
  return out;
}

std::optional<DataCacheContent> Decode(std::span<const BYTE> bytes) {
  constexpr std::size_t TRAILER = sizeof(DWORD);
  // The smallest file is an empty cache: 8 bytes of magic, 4 of identity, 4 of count and 4 of CRC,
  // 20 in all. The upper limit keeps the casts to DWORD exact.
  if (bytes.size() < MAGIC.size() + 2 * sizeof(DWORD) + TRAILER ||
      bytes.size() > std::numeric_limits<DWORD>::max() ||
      std::memcmp(bytes.data(), MAGIC.data(), MAGIC.size()) != 0) {
    return std::nullopt;
  }
  const std::span<const BYTE> body = bytes.first(bytes.size() - TRAILER);
  DWORD storedCrc = 0;
  Reader trailer(bytes.last(TRAILER));
  trailer.Get(storedCrc);
  if (Crc32::GetCrc(body.data(), static_cast<DWORD>(body.size())) != storedCrc) return std::nullopt;

  Reader reader(body.subspan(MAGIC.size()));
  DataCacheContent content;
  DWORD count = 0;
  if (!reader.Get(content.dwIdentityCrc) || !reader.Get(count)) return std::nullopt;
  // A count larger than the entries present ends in a failed read, and nothing is allocated from
  // the count itself.
  for (DWORD i = 0; i < count; ++i) {
    WORD nameLength = 0;
    std::span<const BYTE> nameBytes;
    BYTE kind = 0;
    DataCacheValue value;
    DWORD dataLength = 0;
    std::span<const BYTE> data;
    if (!reader.Get(nameLength) || !reader.Take(std::size_t{nameLength} * 2, nameBytes) || !reader.Get(kind) ||
        !reader.Get(value.ftWritten.dwLowDateTime) || !reader.Get(value.ftWritten.dwHighDateTime) ||
        !reader.Get(dataLength) || !reader.Take(dataLength, data)) {
      return std::nullopt;
    }
    if (kind != static_cast<BYTE>(DataCacheValue::Kind::Bytes) &&
        kind != static_cast<BYTE>(DataCacheValue::Kind::Number)) {
      return std::nullopt;
    }
    // GetCachedLongValue relies on a number having exactly 4 bytes.
    if (kind == static_cast<BYTE>(DataCacheValue::Kind::Number) && dataLength != sizeof(DWORD)) return std::nullopt;
    std::u16string name(nameLength, u'\0');
    for (std::size_t unit = 0; unit < nameLength; ++unit) {
      name[unit] = static_cast<char16_t>(nameBytes[2 * unit] | (nameBytes[2 * unit + 1] << 8));
    }
    value.kind = static_cast<DataCacheValue::Kind>(kind);
    value.data.setWithLpbyte(data.data(), dataLength);
    // Encode writes from a map and cannot repeat a name, so a duplicate marks the file as not
    // ours.
    if (!content.values.emplace(CQString(std::move(name)), std::move(value)).second) return std::nullopt;
  }
  // Bytes left over after the last counted entry also refuse the file.
  if (!reader.AtEnd()) return std::nullopt;
  return content;
}

}  // namespace DataCacheFile
