// The attribute-bytes encoding: its exact bytes, reading back what was
// written, and refusing what does not agree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outside/Brannel/AttributeBytesFormat.h"
#include "outside/Brannel/AttributeBytesIndexedList.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/PersistentAttributes.h"

namespace {

// Pins down the binary form of attribute lists and of the store that keeps one list per name
// space. Lists are written through the raw list and read through the indexed list, which validates
// the bytes on import; the damage tests change single bytes of a valid list between the two steps.
// All numbers are little-endian. A list has a 12-byte header with the entry count at offset 8,
// then for each entry a 12-byte head (feature, type, specified flag, payload size) and the
// payload, so the first payload starts at 24.
std::vector<BYTE> Bytes(const ByteBuffer& buffer) { return buffer.bytes(); }

TEST(AttributeBytesFormat, ListHasTheDocumentedBytes) {
  AttributeBytesRawList list;
  list.AddOptionValue(1050, 7000);
  list.AddBooleanValue(216, true, false);
  // Payloads are not padded: the boolean takes one byte, and the list is 12 + (12 + 4) + (12 + 1)
  // = 41 bytes long.
  EXPECT_EQ(Bytes(list.GetAttributeBytesRawListState()),
            (std::vector<BYTE>{'Q', 'A', 'B', 'L', 1, 0, 0, 0, 2, 0, 0, 0,        // header, 2 entries
                               0x1A, 0x04, 0, 0, 1, 1, 0, 0, 4, 0, 0, 0,          // 1050, option, specified, 4 bytes
                               0x58, 0x1B, 0, 0,                                  // 7000
                               0xD8, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1}));      // 216, boolean, not specified

  PersistentAttributes store;
  store.SetAttributeBytesListForNameSpace(PersistentAttributes::GetMsDeviceCapabilitiesNameSpaceId(),
                                          AttributeBytesRawList());
  // A list without entries is stored with size 0 and not even a header of its own, which keeps the
  // whole store at 16 bytes.
  EXPECT_EQ(Bytes(store.GetPersistentAttributesState()),
            (std::vector<BYTE>{'Q', 'P', 'A', 'S', 1, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(AttributeBytesFormat, EveryValueTypeReadsBackAsWritten) {
  AttributeBytesRawList media;
  media.AddPaperSizeValues(164, Dimension(215.9, 5), Dimension(11, 0));
  AttributeBytesRawList list;
  list.AddOptionValue(1, -2);
  list.AddOptionValueWithNewId(175, 11349, u"Heavy card");
  list.AddBooleanValue(2, true);
  list.AddIntegerValue(3, -12345);
  list.AddStringValue(4, u"Ann \u00e9");
  list.AddDimensionValue(5, Dimension(2.5, 9));
  // FILETIME names its low half first. The two halves differ, so a swap in writing or reading
  // would show below.
  list.AddDateTimeValue(6, FILETIME{0x89ABCDEF, 0x01234567});
  list.AddCollection(210, media);
  list.AddBytesValue(8, ByteBuffer(reinterpret_cast<const BYTE*>("\x01\x02"), 2));
  list.AddIntegerValue(3, 99);  // a second entry of a feature: the first one counts

  AttributeBytesIndexedList read;
  ASSERT_TRUE(read.ImportFromRawList(list));
  // Ten entries were added, and the repeated feature 3 counts among them although its value is
  // never returned.
  EXPECT_EQ(read.GetNumItems(), 10u);
  bool found = false;
  EXPECT_EQ(read.GetOptionValue(1, &found), -2);
  EXPECT_TRUE(found);
  CQString newId;
  EXPECT_EQ(read.GetOptionValueOrNewId(175, newId), 11349);
  EXPECT_EQ(newId, u"Heavy card");
  // newId still holds "Heavy card" from the call before. An option without a new id must empty it,
  // or the old name would seem to belong to this option.
  EXPECT_EQ(read.GetOptionValueOrNewId(1, newId), -2);
  EXPECT_TRUE(newId.IsEmpty());
  EXPECT_TRUE(read.GetBooleanValue(2));
  EXPECT_EQ(read.GetIntegerValue(3), -12345);
  EXPECT_EQ(read.GetStringValue(4), u"Ann \u00e9");
  EXPECT_DOUBLE_EQ(read.GetDimensionValue(5).GetRawValue(), 2.5);
  EXPECT_EQ(read.GetDimensionValue(5).GetUnits(), 9);
  EXPECT_EQ(read.GetDateTimeValue(6).dwHighDateTime, 0x01234567u);
  EXPECT_EQ(read.GetDateTimeValue(6).dwLowDateTime, 0x89ABCDEFu);
  AttributeBytesIndexedList nested;
  ASSERT_TRUE(read.GetCollection(210, nested));
  Dimension width;
  Dimension length;
  ASSERT_TRUE(nested.GetPaperSizeValues(164, width, length));
  EXPECT_DOUBLE_EQ(width.GetRawValue(), 215.9);
  // Width and length were written with different units, 5 and 0, so each must keep its own.
  EXPECT_EQ(length.GetUnits(), 0);
  EXPECT_TRUE(read.IsSpecified(1));

  // Another type than the one asked for counts as absent.
  EXPECT_EQ(read.GetOptionValue(4, &found), 5001);
  EXPECT_FALSE(found);
  EXPECT_EQ(read.GetIntegerValue(2, &found), 0);
  EXPECT_FALSE(found);
  EXPECT_FALSE(read.GetPaperSizeValues(5, width, length));

  // The state rebuilds an equal list.
  AttributeBytesIndexedList rebuilt(read.GetAttributeBytesIndexedListState());
  EXPECT_EQ(rebuilt.GetStringValue(4), u"Ann \u00e9");
}

// A valid list of one integer entry, to be damaged.
std::vector<BYTE> OneIntegerList() {
  // The result is 28 bytes: the header, the entry's feature at 12, type at 16 and payload size at
  // 20, and the 4-byte integer at 24. The damage cases below use these offsets.
  AttributeBytesRawList list;
  list.AddIntegerValue(3, 1);
  return Bytes(list.GetAttributeBytesRawListState());
}

// Most rows overwrite one byte, and some also shorten the list. The integer of the wrong size
// claims 3 bytes and loses one, so lengths agree again and only the rule that an integer has 4
// bytes refuses it. The two cut cases write back the Q that is already there, leaving the
// shortening as the sole damage.
TEST(AttributeBytesFormat, ListsThatDoNotAgreeAreRefusedWhole) {
  struct Case {
    const char* name;
    size_t offset;
    BYTE value;
    int resize;  // 0: keep the size
  };
  const Case cases[] = {
      {"signature", 0, 'X', 0},
      {"version", 4, 2, 0},
      {"count too high", 8, 2, 0},
      {"count zero with an entry left over", 8, 0, 0},
      {"payload size past the end", 20, 5, 0},
      {"integer of the wrong size", 20, 3, -1},
      {"cut inside the payload", 0, 'Q', -2},
      {"cut inside the header", 0, 'Q', -20},
      {"boolean that is neither 0 nor 1", 16, 2, 0},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> bytes = OneIntegerList();
    // The std::string makes this a comparison of text; two plain literals would be compared by
    // address.
    if (c.name == std::string("boolean that is neither 0 nor 1")) {
      AttributeBytesRawList list;
      list.AddBooleanValue(3, true);
      bytes = Bytes(list.GetAttributeBytesRawListState());
      // Offset 24 is the boolean's single payload byte, after the header and the entry's head.
      bytes[24] = 2;
    } else {
      bytes[c.offset] = c.value;
    }
    // A negative resize wraps on conversion to size_t, and the sum wraps back: 28 - 2 gives 26.
    if (c.resize != 0) bytes.resize(bytes.size() + c.resize);
    std::vector<AttributeBytesFormat::Entry> entries;
    EXPECT_FALSE(AttributeBytesFormat::ReadList(bytes.data(), static_cast<DWORD>(bytes.size()), entries)) << c.name;
    // Refusal must not hand out the entries read before the damage was met.
    EXPECT_TRUE(entries.empty()) << c.name;
    AttributeBytesIndexedList list;
    EXPECT_FALSE(list.ImportFromRawList(AttributeBytesRawList(ByteBuffer(bytes.data(), static_cast<DWORD>(bytes.size())))))
        << c.name;
    EXPECT_TRUE(list.IsEmpty()) << c.name;
  }
}

TEST(AttributeBytesFormat, DimensionsMustHaveAKnownUnitAndAFiniteValue) {
  AttributeBytesRawList list;
  list.AddDimensionValue(5, Dimension(1, 6));
  std::vector<BYTE> bytes = Bytes(list.GetAttributeBytesRawListState());
  std::vector<AttributeBytesFormat::Entry> entries;
  std::vector<BYTE> unknownUnit = bytes;
  // The payload is an 8-byte double followed by the unit, so the unit starts at offset 8 within
  // it.
  unknownUnit[24 + 8] = 7;
  EXPECT_FALSE(AttributeBytesFormat::ReadList(unknownUnit.data(), static_cast<DWORD>(unknownUnit.size()), entries));
  std::vector<BYTE> notFinite = bytes;
  // 1.0 is stored as 3F F0 and six zero bytes, highest byte last. With 7F in the top byte the
  // value becomes positive infinity.
  notFinite[24 + 6] = 0xF0;  // exponent all ones: infinity or NaN
  notFinite[24 + 7] = 0x7F;
  EXPECT_FALSE(AttributeBytesFormat::ReadList(notFinite.data(), static_cast<DWORD>(notFinite.size()), entries));
}

TEST(AttributeBytesFormat, NestingIsBounded) {
  AttributeBytesRawList inner;
  inner.AddIntegerValue(1, 1);
  // Each pass wraps the list once more. After MAX_NESTING_DEPTH passes it is exactly at the limit
  // and must still be accepted; the extra layer below must not.
  for (int depth = 0; depth < AttributeBytesFormat::MAX_NESTING_DEPTH; ++depth) {
    AttributeBytesRawList outer;
    outer.AddCollection(2, inner);
    inner = outer;
  }
  AttributeBytesIndexedList list;
  EXPECT_TRUE(list.ImportFromRawList(inner));
  AttributeBytesRawList tooDeep;
  tooDeep.AddCollection(2, inner);
  EXPECT_FALSE(list.ImportFromRawList(tooDeep));
}

TEST(AttributeBytesFormat, UnknownValueTypesAreCarriedAndSkipped) {
  std::vector<BYTE> bytes = OneIntegerList();
  bytes[16] = 200;  // a type of a later writer
  AttributeBytesIndexedList list;
  // An unknown type is no damage: the list is accepted and the entry counted, so lists from a
  // later writer stay readable.
  ASSERT_TRUE(list.ImportFromRawList(AttributeBytesRawList(ByteBuffer(bytes.data(), static_cast<DWORD>(bytes.size())))));
  EXPECT_EQ(list.GetNumItems(), 1u);
  // Starts as true, so the check below shows that the getter really reports the absence.
  bool found = true;
  EXPECT_EQ(list.GetIntegerValue(3, &found), 0);
  EXPECT_FALSE(found);
}

TEST(PersistentAttributes, KeepsOneListPerNameSpace) {
  AttributeBytesRawList documents;
  documents.AddOptionValue(1050, 1);
  AttributeBytesRawList replacement;
  replacement.AddOptionValue(1050, 2);
  PersistentAttributes store;
  store.SetAttributeBytesListForNameSpace(PersistentAttributes::GetDataModelDocPropNameSpaceId(), documents);
  // Setting a name space again replaces its list as a whole; the entries are not merged.
  store.SetAttributeBytesListForNameSpace(PersistentAttributes::GetDataModelDocPropNameSpaceId(), replacement);

  PersistentAttributes reread(store.GetPersistentAttributesState());
  EXPECT_TRUE(reread.IsValid());
  AttributeBytesRawList list;
  ASSERT_TRUE(reread.GetAttributeBytesListForNameSpace(PersistentAttributes::GetDataModelDocPropNameSpaceId(), list));
  EXPECT_EQ(list.GetAttributeBytesRawListState(), replacement.GetAttributeBytesRawListState());
  EXPECT_FALSE(reread.GetAttributeBytesListForNameSpace(PersistentAttributes::GetMsDeviceCapabilitiesNameSpaceId(), list));
  // list was filled by the successful lookup above, so this shows that a failed lookup empties it.
  EXPECT_TRUE(list.IsEmpty());
}

TEST(PersistentAttributes, StoreThatDoesNotAgreeIsEmpty) {
  PersistentAttributes store;
  store.SetAttributeBytesListForNameSpace(PersistentAttributes::GetDataModelDocPropNameSpaceId(), AttributeBytesRawList());
  std::vector<BYTE> bytes = Bytes(store.GetPersistentAttributesState());
  // One extra zero byte or one missing byte is enough: the size must agree exactly with what the
  // store describes.
  for (auto damage : {+1, -1}) {
    std::vector<BYTE> damaged = bytes;
    damaged.resize(damaged.size() + damage, 0);
    PersistentAttributes reread(ByteBuffer(damaged.data(), static_cast<DWORD>(damaged.size())));
    EXPECT_FALSE(reread.IsValid());
    AttributeBytesRawList list;
    EXPECT_FALSE(reread.GetAttributeBytesListForNameSpace(PersistentAttributes::GetDataModelDocPropNameSpaceId(), list));
  }
  // No bytes at all is a valid store without lists, in contrast to bytes that do not add up.
  EXPECT_TRUE(PersistentAttributes(ByteBuffer()).IsValid());
}

}  // namespace
