// The per-PDEV item store: its three forms, how a stored value reads in each
// form (never past the stored bytes), replacement, the devmode's list state
// and that every form goes through the one virtual bytes setter.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "complugins/pdev/QOemPdev.h"
#include "tests/complugins/pdev/RecordingPdev.h"

namespace {

// Stores values in a QOemPdev as bytes, numbers or text and reads them back in the same form or
// another. The forms share one stored value per id, kept as bytes, so the number and text getters
// interpret whatever lies there, and the table of read cases fixes how they treat short, long and
// unterminated values. The other tests cover absent ids, replacement, clearing, and the link by
// which storing the job devmode also empties the saved list state. The last one uses RecordingPdev
// to see the stores in their order.
ByteBuffer Bytes(std::initializer_list<BYTE> bytes) { return ByteBuffer(bytes.begin(), static_cast<DWORD>(bytes.size())); }

// Stored bytes and what each getter makes of them.
struct ReadCase {
  const char* name;
  ByteBuffer stored;
  // Built from the first four bytes at most, lowest first, with zeros for those that are missing.
  DWORD number;
  // Made of whole 16-bit units up to the first zero unit or the end of the bytes, whichever comes
  // first.
  std::u16string text;
};

TEST(QOemPdevItemStore, StoredBytesReadInEachFormWithinTheirSize) {
  // One value can read quite differently in each form: 01 02 03 is the number 0x030201, but as
  // text it is the single unit 0x0201, because the third byte is half a unit. The bytes of "ab"
  // give 0x0061 + (0x0062 << 16) = 0x00620061.
  const ReadCase cases[] = {
      {"empty", ByteBuffer(), 0, u""},
      {"one byte reads zero-extended", Bytes({0xFF}), 0xFF, u""},
      {"two bytes read zero-extended", Bytes({0x34, 0x12}), 0x1234, u"\x1234"},
      {"three bytes", Bytes({0x01, 0x02, 0x03}), 0x030201, u"\x0201"},
      {"four bytes little-endian", Bytes({0x04, 0x03, 0x02, 0x81}), 0x81020304, u"\x0304\x8102"},
      {"more than four bytes: the first four", Bytes({1, 0, 0, 0, 9, 9}), 1, u"\x0001"},
      {"text with its terminator", Bytes({'a', 0, 'b', 0, 0, 0}), 0x00620061, u"ab"},
      {"text without a terminator ends at the end", Bytes({'a', 0, 'b', 0}), 0x00620061, u"ab"},
      {"an odd last byte is dropped", Bytes({'a', 0, 'b', 0, 'c'}), 0x00620061, u"ab"},
      {"text stops at its first zero", Bytes({'a', 0, 0, 0, 'b', 0}), 0x61, u"a"},
  };
  for (const ReadCase& c : cases) {
    QOemPdev pdev;
    pdev.SetItem(40, c.stored);
    // The three outputs start with values that no row expects, so a getter that returns true
    // without writing is caught.
    DWORD number = 77;
    CQString text(u"left over");
    ByteBuffer bytes = Bytes({7});
    // True means that the id is present, so even the row with no bytes must return it.
    EXPECT_TRUE(pdev.GetItem(40, number)) << c.name;
    EXPECT_TRUE(pdev.GetItem(40, text)) << c.name;
    EXPECT_TRUE(pdev.GetItem(40, bytes)) << c.name;
    EXPECT_EQ(number, c.number) << c.name;
    EXPECT_EQ(text.Str(), c.text) << c.name;
    EXPECT_EQ(bytes, c.stored) << c.name;
  }
}

TEST(QOemPdevItemStore, NumbersAndTextsAreStoredInTheAgreedForms) {
  QOemPdev pdev;
  pdev.SetItem(48, DWORD{0x01020304});
  pdev.SetItem(7, CQString(u"abc"));
  pdev.SetItem(13, CQString());
  ByteBuffer number;
  ByteBuffer text;
  ByteBuffer emptyText;
  ASSERT_TRUE(pdev.GetItem(48, number));
  ASSERT_TRUE(pdev.GetItem(7, text));
  ASSERT_TRUE(pdev.GetItem(13, emptyText));
  EXPECT_EQ(number, Bytes({0x04, 0x03, 0x02, 0x01}));
  // 2 x (length + 1) bytes ending in a 16-bit zero.
  EXPECT_EQ(text, Bytes({'a', 0, 'b', 0, 'c', 0, 0, 0}));
  // Empty text still stores its 16-bit zero, so its two bytes differ from an empty byte value.
  EXPECT_EQ(emptyText, Bytes({0, 0}));
  CQString back;
  ASSERT_TRUE(pdev.GetItem(7, back));
  EXPECT_EQ(back, CQString(u"abc"));
}

TEST(QOemPdevItemStore, AbsentItemsAreNotFoundAndEmpty) {
  QOemPdev pdev;
  // Another item is present, so the lookups below miss because of the id and not because the store
  // is empty.
  pdev.SetItem(5, DWORD{1});
  DWORD number = 77;
  CQString text(u"left over");
  ByteBuffer bytes = Bytes({1, 2});
  EXPECT_FALSE(pdev.GetItem(9, number));
  EXPECT_FALSE(pdev.GetItem(9, text));
  EXPECT_FALSE(pdev.GetItem(9, bytes));
  // A miss also resets the output, so no value from before the call survives in it.
  EXPECT_EQ(number, 0u);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_TRUE(bytes.isEmpty());
  // Presence is told apart from a stored zero.
  pdev.SetItem(9, DWORD{0});
  EXPECT_TRUE(pdev.GetItem(9, number));
  EXPECT_EQ(number, 0u);
}

TEST(QOemPdevItemStore, StoringAgainReplacesAndAValueReadBeforeKeepsItsBytes) {
  QOemPdev pdev;
  pdev.SetItem(40, Bytes({1}));
  ByteBuffer earlier;
  ASSERT_TRUE(pdev.GetItem(40, earlier));
  // The same id changes from bytes to text and back to bytes; a store replaces the whole value
  // whatever its form was.
  pdev.SetItem(40, CQString(u"x"));
  CQString earlierText;
  ASSERT_TRUE(pdev.GetItem(40, earlierText));
  pdev.SetItem(40, Bytes({2, 3}));
  ByteBuffer later;
  ASSERT_TRUE(pdev.GetItem(40, later));
  // Compared only after the later stores, so a getter that handed out a view of the store's own
  // bytes would fail here.
  EXPECT_EQ(earlier, Bytes({1}));
  EXPECT_EQ(earlierText, CQString(u"x"));
  EXPECT_EQ(later, Bytes({2, 3}));
}

TEST(QOemPdevItemStore, StoringTheJobDevmodeEmptiesTheSavedListState) {
  QOemPdev pdev;
  // The order matters: the list state goes in first so that the devmode's store has something to
  // empty. Code that wants to keep a list state must store it after the devmode.
  pdev.SetItem(QOEMPDEV_ITEM_DOCPROP_LIST_STATE, Bytes({9, 9}));
  pdev.SetItem(QOEMPDEV_ITEM_JOB_DEVMODE, Bytes({1, 2, 3}));
  ByteBuffer state = Bytes({5});
  // Still found, but with no bytes: the item is emptied and not removed.
  EXPECT_TRUE(pdev.GetItem(QOEMPDEV_ITEM_DOCPROP_LIST_STATE, state));
  EXPECT_TRUE(state.isEmpty());
  // A later store of item 22 replaces the empty one; item 1 stays.
  pdev.SetItem(QOEMPDEV_ITEM_DOCPROP_LIST_STATE, Bytes({7}));
  ASSERT_TRUE(pdev.GetItem(QOEMPDEV_ITEM_DOCPROP_LIST_STATE, state));
  EXPECT_EQ(state, Bytes({7}));
  ByteBuffer devmode;
  ASSERT_TRUE(pdev.GetItem(QOEMPDEV_ITEM_JOB_DEVMODE, devmode));
  EXPECT_EQ(devmode, Bytes({1, 2, 3}));
}

TEST(QOemPdevItemStore, ClearItemsEmptiesTheStore) {
  QOemPdev pdev;
  pdev.SetItem(QOEMPDEV_ITEM_JOB_DEVMODE, Bytes({1}));
  // Negative ids and the largest LONG are ordinary keys to the store itself; the refusal of ids
  // belongs to the persist escape.
  pdev.SetItem(-3, DWORD{3});
  pdev.SetItem(0x7FFFFFFF, CQString(u"t"));
  pdev.ClearItems();
  ByteBuffer value;
  // The list state was not stored by name above, but the devmode's store left an empty entry for
  // it, which must go as well.
  for (LONG id : {LONG{QOEMPDEV_ITEM_JOB_DEVMODE}, LONG{QOEMPDEV_ITEM_DOCPROP_LIST_STATE}, LONG{-3}, LONG{0x7FFFFFFF}}) {
    EXPECT_FALSE(pdev.GetItem(id, value)) << id;
  }
}

TEST(QOemPdevItemStore, EveryFormStoresThroughTheVirtualBytesSetter) {
  RecordingPdev pdev;
  // Calling through the base class reaches the recorder only by virtual dispatch, as it would for
  // code that knows just PdevItemStore.
  PdevItemStore& store = pdev;
  store.SetItem(48, DWORD{12});
  store.SetItem(7, CQString(u"a"));
  store.SetItem(QOEMPDEV_ITEM_JOB_DEVMODE, Bytes({1}));
  // Three calls make four records, because the devmode's store is followed by an empty one for the
  // list state.
  const std::vector<std::pair<LONG, ByteBuffer>> expected = {
      {48, Bytes({12, 0, 0, 0})},
      {7, Bytes({'a', 0, 0, 0})},
      {QOEMPDEV_ITEM_JOB_DEVMODE, Bytes({1})},
      {QOEMPDEV_ITEM_DOCPROP_LIST_STATE, ByteBuffer()},
  };
  EXPECT_EQ(pdev.stored, expected);
}

}  // namespace
