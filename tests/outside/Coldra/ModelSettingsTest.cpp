// Reading and writing settings of a small model: every kind of typed
// reference, the current and default settings apart, the unspecified value,
// unsupported settings with both assertion modes, lists and capabilities.
#include <gtest/gtest.h>

#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/ICapabilitiesIntegrator.h"
#include "outside/Coldra/SourceDataIntegratorInterfaces.h"
#include "tests/outside/Coldra/TestModel.h"
#include "tests/support/ReportRecorder.h"

namespace {

// Every test gets its own model, so the changes it makes to settings, defaults or capabilities are
// gone before the next test. m_services refers into m_model and relies on being declared after it.
class ModelSettingsTest : public ::testing::Test {
 protected:
  ModelSettingsTest() : m_model(coldratest::SmallModel()), m_services(m_model.GetFeatureServices()) {}

  DataModelManager m_model;
  FeatureServices& m_services;
};

TEST_F(ModelSettingsTest, CurrentSettingsStartFromTheFileDefaults) {
  EXPECT_EQ(m_services.GetOptionFeature(SettingIdentifier(46)).GetValue(), ValueId(5420));
  // The variables start with values other than the expected ones, 0 for copies and false for
  // color, so a read that reports success without writing anything is noticed.
  int copies = 0;
  EXPECT_TRUE(m_services.GetIntegerFeature(SettingIdentifier(43)).GetValue(copies));
  EXPECT_EQ(copies, 1);
  bool color = false;
  EXPECT_TRUE(m_services.GetBooleanFeature(SettingIdentifier(247)).GetValue(color));
  EXPECT_TRUE(color);
  Dimension width;
  // The path leads through two collections, 210 and 164, to the dimension 172.
  EXPECT_TRUE(m_services.GetDimensionFeature(SettingIdentifier(210, 164, 172)).GetValue(width));
  // The width is 2100 tenths of a millimetre, which is 210 mm, the width of A4.
  EXPECT_DOUBLE_EQ(width.GetDoubleValue(Dimension::UNITS_TENTHS_OF_MILLIMETER, 0, 0), 2100);
  EXPECT_TRUE(m_services.GetListOfFeatures(SettingIdentifier(210, 164)).IsSpecified())
      << "a default inside a collection makes the collection specified";

  Dimension length;
  EXPECT_FALSE(m_services.GetDimensionFeature(SettingIdentifier(210, 164, 173)).GetValue(length))
      << "a setting without a default has no value";
  // Filled beforehand to show that a failed read empties the variable and doesn't leave the old
  // text standing.
  CQString name(u"left over");
  EXPECT_FALSE(m_services.GetStringFeature(SettingIdentifier(78)).GetValue(name));
  EXPECT_TRUE(name.IsEmpty());
}

TEST_F(ModelSettingsTest, EveryKindIsWrittenAndReadBack) {
  // All the writes go through this one reference, while the reads below fetch new ones from the
  // services. The values must therefore have reached the model and not just the reference.
  ListOfFeaturesRef settings = m_services.GetFeatures();
  EXPECT_TRUE(settings.GetOptionFeature(FeatureId(46)).SetValue(ValueId(5421)));
  EXPECT_TRUE(settings.GetIntegerFeature(FeatureId(43)).SetValue(12));
  EXPECT_TRUE(settings.GetBooleanFeature(FeatureId(247)).SetValue(false));
  EXPECT_TRUE(settings.GetStringFeature(FeatureId(78)).SetValue(CQString(u"Quarterly report")));
  ByteBuffer passcode;
  // Four digits, which meets the model's limits for this setting: 4 to 8 characters, digits only.
  passcode.appendAscii(std::string_view("2468"));
  EXPECT_TRUE(settings.GetBytesFeature(FeatureId(638)).SetValue(passcode));
  // The two numbers differ, so a mix-up of cross-feed and feed would show below.
  EXPECT_TRUE(settings.GetResolutionFeature(FeatureId(94)).SetValue(Resolution(1200, 600)));
  // Both halves are filled with different numbers, so one that is lost or swapped is noticed.
  // FILETIME has no comparison operator, hence the two separate checks below.
  const FILETIME when{0x89ABCDEF, 0x01D9F000};
  EXPECT_TRUE(settings.GetDateTimeFeature(FeatureId(860)).SetValue(when));
  EXPECT_TRUE(settings.GetDimensionFeatureFromContext(SettingIdentifier(210, 164, 173))
                  .SetValue(Dimension(11, Dimension::UNITS_INCHES)));

  ValueId sides;
  // The asserting mode makes no difference for a supported setting, which is read as usual.
  EXPECT_TRUE(m_services.GetOptionFeature(SettingIdentifier(46)).GetValue(sides, ASSERT_IF_UNSUPPORTED));
  EXPECT_EQ(sides.GetValueEnum(), 5421);
  int copies = 0;
  m_services.GetIntegerFeature(SettingIdentifier(43)).GetValue(copies);
  EXPECT_EQ(copies, 12);
  bool color = true;
  m_services.GetBooleanFeature(SettingIdentifier(247)).GetValue(color);
  EXPECT_FALSE(color);
  CQString jobName;
  m_services.GetStringFeature(SettingIdentifier(78)).GetValue(jobName);
  EXPECT_EQ(jobName, CQString(u"Quarterly report"));
  ByteBuffer readPasscode;
  m_services.GetBytesFeature(SettingIdentifier(638)).GetValue(readPasscode);
  EXPECT_EQ(readPasscode, passcode);
  Resolution resolution;
  m_services.GetResolutionFeature(SettingIdentifier(94)).GetValue(resolution);
  EXPECT_EQ(resolution.GetCrossFeedValue(), 1200);
  EXPECT_EQ(resolution.GetFeedValue(), 600);
  FILETIME readWhen{};
  m_services.GetDateTimeFeature(SettingIdentifier(860)).GetValue(readWhen);
  EXPECT_EQ(readWhen.dwLowDateTime, when.dwLowDateTime);
  EXPECT_EQ(readWhen.dwHighDateTime, when.dwHighDateTime);
  Dimension length;
  // Written as 11 inches and read in another unit: 11 x 25.4 mm is 279.4 mm, or 2794 tenths. The
  // path begins with 2 here but not in the write, and both reach the same setting.
  m_services.GetDimensionFeature(SettingIdentifier(2, 210, 164, 173)).GetValue(length);
  EXPECT_DOUBLE_EQ(length.GetDoubleValue(Dimension::UNITS_TENTHS_OF_MILLIMETER, 1, 0.5), 2794);
}

TEST_F(ModelSettingsTest, CurrentAndDefaultSettingsAreKeptApart) {
  // Both references are taken once and used throughout. They read from the model at each call, so
  // a later write through one is seen through the other.
  OptionFeatureRef current = m_services.GetOptionFeature(SettingIdentifier(46));
  ListOfFeaturesRef defaults = m_model.GetSourceDataIntegratorInterfaces().GetDefaultSettings();
  EXPECT_EQ(defaults.GetSettingsInstanceId().GetSettingsEnum(), SETTINGS_INSTANCE_DEFAULTS);

  // The test uses three different values: 5420 from the file, 5422 as the current value and 5421
  // as the new default. Any mix-up between the two sets gives a wrong number.
  current.SetValue(ValueId(5422));
  EXPECT_EQ(current.GetDefaultValue(), ValueId(5420)) << "writing the current value leaves the default";
  EXPECT_EQ(defaults.GetOptionFeature(FeatureId(46)).GetValue(), ValueId(5420));

  defaults.GetOptionFeature(FeatureId(46)).SetValue(ValueId(5421));
  EXPECT_EQ(current.GetDefaultValue(), ValueId(5421));
  EXPECT_EQ(current.GetValue(), ValueId(5422)) << "writing the default leaves the current value";
}

TEST_F(ModelSettingsTest, UnspecifiedOptionsReadAs5001) {
  OptionFeatureRef sides = m_services.GetOptionFeature(SettingIdentifier(46));
  EXPECT_TRUE(sides.IsSpecified());
  // Takes the value away; the option remains supported and can be set again below.
  EXPECT_TRUE(sides.SetIsSpecified(false, false));
  // Starts with a real value to show that the failed read replaces it with the unspecified one.
  ValueId value(5421);
  EXPECT_FALSE(sides.GetValue(value));
  EXPECT_EQ(value.GetValueEnum(), VAL_UNSPECIFIED);
  EXPECT_EQ(sides.GetValue().GetValueEnum(), VAL_UNSPECIFIED);

  // With both flags set, the option ends up specified and locked.
  sides.SetValue(ValueId(5422), true, true);
  EXPECT_TRUE(sides.IsSpecified());
  EXPECT_TRUE(sides.IsLocked());
  // The lock set above doesn't stop this write: the option still loses its value.
  sides.SetValue(ValueId(VAL_UNSPECIFIED));
  EXPECT_FALSE(sides.IsSpecified()) << "setting 5001 leaves the option without a value";
}

TEST_F(ModelSettingsTest, OptionsAreSetByTheirNameOrText) {
  OptionFeatureRef sides = m_services.GetOptionFeature(SettingIdentifier(46));
  // The text is the value's stable name, which leads to 5421. Setting one-sided afterwards shows
  // that the first change was not a chance match with the default.
  EXPECT_TRUE(sides.SetValue(CQString(u"two-sided-long-edge")));
  EXPECT_EQ(sides.GetValue(), ValueId(5421));
  EXPECT_TRUE(sides.SetValue(CQString(u"one-sided")));
  EXPECT_EQ(sides.GetValue(), ValueId(5420));

  // Created after the successful writes, so the count below belongs to the failed one alone.
  testsupport::ReportRecorder reports;
  // A name that no value has is refused: the call returns false, raises one assertion and leaves
  // 5420 in place.
  EXPECT_FALSE(sides.SetValue(CQString(u"three-sided")));
  EXPECT_EQ(sides.GetValue(), ValueId(5420));
  EXPECT_EQ(reports.Assertions().size(), 1u);
}

TEST_F(ModelSettingsTest, UnsupportedSettingsAnswerNoValueAndAssertOnlyInMode1) {
  struct Case {
    SettingIdentifier setting;
    const char* why;
  };
  // Three ways for a setting to be unsupported. They must all behave alike, so a caller needn't
  // know which one applies.
  const Case cases[] = {
      {SettingIdentifier(12345), "unknown feature"},
      {SettingIdentifier(999), "declared but not supported"},
      {SettingIdentifier(210, 12345), "unknown feature in a collection"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.why);
    // A new recorder for each case starts the count at zero again.
    testsupport::ReportRecorder reports;
    // Fetching a reference to an unsupported setting is allowed and raises nothing. The trouble
    // shows when the reference is read or written.
    BooleanFeatureRef feature = m_services.GetBooleanFeature(test.setting);
    EXPECT_FALSE(m_services.IsFeatureSupported(test.setting, true));
    // Starts as true, so the false below shows that the failed read resets the variable.
    bool value = true;
    EXPECT_FALSE(feature.GetValue(value, QUIET_IF_UNSUPPORTED));
    EXPECT_FALSE(value);
    EXPECT_TRUE(reports.Assertions().empty());
    EXPECT_FALSE(feature.GetValue(value, ASSERT_IF_UNSUPPORTED));
    EXPECT_EQ(reports.Assertions().size(), 1u);
    // Writing is given no mode and does assert, which brings the count from one to two.
    EXPECT_FALSE(feature.SetValue(true)) << "an unsupported setting takes no value";
    EXPECT_EQ(reports.Assertions().size(), 2u);
  }
  // With false as the second argument the question is whether the model declares the feature, with
  // true whether it also supports it. Feature 999 is declared but unsupported.
  EXPECT_TRUE(m_services.IsFeatureSupported(SettingIdentifier(999), false)) << "the model still knows it";
}

TEST_F(ModelSettingsTest, AReferenceOfTheWrongKindReadsAndWritesNothing) {
  testsupport::ReportRecorder reports;
  // Feature 46 is an option, so asking for it as an integer gives a reference that isn't valid but
  // can still be called.
  IntegerFeatureRef sidesAsInteger = m_services.GetIntegerFeature(SettingIdentifier(46));
  EXPECT_FALSE(sidesAsInteger.IsValid());
  int value = 7;
  EXPECT_FALSE(sidesAsInteger.GetValue(value));
  EXPECT_EQ(value, 0);
  EXPECT_FALSE(sidesAsInteger.SetValue(3));
  EXPECT_EQ(m_services.GetOptionFeature(SettingIdentifier(46)).GetValue(), ValueId(5420));
  // The failed read and the failed write each raised one assertion; asking IsValid raised none.
  EXPECT_EQ(reports.Assertions().size(), 2u);
}

TEST_F(ModelSettingsTest, ListsOfOptionsGrowAndShrink) {
  ListOfValuesRef finishings = m_services.GetListOfValues(SettingIdentifier(144));
  EXPECT_EQ(finishings.GetReferenceType(), FEATURE_KIND_OPTION);
  ASSERT_EQ(finishings.GetNumItems(), 1u);
  EXPECT_EQ(finishings.GetOptionFeature(0).GetValue(), ValueId(6250));

  // The new item is added at the end without a value, and it is the caller's part to set one.
  OptionFeatureRef added = finishings.CreateOptionFeature();
  EXPECT_FALSE(added.IsSpecified());
  EXPECT_TRUE(added.SetValue(ValueId(6254)));
  ASSERT_EQ(finishings.GetNumItems(), 2u);
  EXPECT_EQ(finishings.GetOptionFeature(1).GetValue(), ValueId(6254));

  // Deleting item 0 moves the later ones up: 6254 goes from index 1 to index 0. An index kept from
  // before a deletion may therefore mean another item.
  EXPECT_TRUE(finishings.DeleteItem(0));
  ASSERT_EQ(finishings.GetNumItems(), 1u);
  EXPECT_EQ(finishings.GetOptionFeature(0).GetValue(), ValueId(6254));
  // An index past the end is refused with false and changes nothing.
  EXPECT_FALSE(finishings.DeleteItem(5));
  EXPECT_EQ(m_model.GetSourceDataIntegratorInterfaces().GetDefaultSettings().GetListOfValues(FeatureId(144)).GetNumItems(),
            1u)
      << "the default list keeps its item";
}

TEST_F(ModelSettingsTest, ListsOfFeatureListsAreReadByItemAndByIndexedPath) {
  ListOfValuesRef trays = m_services.GetListOfValues(SettingIdentifier(192));
  EXPECT_EQ(trays.GetReferenceType(), FEATURE_KIND_LIST_OF_FEATURES);
  ASSERT_EQ(trays.GetNumItems(), 1u);
  // One way to an item is through the list: take it by index, then ask it for a feature. The path
  // below reaches the same value in one step.
  EXPECT_EQ(trays.GetListOfFeatures(0).GetOptionFeature(FeatureId(855)).GetValue(), ValueId(9848));

  SettingIdentifier firstTrayState(FeatureId(192), 0u);
  firstTrayState.PushFeature(855);
  EXPECT_EQ(m_services.GetOptionFeature(firstTrayState).GetValue(), ValueId(9848));

  // The new item comes after the one from the file, so it has index 1. It is written through the
  // returned reference and read back by path.
  ListOfFeaturesRef second = trays.CreateListOfFeatures();
  second.GetOptionFeature(FeatureId(855)).SetValue(ValueId(9849));
  SettingIdentifier secondTrayState(FeatureId(192), 1u);
  secondTrayState.PushFeature(855);
  EXPECT_EQ(m_services.GetOptionFeature(secondTrayState).GetValue(), ValueId(9849));
  // An index past the end finds nothing. Reading through it fails and doesn't lengthen the list.
  SettingIdentifier missing(FeatureId(192), 7u);
  missing.PushFeature(855);
  ValueId none;
  EXPECT_FALSE(m_services.GetOptionFeature(missing).GetValue(none));
}

TEST_F(ModelSettingsTest, CapabilitiesComeFromTheModel) {
  OptionCapability sides = m_services.GetOptionFeature(SettingIdentifier(46)).GetOptionCapabilities();
  ASSERT_EQ(sides.GetNumberOfValues(), 3u);
  // Options keep the order of the model file, with 5420 first and 5422 last.
  EXPECT_EQ(sides.GetOptionWithState(0).value, ValueId(5420));
  EXPECT_EQ(sides.GetOptionWithState(2).value, ValueId(5422));
  EXPECT_TRUE(sides.ValueIsSupported(ValueId(5421)));
  EXPECT_FALSE(sides.ValueIsSupported(ValueId(5423)));

  int lower = 0, upper = 0;
  EXPECT_TRUE(m_services.GetIntegerFeature(SettingIdentifier(43)).GetIntegerRange(lower, upper));
  EXPECT_EQ(lower, 1);
  EXPECT_EQ(upper, 999);

  // A bytes setting describes its limits with the same capability type as a text.
  StringCapability passcode = m_services.GetBytesFeature(SettingIdentifier(638)).GetStringCapabilities();
  EXPECT_EQ(passcode.GetMinCharacters(), 4);
  EXPECT_EQ(passcode.GetMaxCharacters(), 8);
  EXPECT_TRUE(passcode.IsAllowed(CQString(u"1234")));
  // Each refused text breaks one rule: 12a4 is long enough but has a letter, and 123 is all digits
  // but shorter than 4.
  EXPECT_FALSE(passcode.IsAllowed(CQString(u"12a4")));
  EXPECT_FALSE(passcode.IsAllowed(CQString(u"123")));

  const std::vector<Resolution> resolutions =
      m_services.GetResolutionFeature(SettingIdentifier(94)).GetSupportedResolutions();
  ASSERT_EQ(resolutions.size(), 2u);
  // Resolutions keep the file's order too, with 600 x 600 first and 1200 x 600 second.
  EXPECT_EQ(resolutions[1], Resolution(1200, 600));
  EXPECT_EQ(m_services.GetCapabilitiesNode(SettingIdentifier(2, 46)).GetKind(), FEATURE_KIND_OPTION);
}

TEST_F(ModelSettingsTest, CapabilitiesAreOwnedByEachModel) {
  // Made before the range is changed, so if the two models shared their capabilities the change
  // would show here too.
  DataModelManager other(coldratest::SmallModel());
  // Narrows copies from 1-999 to 1-5 in the first model; the second must still answer 999.
  m_model.GetSourceDataIntegratorInterfaces().GetCapabilitiesIntegrator().SetIntegerRange(SettingIdentifier(43), 1, 5);
  int lower = 0, upper = 0;
  other.GetFeatureServices().GetIntegerFeature(SettingIdentifier(43)).GetIntegerRange(lower, upper);
  EXPECT_EQ(upper, 999);
  m_services.GetIntegerFeature(SettingIdentifier(43)).GetIntegerRange(lower, upper);
  EXPECT_EQ(upper, 5);
}

TEST_F(ModelSettingsTest, ValuesAndFeaturesHaveStableNames) {
  // A value has two texts: a stable name, which leads back to the value, and a display text for
  // people. For 5421 they differ.
  EXPECT_EQ(ValueId(5421).GetAsVrskString(), CQString(u"two-sided-long-edge"));
  EXPECT_EQ(ValueId(5421).GetDisplayString(), CQString(u"Two-sided, long edge"));
  EXPECT_EQ(ValueId(5201).GetDisplayString(), CQString(u"negative-on")) << "no text: the name";
  EXPECT_EQ(FeatureId(46).GetAsVrskString(), CQString(u"sides"));
  // The way back from name to number, which must undo the lookups above.
  EXPECT_EQ(ValueId::FromVrskString(CQString(u"one-sided")), ValueId(5420));
  EXPECT_EQ(FeatureId::FromVrskString(CQString(u"media-col")), FeatureId(210));
  EXPECT_TRUE(ValueId::DoesValueIdExist(5420));
  EXPECT_TRUE(ValueId::DoesValueIdExist(CQString(u"letter"))) << "the standard page sizes are named";
  EXPECT_FALSE(ValueId::DoesValueIdExist(987654));
  // A number without a name still gets a readable one, made of "value-" and the number, so callers
  // needn't handle an empty name.
  EXPECT_EQ(ValueId(987654).GetValueName(), CQString(u"value-987654"));

  // Values made at run time are numbered from VAL_FIRST_DYNAMIC_ENUM_VALUE up. The text is the
  // key: the same text gives the same value again and another text gives another.
  const ValueId made = ValueId::CreateDynamicValueId(CQString(u"user paper 1"));
  EXPECT_GE(made.GetValueEnum(), VAL_FIRST_DYNAMIC_ENUM_VALUE);
  EXPECT_EQ(ValueId::CreateDynamicValueId(CQString(u"user paper 1")), made);
  EXPECT_NE(ValueId::CreateDynamicValueId(CQString(u"user paper 2")), made);
}

}  // namespace
