// A devmode in a byte buffer counts only when the buffer holds the size its
// public part claims, with a sane public size; the bytes are read within
// the buffer only (each buffer is made at exactly its size, so the
// sanitizer build catches an over-read).
#include "complugins/devmode/DevmodeBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// dmSize and dmDriverExtra as given, dmCopies 3, then private bytes
// 0x5A; the buffer is cbBuffer bytes long.
ByteBuffer DevmodeBytes(WORD dmSize, WORD dmDriverExtra, DWORD cbBuffer) {
  std::vector<BYTE> bytes(cbBuffer, 0x5A);
  DEVMODEW dm{};
  dm.dmSize = dmSize;
  dm.dmDriverExtra = dmDriverExtra;
  dm.dmCopies = 3;
  const size_t cbPublic = std::min<size_t>({cbBuffer, sizeof dm, dmSize});
  if (cbPublic > 0) std::memcpy(bytes.data(), &dm, cbPublic);
  // The size fields stay as given even in a buffer shorter than dmSize.
  if (cbBuffer >= offsetof(DEVMODEW, dmDriverExtra) + sizeof(WORD)) {
    std::memcpy(bytes.data() + offsetof(DEVMODEW, dmSize), &dmSize, sizeof dmSize);
    std::memcpy(bytes.data() + offsetof(DEVMODEW, dmDriverExtra), &dmDriverExtra, sizeof dmDriverExtra);
  }
  return ByteBuffer(bytes.data(), cbBuffer);
}

TEST(DevmodeBuffer, ABufferCountsOnlyWhenItHoldsItsOwnSaneSize) {
  constexpr WORD kFull = sizeof(DEVMODEW);
  constexpr WORD kOldest = offsetof(DEVMODEW, dmFormName);
  struct Case {
    const char* what;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD cbBuffer;
    bool valid;
  } cases[] = {
      {"whole, with private data", kFull, 40, kFull + 40, true},
      {"longer buffer than needed", kFull, 8, kFull + 100, true},
      {"the oldest public size", kOldest, 4, kOldest + 4u, true},
      {"shorter than dmSize + dmDriverExtra", kFull, 40, kFull + 39, false},
      {"shorter than dmSize", kFull, 0, kFull - 1, false},
      {"dmSize 0", 0, 0, kFull, false},
      {"dmSize 0xFFFF", 0xFFFF, 0, kFull, false},
      {"dmSize 0xFFFF with all its bytes", 0xFFFF, 0, 0xFFFF, false},
      {"dmSize below the oldest devmode", kOldest - 2, 0, kFull, false},
      {"cut before the size fields", kFull, 0, offsetof(DEVMODEW, dmDriverExtra) + 1, false},
      {"empty", kFull, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DevmodeBuffer buffer(DevmodeBytes(c.dmSize, c.dmDriverExtra, c.cbBuffer));
    EXPECT_EQ(buffer.IsValid(), c.valid);
    EXPECT_EQ(buffer.Devmode() != nullptr, c.valid);
    if (!c.valid) continue;
    const DEVMODEW& dm = *buffer.Devmode();
    EXPECT_EQ(dm.dmCopies, 3);
    EXPECT_EQ(dm.dmSize, c.dmSize);
    const BYTE* pPrivate = reinterpret_cast<const BYTE*>(&dm) + dm.dmSize;
    for (WORD i = 0; i < dm.dmDriverExtra; ++i) ASSERT_EQ(pPrivate[i], 0x5A) << "private byte " << i;
  }
}

TEST(DevmodeBuffer, AnOlderShorterPublicPartReadsZerosAfterItsEnd) {
  constexpr WORD kOldest = offsetof(DEVMODEW, dmFormName);
  DevmodeBuffer buffer(DevmodeBytes(kOldest, 0, kOldest));
  ASSERT_TRUE(buffer.IsValid());
  EXPECT_EQ(buffer.Devmode()->dmLogPixels, 0);
  EXPECT_EQ(buffer.Devmode()->dmFormName[0], 0);
}

}  // namespace
