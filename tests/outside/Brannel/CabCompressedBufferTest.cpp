// Compressed printer data: round trips, and stored values that lie about
// their length, are cut short, or unpack to more than the caller allows.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "outside/Brannel/CabCompressedBuffer.h"

namespace {

std::vector<BYTE> Compress(const std::vector<BYTE>& bytes) {
  ByteBuffer compressed;
  EXPECT_TRUE(CabCompressedBuffer::CompressBuffer(bytes.data(), static_cast<DWORD>(bytes.size()), compressed, -1));
  return compressed.bytes();
}

bool Uncompress(const std::vector<BYTE>& stored, DWORD limit, std::vector<BYTE>& out) {
  ByteBuffer buffer;
  // Stored bytes at exactly their size, so an over-read shows under the sanitizer.
  std::vector<BYTE> exact(stored);
  const bool fResult = CabCompressedBuffer::UncompressBuffer(exact.empty() ? nullptr : exact.data(),
                                                             static_cast<DWORD>(exact.size()), buffer, limit);
  out = buffer.bytes();
  return fResult;
}

TEST(CabCompressedBuffer, RoundTripsWithALengthHeader) {
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{524}, std::size_t{46092}}) {
    std::vector<BYTE> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<BYTE>(i * 7);
    const std::vector<BYTE> stored = Compress(bytes);
    ASSERT_GE(stored.size(), 4u);
    DWORD header = 0;
    std::memcpy(&header, stored.data(), 4);
    EXPECT_EQ(header, size);
    std::vector<BYTE> back;
    EXPECT_TRUE(Uncompress(stored, 46092, back)) << size;
    EXPECT_EQ(back, bytes);
  }
}

TEST(CabCompressedBuffer, RefusesWhatDoesNotHoldItsPromise) {
  const std::vector<BYTE> bytes(600, 0x41);
  const std::vector<BYTE> good = Compress(bytes);

  // A bomb: a megabyte of zeros behind a header that admits it.
  std::vector<BYTE> zeros(1 << 20, 0);
  std::vector<BYTE> bomb = Compress(zeros);

  std::vector<BYTE> headerTooSmall = good;
  headerTooSmall[0] = 100;  // the stream gives 600 bytes
  headerTooSmall[1] = 0;
  std::vector<BYTE> headerTooLarge = good;
  headerTooLarge[0] = 0x58;  // 600 + 256 bytes promised, 600 given
  headerTooLarge[1] = 0x03;
  std::vector<BYTE> cut(good.begin(), good.end() - 5);
  std::vector<BYTE> corrupt = good;
  corrupt[6] ^= 0xFF;

  struct Row {
    const char* name;
    std::vector<BYTE> stored;
    DWORD limit;
  };
  const Row rows[] = {
      {"empty", {}, 46092},
      {"header only, short", {1, 0}, 46092},
      {"over the limit", good, 599},
      {"bomb", bomb, 46092},
      {"header below the stream", headerTooSmall, 46092},
      {"header above the stream", headerTooLarge, 46092},
      {"cut short", cut, 46092},
      {"corrupt stream", corrupt, 46092},
  };
  for (const Row& row : rows) {
    std::vector<BYTE> out{1, 2, 3};
    EXPECT_FALSE(Uncompress(row.stored, row.limit, out)) << row.name;
    EXPECT_TRUE(out.empty()) << row.name;
  }
  std::vector<BYTE> out;
  EXPECT_TRUE(Uncompress(good, 600, out));
}

}  // namespace
