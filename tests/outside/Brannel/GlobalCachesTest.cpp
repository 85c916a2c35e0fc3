// The process-wide caches of parsed private devmode blocks.
#include <gtest/gtest.h>

#include <vector>

#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/GlobalCaches.h"

namespace {

// The caches under test are static and outlive a single test, so they are cleared on both sides:
// before, so entries left by earlier code cannot produce a hit or use up capacity, and after, so
// nothing from here reaches the next test.
class GlobalCachesTest : public ::testing::Test {
 protected:
  void SetUp() override { GlobalCaches::ClearQDevmodeCaches(); }
  void TearDown() override { GlobalCaches::ClearQDevmodeCaches(); }

  // Builds a property bag with one entry, key 2 holding a one-byte buffer. The marker byte is what
  // a test reads back to tell that the bag it got is the bag it stored.
  static GlobalCaches::QDevmodePropertyBagEntries Entries(BYTE marker) {
    GlobalCaches::QDevmodePropertyBagEntries entries;
    entries.emplace_back(WORD{2}, QlvSharedPtr<ByteBuffer>(new ByteBuffer(&marker, 1)));
    return entries;
  }
};

TEST_F(GlobalCachesTest, HitNeedsTheSameBytesNotOnlyTheSameCrc) {
  const std::vector<BYTE> region(5900, 0x11);
  std::vector<BYTE> colliding = region;
  colliding[100] = 0x12;  // another block that the test pretends has the same CRC
  GlobalCaches::AddQDevmodePropertyBagCacheEntry(0xABCD, region.data(), 5900, Entries(7));

  // A hit is a non-null pointer to the stored entries, so it is asserted before the dereference
  // below; the byte read there is the 7 given to Entries.
  auto hit = GlobalCaches::CheckQDevmodePropertyBagCache(0xABCD, region.data(), 5900);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(*(*hit)[0].second->getLpbyte(), 7);
  // Same CRC and same length, but byte 100 is 0x12 instead of 0x11, so the lookup has to miss. The
  // next line turns it round: the right bytes under CRC 0xABCE miss as well.
  EXPECT_EQ(GlobalCaches::CheckQDevmodePropertyBagCache(0xABCD, colliding.data(), 5900), nullptr);
  EXPECT_EQ(GlobalCaches::CheckQDevmodePropertyBagCache(0xABCE, region.data(), 5900), nullptr);

  AttributeBytesRawList raw;
  raw.AddOptionValue(1050, 7000);
  AttributeBytesIndexedList list;
  ASSERT_TRUE(list.ImportFromRawList(raw));
  const AttributeBytesNameSpacesId documents(AttributeBytesNameSpacesId::DOCUMENT_PROPERTIES);
  // The indexed-list cache is keyed by namespace as well as by CRC and bytes. The name string is
  // given when adding but is no part of the lookup.
  GlobalCaches::AddQDevmodeAttributeBytesIndexedListCacheEntry(u"QDevmodeDocPropABILCache", documents, 0xABCD,
                                                               region.data(), 5900, list);
  // The lookup reports a hit through its return value and hands the list over in this out
  // parameter, which starts empty, so the 7000 read for option 1050 can only have come from the
  // cache.
  AttributeBytesIndexedList found;
  ASSERT_TRUE(GlobalCaches::CheckQDevmodeAttributeBytesIndexedListCache(documents, 0xABCD, region.data(), 5900, found));
  EXPECT_EQ(found.GetOptionValue(1050), 7000);
  EXPECT_FALSE(GlobalCaches::CheckQDevmodeAttributeBytesIndexedListCache(documents, 0xABCD, colliding.data(), 5900,
                                                                         found));
  // CRC, bytes and length all match the stored entry here; the different namespace alone makes it
  // a miss.
  EXPECT_FALSE(GlobalCaches::CheckQDevmodeAttributeBytesIndexedListCache(
      AttributeBytesNameSpacesId(AttributeBytesNameSpacesId::MS_DEVICE_CAPABILITIES), 0xABCD, region.data(), 5900,
      found));
}

TEST_F(GlobalCachesTest, BoundedByDroppingTheLeastRecentlyUsed) {
  std::vector<std::vector<BYTE>> regions;
  // The <= makes one region more than the cache holds. Each is 64 bytes of its own index, so
  // region 3 is filled with 0x03, and the index also serves as the CRC.
  for (size_t i = 0; i <= GlobalCaches::PROPERTY_BAG_CACHE_CAPACITY; ++i) regions.emplace_back(64, static_cast<BYTE>(i));
  // Fills the cache exactly to capacity, so no entry has to be dropped before the extra one is
  // added below.
  for (size_t i = 0; i < GlobalCaches::PROPERTY_BAG_CACHE_CAPACITY; ++i) {
    GlobalCaches::AddQDevmodePropertyBagCacheEntry(static_cast<DWORD>(i), regions[i].data(), 64, Entries(1));
  }
  // Use the oldest, then add one more: the second oldest goes.
  ASSERT_NE(GlobalCaches::CheckQDevmodePropertyBagCache(0, regions[0].data(), 64), nullptr);
  const size_t last = GlobalCaches::PROPERTY_BAG_CACHE_CAPACITY;
  GlobalCaches::AddQDevmodePropertyBagCacheEntry(static_cast<DWORD>(last), regions[last].data(), 64, Entries(1));
  // Entry 0 was added first but looked up since, so it survives and entry 1 goes. Dropping by
  // order of insertion would fail here.
  EXPECT_NE(GlobalCaches::CheckQDevmodePropertyBagCache(0, regions[0].data(), 64), nullptr);
  EXPECT_EQ(GlobalCaches::CheckQDevmodePropertyBagCache(1, regions[1].data(), 64), nullptr);
  EXPECT_NE(GlobalCaches::CheckQDevmodePropertyBagCache(static_cast<DWORD>(last), regions[last].data(), 64), nullptr);
}

}  // namespace
