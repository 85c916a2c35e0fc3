// The small operations of the rotation rules: the envelope test, the feed
// edge against the device's extents (from a printer's stored capabilities,
// without a printer, and when the store holds none), the job's paper size
// with and without the override paper, and both orientation operations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/layout/LayoutFeatureManager.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Coldra/DataModelDefinition.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/FeatureServices.h"
#include "tests/complugins/capabilities/CapabilityTestPrinter.h"
#include "tests/complugins/layout/RotationJob.h"

namespace {

using namespace rotationtest;

// Sizes in these tests are in tenths of a millimetre, so 1760 by 2500 stands for 176 by 250 mm.
// Width goes first; swapping the sides gives a different paper, not the same one turned.
ULONGLONG Pack(Paper paper) { return LayoutFeatureManager::PackPaperSize(paper.width, paper.length); }

// The check is EXPECT_TRUE because a fatal ASSERT cannot be used in a function that returns a
// value; a failed load is recorded and the caller still gets a product.
ProductData Product(int family, bool fSefOnly = false) {
  ProductData product;
  EXPECT_TRUE(product.InitializeFromText(ProductText(family, "X100", false, fSefOnly), u"paper.qmodel.json"));
  return product;
}

TEST(RotationPaperFacts, EnvelopeSizesWithinOneMillimetre) {
  const Paper envelopes[] = {{1620, 2290}, {2290, 3240}, {984, 1905}, {1048, 2413},
                             {1100, 2200}, {1760, 2500}, {1200, 2350}};
  for (const Paper& envelope : envelopes) {
    // The limit itself is outside: 9 tenths off is still the envelope, 10 tenths is not, and both
    // sides have to be close. For 1100 x 2200, 1109 x 2191 matches while 1109 x 2210 does not. The
    // listed widths lie more than 50 apart, so a shifted size cannot match a neighbouring entry
    // instead.
    for (LONG dw : {-10, -9, 0, 9, 10}) {
      for (LONG dl : {-10, -9, 0, 9, 10}) {
        const bool expected = std::abs(dw) < 10 && std::abs(dl) < 10;
        EXPECT_EQ(LayoutFeatureManager::IsEnvelopeSize(Pack(Paper{envelope.width + dw, envelope.length + dl})),
                  expected)
            << envelope.width + dw << " x " << envelope.length + dl;
      }
    }
  }
  // The pairs are not taken across, and ordinary papers are not envelopes.
  EXPECT_FALSE(LayoutFeatureManager::IsEnvelopeSize(Pack(Paper{2200, 1100})));
  EXPECT_FALSE(LayoutFeatureManager::IsEnvelopeSize(Pack(A4)));
  EXPECT_FALSE(LayoutFeatureManager::IsEnvelopeSize(Pack(Paper{0, 0})));
  // The signs must survive the packing: with the signs dropped, this size would match the 1620 x
  // 2290 envelope.
  EXPECT_FALSE(LayoutFeatureManager::IsEnvelopeSize(Pack(Paper{-1620, -2290})));
}

TEST(RotationPaperFacts, ShortEdgeFeedWithoutAPrinterUsesTheDefaultExtents) {
  const ProductData production = Product(8432);
  struct Row {
    Paper paper;
    bool expected;
  };
  // The rows pin both limits: a width of 1400 passes and 1399 does not, a length of 2970 passes
  // and 2971 does not. Long-edge feed puts the length across the paper path, so A3 with its 4200
  // exceeds the limit, while A6 with 1050 is too narrow.
  const Row rows[] = {
      {A4, false}, {A5, false}, {A3, true}, {A6, true},
      {Paper{1400, 2970}, false}, {Paper{1399, 2970}, true}, {Paper{2100, 2971}, true}, {Paper{1400, 1400}, false},
      // An envelope narrower than the smallest side, on a family that feeds
      // envelopes as they come.
      {ENVELOPE_DL, true},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(LayoutFeatureManager::IsShortEdgeFeed(production, Pack(row.paper), nullptr), row.expected)
        << row.paper.width << " x " << row.paper.length;
  }
}

TEST(RotationPaperFacts, ShortEdgeOnlyProductsAndEnvelopesOfTheMorvaneFamilies) {
  EXPECT_TRUE(LayoutFeatureManager::IsShortEdgeFeed(Product(8432, true), Pack(A4), nullptr));
  // The flag also outranks the envelope exemption: family 8431 without it answers false for the
  // same envelope in the loop below.
  EXPECT_TRUE(LayoutFeatureManager::IsShortEdgeFeed(Product(8431, true), Pack(ENVELOPE_DL), nullptr));
  // On these families an envelope is exempt from the smallest-width limit, though its 1100 is
  // below 1400. A6 is just as much too narrow but no envelope, so a rule that exempted all small
  // papers would fail here.
  for (int family : {8431, 8433, 8434, 11159, 11298, 11322}) {
    EXPECT_FALSE(LayoutFeatureManager::IsShortEdgeFeed(Product(family), Pack(ENVELOPE_DL), nullptr)) << family;
    EXPECT_TRUE(LayoutFeatureManager::IsShortEdgeFeed(Product(family), Pack(A6), nullptr)) << family;
  }
  EXPECT_TRUE(LayoutFeatureManager::IsShortEdgeFeed(Product(8430), Pack(ENVELOPE_DL), nullptr));
}

TEST(RotationPaperFacts, ShortEdgeFeedAgainstThePrinterStoredExtents) {
  const ProductData production = Product(8432);
  // A device from 150 x 150 mm to 330 x 480 mm.
  capabilitytest::CapabilityTestPrinter printer;
  capabilities::DevCapsRecord record{};
  record.dwValidBits = capabilities::DEVCAPS_EXTENTS;
  record.sMaxWidth = 3300;
  record.sMaxLength = 4800;
  record.sMinWidth = 1500;
  record.sMinLength = 1500;
  printer.Store(u"QDevCaps",
                capabilitytest::BytesOf(capabilities::WriteDevCaps(record, capabilitytest::CapabilityTestPrinter::ExpectedSeed())));
  struct Row {
    Paper paper;
    bool withStore;
    bool withDefaults;
  };
  // The second and third rows tell the two sources apart. A length of 3200 fits the stored 3300
  // but not the default 2970; a width of 1450 is under the stored 1500 but over the default 1400.
  // The last row's 4300 is too long for both.
  const Row rows[] = {
      {A4, false, false},
      {Paper{2970, 3200}, false, true},  // fits the device's largest width
      {Paper{1450, 2000}, true, false},  // narrower than the device's smallest side
      {Paper{3000, 4300}, true, true},
  };
  for (const Row& row : rows) {
    const ULONGLONG paper = Pack(row.paper);
    EXPECT_EQ(LayoutFeatureManager::IsShortEdgeFeed(production, paper, printer.Handle()), row.withStore)
        << row.paper.width << " x " << row.paper.length;
    EXPECT_EQ(LayoutFeatureManager::IsShortEdgeFeed(production, paper, nullptr), row.withDefaults)
        << row.paper.width << " x " << row.paper.length;
  }

  // A printer whose store holds no extents: the defaults.
  capabilitytest::CapabilityTestPrinter bare;
  for (const Row& row : rows) {
    EXPECT_EQ(LayoutFeatureManager::IsShortEdgeFeed(production, Pack(row.paper), bare.Handle()), row.withDefaults)
        << row.paper.width << " x " << row.paper.length;
  }
}

// --- The job's paper size

void AddOverridePaper(RotationJob& job, const Dimension& width, const Dimension& length) {
  // Collections are built from the inside out: the size 164 goes into 210, and 210 into 477. The
  // lambda captures the dimensions by copy, so it does not depend on how long the caller's
  // references stay valid.
  job.AddSettings([=](AttributeBytesRawList& settings) {
    AttributeBytesRawList media;
    media.AddPaperSizeValues(164, width, length);
    AttributeBytesRawList overrideMedia;
    overrideMedia.AddCollection(210, media);
    settings.AddCollection(477, overrideMedia);
  });
}

ULONGLONG PaperOf(RotationJob& job) {
  ULONGLONG paper = 0;
  job.Ask(1, [&](const ProductData&, QDevmode& dm, MsDevmodeValueMapper& mapper, QOemPdev&) {
    paper = LayoutFeatureManager::GetPaperSizeFromAttributeBytes(dm, mapper);
    return false;
  });
  return paper;
}

TEST(RotationPaperFacts, PaperSizeFromTheOverridePaperOrTheDevmode) {
  // The extra 0.04 mm checks the conversion to whole tenths: 1760.4 becomes 1760.
  const Dimension mmWidth(176.04, Dimension::UNITS_MILLIMETERS);
  const Dimension mmLength(250, Dimension::UNITS_MILLIMETERS);
  struct Row {
    const char* what;
    LONG jobType;      // 0: unset
    LONG sourceKind;   // feature 751; 0: unset
    LONG sheetKind;    // feature 219; 0: unset
    bool fWith477;
    Paper expected;
  };
  // Either 751 = 9685 or 219 = 7260 is enough to choose the override paper, and job type 7894
  // cancels both. When the override is chosen but collection 477 is absent, the result is a zero
  // size rather than the devmode's A5.
  const Row rows[] = {
      {"no override", 0, 0, 0, true, A5},
      {"751 = 9685", 0, 9685, 0, true, Paper{1760, 2500}},
      {"219 = 7260", 0, 0, 7260, true, Paper{1760, 2500}},
      {"other values", 0, 9686, 7261, true, A5},
      {"fax job", 7894, 9685, 7260, true, A5},
      {"no collection 477", 0, 9685, 0, false, Paper{0, 0}},
  };
  for (const Row& row : rows) {
    RotationJob job(Driver::PostScript, ProductText(8432, "P100"));
    job.SetPaper(A5);
    if (row.jobType != 0) job.SetOption(36, row.jobType);
    if (row.sourceKind != 0) job.SetOption(751, row.sourceKind);
    if (row.sheetKind != 0) job.SetOption(219, row.sheetKind);
    if (row.fWith477) AddOverridePaper(job, mmWidth, mmLength);
    EXPECT_EQ(PaperOf(job), Pack(row.expected)) << row.what;
  }
}

TEST(RotationPaperFacts, OverridePaperThatDoesNotFitCountsAsAbsent) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    const char* what;
    double width;  // millimetres
    double length;
    Paper expected;
  };
  // In tenths of a millimetre each side must fit a 32-bit LONG: 214748364.7 mm gives 2147483647,
  // the largest value, and one tenth more is refused. One bad side discards the whole size, so a
  // good length is not combined with the devmode's width. Negative values fit and are kept.
  const Row rows[] = {
      {"1e40 mm", 1e40, 250, A5},
      {"infinite", 210, inf, A5},
      {"not a number", nan, 297, A5},
      {"just fits", 214748364.7, 1, Paper{2147483647, 10}},
      {"one past", 214748364.8, 1, A5},
      {"negative", -21, 29.7, Paper{-210, 297}},
  };
  for (const Row& row : rows) {
    RotationJob job(Driver::PostScript, ProductText(8432, "P100"));
    job.SetPaper(A5);
    job.SetOption(751, 9685);
    AddOverridePaper(job, Dimension(row.width, Dimension::UNITS_MILLIMETERS),
                     Dimension(row.length, Dimension::UNITS_MILLIMETERS));
    EXPECT_EQ(PaperOf(job), Pack(row.expected)) << row.what;
  }
  // The override paper without a size: the devmode's.
  RotationJob job(Driver::PostScript, ProductText(8432, "P100"));
  job.SetPaper(A5);
  job.SetOption(751, 9685);
  // Here 477 and 210 exist and only size 164 is missing. That falls back to the devmode, unlike a
  // job without 477, which gives a zero size.
  job.AddSettings([](AttributeBytesRawList& settings) {
    AttributeBytesRawList overrideMedia;
    overrideMedia.AddCollection(210, AttributeBytesRawList());
    settings.AddCollection(477, overrideMedia);
  });
  EXPECT_EQ(PaperOf(job), Pack(A5));
}

// --- Orientation and feed edge

TEST(RotationPaperFacts, OrientationAfterNupAndBooklet) {
  struct Row {
    DWORD msOrientation;
    LONG nup;  // 0: unset
    bool fBooklet;
    DWORD expected;
  };
  // 7241 and 7243 turn the page; 7240, 7242 and 7244 do not. Booklet turns it as well, but the two
  // do not add up: 5011 with 7241 and booklet ends at 5010, one turn, where two would give 5011
  // again.
  const Row rows[] = {
      {5010, 0, false, 5010}, {5011, 0, false, 5011}, {5010, 7240, false, 5010}, {5010, 7241, false, 5011},
      {5011, 7241, false, 5010}, {5010, 7243, false, 5011}, {5011, 7242, false, 5011}, {5010, 7244, false, 5010},
      {5010, 0, true, 5011},     {5011, 7240, true, 5010},  {5011, 7241, true, 5010},
  };
  for (const Row& row : rows) {
    RotationJob job(Driver::Pcl6, ProductText(8432, "P100"));
    job.SetMs(3, row.msOrientation);
    if (row.nup != 0) job.SetOption(215, row.nup);
    job.SetBoolean(216, row.fBooklet);
    DWORD orientation = 0;
    job.Ask(1, [&](const ProductData&, QDevmode& dm, MsDevmodeValueMapper& mapper, QOemPdev&) {
      orientation = LayoutFeatureManager::GetOrientation(dm, mapper);
      return false;
    });
    EXPECT_EQ(orientation, row.expected) << row.msOrientation << " " << row.nup << " " << row.fBooklet;
  }
}

TEST(RotationPaperFacts, EffectiveOrientationFromThePublicDevmodeAndTheDataModel) {
  // Unlike the test before, N-up and booklet are read from data model features here, and only the
  // starting orientation comes from the devmode.
  const std::string model = R"json({ "format": "qelvo-model", "formatVersion": 1, "dataModel": { "features": [
      { "id": 215, "name": "number-up", "kind": "option",
        "values": [ { "id": 7240, "name": "one" }, { "id": 7241, "name": "two" }, { "id": 7242, "name": "four" },
                    { "id": 7243, "name": "six" } ], "default": "one" },
      { "id": 216, "name": "booklet", "kind": "boolean", "default": false } ] } })json";
  DataModelManager manager(DataModelDefinition::LoadFromText(model, u"orientation-model"));
  FeatureServices& services = manager.GetFeatureServices();
  struct Row {
    SHORT dmOrientation;
    int nup;
    bool fBooklet;
    DWORD expected;
  };
  const Row rows[] = {
      {DMORIENT_PORTRAIT, 7240, false, 5010}, {DMORIENT_LANDSCAPE, 7240, false, 5011},
      {DMORIENT_PORTRAIT, 7241, false, 5011}, {DMORIENT_LANDSCAPE, 7243, false, 5010},
      {DMORIENT_PORTRAIT, 7242, false, 5010}, {DMORIENT_PORTRAIT, 7240, true, 5011},
      // Any value but portrait is landscape.
      {0, 7240, false, 5011},
  };
  devmodetest::TestDevmode devmode(devmodetest::CoreLayout::PostScript);
  // Model and devmode are shared by the rows, so each pass sets all three inputs; a row that
  // skipped one would inherit it from the row before.
  for (const Row& row : rows) {
    services.GetOptionFeature(SettingIdentifier(215)).SetValue(ValueId(row.nup));
    services.GetBooleanFeature(SettingIdentifier(216)).SetValue(row.fBooklet);
    devmode.Get()->dmOrientation = row.dmOrientation;
    EXPECT_EQ(LayoutFeatureManager::GetEffectiveOrientation(devmode.Get(), services), row.expected)
        << row.dmOrientation << " " << row.nup << " " << row.fBooklet;
  }
}

TEST(RotationPaperFacts, FeedEdgeFromFeature48OrTheShortEdgeFlag) {
  struct Row {
    LONG feature48;  // 0: unset
    bool fSef;
    DWORD expected;
  };
  // A stored 5440 or 5441 wins over the flag, even when they disagree. With the feature missing
  // the flag decides, true giving 5441 and false 5440; the value 5001 also leaves the choice to
  // the flag.
  const Row rows[] = {{0, false, 5440}, {0, true, 5441}, {5440, true, 5440}, {5441, false, 5441}, {5001, true, 5441}};
  for (const Row& row : rows) {
    RotationJob job(Driver::PostScript, ProductText(8432, "P100"));
    if (row.feature48 != 0) job.SetOption(48, row.feature48);
    DWORD feed = 0;
    job.Ask(1, [&](const ProductData&, QDevmode& dm, MsDevmodeValueMapper&, QOemPdev&) {
      feed = LayoutFeatureManager::GetFeedEdge(row.fSef, dm);
      return false;
    });
    EXPECT_EQ(feed, row.expected) << row.feature48 << " " << row.fSef;
  }
}

}  // namespace
