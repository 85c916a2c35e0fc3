#include "complugins/devmode/DevmodeBuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// The oldest public devmode ends before dmFormName.
constexpr DWORD SMALLEST_PUBLIC_DEVMODE = offsetof(DEVMODEW, dmFormName);
constexpr DWORD SIZE_FIELDS_END = offsetof(DEVMODEW, dmDriverExtra) + sizeof(WORD);

}  // namespace

bool DevmodeBuffer::HoldsDevmode(DWORD cbBytes, WORD dmSize, WORD dmDriverExtra) {
  if (cbBytes < SIZE_FIELDS_END) return false;
  if (dmSize < SMALLEST_PUBLIC_DEVMODE || dmSize > sizeof(DEVMODEW)) return false;
  return cbBytes >= DWORD{dmSize} + dmDriverExtra;
}

namespace {

// The buffer's size and its public part's two size fields; false when it
// is too short to hold them.
bool ReadSizeFields(const ByteBuffer& bytes, WORD& dmSize, WORD& dmDriverExtra) {
  if (bytes.size() < SIZE_FIELDS_END) return false;
  const BYTE* pBytes = bytes.getLpbyte();
  std::memcpy(&dmSize, pBytes + offsetof(DEVMODEW, dmSize), sizeof dmSize);
  std::memcpy(&dmDriverExtra, pBytes + offsetof(DEVMODEW, dmDriverExtra), sizeof dmDriverExtra);
  return true;
}

}  // namespace

bool DevmodeBuffer::HoldsDevmodeInPlace(const ByteBuffer& bytes) {
  WORD dmSize = 0;
  WORD dmDriverExtra = 0;
  return bytes.size() >= sizeof(DEVMODEW) && ReadSizeFields(bytes, dmSize, dmDriverExtra) &&
         HoldsDevmode(bytes.size(), dmSize, dmDriverExtra);
}

DevmodeBuffer::DevmodeBuffer(const ByteBuffer& bytes) {
  WORD dmSize = 0;
  WORD dmDriverExtra = 0;
  if (!ReadSizeFields(bytes, dmSize, dmDriverExtra) || !HoldsDevmode(bytes.size(), dmSize, dmDriverExtra)) return;
  // The devmode's own bytes; the storage holds at least a whole DEVMODEW,
  // so the fields after an older, shorter public part read as zeros.
  const DWORD cbDevmode = DWORD{dmSize} + dmDriverExtra;
  const size_t cbStorage = std::max<size_t>(cbDevmode, sizeof(DEVMODEW));
  m_storage.assign((cbStorage + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t), 0);
  std::memcpy(m_storage.data(), bytes.getLpbyte(), cbDevmode);
  m_fValid = true;
}
