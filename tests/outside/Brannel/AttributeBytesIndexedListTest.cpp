// The indexed list's reads by position, its iterator and its writers: a
// collection of collections read by element, entries rewritten in place with
// every other entry kept byte for byte, and lists that stay valid.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "outside/Brannel/AttributeBytesIndexedList.h"
#include "outside/Brannel/AttributeBytesRawList.h"

namespace {

// A saved-job setting as the job's settings hold it: collection 202 holds
// collection 203, whose elements are collections of the saved job's facts.
AttributeBytesIndexedList SavedJobSettings() {
  // The lists are filled from the innermost outward, so a list has all its entries before
  // AddCollection hands it to its parent.
  AttributeBytesRawList first;
  first.AddStringValue(65, CQString(u"Quarterly report"));
  first.AddOptionValue(635, 8786);
  AttributeBytesRawList second;
  second.AddStringValue(65, CQString(u"Second"));
  AttributeBytesRawList elements;
  elements.AddCollection(1, first);
  elements.AddCollection(2, second);
  // Position 2 of collection 203 is an option among collections, which gives the tests an entry
  // that reads as an option but must fail as a collection.
  elements.AddOptionValueWithNewId(66, 5001, CQString(u"Box 7"));
  AttributeBytesRawList savedJob;
  savedJob.AddOptionValue(63, 5532);
  savedJob.AddCollection(203, elements);
  AttributeBytesRawList settings;
  settings.AddOptionValue(36, 7900);
  settings.AddCollection(202, savedJob);
  AttributeBytesIndexedList list;
  // EXPECT_TRUE is used because a fatal ASSERT_ macro returns without a value and does not compile
  // in a function that returns a list.
  EXPECT_TRUE(list.ImportFromRawList(settings));
  return list;
}

// Positions count from zero in stored order, and a read of the wrong kind fails just as one past
// the end does. The nested lists are taken out level by level: 202 from the settings, 203 from
// that, then the elements by position.
TEST(AttributeBytesIndexedList, ElementsAreReadByPosition) {
  const AttributeBytesIndexedList settings = SavedJobSettings();
  AttributeBytesIndexedList savedJob;
  ASSERT_TRUE(settings.GetCollection(202, savedJob));
  AttributeBytesIndexedList elements;
  ASSERT_TRUE(savedJob.GetCollection(203, elements));
  AttributeBytesIndexedList element;
  ASSERT_TRUE(elements.GetCollectionByIndex(0, element));
  EXPECT_EQ(element.GetStringValue(65), CQString(u"Quarterly report"));
  EXPECT_EQ(element.GetOptionValue(635), 8786);
  ASSERT_TRUE(elements.GetCollectionByIndex(1, element));
  EXPECT_EQ(element.GetStringValue(65), CQString(u"Second"));

  bool found = true;
  EXPECT_FALSE(elements.GetCollectionByIndex(2, element)) << "an option, not a collection";
  // The variable still held the second element before this call, so a failed read must clear it
  // and not leave old entries behind.
  EXPECT_TRUE(element.IsEmpty());
  EXPECT_FALSE(elements.GetCollectionByIndex(99, element));
  EXPECT_EQ(elements.GetOptionValueByIndex(2, &found), 5001);
  EXPECT_TRUE(found);
  // A failed read returns 5001, which is also the value really stored at position 2. The number
  // alone cannot tell the two apart: position 2 gives 5001 with found true, position 0 gives 5001
  // with found false.
  EXPECT_EQ(elements.GetOptionValueByIndex(0, &found), 5001);
  EXPECT_FALSE(found) << "a collection, not an option";
  EXPECT_EQ(settings.GetOptionValueByIndex(0, &found), 7900);
  EXPECT_TRUE(found);
  // The settings hold two entries, 36 and 202, so position 5 lies past the end.
  EXPECT_EQ(settings.GetOptionValueByIndex(5, &found), 5001);
  EXPECT_FALSE(found);

  CQString name;
  bool userDefined = false;
  EXPECT_EQ(elements.GetOptionValueOrNewIdByAnyId(66, name, userDefined, &found), 5001);
  EXPECT_TRUE(found);
  EXPECT_TRUE(userDefined);
  EXPECT_EQ(name, CQString(u"Box 7"));
  // The name and the flag still hold "Box 7" and true from the call above, so this read of a plain
  // option must reset both.
  EXPECT_EQ(savedJob.GetOptionValueOrNewIdByAnyId(63, name, userDefined, &found), 5532);
  EXPECT_FALSE(userDefined);
  EXPECT_TRUE(name.IsEmpty());
}

TEST(AttributeBytesIndexedList, TheIteratorWalksTheStoredOrder) {
  AttributeBytesRawList raw;
  raw.AddOptionValue(36, 7890);
  // The last argument leaves FLAG_SPECIFIED clear on this entry, while the two neighbours added
  // without it have the flag set.
  raw.AddBooleanValue(216, true, false);
  raw.AddIntegerValue(120, -3);
  AttributeBytesIndexedList list;
  ASSERT_TRUE(list.ImportFromRawList(raw));
  std::vector<AttributeBytesFeatureId> features;
  std::vector<bool> specified;
  for (const auto& entry : list) {
    features.push_back(entry.featureId);
    specified.push_back((entry.flags & AttributeBytesFormat::FLAG_SPECIFIED) != 0);
  }
  // The ids are deliberately out of numeric order: a walk sorted by id would give 36, 120, 216 and
  // fail here.
  EXPECT_EQ(features, (std::vector<AttributeBytesFeatureId>{36, 216, 120}));
  EXPECT_EQ(specified, (std::vector<bool>{true, false, true}));
  // These are two separate empty lists, so their iterators must compare equal without sharing
  // storage.
  EXPECT_EQ(AttributeBytesIndexedList().begin(), AttributeBytesIndexedList().end());
}

TEST(AttributeBytesIndexedList, AByteBlockIsReadWithinItsStoredLength) {
  // The zero sits inside the data and none ends it. A reader that stopped at a zero would return
  // two bytes, and one that missed the length would run on into the entry for 641.
  const BYTE blob[] = {'1', '2', 0, '9'};
  AttributeBytesRawList raw;
  raw.AddBytesValue(640, ByteBuffer(blob, sizeof blob));
  raw.AddStringValue(641, CQString(u"text"));
  raw.AddIntegerValue(642, 5);
  AttributeBytesIndexedList list;
  ASSERT_TRUE(list.ImportFromRawList(raw));
  bool found = false;
  const ByteBuffer read = list.GetBytesValue(640, &found);
  EXPECT_TRUE(found);
  EXPECT_EQ(std::vector<BYTE>(read.getLpbyte(), read.getLpbyte() + read.size()), std::vector<BYTE>(blob, blob + 4));
  for (AttributeBytesFeatureId other : {641u, 643u}) {  // another type; absent
    EXPECT_EQ(list.GetBytesValue(other, &found).size(), 0u);
    EXPECT_FALSE(found);
  }
}

// The steps build on one list, so their order matters: the counts and ids expected further down
// depend on the writes and removals before them.
TEST(AttributeBytesIndexedList, WritersReplaceInPlaceAndKeepTheRest) {
  AttributeBytesIndexedList list = SavedJobSettings();
  list.SetIntegerValue(120, 7);  // new: appended
  list.SetOptionValue(36, 7891);  // replaced in place
  list.SetStringValue(960, CQString(u"1234"));
  list.SetBooleanValue(216, true, false);
  // 2100 tenths of a millimetre are 210 mm, the number expected when the value is read back in
  // millimetres.
  list.SetDimensionValue(13, Dimension(2100, Dimension::UNITS_TENTHS_OF_MILLIMETER));

  std::vector<AttributeBytesFeatureId> order;
  for (const auto& entry : list) order.push_back(entry.featureId);
  // Id 36 keeps its first place although it was written after 120 was appended; the new ids follow
  // in the order of their calls.
  EXPECT_EQ(order, (std::vector<AttributeBytesFeatureId>{36, 202, 120, 960, 216, 13}));
  EXPECT_EQ(list.GetOptionValue(36), 7891);
  EXPECT_EQ(list.GetIntegerValue(120), 7);
  EXPECT_EQ(list.GetStringValue(960), CQString(u"1234"));
  EXPECT_TRUE(list.GetBooleanValue(216));
  // The value and its specified flag are stored apart: 216 reads true and still counts as not
  // specified.
  EXPECT_FALSE(list.IsSpecified(216));
  EXPECT_EQ(list.GetDimensionValue(13).GetValue(Dimension::UNITS_MILLIMETERS).GetIntValue(0), 210);

  // The untouched collection reads as before, and the state rebuilds an
  // equal list.
  AttributeBytesIndexedList savedJob;
  ASSERT_TRUE(list.GetCollection(202, savedJob));
  EXPECT_EQ(savedJob.GetOptionValue(63), 5532);
  AttributeBytesIndexedList copy(list.GetAttributeBytesIndexedListState());
  EXPECT_EQ(copy.GetAttributeBytesIndexedListState().bytes(), list.GetAttributeBytesIndexedListState().bytes());
  EXPECT_EQ(copy.GetNumItems(), 6u);

  // A type change replaces the entry: the old type no longer reads.
  list.SetStringValue(36, CQString(u"text"));
  bool found = true;
  // found starts as true, so the false checked next must come from this call.
  EXPECT_EQ(list.GetOptionValue(36, &found), 5001);
  EXPECT_FALSE(found);

  // A nested collection is written back, even from the list itself.
  savedJob.SetOptionValue(63, 5531);
  list.SetCollection(202, savedJob);
  ASSERT_TRUE(list.GetCollection(202, savedJob));
  EXPECT_EQ(savedJob.GetOptionValue(63), 5531);
  // The list is source and target at once. It holds six entries when the call starts (36, 202,
  // 120, 960, 216, 13), so the nested copy must have six, while the outer list grows to seven.
  list.SetCollection(7, list);
  AttributeBytesIndexedList self;
  ASSERT_TRUE(list.GetCollection(7, self));
  EXPECT_EQ(self.GetNumItems(), 6u);

  EXPECT_TRUE(list.RemoveValue(960));
  EXPECT_FALSE(list.RemoveValue(960));
  // Seven entries less 960 leave six; the second, failed removal takes nothing away.
  EXPECT_EQ(list.GetNumItems(), 6u);
  AttributeBytesIndexedList single;
  single.SetIntegerValue(1, 1);
  EXPECT_TRUE(single.RemoveValue(1));
  EXPECT_TRUE(single.IsEmpty());
  // Removing the last entry must leave an empty state, not a header with no entries behind it.
  EXPECT_TRUE(single.GetAttributeBytesIndexedListState().isEmpty());
}

// An entry whose type and flags this code does not know must still be counted and carried through
// a write unchanged, or saving a list would damage data written by others.
TEST(AttributeBytesIndexedList, AnEntryOfALaterWriterSurvivesAWrite) {
  AttributeBytesRawList raw;
  raw.AddIntegerValue(3, 5);
  std::vector<BYTE> bytes = raw.GetAttributeBytesRawListState().bytes();
  bytes[16] = 200;  // the entry's type: one of a later writer
  bytes[17] = 0x81;  // with a flag bit of its own
  AttributeBytesIndexedList list(ByteBuffer(bytes.data(), static_cast<DWORD>(bytes.size())));
  // The unknown type does not make the import fail or drop the entry.
  ASSERT_EQ(list.GetNumItems(), 1u);
  list.SetIntegerValue(4, 6);
  const std::vector<BYTE>& written = list.GetAttributeBytesIndexedListState().bytes();
  // This check must stop the test on failure: std::equal below is given no end for the written
  // bytes and would read past a shorter buffer.
  ASSERT_GT(written.size(), bytes.size());
  // The comparison starts at byte 12, where the first entry begins, and ends with the original
  // bytes, so neither the header nor the appended entry takes part.
  EXPECT_TRUE(std::equal(bytes.begin() + 12, bytes.end(), written.begin() + 12)) << "the first entry kept byte for byte";
  EXPECT_EQ(list.GetIntegerValue(4), 6);
}

}  // namespace
