// The media handler of a model: page sizes by value, paper number, name and
// size, limited to what the model offers; the best match; Windows forms;
// trays and the tray mapping; resolutions.
#include <gtest/gtest.h>

#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/ITrayMappingSource.h"
#include "outside/Coldra/MediaHandler.h"
#include "outside/Coldra/PageSizeDictionary.h"
#include "outside/Coldra/SettingsServices.h"
#include "tests/outside/Coldra/TestModel.h"

namespace {

// Metric sizes go through this helper, so the unit is named in one place and a bare number can't
// be taken for inches or tenths of a millimetre.
Dimension Mm(double millimetres) { return Dimension(millimetres, Dimension::UNITS_MILLIMETERS); }

// Google Test builds a new fixture for each test, so forms, tray numbers and made page sizes from
// one test don't reach the next. m_media refers into m_model, which is declared first and so
// exists before the reference is taken.
class MediaHandlerTest : public ::testing::Test {
 protected:
  MediaHandlerTest() : m_model(coldratest::SmallModel()), m_media(m_model.GetMediaHandler()) {}
  DataModelManager m_model;
  MediaHandler& m_media;
};

TEST_F(MediaHandlerTest, PageSizesByValueNumberAndName) {
  // Value 6436 is A4, and 9 is the number Windows itself gives that paper.
  const PageSize a4 = m_media.GetPageSize(ValueId(6436));
  ASSERT_TRUE(a4.IsValid());
  EXPECT_EQ(a4.GetMsId(), 9);
  EXPECT_EQ(a4.GetDisplayString(), CQString(u"A4"));
  // An unknown value yields an invalid page size whose value id reads as unspecified, so a caller
  // can still query the result.
  EXPECT_FALSE(m_media.GetPageSize(ValueId(4242)).IsValid());
  EXPECT_EQ(m_media.GetPageSize(ValueId(4242)).GetValueId().GetValueEnum(), VAL_UNSPECIFIED);

  // The size is asserted before front() is called, since front() on an empty vector is undefined.
  // Paper number 1 is Letter, value 6430.
  ASSERT_EQ(m_media.GetPageSizes(1, false).size(), 1u);
  EXPECT_EQ(m_media.GetPageSizes(1, false).front().GetValueId(), ValueId(6430));
  ASSERT_EQ(m_media.GetPageSizes(CQString(u"envelope dl")).size(), 1u);
  EXPECT_EQ(m_media.GetPageSizes(CQString(u"EnvDL")).front().GetType(), PAGE_SIZE_TYPE_ENVELOPE);
}

TEST_F(MediaHandlerTest, SizeLookupsKeepToWhatTheModelOffers) {
  // The small model offers Letter and A4 only.
  EXPECT_EQ(m_media.GetPageSizes(Mm(297), Mm(420), false, false).size(), 1u) << "A3 is in the dictionary";
  // The third argument limits the lookup to the model's sizes: A3 gives one entry with false and
  // none with true.
  EXPECT_TRUE(m_media.GetPageSizes(Mm(297), Mm(420), true, false).empty()) << "but not offered";

  // With the fourth argument true, a size that isn't found is made on the spot.
  const std::vector<PageSize> added = m_media.GetPageSizes(Mm(123), Mm(234), true, true);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added.front().GetType(), PAGE_SIZE_TYPE_TRANSIENT);
  // Made sizes are numbered from 10000 up, well clear of standard numbers such as 1 and 9.
  EXPECT_GE(added.front().GetMsId(), 10000);
  EXPECT_TRUE(m_model.GetSettingsServices().GetAllowedValues(SettingIdentifier(210, 168)).IsValueIdInList(
      added.front().GetValueId()))
      << "the new size is announced to the page-size setting";
  // Asking again must find the entry made above; a second entry would have another value id.
  EXPECT_EQ(m_media.GetPageSizes(Mm(123), Mm(234), true, true).front().GetValueId(), added.front().GetValueId());
}

TEST_F(MediaHandlerTest, TheBestMatchPrefersTheHintThenAStandardSize) {
  const Dimension letterWidth(8.5, Dimension::UNITS_INCHES);
  const Dimension letterLength(11, Dimension::UNITS_INCHES);
  EXPECT_EQ(m_media.GetBestMatchPageSize(letterWidth, letterLength, ValueId(), false).GetValueId(), ValueId(6430));

  // Two candidates of the same size: the hint wins, else the standard one.
  PageSizeDictionary& dictionary = m_media.GetPageSizeDictionary();
  PageSize form(&dictionary, dictionary.AddNewEntry(letterWidth, letterLength, ValueId(VAL_UNITS_OF_FORM),
                                                    PAGE_SIZE_TYPE_MS_FORM, CQString(u"Letter form"), 0, CQString()));
  // The form stands first, so when Letter wins without a hint it can't be because the first
  // candidate was taken.
  const std::vector<PageSize> candidates = {form, m_media.GetPageSize(ValueId(6430))};
  EXPECT_EQ(m_media.GetBestMatchPageSize(letterWidth, letterLength, form.GetValueId(), false, candidates).GetValueId(),
            form.GetValueId());
  EXPECT_EQ(m_media.GetBestMatchPageSize(letterWidth, letterLength, ValueId(), false, candidates).GetValueId(),
            ValueId(6430));

  // No size of these dimensions: the default page size, or the nearest.
  EXPECT_EQ(m_media.GetBestMatchPageSize(Mm(215), Mm(300), ValueId(), true).GetValueId(), ValueId(6436));
  // Letter measures 215.9 x 279.4 mm, so it is off by 1.9 and 0.6 mm. A4 at 210 x 297 mm is off by
  // 4 and 17 mm, and Letter is the nearer.
  EXPECT_EQ(m_media.GetBestMatchPageSize(Mm(214), Mm(280), ValueId(), false).GetValueId(), ValueId(6430));
}

TEST_F(MediaHandlerTest, WindowsFormsBecomePageSizesUntilCleared) {
  // The 131 is the paper number by which the form is found again below.
  const PageSize form = m_media.AddNewMsForm(Mm(100), Mm(200), ValueId(VAL_UNITS_OF_FORM), true, 131,
                                             CQString(u"Ticket"));
  EXPECT_EQ(form.GetType(), PAGE_SIZE_TYPE_MS_USER_FORM);
  EXPECT_EQ(form.GetMsFormName(), CQString(u"Ticket"));
  EXPECT_TRUE(m_media.AnyExist(Mm(100), Mm(200)));
  EXPECT_EQ(m_media.GetPageSizes(131, false).size(), 1u);

  PageSize letter = m_media.GetPageSize(ValueId(6430));
  letter.SetMsFormName(CQString(u"Letter (shop)"));
  // The name is read through a new lookup, since letter itself could show it even if the
  // dictionary had not changed.
  EXPECT_EQ(m_media.GetPageSize(ValueId(6430)).GetMsFormName(), CQString(u"Letter (shop)"))
      << "a page size's setter changes the dictionary";

  PageSizeDictionary& dictionary = m_media.GetPageSizeDictionary();
  // Clearing drops the added form but keeps Letter, and undoes its renaming.
  m_media.ClearPageSizeData();
  EXPECT_FALSE(m_media.AnyExist(Mm(100), Mm(200)));
  EXPECT_TRUE(m_media.Exists(ValueId(6430)));
  EXPECT_EQ(m_media.GetPageSize(ValueId(6430)).GetMsFormName(), CQString(u"Letter")) << "as the model made it";
  EXPECT_EQ(&m_media.GetPageSizeDictionary(), &dictionary) << "the dictionary stays";
}

// Maps bin 260 to tray value 7147. The public flag switches the mapping off while the source stays
// attached.
class Mapping : public ITrayMappingSource {
 public:
  bool IsTrayMappingEnabled() override { return enabled; }
  void GetMappedTrays(std::vector<_tag_InputBinRec>& trays) override {
    _tag_InputBinRec record{};
    record.wMsBinId = 260;
    record.dwValueEnum = 7147;
    trays.push_back(record);
  }
  bool enabled = true;
};

TEST_F(MediaHandlerTest, TraysFromTheModelTheCallersAndTheMapping) {
  EXPECT_EQ(m_media.GetTrayValueId(1), ValueId(7147));
  EXPECT_EQ(m_media.GetTrayValueId(15), ValueId(7165));
  EXPECT_EQ(m_media.GetTrayValueId(77), ValueId(VAL_UNSPECIFIED));
  // The way back from value to bin. A tray without a Windows bin gives 0, as 7148 does until it is
  // given one below.
  EXPECT_EQ(m_media.GetMsTrayId(ValueId(7147), true), 1u);
  EXPECT_EQ(m_media.GetMsTrayId(ValueId(7148), true), 0u);
  EXPECT_EQ(m_media.GetTrayEnum(1), 7147);
  EXPECT_EQ(m_media.GetTrayEnum(2), VAL_UNSPECIFIED);
  EXPECT_EQ(m_media.GetTrayName(ValueId(7147), true), CQString(u"Tray 1"));

  m_media.SetMsTrayId(ValueId(7148), 257, CQString(u"Side tray"));
  EXPECT_EQ(m_media.GetTrayEnum(257), 7148);
  EXPECT_EQ(m_media.GetTrayName(ValueId(7148), true), CQString(u"Side tray"));
  EXPECT_EQ(m_media.GetTrays().size(), 3u);

  Mapping mapping;
  m_media.SetTrayMappingSource(&mapping);
  EXPECT_TRUE(m_media.IsTrayMappingEnabled());
  // The second argument set to true passes over the mapping: 7147 gives 260 with false and the
  // model's own bin 1 with true.
  EXPECT_EQ(m_media.GetMsTrayId(ValueId(7147), false), 260u) << "the mapping comes first";
  EXPECT_EQ(m_media.GetMsTrayId(ValueId(7147), true), 1u);
  // The flag is asked at each lookup, so the change works without setting the source again.
  mapping.enabled = false;
  EXPECT_EQ(m_media.GetMsTrayId(ValueId(7147), false), 1u);
  // The handler outlives the local mapping, so the pointer is taken away before mapping is
  // destroyed.
  m_media.SetTrayMappingSource(nullptr);
}

}  // namespace
