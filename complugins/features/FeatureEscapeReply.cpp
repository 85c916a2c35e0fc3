/*
 * Serialises the reply word first and copies only its leading bytes, so cjOut 2 with value 1
 * stores 01 00.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "complugins/features/FeatureEscapeCodes.h"
#include "platform/LittleEndian.h"

namespace FeatureEscapes {

void WriteReplyWord(ULONG cjOut, PVOID pvOut, DWORD value) {
  if (pvOut == nullptr || cjOut == 0) return;
  std::vector<unsigned char> bytes;
  platform::AppendLittle32(bytes, value);
  std::memcpy(pvOut, bytes.data(), std::min<std::size_t>(cjOut, bytes.size()));
}

}  // namespace FeatureEscapes
