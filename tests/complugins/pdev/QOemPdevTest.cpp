// The per-device-context item store.
#include <gtest/gtest.h>

#include "complugins/pdev/QOemPdev.h"

namespace {

// Checks the store through its bytes form alone: a missing id returns false and empties the
// caller's buffer, a second store replaces the first without changing a copy read earlier, and
// storing the job devmode empties the saved list state until a new one is stored.
ByteBuffer Bytes(std::initializer_list<BYTE> bytes) { return ByteBuffer(bytes.begin(), static_cast<DWORD>(bytes.size())); }

TEST(QOemPdevItems, AbsentItemIsEmptyAndNotFound) {
  QOemPdev pdev;
  ByteBuffer value = Bytes({1, 2});
  EXPECT_FALSE(pdev.GetItem(40, value));
  EXPECT_TRUE(value.isEmpty());
}

TEST(QOemPdevItems, StoringAgainReplacesButEarlierCopiesKeepTheirValue) {
  QOemPdev pdev;
  pdev.SetItem(40, Bytes({1}));
  ByteBuffer earlier;
  ASSERT_TRUE(pdev.GetItem(40, earlier));
  pdev.SetItem(40, Bytes({2, 3}));
  ByteBuffer later;
  ASSERT_TRUE(pdev.GetItem(40, later));
  EXPECT_EQ(earlier, Bytes({1}));
  EXPECT_EQ(later, Bytes({2, 3}));
}

TEST(QOemPdevItems, StoringTheJobDevmodeEmptiesTheSavedListState) {
  QOemPdev pdev;
  pdev.SetItem(QOEMPDEV_ITEM_DOCPROP_LIST_STATE, Bytes({9, 9}));
  pdev.SetItem(QOEMPDEV_ITEM_JOB_DEVMODE, Bytes({1, 2, 3}));
  ByteBuffer state = Bytes({5});
  // The emptied item still counts as present, so the return value does not show that its bytes are
  // gone.
  EXPECT_TRUE(pdev.GetItem(QOEMPDEV_ITEM_DOCPROP_LIST_STATE, state));
  EXPECT_TRUE(state.isEmpty());
  pdev.SetItem(QOEMPDEV_ITEM_DOCPROP_LIST_STATE, Bytes({7}));
  ASSERT_TRUE(pdev.GetItem(QOEMPDEV_ITEM_DOCPROP_LIST_STATE, state));
  EXPECT_EQ(state, Bytes({7}));
}

}  // namespace
