// The value mapper between a devmode and the data model: the features each
// mode of GetCurrentSettingsAndWriteToMsDevmode writes, mode 1 of
// SetMsFeatureCurrentSettings, the colour coupling of features 9 and 34,
// the input tray both ways, sides and a dmDuplex of -1, edge to edge from
// saved settings, and the defaults.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "complugins/featureservices/ApplicationFeatureServices.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/GlobalCaches.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/QelvoExceptionTypes.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/SourceDataIntegratorInterfaces.h"
#include "tests/complugins/devmode/JobSettings.h"
#include "tests/complugins/devmode/MappingModel.h"
#include "tests/support/ReportRecorder.h"

namespace {

using devmodetest::MappedDevmode;
using devmodetest::MappingModelOptions;

// Exercises the mapping between a devmode and the data model in both directions, and from settings
// saved in the devmode's own bag back into its fields. A test builds a MappedDevmode for one
// driver, usually a populated model beside it, changes one side, calls the manager and looks at
// the other side. The accessor inside MappedDevmode records its writes in order, which shows what
// was written even where the devmode field looks the same either way. Saved settings pass through
// static caches, so these are emptied before each test and again in loops whose rows store
// different settings.
constexpr DWORD TRAY = FEAT_MS_INTERNAL_INPUT_TRAY_DEFSOURCE;
constexpr DWORD SIDES = FEAT_MS_INTERNAL_SIDES_IMAGED;
constexpr DWORD EDGE = FEAT_MS_INTERNAL_UNI_EDGE_TO_EDGE;
constexpr DWORD COLOR_34 = FEAT_MS_INTERNAL_UNI_COLOR_PRINTING_MODE;

// Starts from VAL_UNSPECIFIED, so a feature that hands over no value fails the comparison instead
// of matching by chance.
ValueId OptionValue(FeatureServices& features, const SettingIdentifier& setting) {
  ValueId value(VAL_UNSPECIFIED);
  features.GetOptionFeature(setting).GetValue(value);
  return value;
}

// A devmode whose bag holds the document properties.
void StoreDocumentProperties(MappedDevmode& mapped, const AttributeBytesRawList& properties) {
  devmodetest::StoreJobSettings(mapped.devmode, properties);
  // The QDevmode is built again because the old one was made before the bag was stored. The bag
  // has to go in first.
  mapped.qdm = QDevmode(mapped.Dm());
}

class ValueMapper : public ::testing::Test {
 protected:
  // The caches outlive a test, so settings read from one devmode could otherwise answer for the
  // next.
  void SetUp() override { GlobalCaches::ClearQDevmodeCaches(); }
};

// --- The data model into the devmode

TEST_F(ValueMapper, EachModeWritesItsFeatures) {
  // Mode 0 writes everything, mode 1 the public features, mode 2 the private ones, mode 3 the same
  // as mode 0 without the paper, and mode 4 just tray and sides. COLOR_34 appears in mode 1 too,
  // because writing feature 9 brings it along, and edge to edge goes with the private features.
  struct Row {
    ULONGLONG driver;
    DWORD mode;
    std::vector<DWORD> written;  // in the order of the feature vector, then tray, edge, sides
    // Whether this mode writes the paper, which is checked through dmPaperSize and not through the
    // list of writes.
    bool fPaper;
  };
  // PostScript: public exported 3 11 8 5 6 4 9 15 16, others 23 21 24 27 25 26 29.
  // PCL5 colour: public exported 3 11 8 5 6 9 15 16, others 23 21 30 31 32 33; 34 follows 9; 35 edge.
  const Row rows[] = {
      {devmodetest::PS_COLOR_PPD, 0, {23, 21, 3, 24, 27, 25, 26, 29, 11, 8, 5, 6, 4, 9, 15, 16, TRAY, SIDES}, true},
      {devmodetest::PS_COLOR_PPD, 1, {3, 11, 8, 5, 6, 4, 9, 15, 16, TRAY, SIDES}, true},
      {devmodetest::PS_COLOR_PPD, 2, {23, 21, 24, 27, 25, 26, 29}, false},
      {devmodetest::PS_COLOR_PPD, 3, {23, 21, 3, 24, 27, 25, 26, 29, 11, 8, 5, 6, 4, 9, 15, 16, TRAY, SIDES}, false},
      {devmodetest::PS_COLOR_PPD, 4, {TRAY, SIDES}, false},
      {devmodetest::PCL5_COLOR_GPD,
       0,
       {23, 21, 3, 30, 11, 8, 5, 6, 9, COLOR_34, 15, 16, 31, 32, 33, TRAY, EDGE, SIDES},
       true},
      {devmodetest::PCL5_COLOR_GPD, 1, {3, 11, 8, 5, 6, 9, COLOR_34, 15, 16, TRAY, SIDES}, true},
      {devmodetest::PCL5_COLOR_GPD, 2, {23, 21, 30, 31, 32, 33, EDGE}, false},
      {devmodetest::PCL5_COLOR_GPD,
       3,
       {23, 21, 3, 30, 11, 8, 5, 6, 9, COLOR_34, 15, 16, 31, 32, 33, TRAY, EDGE, SIDES},
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "driver " << std::hex << row.driver << std::dec << " mode " << row.mode);
    MappedDevmode mapped(row.driver);
    auto model = mapped.MakePopulatedModel();
    FeatureServices& features = model->GetFeatureServices();
    // The data model's paper is Letter; the devmode holds A4.
    features.GetOptionFeature(SettingIdentifier(478, 210, 168)).SetValue(ValueId(devmodetest::VAL_LETTER));
    // Drops the writes recorded while the devmode and the model were being set up, since the list
    // is compared as a whole.
    mapped.access.writes.clear();

    mapped.manager.GetCurrentSettingsAndWriteToMsDevmode(features, row.mode, true);
    // Compares order as well as content: moving a feature within the vector, or writing one twice,
    // fails here.
    EXPECT_EQ(mapped.access.WrittenFeatures(), row.written);
    EXPECT_EQ(mapped.Dm()->dmPaperSize, row.fPaper ? DMPAPER_LETTER : DMPAPER_A4);
  }
}

// Gives the model values that differ from the devmode's and follows each into its field: 5011
// becomes landscape, 5421 the vertical duplex, the second tray bin 2. Mode 3 is enough, as the
// paper plays no part here.
TEST_F(ValueMapper, WritesTheDataModelsValues) {
  MappedDevmode mapped(devmodetest::PCL5_COLOR_GPD);
  auto model = mapped.MakePopulatedModel();
  FeatureServices& features = model->GetFeatureServices();
  features.GetOptionFeature(SettingIdentifier(3)).SetValue(ValueId(5011));
  features.GetIntegerFeature(SettingIdentifier(5)).SetValue(7);
  features.GetOptionFeature(SettingIdentifier(9)).SetValue(ValueId(5971));
  features.GetOptionFeature(SettingIdentifier(46)).SetValue(ValueId(5421));
  // Edge to edge has no value of its own in the model; it follows from the margins in feature 311,
  // where no margins gives 5261.
  features.GetOptionFeature(SettingIdentifier(311)).SetValue(ValueId(devmodetest::VAL_NO_MARGINS));
  features.GetOptionFeature(SettingIdentifier(210, 193)).SetValue(ValueId(devmodetest::VAL_TRAY_2));

  mapped.manager.GetCurrentSettingsAndWriteToMsDevmode(features, 3, false);
  const DEVMODEW& dm = *mapped.Dm();
  EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(dm.dmCopies, 7);
  EXPECT_EQ(dm.dmColor, DMCOLOR_MONOCHROME);
  // The test never sets feature 34. Its value follows from the 5971 written to feature 9.
  EXPECT_EQ(mapped.manager.GetMsOptionFeatureValue(COLOR_34), 5971u);
  EXPECT_EQ(dm.dmDuplex, DMDUP_VERTICAL);
  EXPECT_EQ(dm.dmDefaultSource, 2);
  EXPECT_EQ(mapped.manager.GetMsOptionFeatureValue(EDGE), 5261u);

  // Standard margins, or any value but 8011, turn edge to edge off.
  features.GetOptionFeature(SettingIdentifier(311)).SetValue(ValueId(devmodetest::VAL_STANDARD_MARGINS));
  // Mode 2 is enough for this step, since edge to edge is written with the private features.
  mapped.manager.GetCurrentSettingsAndWriteToMsDevmode(features, 2, false);
  EXPECT_EQ(mapped.manager.GetMsOptionFeatureValue(EDGE), 5260u);
}

TEST_F(ValueMapper, UnspecifiedOrientationWithDefaultsIsPortrait) {
  MappedDevmode mapped(devmodetest::PS_COLOR_PPD);
  auto model = mapped.MakePopulatedModel();
  FeatureServices& features = model->GetFeatureServices();
  // Landscape beforehand, so that portrait can only come from the write.
  mapped.Dm()->dmOrientation = DMORIENT_LANDSCAPE;
  OptionFeatureRef orientation = features.GetOptionFeature(SettingIdentifier(3));
  // The current value and the default are both taken away, leaving nothing in the model to supply
  // an orientation. With the last argument true, the write then falls back to portrait instead of
  // leaving landscape in place.
  orientation.SetIsSpecified(false, false);
  model->GetSourceDataIntegratorInterfaces().GetDefaultSettings().GetOptionFeature(FeatureId(3)).SetIsSpecified(
      false, false);
  mapped.manager.GetCurrentSettingsAndWriteToMsDevmode(features, 1, true);
  EXPECT_EQ(mapped.Dm()->dmOrientation, DMORIENT_PORTRAIT);
}

TEST_F(ValueMapper, InputTrayIntoTheDevmode) {
  struct Row {
    int tray;  // the data model's tray; 0: left unspecified
    bool fWith201;
    SHORT expected;
    size_t assertions;
  };
  // 15 is the bin for the automatic tray, and also the fallback for a tray left unspecified or
  // without a bin of its own; only the last of these is reported.
  const Row rows[] = {
      {devmodetest::VAL_TRAY_1, false, 1, 0},
      {devmodetest::VAL_TRAY_2, false, 2, 0},
      {devmodetest::VAL_AUTO_TRAY, false, 15, 0},
      {0, false, 15, 0},
      // A tray the model offers without a Windows bin.
      {devmodetest::VAL_TRAY_NO_BIN, false, 15, 1},
      // With feature 201 the devmode keeps its bin.
      {devmodetest::VAL_TRAY_1, true, 4, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "tray " << row.tray << (row.fWith201 ? " with 201" : ""));
    MappedDevmode mapped(devmodetest::PS_COLOR_PPD);
    MappingModelOptions options;
    // The options shape the model while it is built, so they have to be filled in before
    // MakePopulatedModel.
    options.fWithFeature201 = row.fWith201;
    auto model = mapped.MakePopulatedModel(options);
    FeatureServices& features = model->GetFeatureServices();
    OptionFeatureRef tray = features.GetOptionFeature(SettingIdentifier(210, 193));
    if (row.tray != 0)
      tray.SetValue(ValueId(row.tray));
    else
      tray.SetIsSpecified(false, false);
    // No tray in the rows maps to bin 4. A 4 afterwards therefore means the field was left alone,
    // and any other number means it was written.
    mapped.Dm()->dmDefaultSource = 4;
    testsupport::ReportRecorder reports;
    mapped.manager.GetCurrentSettingsAndWriteToMsDevmode(features, 3, false);
    EXPECT_EQ(mapped.Dm()->dmDefaultSource, row.expected);
    EXPECT_EQ(reports.Assertions().size(), row.assertions);
  }
}

// --- The devmode into the data model

TEST_F(ValueMapper, CurrentSettingsByMode) {
  struct Row {
    DWORD mode;
    bool fAllFeatures;  // else only orientation, scale and resolution
  };
  // Modes 0 and 3 take over everything; mode 1 is limited to orientation, scale, resolution and
  // the paper.
  for (const Row& row : {Row{0, true}, Row{1, false}, Row{3, true}}) {
    SCOPED_TRACE(row.mode);
    MappedDevmode mapped(devmodetest::PS_COLOR_PPD);
    auto model = mapped.MakePopulatedModel();
    FeatureServices& features = model->GetFeatureServices();

    DEVMODEW& dm = *mapped.Dm();
    // dmFields tells which members of a devmode count, so the fields filled in below are announced
    // first.
    dm.dmFields |= DM_SCALE | DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_COLLATE;
    dm.dmOrientation = DMORIENT_LANDSCAPE;
    dm.dmScale = 50;
    dm.dmPrintQuality = 1200;
    dm.dmYResolution = 1200;
    dm.dmCopies = 3;
    dm.dmCollate = DMCOLLATE_FALSE;
    dm.dmDefaultSource = 2;
    dm.dmDuplex = DMDUP_HORIZONTAL;
    dm.dmPaperSize = DMPAPER_LETTER;
    // With the form name out of play, dmPaperSize is what names the paper.
    dm.dmFields &= ~DM_FORMNAME;

    mapped.manager.SetCurrentMsPublicAndPrivateDmSettingsInDataModel(features, row.mode);
    int scale = 0, copies = 0;
    features.GetIntegerFeature(SettingIdentifier(4)).GetValue(scale);
    features.GetIntegerFeature(SettingIdentifier(5)).GetValue(copies);
    EXPECT_EQ(OptionValue(features, SettingIdentifier(3)), ValueId(5011));
    EXPECT_EQ(scale, 50);
    EXPECT_EQ(OptionValue(features, SettingIdentifier(8)), ValueId(5026));
    // The paper is taken in every mode.
    EXPECT_EQ(OptionValue(features, SettingIdentifier(478, 210, 168)), ValueId(devmodetest::VAL_LETTER));
    // Each field was given a value that differs from the populated model's. In mode 1 the model
    // must keep its own: one copy, 5410, the automatic tray and 5420.
    EXPECT_EQ(copies, row.fAllFeatures ? 3 : 1);
    EXPECT_EQ(OptionValue(features, SettingIdentifier(6)), ValueId(row.fAllFeatures ? 5411 : 5410));
    EXPECT_EQ(OptionValue(features, SettingIdentifier(210, 193)),
              ValueId(row.fAllFeatures ? devmodetest::VAL_TRAY_2 : devmodetest::VAL_AUTO_TRAY));
    EXPECT_EQ(OptionValue(features, SettingIdentifier(46)), ValueId(row.fAllFeatures ? 5422 : 5420));
  }
}

TEST_F(ValueMapper, SidesFromTheDevmode) {
  struct Row {
    SHORT duplex;
    bool fSidesSpecified;
    int expected;  // 0: left unspecified
  };
  // The devmode changes sides that already have a value but does not specify them where the model
  // left them open: the last row has a valid dmDuplex and still ends unspecified.
  const Row rows[] = {
      {DMDUP_VERTICAL, true, 5421},
      {DMDUP_HORIZONTAL, true, 5422},
      // A dmDuplex of -1 leaves the data model's sides alone.
      {-1, true, 5420},
      {DMDUP_VERTICAL, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.duplex << (row.fSidesSpecified ? " specified" : " unspecified"));
    MappedDevmode mapped(devmodetest::PS_COLOR_PPD);
    auto model = mapped.MakePopulatedModel();
    FeatureServices& features = model->GetFeatureServices();
    OptionFeatureRef sides = features.GetOptionFeature(SettingIdentifier(46));
    // SetValue comes first in every row; the unspecified row then withdraws it, so it also shows
    // that the old 5420 does not come back.
    sides.SetValue(ValueId(5420));
    if (!row.fSidesSpecified) sides.SetIsSpecified(false, false);
    mapped.Dm()->dmDuplex = row.duplex;
    mapped.manager.SetMsFeatureCurrentSettings(features, 0);
    EXPECT_EQ(sides.IsSpecified(), row.expected != 0);
    // The value is read only where there should be one.
    if (row.expected != 0) {
      EXPECT_EQ(OptionValue(features, SettingIdentifier(46)), ValueId(row.expected));
    }
  }
}

TEST_F(ValueMapper, InputTrayFromTheDevmode) {
  struct Row {
    SHORT bin;
    int expected;
  };
  // The reverse of the bins used for writing: 1 and 2 are trays of the model and 15 is the
  // automatic one. The tray step is called directly, so no mode decides whether it runs.
  for (const Row& row : {Row{1, devmodetest::VAL_TRAY_1}, Row{2, devmodetest::VAL_TRAY_2},
                         Row{15, devmodetest::VAL_AUTO_TRAY}}) {
    SCOPED_TRACE(row.bin);
    MappedDevmode mapped(devmodetest::PS_COLOR_PPD);
    auto model = mapped.MakePopulatedModel();
    FeatureServices& features = model->GetFeatureServices();
    mapped.Dm()->dmDefaultSource = row.bin;
    mapped.manager.SetInputTrayFromMsDefaultSource(features);
    EXPECT_EQ(OptionValue(features, SettingIdentifier(210, 193)), ValueId(row.expected));
  }
}

// --- The colour coupling

TEST_F(ValueMapper, ColourModeCoupling) {
  // A product with the custom halftoning flag, built once for all rows. It is declared outside the
  // loop because the rows pass its address on, and so it outlives each row's manager.
  ProductData halftoning;
  ASSERT_TRUE(halftoning.InitializeFromText(R"json({
  "format": "qelvo-model",
  "formatVersion": 1,
  "productData": { "modelName": "Halftoning Model", "productCode": "M178", "controllerFamily": 8434,
                   "flags": { "pcl5CustomHalftoning": true } }
})json",
                                            u"halftoning-product"));
  struct Row {
    ULONGLONG driver;
    bool fHalftoningProduct;
    LONG attribute150;  // 0: absent
    DWORD feature;      // written
    DWORD value;
    DWORD expected9;
    DWORD expected34;  // 0: the driver has no feature 34
  };
  // Writing 5971 to feature 9 gives feature 34 the value 5972 only if the product has custom
  // halftoning and attribute 150 is 7060. With 7061, or with another product, it gets plain 5971.
  // The other way round, 5972 written to feature 34 makes feature 9 read 5971, and 5970 makes it
  // read 5970.
  const Row rows[] = {
      {devmodetest::PCL5_COLOR_GPD, false, 0, FEAT_MS_COLOR_MODE, 5971, 5971, 5971},
      {devmodetest::PCL5_COLOR_GPD, false, 0, FEAT_MS_COLOR_MODE, 5970, 5970, 5970},
      {devmodetest::PCL5_COLOR_GPD, true, 7060, FEAT_MS_COLOR_MODE, 5971, 5971, 5972},
      // Each of the three conditions of CustomMono alone is not enough.
      {devmodetest::PCL5_COLOR_GPD, true, 7061, FEAT_MS_COLOR_MODE, 5971, 5971, 5971},
      {devmodetest::PCL5_COLOR_GPD, false, 7060, FEAT_MS_COLOR_MODE, 5971, 5971, 5971},
      {devmodetest::PCL5_COLOR_GPD, false, 0, COLOR_34, 5972, 5971, 5972},
      {devmodetest::PCL5_COLOR_GPD, false, 0, COLOR_34, 5970, 5970, 5970},
      // Without a row of 34 only feature 9 changes.
      {devmodetest::PCL5_MONO_GPD, true, 7060, FEAT_MS_COLOR_MODE, 5971, 5971, 0},
      {devmodetest::PS_COLOR_PPD, true, 7060, FEAT_MS_COLOR_MODE, 5971, 5971, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "driver " << std::hex << row.driver << std::dec << " feature "
                                    << row.feature << " value " << row.value << " attribute " << row.attribute150);
    // The rows differ in attribute 150, so a cached answer from the row before would decide the
    // wrong case.
    GlobalCaches::ClearQDevmodeCaches();
    MappedDevmode mapped(row.driver);
    // Without the attribute no bag is stored at all, and the devmode stays as it was built.
    if (row.attribute150 != 0) {
      AttributeBytesRawList properties;
      properties.AddOptionValue(150, row.attribute150);
      StoreDocumentProperties(mapped, properties);
    }
    if (row.fHalftoningProduct) mapped.manager.GetOwnApplicationFeatureServices().m_pProductData = &halftoning;
    mapped.manager.SetMsOptionFeatureValue(row.feature, row.value);
    EXPECT_EQ(mapped.manager.GetMsOptionFeatureValue(FEAT_MS_COLOR_MODE), row.expected9);
    // CustomMono and Monochrome are one devmode value: the value handed over
    // tells them apart.
    if (row.expected34 != 0) {
      EXPECT_EQ(mapped.access.LastWritten(COLOR_34), row.expected34);
    } else {
      // An expected 0 means more than an unknown value: on these drivers feature 34 must not be
      // written even once.
      EXPECT_FALSE(mapped.access.WasWritten(COLOR_34));
    }
    mapped.manager.GetOwnApplicationFeatureServices().m_pProductData = nullptr;
  }
}

// --- Saved settings into the devmode

TEST_F(ValueMapper, SavedSettingsIntoTheDevmode) {
  struct Row {
    DWORD mode;
    LONG saved311;  // 0: absent
    DWORD expectedEdge;  // 0: edge to edge not written
  };
  const Row rows[] = {
      {0, devmodetest::VAL_NO_MARGINS, 5261},
      {0, devmodetest::VAL_STANDARD_MARGINS, 5260},
      {2, devmodetest::VAL_NO_MARGINS, 5261},
      // Any other value, or none, leaves edge to edge as it was.
      {0, 8012, 0},
      {0, 0, 0},
      // Mode 1 writes no edge to edge.
      {1, devmodetest::VAL_NO_MARGINS, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "mode " << row.mode << " saved 311 " << row.saved311);
    GlobalCaches::ClearQDevmodeCaches();
    MappedDevmode mapped(devmodetest::PCL5_COLOR_GPD);
    // The tray is saved as attribute 193 inside the collection 210, not beside the other
    // attributes, so it needs a list of its own.
    AttributeBytesRawList media;
    media.AddOptionValue(193, devmodetest::VAL_TRAY_2);
    AttributeBytesRawList properties;
    properties.AddOptionValue(3, 5011);
    properties.AddIntegerValue(5, 4);
    properties.AddOptionValue(46, 5421);
    // A private feature, included so that the check on feature 30 can tell modes 0 and 2, which
    // write it, from mode 1, which does not.
    properties.AddOptionValue(30, 5220);
    properties.AddCollection(210, media);
    if (row.saved311 != 0) properties.AddOptionValue(311, row.saved311);
    StoreDocumentProperties(mapped, properties);
    mapped.manager.GetCurrentSettingsFromSavedSettingsAttributeBytesAndWriteToMsDevmode(mapped.qdm, row.mode);
    // LastWritten gives 0 for a feature that was not written, which fits the 0 in the rows.
    // WasWritten settles the same point directly.
    EXPECT_EQ(mapped.access.LastWritten(EDGE), row.expectedEdge);
    EXPECT_EQ(mapped.access.WasWritten(EDGE), row.expectedEdge != 0);
    // Sides and the public features unless mode 2; mode 2 the private ones.
    EXPECT_EQ(mapped.Dm()->dmDuplex, row.mode == 2 ? DMDUP_SIMPLEX : DMDUP_VERTICAL);
    // Mode 2 leaves the public fields at what the devmode started with, simplex and one copy,
    // although the bag holds other values.
    EXPECT_EQ(mapped.Dm()->dmCopies, row.mode == 2 ? 1 : 4);
    EXPECT_EQ(mapped.access.WasWritten(30), row.mode != 1);
  }
}

TEST_F(ValueMapper, SavedSettingsWithoutANumberLeaveItAlone) {
  MappedDevmode mapped(devmodetest::PS_COLOR_PPD);
  mapped.Dm()->dmFields |= DM_SCALE;
  // Neither 2 copies nor a scale of 80 is the default, 1 and 100, so the test also fails if a
  // missing number is filled in with its default.
  mapped.Dm()->dmCopies = 2;
  mapped.Dm()->dmScale = 80;
  AttributeBytesRawList properties;
  // Only the orientation is saved. It has to arrive, which shows that the bag was read at all.
  properties.AddOptionValue(3, 5011);
  StoreDocumentProperties(mapped, properties);
  mapped.manager.GetCurrentSettingsFromSavedSettingsAttributeBytesAndWriteToMsDevmode(mapped.qdm, 0);
  EXPECT_EQ(mapped.Dm()->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(mapped.Dm()->dmCopies, 2);
  EXPECT_EQ(mapped.Dm()->dmScale, 80);
}

TEST_F(ValueMapper, SavedTrayIntoTheDevmode) {
  struct Row {
    LONG saved193;
    bool fSaved201;
    SHORT expected;
  };
  // The automatic tray and the value 5001 both end as bin 15. With a saved 201 the tray is not
  // applied, even though the first tray would map to bin 1.
  const Row rows[] = {
      {devmodetest::VAL_AUTO_TRAY, false, 15},
      {5001, false, 15},
      {devmodetest::VAL_TRAY_1, true, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.saved193 << (row.fSaved201 ? " with 201" : ""));
    GlobalCaches::ClearQDevmodeCaches();
    MappedDevmode mapped(devmodetest::PS_COLOR_PPD);
    // Set before the bag is stored, because the QDevmode passed to the manager is built from the
    // devmode at that point.
    mapped.Dm()->dmDefaultSource = 4;
    AttributeBytesRawList media;
    media.AddOptionValue(193, row.saved193);
    AttributeBytesRawList properties;
    properties.AddCollection(210, media);
    // Attribute 201 is saved beside the collection 210, not inside it.
    if (row.fSaved201) properties.AddOptionValue(201, 7300);
    StoreDocumentProperties(mapped, properties);
    mapped.manager.GetCurrentSettingsFromSavedSettingsAttributeBytesAndWriteToMsDevmode(mapped.qdm, 0);
    EXPECT_EQ(mapped.Dm()->dmDefaultSource, row.expected);
  }
}

// --- Defaults

TEST_F(ValueMapper, DefaultsOfTheExportedFeatures) {
  struct Row {
    const char* colorDefault;  // of 247; nullptr: the model has no 247
    int expectedColor;
  };
  // The colour default follows feature 247: "true" gives 5970, while "false" and a model without
  // 247 both give 5971.
  for (const Row& row : {Row{"true", 5970}, Row{"false", 5971}, Row{nullptr, 5971}}) {
    SCOPED_TRACE(row.colorDefault != nullptr ? row.colorDefault : "no 247");
    MappedDevmode mapped(devmodetest::PS_COLOR_PPD);
    MappingModelOptions options;
    // Has to be set before the model is built, as that is when the defaults are laid down.
    options.colorDefault = row.colorDefault;
    auto model = mapped.MakePopulatedModel(options);
    FeatureServices& features = model->GetFeatureServices();
    int scale = 0, copies = 0;
    EXPECT_TRUE(features.GetIntegerFeature(SettingIdentifier(4)).GetDefaultValue(scale));
    EXPECT_TRUE(features.GetIntegerFeature(SettingIdentifier(5)).GetDefaultValue(copies));
    EXPECT_EQ(scale, 100);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(features.GetOptionFeature(SettingIdentifier(9)).GetDefaultValue(), ValueId(row.expectedColor));
    // Every other option starts at the first value of its table.
    for (const MsFeatureRow& feature : mapped.access.GetVectorOfFeatures()) {
      // Leaves out features that are not exported, those without a value table, such as the
      // integer ones checked above, and the colour mode, whose default follows 247 and not its
      // table.
      if (!feature.fExported || feature.pValues == nullptr || feature.dwFeature == FEAT_MS_COLOR_MODE) continue;
      EXPECT_EQ(features.GetOptionFeature(SettingIdentifier(static_cast<int>(feature.dwFeature))).GetDefaultValue(),
                ValueId(static_cast<int>(feature.pValues[0].dwValueEnum)))
          << feature.pszName;
    }
  }
}

}  // namespace
