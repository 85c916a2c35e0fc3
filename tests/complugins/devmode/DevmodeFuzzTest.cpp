// Random input, within a bounded time, for everything that reads bytes from a
// devmode: the block search, the block's item parser, the block converter and
// the attribute-bytes reader. Every buffer is allocated at exactly its size,
// so that the sanitizer build catches any read outside it. The runs are
// repeatable: each case's seed is its number.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "complugins/devmode/QDevmode.h"
#include "complugins/devmode/UnalignedAccess.h"
#include "outside/Brannel/AttributeBytesFormat.h"
#include "outside/Brannel/AttributeBytesIndexedList.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/Crc32.h"
#include "outside/Brannel/PersistentAttributes.h"

namespace {

constexpr int MAX_CASES = 4000;
constexpr auto TIME_BUDGET = std::chrono::seconds(2);

// Runs cases until either bound is reached.
template <typename Body>
void RunBounded(Body&& body) {
  const auto end = std::chrono::steady_clock::now() + TIME_BUDGET;
  for (int seed = 0; seed < MAX_CASES && std::chrono::steady_clock::now() < end; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(static_cast<unsigned>(seed));
    body(random);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

std::vector<BYTE> RandomBytes(std::mt19937& random, size_t size) {
  std::vector<BYTE> bytes(size);
  for (BYTE& b : bytes) b = static_cast<BYTE>(random());
  return bytes;
}

// A random item region: a random count and items of random ids and lengths
// (some running past the end), under a CRC that holds, so that the parser
// is reached.
void FillRandomItems(std::mt19937& random, BYTE* block) {
  std::memset(block + 56, 0, 5900);
  const WORD count = static_cast<WORD>(random() % 4 == 0 ? random() : random() % 40);
  unaligned::StoreWord(block + 60, count);
  size_t at = 62;
  while (at + 4 <= 5956 && random() % 50 != 0) {
    unaligned::StoreWord(block + at, static_cast<WORD>(random() % 64));
    const WORD length = static_cast<WORD>(random() % 20 == 0 ? random() : random() % 200);
    unaligned::StoreWord(block + at + 2, length);
    at += 4;
    for (size_t i = 0; i < length && at < 5956; ++i, ++at) block[at] = static_cast<BYTE>(random());
  }
  unaligned::StoreDword(block + 56, Crc32::GetCrc(block + 60, 5896));
}

TEST(DevmodeFuzz, BlockSearchAndParserStayInsideTheDevmode) {
  RunBounded([](std::mt19937& random) {
    // A devmode of random private size whose two layout words point
    // anywhere, holding at some place a block with random items.
    const WORD extra = static_cast<WORD>(random() % 8000);
    std::vector<BYTE> bytes(sizeof(DEVMODEW) + extra, 0);
    DEVMODEW dm{};
    dm.dmSize = sizeof(DEVMODEW);
    dm.dmDriverExtra = extra;
    std::memcpy(bytes.data(), &dm, sizeof dm);
    BYTE* privateData = bytes.data() + sizeof(DEVMODEW);
    const WORD offset = static_cast<WORD>(random() % 1000 + 1);
    if (extra > 116 && random() % 2 == 0) unaligned::StoreWord(privateData + 114, offset);
    if (extra > 10) unaligned::StoreWord(privateData + 8, random() % 3 == 0 ? static_cast<WORD>(random()) : offset);
    if (offset + 5956u <= extra) {
      BYTE* block = privateData + offset;
      unaligned::StoreDword(block, random() % 8 == 0 ? static_cast<DWORD>(random()) : 5956);
      std::memcpy(block + 4, "1NLQ", 4);
      FillRandomItems(random, block);
    }

    DEVMODEW* pDm = reinterpret_cast<DEVMODEW*>(bytes.data());
    QDevmode bag(pDm);
    ByteBuffer value;
    CQString text;
    std::vector<WORD> present;
    for (WORD id = 0; id < 64; ++id) {
      if (bag.GetItem(id, value)) present.push_back(id);
      bag.GetStringItem(id, text);
    }
    bag.IsAttributeBytesListEmpty();

    // Writing back keeps what was read and never leaves the block.
    bag.StoreItem(70, ByteBuffer::createFromLongValue(static_cast<LONG>(random())));
    if (bag.GenerateBinary()) {
      QDevmode reread(pDm);
      for (WORD id : present) EXPECT_TRUE(reread.GetItem(id, value)) << id;
      EXPECT_TRUE(reread.GetItem(70, value));
    }
  });
}

TEST(DevmodeFuzz, ConverterCopiesNoMoreThanItIsGivenAndWritesOnlyAWholeBlock) {
  RunBounded([](std::mt19937& random) {
    const DWORD available = random() % 7000;
    std::vector<BYTE> in = RandomBytes(random, available);
    if (available >= 8 && random() % 2 == 0) std::memcpy(in.data() + 4, "1NLQ", 4);
    if (available >= 4 && random() % 2 == 0) unaligned::StoreDword(in.data(), random() % 2 == 0 ? available : random() % 7000);
    // Mostly a whole block's buffer; sometimes a smaller one, left as it was.
    const DWORD outSize = random() % 4 != 0 ? 5956 : random() % 5956;
    std::vector<BYTE> out(outSize, 0xCD);
    if (outSize >= 8) std::memcpy(out.data() + 4, "1NLQ", 4);
    const std::vector<BYTE> before = out;
    std::vector<BYTE> placeholder(1, 0);  // an outgoing buffer of no bytes
    BYTE* pOut = out.empty() ? placeholder.data() : out.data();
    const BYTE* pIn = in.empty() ? pOut : in.data();
    const BOOL converted = QDevmode::ConvertOEMDevmode(reinterpret_cast<const QPrivateDevmode*>(pIn),
                                                       reinterpret_cast<QPrivateDevmode*>(pOut), available, outSize);
    if (outSize < 5956) {
      EXPECT_EQ(converted, FALSE);
      EXPECT_EQ(out, before);
      return;
    }
    EXPECT_EQ(converted, TRUE);
    DWORD size;
    std::memcpy(&size, out.data(), 4);
    EXPECT_EQ(size, 5956u);
  });
}

// A random but well-formed list, nested up to a few levels.
AttributeBytesRawList RandomList(std::mt19937& random, int depth) {
  AttributeBytesRawList list;
  const int entries = static_cast<int>(random() % 12);
  static const int units[] = {0, 5, 6, 8, 9, 10, 11};
  for (int i = 0; i < entries; ++i) {
    const AttributeBytesFeatureId feature = random() % 40;
    const bool specified = random() % 4 != 0;
    switch (random() % 9) {
      case 0: list.AddOptionValue(feature, static_cast<LONG>(random()), specified); break;
      case 1: list.AddOptionValueWithNewId(feature, static_cast<LONG>(random()), u"User media", specified); break;
      case 2: list.AddBooleanValue(feature, random() % 2 == 0, specified); break;
      case 3: list.AddIntegerValue(feature, static_cast<LONG>(random()), specified); break;
      case 4: list.AddStringValue(feature, u"text", specified); break;
      case 5: list.AddDimensionValue(feature, Dimension(random() % 10000 / 7.0, units[random() % 7]), specified); break;
      case 6: list.AddDateTimeValue(feature, FILETIME{static_cast<DWORD>(random()), static_cast<DWORD>(random())}); break;
      case 7:
        if (depth < 4) list.AddCollection(feature, RandomList(random, depth + 1), specified);
        break;
      default:
        list.AddPaperSizeValues(feature, Dimension(2100, 6), Dimension(random() % 5000, 6), specified);
        break;
    }
  }
  return list;
}

// Reads everything a list may hold, nested lists included.
void ReadEverything(const AttributeBytesIndexedList& list, int depth) {
  CQString text;
  Dimension width;
  Dimension length;
  for (AttributeBytesFeatureId feature = 0; feature < 40; ++feature) {
    list.IsSpecified(feature);
    list.GetOptionValue(feature);
    list.GetOptionValueOrNewId(feature, text);
    list.GetBooleanValue(feature);
    list.GetIntegerValue(feature);
    list.GetStringValue(feature);
    list.GetDimensionValue(feature);
    list.GetDateTimeValue(feature);
    list.GetPaperSizeValues(feature, width, length);
    AttributeBytesIndexedList nested;
    if (list.GetCollection(feature, nested) && depth < 20) ReadEverything(nested, depth + 1);
  }
}

TEST(DevmodeFuzz, AttributeReaderRefusesOrReadsEveryMutationSafely) {
  RunBounded([](std::mt19937& random) {
    PersistentAttributes store;
    store.SetAttributeBytesListForNameSpace(PersistentAttributes::GetDataModelDocPropNameSpaceId(),
                                            RandomList(random, 0));
    store.SetAttributeBytesListForNameSpace(PersistentAttributes::GetMsDeviceCapabilitiesNameSpaceId(),
                                            RandomList(random, 0));
    std::vector<BYTE> bytes = store.GetPersistentAttributesState().bytes();

    // Well formed: every list reads, and its state rebuilds an equal list.
    {
      PersistentAttributes reread(ByteBuffer(bytes.data(), static_cast<DWORD>(bytes.size())));
      ASSERT_TRUE(reread.IsValid());
      AttributeBytesRawList raw;
      reread.GetAttributeBytesListForNameSpace(PersistentAttributes::GetDataModelDocPropNameSpaceId(), raw);
      AttributeBytesIndexedList list;
      ASSERT_TRUE(list.ImportFromRawList(raw));
      AttributeBytesIndexedList rebuilt(list.GetAttributeBytesIndexedListState());
      EXPECT_EQ(rebuilt.GetNumItems(), list.GetNumItems());
    }

    // Mutated: flipped bytes, a cut, or random bytes of the same size.
    switch (random() % 3) {
      case 0:
        for (int flips = 1 + static_cast<int>(random() % 4); flips > 0 && !bytes.empty(); --flips) {
          bytes[random() % bytes.size()] ^= static_cast<BYTE>(1u << (random() % 8));
        }
        break;
      case 1: bytes.resize(random() % (bytes.size() + 1)); break;
      default: bytes = RandomBytes(random, bytes.size()); break;
    }
    const ByteBuffer mutated(bytes.data(), static_cast<DWORD>(bytes.size()));
    PersistentAttributes reread(mutated);
    for (LONG nameSpace : {1, 2, 3}) {
      AttributeBytesRawList raw;
      reread.GetAttributeBytesListForNameSpace(AttributeBytesNameSpacesId(nameSpace), raw);
      // Each list held at exactly its size.
      const std::vector<BYTE> exact(raw.GetAttributeBytesRawListState().bytes());
      std::vector<AttributeBytesFormat::Entry> entries;
      if (AttributeBytesFormat::ReadList(exact.data(), static_cast<DWORD>(exact.size()), entries)) {
        for (const auto& entry : entries) {
          EXPECT_LE(static_cast<size_t>(entry.payloadOffset) + entry.payloadSize, exact.size());
        }
      }
      AttributeBytesIndexedList list;
      list.ImportFromRawList(raw);
      ReadEverything(list, 0);
    }
    // The same bytes as a single list.
    AttributeBytesIndexedList direct(mutated);
    ReadEverything(direct, 0);
  });
}

}  // namespace
