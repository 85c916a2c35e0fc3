/*
 * Turns a registry tree into the bytes of a hive file and back. SerializeHive writes the body
 * first, because the header needs its size and checksum. ParseHive checks the header and checksum
 * before ReadKey walks the body, and it builds a separate tree, so the caller's root stays
 * untouched on failure. WriteKey and ReadKey mirror each other: a field added or moved in one must
 * be matched in the other.
 */
#include "platform/RegistryHiveFormat.h"

#include <bit>
#include <cstring>
#include <string>

#include <zlib.h>

#include "platform/RegistryNames.h"
#include "platform/WinError.h"

namespace platform::registry {
namespace {

constexpr char kMagic[8] = {'Q', 'R', 'E', 'G', 'H', 'I', 'V', 'E'};
constexpr std::size_t kHeaderSize = 32;
static_assert(std::endian::native == std::endian::little, "the hive layout is the in-memory layout");

class Writer {
 public:
  void U16(std::uint16_t v) { Bytes(&v, 2); }
  void U32(std::uint32_t v) { Bytes(&v, 4); }
  void U64(std::uint64_t v) { Bytes(&v, 8); }
  // The length counts UTF-16 units and must fit in 16 bits. "Run" becomes 03 00 52 00 75 00 6E 00.
  void Name(const std::u16string& name) {
    U16(static_cast<std::uint16_t>(name.size()));
    for (char16_t c : name) U16(c);
  }
  void Bytes(const void* data, std::size_t size) {
    // Little-endian host: the in-memory layout is the file layout.
    const BYTE* p = static_cast<const BYTE*>(data);
    m_out.insert(m_out.end(), p, p + size);
  }
  std::vector<BYTE>& Out() { return m_out; }

 private:
  std::vector<BYTE> m_out;
};

// Writes a key before its subkeys, depth first. An empty root takes 2 + 8 + 4 + 4 = 18 bytes,
// which makes a file of 50 bytes with the header.
void WriteKey(Writer& out, const RegistryKeyNode& key) {
  out.Name(key.Name());
  out.U64(key.LastWriteTime());
  out.U32(static_cast<std::uint32_t>(key.Values().size()));
  out.U32(static_cast<std::uint32_t>(key.Subkeys().size()));
  for (const auto& value : key.Values()) {
    out.Name(value.name);
    out.U32(value.type);
    out.U32(static_cast<std::uint32_t>(value.data.size()));
    out.Bytes(value.data.data(), value.data.size());
  }
  for (const auto& subkey : key.Subkeys()) WriteKey(out, *subkey);
}

// Each read checks the remaining bytes before it moves m_offset, so the offset cannot pass the end
// and Remaining() cannot wrap below zero.
class Reader {
 public:
  explicit Reader(std::span<const BYTE> bytes) : m_bytes(bytes) {}
  bool U16(std::uint16_t& v) { return Take(&v, 2); }
  bool U32(std::uint32_t& v) { return Take(&v, 4); }
  bool U64(std::uint64_t& v) { return Take(&v, 8); }
  bool Name(std::u16string& name, std::size_t maxLength) {
    std::uint16_t length = 0;
    // Checked before the resize, which is also why the U16 results in the loop need no test.
    if (!U16(length) || length > maxLength || Remaining() < length * 2u) return false;
    name.resize(length);
    for (auto& c : name) {
      std::uint16_t unit = 0;
      U16(unit);
      c = static_cast<char16_t>(unit);
    }
    return true;
  }
  bool Data(std::vector<BYTE>& data, std::size_t size) {
    // A damaged size field, such as 4 GB in a small file, fails here before memory is allocated
    // for it.
    if (Remaining() < size) return false;
    data.assign(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_offset),
                m_bytes.begin() + static_cast<std::ptrdiff_t>(m_offset + size));
    m_offset += size;
    return true;
  }
  std::size_t Remaining() const { return m_bytes.size() - m_offset; }

 private:
  bool Take(void* out, std::size_t size) {
    if (Remaining() < size) return false;
    std::memcpy(out, m_bytes.data() + m_offset, size);
    m_offset += size;
    return true;
  }
  std::span<const BYTE> m_bytes;
  std::size_t m_offset = 0;
};

// Starts after the key's name, which the caller has read already because it needs it to add the
// node. On false the key may be partly filled, and ParseHive then drops the whole tree.
bool ReadKey(Reader& in, RegistryKeyNode& key, std::size_t depth) {
  std::uint64_t lastWrite = 0;
  std::uint32_t valueCount = 0;
  std::uint32_t subkeyCount = 0;
  if (!in.U64(lastWrite) || !in.U32(valueCount) || !in.U32(subkeyCount)) return false;
  key.SetLastWriteTime(lastWrite);
  // The count is not used to reserve memory. A false one ends when the bytes run out, as each
  // value takes at least 2 + 4 + 4 = 10 bytes.
  for (std::uint32_t i = 0; i < valueCount; ++i) {
    std::u16string name;
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    std::vector<BYTE> data;
    if (!in.Name(name, kMaxValueNameLength) || !in.U32(type) || !in.U32(size) || !in.Data(data, size)) return false;
    if (key.FindValue(name)) return false;
    key.SetValue(name, type, std::move(data));
  }
  // A key at the greatest depth may hold values but no subkeys, which also bounds the recursion.
  if (subkeyCount > 0 && depth >= kMaxKeyDepth) return false;
  for (std::uint32_t i = 0; i < subkeyCount; ++i) {
    std::u16string name;
    if (!in.Name(name, kMaxKeyNameLength)) return false;
    if (name.empty() || name.find(u'\\') != std::u16string::npos) return false;
    // A hive file lists subkeys in order: one that sorts after the previous
    // one cannot repeat a name, and anything else is searched for.
    const auto& subkeys = key.Subkeys();
    // After "Beta", "Gamma" skips the search; a second "Beta" compares equal, is searched for and
    // gets the file refused.
    const bool inOrder = subkeys.empty() || CompareNames(subkeys.back()->Name(), name) < 0;
    if (!inOrder && key.FindSubkey(name)) return false;
    if (!ReadKey(in, key.AddSubkey(std::move(name)), depth + 1)) return false;
  }
  return true;
}

}  // namespace

std::uint32_t HiveChecksum(std::span<const BYTE> bytes) {
  return static_cast<std::uint32_t>(crc32_z(0, bytes.data(), bytes.size()));
}

std::vector<BYTE> SerializeHive(const RegistryKeyNode& root) {
  Writer body;
  WriteKey(body, root);
  Writer file;
  file.Bytes(kMagic, sizeof kMagic);
  file.U32(kHiveFormatVersion);
  file.U32(kHeaderSize);
  file.U64(body.Out().size());
  file.U32(HiveChecksum(body.Out()));
  file.U32(0);
  file.Bytes(body.Out().data(), body.Out().size());
  return std::move(file.Out());
}

LONG ParseHive(std::span<const BYTE> bytes, RegistryKeyNode& root) {
  Reader header(bytes);
  char magic[8];
  std::uint32_t version = 0;
  std::uint32_t headerSize = 0;
  std::uint64_t bodySize = 0;
  std::uint32_t checksum = 0;
  std::uint32_t reserved = 0;
  // With this many bytes present the header reads below cannot fail, so their results are not
  // tested: 8 + 4 + 4 + 8 + 4 + 4 = 32.
  if (bytes.size() < kHeaderSize) return ERROR_REGISTRY_CORRUPT;
  std::memcpy(magic, bytes.data(), sizeof magic);
  std::vector<BYTE> skip;
  header.Data(skip, sizeof magic);
  header.U32(version);
  header.U32(headerSize);
  header.U64(bodySize);
  header.U32(checksum);
  header.U32(reserved);
  // The body size must match exactly: a 50-byte file must say 18, so a cut or extended file is
  // refused.
  if (std::memcmp(magic, kMagic, sizeof magic) != 0 || version != kHiveFormatVersion || headerSize != kHeaderSize ||
      bodySize != bytes.size() - kHeaderSize) {
    return ERROR_REGISTRY_CORRUPT;
  }
  std::span<const BYTE> body = bytes.subspan(kHeaderSize);
  if (HiveChecksum(body) != checksum) return ERROR_REGISTRY_CORRUPT;
  Reader in(body);
  std::u16string rootName;
  RegistryKeyNode parsed;
  // A maximum length of 0 accepts only the empty root name.
  if (!in.Name(rootName, 0) || !ReadKey(in, parsed, 0) || in.Remaining() != 0) return ERROR_REGISTRY_CORRUPT;
  root = std::move(parsed);
  return ERROR_SUCCESS;
}

}  // namespace platform::registry
