// Model files: the two sample models load and answer from their files, a
// file is read again only when it changed, and a file with a missing or
// malformed entry is refused with a message that names the file and the
// entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/FinisherDatabase.h"
#include "outside/Coldra/MediaHandler.h"
#include "outside/Coldra/ModelExtraServices.h"
#include "platform/TextConversion.h"
#include "tests/outside/Coldra/TestModel.h"
#include "tests/support/DataFileRefusal.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TextEdits.h"

namespace {

// Gives the full path of a sample model in the string type that the model classes take.
CQString SampleModel(const char* fileName) {
  return CQString(testsupport::SampleDriverFile(fileName).string().c_str());
}

using testsupport::ReplacedOnce;

// The message of the ExceptionInvalidDataFile that loading the text raises.
std::string RefusalOf(const std::string& text) {
  // The qualified name calls the helper in testsupport, not this function again. The second
  // argument to LoadFromText is just a label for messages, which is why the expected texts begin
  // with broken.qmodel.json although no such file exists.
  return testsupport::RefusalOf([&] { DataModelDefinition::LoadFromText(text, u"broken.qmodel.json"); });
}

TEST(ModelFileTest, TheColourSampleModelAnswersFromItsFile) {
  // The first argument is the context kind, read back below as 1.
  DataModelManager model(1, SampleModel("QelvoColourOffice4500.qmodel.json"), nullptr, nullptr, false, false);
  FeatureServices& services = model.GetFeatureServices();
  EXPECT_EQ(services.GetContextKind(), 1);
  // A path may begin with 2 or leave it out: (2, 46) here and (46) in the next check reach the
  // same feature.
  EXPECT_TRUE(services.IsFeatureSupported(SettingIdentifier(2, 46), true));
  // Capabilities tell what the model can do, whatever the current value is, so nothing has to be
  // set before asking.
  EXPECT_TRUE(services.GetOptionFeature(SettingIdentifier(46)).GetOptionCapabilities().ValueIsSupported(ValueId(5421)))
      << "duplex";
  EXPECT_TRUE(services.GetOptionFeature(SettingIdentifier(36)).GetOptionCapabilities().ValueIsSupported(ValueId(7891)))
      << "secure print";
  // Each number in the path goes one level deeper: 168 is read inside 210, which lies inside 477.
  EXPECT_EQ(services.GetOptionFeature(SettingIdentifier(477, 210, 168)).GetValue(), ValueId(6436));
  EXPECT_EQ(services.GetListOfValues(SettingIdentifier(192)).GetNumItems(), 5u);
  // The index in the first step counts from 0, so 1u means the second of the five items. The two
  // pushes then lead to 210 and 168 inside that item. Order matters, since each push goes below
  // the step before it.
  SettingIdentifier secondTrayPaper(FeatureId(192), 1u);
  secondTrayPaper.PushFeature(210);
  secondTrayPaper.PushFeature(168);
  // The second tray holds 6437 while the paper read under 477 above is 6436, so the list items
  // keep values of their own.
  EXPECT_EQ(services.GetOptionFeature(secondTrayPaper).GetValue(), ValueId(6437));
  EXPECT_EQ(services.GetOptionFeature(SettingIdentifier(926, 263)).GetValue(), ValueId(9401));
  // Trays are looked up both ways: value 7151 gives bin 4, and bin 11 gives value 7124.
  EXPECT_EQ(model.GetMediaHandler().GetMsTrayId(ValueId(7151), true), 4u);
  EXPECT_EQ(model.GetMediaHandler().GetTrayValueId(11), ValueId(7124));
  EXPECT_EQ(model.GetMediaHandler().GetTrayMediaType(ValueId(7149)), ValueId(6801));
  EXPECT_FALSE(model.GetCbrServices().IsCBRConfigured());

  // The finisher database is filled from the model definition directly and not through the manager
  // above. It has to be initialized before finishers can be looked up.
  FinisherDatabase finishers;
  EXPECT_TRUE(finishers.initialize(DataModelDefinition::LoadFromFile(SampleModel("QelvoColourOffice4500.qmodel.json"))));
  const FinisherDBEntry* booklet = finishers.getFinisher(ValueId(9401));
  // Stops the test here on a null pointer, since the lines below dereference it.
  ASSERT_NE(booklet, nullptr);
  // Comparing vectors checks the order as well as the contents: 6254 has to come before 6258.
  EXPECT_EQ(booklet->getSupportedStaplingValues(), (std::vector<int>{6254, 6258}));
  EXPECT_EQ(booklet->getSupportedBindFoldValues(), std::vector<int>{6273});
  EXPECT_TRUE(booklet->doesSupportValue(6254));
  // Lookups take a plain number as well as a ValueId. Finisher 9400 exists but can't do 6254,
  // which 9401 can, so the answer depends on the finisher and not on the model as a whole.
  EXPECT_FALSE(finishers.getFinisher(9400)->doesSupportValue(6254));
  EXPECT_EQ(finishers.getPuncher(9421)->getSupportedHolePunchValues(), (std::vector<int>{6270, 6271}));
  // An unknown finisher gives a null pointer and no exception, so callers have to test the result
  // before using it.
  EXPECT_EQ(finishers.getFinisher(12345), nullptr);
}

TEST(ModelFileTest, TheMonochromeSampleModelIsSmaller) {
  DataModelManager model(1, SampleModel("QelvoMonoCompact2100.qmodel.json"), nullptr, nullptr, false, false);
  FeatureServices& services = model.GetFeatureServices();
  // The sides feature is present here too, but without the long-edge value 5421. A model can lack
  // a single value of a feature it otherwise supports.
  EXPECT_FALSE(services.GetOptionFeature(SettingIdentifier(46)).GetOptionCapabilities().ValueIsSupported(ValueId(5421)));
  // Starts as true, so the false checked below must have been written by GetValue.
  bool color = true;
  EXPECT_TRUE(services.GetBooleanFeature(SettingIdentifier(247)).GetValue(color));
  EXPECT_FALSE(color);
  // Here the whole feature is unsupported, unlike the missing duplex value above, where the
  // feature itself is still there.
  EXPECT_FALSE(services.IsFeatureSupported(SettingIdentifier(144), true)) << "no finisher";
  EXPECT_EQ(services.GetOptionFeature(SettingIdentifier(210, 168)).GetValue(), ValueId(6430));
}

// What the job tracker reads of the device before any data source spoke:
// the connection state idle, no device links or support branding until the
// device offers them, and notices on for the colour model, unspecified (so
// off) for the monochrome one.
TEST(ModelFileTest, BothSamplesHoldTheDeviceFeaturesTheJobTrackerReads) {
  // Both files get the same checks; what differs is the notification value. 11001 means on, and
  // 5001 is the number an option without a value reads as.
  const struct {
    const char* file;
    int notifications;
  } cases[] = {{"QelvoColourOffice4500.qmodel.json", 11001}, {"QelvoMonoCompact2100.qmodel.json", 5001}};
  for (const auto& c : cases) {
    // Adds the file name to a failure inside the loop, which would otherwise not tell which of the
    // two models failed.
    SCOPED_TRACE(c.file);
    DataModelManager model(1, SampleModel(c.file), nullptr, nullptr, false, false);
    FeatureServices& services = model.GetFeatureServices();
    EXPECT_EQ(services.GetOptionFeature(SettingIdentifier(421)).GetValue(), ValueId(8200));
    // The model already lists the other connection states as possible values, though the current
    // one is 8200. A device can then report them without the capabilities having to change.
    for (int offered : {8201, 8202, 8203}) {
      EXPECT_TRUE(services.GetOptionFeature(SettingIdentifier(421)).GetOptionCapabilities().ValueIsSupported(
          ValueId(offered)));
    }
    EXPECT_FALSE(services.IsFeatureSupported(SettingIdentifier(828), true));
    EXPECT_FALSE(services.IsFeatureSupported(SettingIdentifier(829), true));
    EXPECT_FALSE(services.IsFeatureSupported(SettingIdentifier(830), true));
    EXPECT_EQ(services.GetOptionFeature(SettingIdentifier(1043)).GetValue(), ValueId(c.notifications));
  }
}

// Each refusal must lead the reader of the message to the faulty entry, so the cases compare the
// path in the message and not just the fact that loading failed.
TEST(ModelFileTest, MissingAndMalformedEntriesAreRefusedByFileAndEntry) {
  // The cases start from the small model, which loads as it stands, and change one place in it. A
  // refusal can then be traced to that change.
  const std::string good(coldratest::SMALL_MODEL);
  // The expected text is searched for inside the message, so it may be just a part of it. The
  // cases with deep paths use this and leave out the file name.
  struct Case {
    std::string text;
    const char* expected;
  };
  // Entries are named by their path from the top, with positions counted from 0 and the entry's
  // name in brackets where it has one: features[1] ("copies") is the second feature. Nested
  // entries repeat the pattern, so the y-dimension is reached through features[9] ("media-col")
  // and features[1] ("media-custom-size"). The huge numbers are 2^64 - 1 and 2^64 - 600, which fit
  // unsigned 64 bits but not signed ones.
  const Case cases[] = {
      {"{ not json", "broken.qmodel.json: the text is not valid JSON"},
      {ReplacedOnce(good, R"("format": "qelvo-model")", R"("format": "something-else")"),
       "broken.qmodel.json: format: expected \"qelvo-model\""},
      {ReplacedOnce(good, R"("dataModel": {)", R"("dataModelX": {)"), "broken.qmodel.json: \"dataModel\" is missing"},
      {ReplacedOnce(good, R"("id": 46, "name": "sides", "kind": "option",)", R"("id": 46, "name": "sides",)"),
       "broken.qmodel.json: dataModel.features[0] (\"sides\"): \"kind\" is missing"},
      {ReplacedOnce(good, R"("kind": "integer", "range": [1, 999])", R"("kind": "integer", "range": "1-999")"),
       "broken.qmodel.json: dataModel.features[1] (\"copies\").range: expected a list"},
      {ReplacedOnce(good, R"("kind": "integer", "range": [1, 999], "default": 1)",
                    R"("kind": "integer", "range": [1, 999], "default": 1000)"),
       "broken.qmodel.json: dataModel.features[1] (\"copies\").default: the default lies outside the range"},
      {ReplacedOnce(good, R"("default": "one-sided")", R"("default": "three-sided")"),
       "broken.qmodel.json: dataModel.features[0] (\"sides\").default: no value is named \"three-sided\""},
      {ReplacedOnce(good, R"("kind": "boolean", "default": true)", R"("kind": "flag", "default": true)"),
       "broken.qmodel.json: dataModel.features[2] (\"color-print\").kind: \"flag\" is not a kind of feature"},
      {ReplacedOnce(good, R"({ "id": 43, "name": "copies")", R"({ "id": 46, "name": "copies")"),
       "broken.qmodel.json: dataModel.features[1] (\"copies\").id: the feature appears twice in this list"},
      {ReplacedOnce(good, R"({ "id": 5201, "name": "negative-on" })", R"({ "id": 5201, "name": "negative-off" })"),
       "broken.qmodel.json: dataModel.features[8] (\"negative-image\").values[1]: the name \"negative-off\" already "
       "names value 5200"},
      {ReplacedOnce(good, R"({ "value": "tray-1", "bin": 1, "name": "Tray 1" })",
                    R"({ "value": "tray-1", "bin": 70000, "name": "Tray 1" })"),
       "broken.qmodel.json: dataModel.trays[1].bin: a Windows bin number is from 1 to 65535"},
      {ReplacedOnce(good, R"({ "id": 173, "name": "y-dimension", "kind": "dimension", "range": [1270, 12000] })",
                    R"({ "id": 173, "name": "y-dimension", "kind": "dimension", "range": [1270] })"),
       "dataModel.features[9] (\"media-col\").features[1] (\"media-custom-size\").features[1] (\"y-dimension\")"
       ".range: expected [shortest, longest]"},
      // Whole numbers that do not fit are refused, not wrapped: read as
      // signed 64 bits these were -1 (no length limit), -1 and -600.
      {ReplacedOnce(good, R"("maxLength": 31)", R"("maxLength": 18446744073709551615)"),
       "broken.qmodel.json: dataModel.features[3] (\"job-name\").maxLength: the number is out of range"},
      {ReplacedOnce(good, R"("range": [1, 999], "default": 1 })",
                    R"("range": [1, 999], "default": 18446744073709551615 })"),
       "broken.qmodel.json: dataModel.features[1] (\"copies\").default: the number is out of range"},
      {ReplacedOnce(good, R"("resolutions": [[600, 600], [1200, 600]])",
                    R"("resolutions": [[600, 600], [18446744073709551016, 600]])"),
       "dataModel.features[5] (\"printer-resolution\").resolutions[1][0]: the number is out of range"},
      // A misspelt or misplaced member is refused, not passed over for a
      // default.
      {ReplacedOnce(good, R"("range": [1, 999], "default": 1 })", R"("range": [1, 999], "defualt": 12 })"),
       "broken.qmodel.json: dataModel.features[1] (\"copies\").defualt: not a known member"},
      {ReplacedOnce(good, R"("kind": "boolean", "default": true)",
                    R"("kind": "boolean", "range": [0, 1], "default": true)"),
       "broken.qmodel.json: dataModel.features[2] (\"color-print\").range: not a known member"},
      {ReplacedOnce(good, R"({ "id": 5422, "name": "two-sided-short-edge" })",
                    R"({ "id": 5422, "nmae": "two-sided-short-edge" })"),
       "broken.qmodel.json: dataModel.features[0] (\"sides\").values[2].nmae: not a known member"},
      {ReplacedOnce(good, R"("item": { "kind": "option",)",
                    R"("item": { "kind": "option", "required": true, "name": "x",)"),
       "broken.qmodel.json: dataModel.features[10] (\"finishings\").item.name: not a known member"},
      {ReplacedOnce(good, R"({ "value": "tray-1", "bin": 1, "name": "Tray 1" })",
                    R"({ "value": "tray-1", "bin": 1, "name": "Tray 1", "mediatype": "plain" })"),
       "broken.qmodel.json: dataModel.trays[1].mediatype: not a known member"},
      {ReplacedOnce(good, R"("trays": [)", R"("cbrConfigured": false, "tray": [)"),
       "broken.qmodel.json: dataModel.tray: not a known member"},
      {ReplacedOnce(good, R"("formatVersion": 1,)", R"("formatVersion": 1, "formatversion": 2,)"),
       "broken.qmodel.json: formatversion: not a known member"},
      {ReplacedOnce(good, R"("default": [600, 600])", R"("default": { "crossFeed": 600, "feed": 600, "unit": 4 })"),
       "broken.qmodel.json: dataModel.features[5] (\"printer-resolution\").default.unit: not a known member"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.expected);
    // The text streamed after the check is evaluated when the check fails, so the second load
    // costs nothing in a passing run.
    EXPECT_NE(RefusalOf(test.text).find(test.expected), std::string::npos) << RefusalOf(test.text);
  }
}

TEST(ModelFileTest, AKeyGivenTwiceIsRefusedWithItsLine) {
  // Read as JSON alone, the second would silently replace the first.
  const std::string text = ReplacedOnce(std::string(coldratest::SMALL_MODEL), R"("range": [1, 999], "default": 1 })",
                                        "\"range\": [1, 999], \"default\": 1,\n        \"default\": 7 }");
  const std::string before = text.substr(0, text.find("\"default\": 7"));
  // The whole message is compared. The path here ends at features[1] without the feature's name,
  // unlike the messages in the test above.
  EXPECT_EQ(RefusalOf(text), "broken.qmodel.json: dataModel.features[1]: \"default\" is given twice (line " +
                                 std::to_string(1 + std::count(before.begin(), before.end(), '\n')) + ")");
}

TEST(ModelFileTest, AModelFileIsReadOncePerVersion) {
  // Real files are needed here, since loading from text has no file whose change could be noticed.
  testsupport::TempMachineDirectory machine;
  const std::string good(coldratest::SMALL_MODEL);
  machine.WriteFile("cached.qmodel.json", good);
  const CQString path(machine.Path("cached.qmodel.json").string().c_str());

  // Comparing the shared objects themselves shows whether the file was read again. Comparing
  // contents would not, since a second reading of the same file gives equal contents.
  const auto first = DataModelDefinition::LoadFromFile(path).GetShared();
  EXPECT_EQ(DataModelDefinition::LoadFromFile(path).GetShared(), first) << "an unchanged file is not read again";

  // The default goes from 1 to 12, which also makes the file one character longer. The two
  // versions differ in size even if both are written within the same tick of the file clock.
  machine.WriteFile("cached.qmodel.json", ReplacedOnce(good, R"("range": [1, 999], "default": 1 })",
                                                       R"("range": [1, 999], "default": 12 })"));
  EXPECT_NE(DataModelDefinition::LoadFromFile(path).GetShared(), first) << "a changed file is read again";
  // A manager made from the path must also get the new definition. The default of 12 shows this,
  // where the old definition would give 1.
  DataModelManager model(1, path, nullptr, nullptr, false, false);
  int copies = 0;
  EXPECT_TRUE(model.GetFeatureServices().GetIntegerFeature(SettingIdentifier(43)).GetValue(copies));
  EXPECT_EQ(copies, 12);
}

TEST(ModelFileTest, AFileThatCannotBeReadIsNamed) {
  testsupport::TempMachineDirectory machine;
  // Nothing is written under this name, so the path is valid but leads to no file.
  const std::string path = machine.Path("missing.qmodel.json").string();
  const std::string refusal =
      testsupport::RefusalOf([&] { DataModelDefinition::LoadFromFile(CQString(path.c_str())); });
  // The full path has to be in the message, so that the user can tell which file is meant. The
  // whole refusal is printed if the check fails.
  EXPECT_NE(refusal.find(path + ": the file cannot be read"), std::string::npos) << refusal;
}

}  // namespace
