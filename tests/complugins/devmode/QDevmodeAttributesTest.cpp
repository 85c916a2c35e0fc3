// The settings bag's attribute lists: the data model's settings held in
// item 1, read through the attribute reader, per name space, with the
// per-device-context copy of the document-properties list in item 22.
#include <gtest/gtest.h>

#include "complugins/devmode/QDevmode.h"
#include "complugins/pdev/QOemPdev.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/GlobalCaches.h"
#include "outside/Brannel/Hash32.h"
#include "outside/Brannel/PersistentAttributes.h"
#include "outside/Brannel/QelvoExceptionTypes.h"
#include "platform/DeviceObject.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/support/ReportRecorder.h"

namespace {

using devmodetest::CoreLayout;
using devmodetest::TestDevmode;

// Numbers of the features used in the lists below. Each goes with a value of a different kind, and
// 477, 210 and 164 are nested in that order.
constexpr AttributeBytesFeatureId FEATURE_COMPRESSION = 1050;
constexpr AttributeBytesFeatureId FEATURE_BOOKLET = 216;
constexpr AttributeBytesFeatureId FEATURE_COPIES = 33;
constexpr AttributeBytesFeatureId FEATURE_USER_TEXT = 259;
constexpr AttributeBytesFeatureId FEATURE_EFFECTIVE_COL = 477;
constexpr AttributeBytesFeatureId FEATURE_MEDIA_COL = 210;
constexpr AttributeBytesFeatureId FEATURE_MEDIA_SIZE = 164;
constexpr AttributeBytesFeatureId FEATURE_CAPS_BINS = 5;

// Builds a list with one entry of each kind. The collections are filled from the inside out, the
// paper size first, then 210, then 477. Only the compression value varies, so the tests use it to
// tell which list was read.
AttributeBytesRawList DocumentProperties(LONG compression) {
  AttributeBytesRawList media;
  media.AddPaperSizeValues(FEATURE_MEDIA_SIZE, Dimension(2100, 6), Dimension(2970, 6));
  AttributeBytesRawList effective;
  effective.AddCollection(FEATURE_MEDIA_COL, media);
  AttributeBytesRawList list;
  list.AddOptionValue(FEATURE_COMPRESSION, compression);
  list.AddBooleanValue(FEATURE_BOOKLET, true);
  list.AddIntegerValue(FEATURE_COPIES, 5);
  list.AddStringValue(FEATURE_USER_TEXT, u"Ann");
  list.AddCollection(FEATURE_EFFECTIVE_COL, effective);
  return list;
}

// Produces the content of item 1: one store with two lists, each under its own name space. The
// compression is only in the first and the bins are only in the second, which
// EachNameSpaceHasItsOwnList depends on.
ByteBuffer DataModelData(LONG compression) {
  PersistentAttributes attributes;
  attributes.SetAttributeBytesListForNameSpace(PersistentAttributes::GetDataModelDocPropNameSpaceId(),
                                               DocumentProperties(compression));
  AttributeBytesRawList caps;
  caps.AddOptionValue(FEATURE_CAPS_BINS, 1);
  attributes.SetAttributeBytesListForNameSpace(PersistentAttributes::GetMsDeviceCapabilitiesNameSpaceId(), caps);
  return attributes.GetPersistentAttributesState();
}

// A devmode whose bag holds the settings.
void StoreSettings(TestDevmode& dm, LONG compression) {
  // The writer is a temporary view. GenerateBinary() brings the item into the devmode's block, and
  // only then can a bag opened later over the same devmode find it.
  QDevmode writer(dm.Get());
  writer.StoreItem(DEVMODE_KEY_DATAMODEL_DATA, DataModelData(compression));
  ASSERT_TRUE(writer.GenerateBinary());
}

class QDevmodeAttributes : public ::testing::Test {
 protected:
  // The caches are global and outlive a test, so they are emptied to keep a list parsed in one
  // test from answering in the next.
  void SetUp() override { GlobalCaches::ClearQDevmodeCaches(); }
  TestDevmode m_dm{CoreLayout::PostScript};
};

TEST_F(QDevmodeAttributes, GettersReadTheDocumentPropertiesAndAnswerDefaultsForTheRest) {
  StoreSettings(m_dm, 7000);
  QDevmode bag(m_dm.Get());
  // Used again for each getter. It is true after the first read, so the later checks show that a
  // getter also sets it to false for an absent feature.
  bool found = false;
  EXPECT_EQ(bag.GetOptionValueFromAttributeBytes(FEATURE_COMPRESSION, &found), 7000);
  EXPECT_TRUE(found);
  EXPECT_TRUE(bag.GetBooleanValueFromAttributeBytes(FEATURE_BOOKLET));
  EXPECT_EQ(bag.GetIntegerValueFromAttributeBytes(FEATURE_COPIES), 5);
  EXPECT_EQ(bag.GetStringValueFromAttributeBytes(FEATURE_USER_TEXT), u"Ann");
  EXPECT_FALSE(bag.IsAttributeBytesListEmpty());

  AttributeBytesIndexedList effective;
  AttributeBytesIndexedList media;
  // The paper size is reached step by step: 477 gives the list with 210, which gives the list with
  // 164. Each step is an ASSERT because the next one reads its result.
  ASSERT_TRUE(bag.GetCollectionFromAttributeBytes(FEATURE_EFFECTIVE_COL, effective));
  ASSERT_TRUE(effective.GetCollection(FEATURE_MEDIA_COL, media));
  Dimension width;
  Dimension length;
  ASSERT_TRUE(media.GetPaperSizeValues(FEATURE_MEDIA_SIZE, width, length));
  EXPECT_DOUBLE_EQ(width.GetRawValue(), 2100);
  EXPECT_DOUBLE_EQ(length.GetRawValue(), 2970);

  // Absent features: 5001, false, 0, empty text, found false.
  EXPECT_EQ(bag.GetOptionValueFromAttributeBytes(999, &found), 5001);
  EXPECT_FALSE(found);
  EXPECT_FALSE(bag.GetBooleanValueFromAttributeBytes(999, &found));
  EXPECT_FALSE(found);
  EXPECT_EQ(bag.GetIntegerValueFromAttributeBytes(999, &found), 0);
  EXPECT_FALSE(found);
  EXPECT_TRUE(bag.GetStringValueFromAttributeBytes(999, &found).IsEmpty());
  EXPECT_FALSE(found);
  EXPECT_FALSE(bag.GetCollectionFromAttributeBytes(999, effective));
  // The list was filled by the lookup of 477 above, so this shows that a failed lookup empties it
  // and leaves no old content.
  EXPECT_TRUE(effective.IsEmpty());
}

TEST_F(QDevmodeAttributes, EachNameSpaceHasItsOwnList) {
  StoreSettings(m_dm, 7000);
  QDevmode bag(m_dm.Get());
  const AttributeBytesIndexedList& caps =
      bag.GetAttributeBytesIndexedListRef(PersistentAttributes::GetMsDeviceCapabilitiesNameSpaceId());
  EXPECT_EQ(caps.GetOptionValue(FEATURE_CAPS_BINS), 1);
  // Compression is stored under the other name space only, so here the answer is the default 5001,
  // while the getter of the bag finds 7000.
  EXPECT_EQ(caps.GetOptionValue(FEATURE_COMPRESSION), 5001);
  EXPECT_EQ(bag.GetOptionValueFromAttributeBytes(FEATURE_COMPRESSION), 7000);

  // A name space the store does not hold reads empty, with a failed check.
  testsupport::ReportRecorder reports;
  EXPECT_TRUE(bag.GetAttributeBytesIndexedListRef(AttributeBytesNameSpacesId(7)).IsEmpty());
  ASSERT_EQ(reports.Assertions().size(), 1u);
  // Compared with the literal text of the failed condition, so rewording that condition in the
  // code means changing it here too.
  EXPECT_EQ(reports.Assertions()[0].expression,
            u"koNameSpaceId == PersistentAttributes::GetDataModelDocPropNameSpaceId()");
}

TEST_F(QDevmodeAttributes, StoringItemOneRebuildsTheListAndItsHash) {
  StoreSettings(m_dm, 7000);
  QDevmode bag(m_dm.Get());
  // This read comes first on purpose: the bag has then parsed the list with 7000, and StoreItem()
  // has to discard it for 7001 to appear.
  EXPECT_EQ(bag.GetOptionValueFromAttributeBytes(FEATURE_COMPRESSION), 7000);

  const ByteBuffer newer = DataModelData(7001);
  bag.StoreItem(DEVMODE_KEY_DATAMODEL_DATA, newer);
  EXPECT_EQ(bag.GetOptionValueFromAttributeBytes(FEATURE_COMPRESSION), 7001);
  ByteBuffer hash;
  ASSERT_TRUE(bag.GetItem(DEVMODE_KEY_DOCPROP_ATTRIBUTES_HASH, hash));
  // The hash covers the state of the document-properties list alone, not the whole of item 1. The
  // item is read as a signed number, hence the cast before the comparison.
  EXPECT_EQ(static_cast<DWORD>(hash.getAsLongValue()),
            Hash32::GetHash32(DocumentProperties(7001).GetAttributeBytesRawListState()));
  // An empty buffer gives the hash 0.
  EXPECT_EQ(QDevmode::GetDocPropAttributesHash(ByteBuffer()), 0u);

  // Unsaved: another bag over the devmode still reads the block's settings,
  // and no cache hands it the unsaved ones.
  QDevmode other(m_dm.Get());
  EXPECT_EQ(other.GetOptionValueFromAttributeBytes(FEATURE_COMPRESSION), 7000);

  // Now the block itself holds the new settings, and a bag opened afterwards reads 7001.
  ASSERT_TRUE(bag.GenerateBinary());
  QDevmode saved(m_dm.Get());
  EXPECT_EQ(saved.GetOptionValueFromAttributeBytes(FEATURE_COMPRESSION), 7001);
}

TEST_F(QDevmodeAttributes, SettingsThatDoNotReadGiveAnEmptyList) {
  QDevmode writer(m_dm.Get());
  const BYTE garbage[] = {'Q', 'P', 'A', 'S', 1, 0, 3, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
  writer.StoreItem(DEVMODE_KEY_DATAMODEL_DATA, ByteBuffer(garbage, sizeof garbage));
  // Saving succeeds even with content that cannot be read as settings. The effect shows only in a
  // later bag, which answers with an empty list and default values and does not throw.
  ASSERT_TRUE(writer.GenerateBinary());

  QDevmode bag(m_dm.Get());
  EXPECT_TRUE(bag.IsAttributeBytesListEmpty());
  EXPECT_EQ(bag.GetOptionValueFromAttributeBytes(FEATURE_COMPRESSION), 5001);
}

TEST_F(QDevmodeAttributes, DeviceContextKeepsTheParsedListInItemTwentyTwo) {
  StoreSettings(m_dm, 7000);
  QOemPdev pdev;
  DEVOBJ devobj{};
  // The view takes its devmode from this member, so it has to be set before
  // QDevmodeWithCachingInPdev() is called.
  devobj.pPublicDM = m_dm.Get();

  QDevmode first = QDevmode::QDevmodeWithCachingInPdev(&devobj, &pdev);
  EXPECT_EQ(first.GetOptionValueFromAttributeBytes(FEATURE_COMPRESSION), 7000);
  ByteBuffer state;
  // The first read above not only answers 7000 but also leaves the parsed list in the item, in the
  // same raw form that the list itself gives out.
  ASSERT_TRUE(pdev.GetItem(QOEMPDEV_ITEM_DOCPROP_LIST_STATE, state));
  EXPECT_EQ(state, DocumentProperties(7000).GetAttributeBytesRawListState());

  // Later views take the list from the item, not from the devmode.
  AttributeBytesRawList kept;
  // The devmode still says 7000, so a 7777 can only come from the item.
  kept.AddOptionValue(FEATURE_COMPRESSION, 7777);
  pdev.SetItem(QOEMPDEV_ITEM_DOCPROP_LIST_STATE, kept.GetAttributeBytesRawListState());
  QDevmode later = QDevmode::QDevmodeWithCachingInPdev(&devobj, &pdev);
  EXPECT_EQ(later.GetOptionValueFromAttributeBytes(FEATURE_COMPRESSION), 7777);

  // Storing the job devmode empties the item: the next view parses again.
  pdev.SetItem(QOEMPDEV_ITEM_JOB_DEVMODE, ByteBuffer(m_dm.Bytes(), static_cast<DWORD>(m_dm.Size())));
  QDevmode fresh = QDevmode::QDevmodeWithCachingInPdev(&devobj, &pdev);
  EXPECT_EQ(fresh.GetOptionValueFromAttributeBytes(FEATURE_COMPRESSION), 7000);
}

TEST_F(QDevmodeAttributes, DeviceContextViewRefusesNullArguments) {
  QOemPdev pdev;
  DEVOBJ devobj{};
  EXPECT_THROW(QDevmode::QDevmodeWithCachingInPdev(nullptr, &pdev), ExceptionInvalidArgumentNullPointer);
  // The public devmode is filled in now, so that the missing pdev is the only reason left for the
  // second exception.
  devobj.pPublicDM = m_dm.Get();
  EXPECT_THROW(QDevmode::QDevmodeWithCachingInPdev(&devobj, nullptr), ExceptionInvalidArgumentNullPointer);
}

TEST_F(QDevmodeAttributes, CopyTakesOverTheParsedList) {
  StoreSettings(m_dm, 7000);
  QOemPdev pdev;
  AttributeBytesRawList kept;
  kept.AddOptionValue(FEATURE_COMPRESSION, 7777);
  // Put in place before the view is made, so that source starts with 7777 while its devmode says
  // 7000. The two numbers show below who holds the parsed list.
  pdev.SetItem(QOEMPDEV_ITEM_DOCPROP_LIST_STATE, kept.GetAttributeBytesRawListState());
  DEVOBJ devobj{};
  devobj.pPublicDM = m_dm.Get();
  QDevmode source = QDevmode::QDevmodeWithCachingInPdev(&devobj, &pdev);

  // Copying moves the parsed list to the new object and does not duplicate it, so the order of the
  // two reads below does not matter for the copy's answer.
  QDevmode copy(source);
  EXPECT_EQ(copy.GetOptionValueFromAttributeBytes(FEATURE_COMPRESSION), 7777);
  // The source no longer holds that list and reads its devmode again.
  EXPECT_EQ(source.GetOptionValueFromAttributeBytes(FEATURE_COMPRESSION), 7000);

  QDevmode assigned;
  assigned = copy;
  EXPECT_EQ(assigned.GetOptionValueFromAttributeBytes(FEATURE_COMPRESSION), 7777);
  // The assigned bag refers to the same public devmode and has no copy of its own, so m_dm must
  // outlive it.
  EXPECT_EQ(assigned.GetPPublicDevmode(), m_dm.Get());
}

}  // namespace
