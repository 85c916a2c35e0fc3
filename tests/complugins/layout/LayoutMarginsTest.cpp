// Margins and printable areas from a model's margins file: both readers
// with their malformed lines, the paper matching with the B5 preferences,
// the device-setting fall-back of the PostScript path, the PCL path in
// pixels with its default margins, a section longer than the profile
// buffer, numbers under another locale, and the sample models' files.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "complugins/layout/LayoutFeatureManager.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/DeviceSettingsManager.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/ProductData.h"
#include "platform/Devmode.h"
#include "platform/Spooler.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TempMachineDirectory.h"

// Found by argument-dependent lookup, so beside the entry's type.
static bool operator==(const PostScriptMarginsEntry& a, const PostScriptMarginsEntry& b) {
  return a.width == b.width && a.length == b.length && a.left == b.left && a.top == b.top && a.right == b.right &&
         a.bottom == b.bottom;
}

static void PrintTo(const PostScriptMarginsEntry& e, std::ostream* os) {
  *os << e.width << "x" << e.length << " {" << e.left << " " << e.top << " " << e.right << " " << e.bottom << "}";
}

namespace {

constexpr char16_t kPrinter[] = u"Margins Printer";
constexpr ULONGLONG kPostScript = 0x200;
constexpr ULONGLONG kPcl5 = 0x80;
constexpr ULONGLONG kPcl6 = 0x40;
constexpr int kUnitMicrometres = Dimension::UNITS_MICROMETERS;
constexpr int kUnitPoints = Dimension::UNITS_POINTS;

struct Margins {
  LONG left, top, right, bottom;
  bool operator==(const Margins&) const = default;
};

void PrintTo(const Margins& m, std::ostream* os) {
  *os << "{" << m.left << " " << m.top << " " << m.right << " " << m.bottom << "}";
}

struct Area {
  LONG x, y, cx, cy;
  bool operator==(const Area&) const = default;
};

void PrintTo(const Area& a, std::ostream* os) { *os << "origin " << a.x << "," << a.y << " size " << a.cx << "x" << a.cy; }

// A model whose margins file is "models/Test.margins.ini" of the test's
// machine directory, a printer to ask for device settings, and the reports.
class MarginsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::AddPrinter(testsupport::TestPrinterDefinition(kPrinter));
    m_hPrinter = testsupport::OpenPrinterWithAllAccess(kPrinter);
    UseModel(8430, false, true);
  }
  void TearDown() override { ClosePrinter(m_hPrinter); }

  // The model: its controller family, whether it allows 4 mm PCL margins,
  // and whether it names a margins file.
  void UseModel(int family, bool fourMillimetreMargins, bool withMarginsFile) {
    const std::string text =
        R"({ "format": "qelvo-model", "formatVersion": 1, "productData": { "modelName": "Margins Model", )"
        R"("productCode": "M198", "controllerFamily": )" +
        std::to_string(family) + R"(, "flags": { "pcl4mmMargins": )" + (fourMillimetreMargins ? "true" : "false") +
        " }" + (withMarginsFile ? R"(, "paths": { "16": "Test.margins.ini" })" : "") +
        R"( }, "dataModel": { "features": [] } })";
    m_machine.WriteFile("models/Test.qmodel.json", text);
    m_product = ProductData();
    ASSERT_TRUE(m_product.InitializeFromFile(CQString(m_machine.WindowsPath("models/Test.qmodel.json"))));
  }
  void WriteMargins(const std::string& text) { m_machine.WriteFile("models/Test.margins.ini", text); }
  CQString MarginsPath() const { return CQString(m_machine.WindowsPath("models/Test.margins.ini")); }

  // The device's margin settings, in 1/7200 inch.
  void SetDeviceMargins(LONG left, LONG right, LONG top, LONG bottom) {
    AttributeBytesRawList settings;
    settings.AddIntegerValue(422, left);
    settings.AddIntegerValue(423, right);
    settings.AddIntegerValue(424, top);
    settings.AddIntegerValue(425, bottom);
    ASSERT_EQ(DeviceSettingsManager::StoreDeviceSettingsInStorage(m_hPrinter, settings), ERROR_SUCCESS);
  }

  Margins MarginsFor(int paperCode, LONG widthMicrometres, LONG lengthMicrometres, int unit) {
    RECT margins{-1, -1, -1, -1};
    LayoutFeatureManager::GetMarginsForPaper(m_product, m_hPrinter, paperCode,
                                             RECT{0, 0, widthMicrometres, lengthMicrometres}, margins, unit);
    return {margins.left, margins.top, margins.right, margins.bottom};
  }

  // The PCL answer for a devmode paper (tenths of a millimetre) at x and y
  // dpi, starting from a printable size of 5000 x 7000 pixels at the origin.
  struct PclAnswer {
    int result;
    bool found;
    Area area;
  };
  PclAnswer PclFor(ULONGLONG driverType, SHORT paperCode, SHORT width, SHORT length, SHORT orientation, SHORT xDpi,
                   SHORT yDpi) {
    DEVMODEW devmode{};
    devmode.dmPaperSize = paperCode;
    devmode.dmPaperWidth = width;
    devmode.dmPaperLength = length;
    devmode.dmOrientation = orientation;
    devmode.dmPrintQuality = xDpi;
    devmode.dmYResolution = yDpi;
    POINT origin{0, 0};
    SIZE size{5000, 7000};
    bool found = true;
    const int result = LayoutFeatureManager::GetUnidrvPaperSizeData(m_product, m_hPrinter, driverType, devmode, origin,
                                                                    size, &found);
    return {result, found, {origin.x, origin.y, size.cx, size.cy}};
  }

  testsupport::TempMachineDirectory m_machine;
  testsupport::ReportRecorder m_reports;
  HANDLE m_hPrinter = nullptr;
  ProductData m_product;
};

// Each line alone in the section "PostScript": the entry it gives, or none
// with one malformed-line report.
TEST_F(MarginsFile, PostScriptLinesInPointsBecomeMicrometres) {
  const PostScriptMarginsEntry letter{215900, 279400, 4586, 4586, 4586, 4586};
  struct Case {
    const char* line;
    std::optional<PostScriptMarginsEntry> entry;
  };
  const Case cases[] = {
      {"612x792=12 12 600 780", letter},
      {"612x792=12 12 600 780 99", letter},  // a seventh number is ignored
      {"612x792=12 12 600", std::nullopt},   // five numbers
      {"612X792=12 12 600 780", std::nullopt},
      {"612 x 792 = 12 12 600 780", letter},
      {"612x792=12 12 600 780.5", PostScriptMarginsEntry{215900, 279400, 4586, 4233, 4586, 4586}},
      // Whole points toward zero: 12.9 + 1 -> 13, 792 - 779.5 + 1 -> 13,
      // 612 - 600.2 + 1 -> 12, -0.5 + 1 -> 0.
      {"612x792=12.9 -0.5 600.2 779.5", PostScriptMarginsEntry{215900, 279400, 4586, 4586, 4233, 0}},
      {"612x792=-0 -0 612 792", PostScriptMarginsEntry{215900, 279400, 353, 353, 353, 353}},
      {"+612x792=12 12 600 780", letter},
      {"612x792=12 12 600 1e40", std::nullopt},   // beyond single precision
      {"612x792=12 12 nan 780", std::nullopt},
      {"612x792=12 12 inf 780", std::nullopt},
      {"1e30x792=12 12 600 780", std::nullopt},   // fits a float, not 32 bits in micrometres
      {"612x792=12 12 600 3e9", std::nullopt},    // the top margin does not fit
      {"612x792=12,5 12 600 780", std::nullopt},  // "," is no decimal point
      {"612x792=12 12 600 78O", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WriteMargins(std::string("[PostScript]\n") + c.line + "\n");
    m_reports.Clear();
    const std::vector<PostScriptMarginsEntry> entries = LayoutFeatureManager::ReadPostScriptMargins(MarginsPath());
    if (c.entry) {
      ASSERT_EQ(entries.size(), 1u);
      EXPECT_EQ(entries[0], *c.entry);
      EXPECT_TRUE(m_reports.Assertions().empty());
    } else {
      EXPECT_TRUE(entries.empty());
      ASSERT_EQ(m_reports.Assertions().size(), 1u);
      EXPECT_NE(m_reports.Assertions()[0].message.View().find(CQString(c.line).View()), std::u16string_view::npos);
    }
  }
}

TEST_F(MarginsFile, MalformedLinesAreSkippedAndTheOthersKeptInFileOrder) {
  WriteMargins(
      "[PostScript]\n"
      "595x842=10 10 585 832\n"
      "595x842=10 10\n"
      "612x792=12 12 600 780\n"
      "[PCL6]\n"
      "1x1=1 1 1 1 1 1 1 1\n"
      "210000x297000=1 2 {3 4} {5 6 7 8}\n"
      "1x1=1 1 1 1 1 1 1\n"
      "11x22=33 44 {55 66 77 88} {99 00 AA BB}\n");
  const std::vector<PostScriptMarginsEntry> postScript = LayoutFeatureManager::ReadPostScriptMargins(MarginsPath());
  ASSERT_EQ(postScript.size(), 2u);
  EXPECT_EQ(postScript[0].width, 209903);
  EXPECT_EQ(postScript[1].width, 215900);
  const std::vector<UnidrvPrintableAreaEntry> pcl =
      LayoutFeatureManager::ReadUnidrvPrintableArea(CQString(u"pcl6"), MarginsPath());
  ASSERT_EQ(pcl.size(), 3u);
  EXPECT_EQ(pcl[0].width, 1);
  // Portrait area (a1, a2) and origin (a3, a4); landscape area (a6, a5) and
  // origin x a8, y a7.
  const UnidrvPrintableAreaEntry& a4 = pcl[1];
  EXPECT_EQ((std::vector<LONG>{a4.width, a4.length, a4.areaWidthPortrait, a4.areaLengthPortrait, a4.originXPortrait,
                               a4.originYPortrait, a4.areaWidthLandscape, a4.areaLengthLandscape, a4.originXLandscape,
                               a4.originYLandscape}),
            (std::vector<LONG>{210000, 297000, 1, 2, 3, 4, 6, 5, 8, 7}));
  EXPECT_EQ(pcl[2].originXLandscape, 0);  // "00", the tenth number; "AA" and "BB" are not read
  EXPECT_EQ(pcl[2].originYLandscape, 99);
  EXPECT_EQ(m_reports.Assertions().size(), 2u);
}

TEST_F(MarginsFile, PclNumbersRoundToWholeMicrometresAndMustFit) {
  struct Case {
    const char* line;
    std::optional<LONG> originX;  // a3
  };
  for (const Case& c : {Case{"1x1=1 1 {4230.5 1} {1 1 1 1}", 4230}, Case{"1x1=1 1 {4230.6 1} {1 1 1 1}", 4231},
                        Case{"1x1=1 1 {-0 1} {1 1 1 1}", 0}, Case{"1x1=1 1 {3e9 1} {1 1 1 1}", std::nullopt},
                        Case{"1x1=1 1 {nan 1} {1 1 1 1}", std::nullopt}, Case{"1x1=1 1 {1 1} {1 1 1 1e40}", std::nullopt},
                        Case{"1x1=1 1 {1 1} {1 1 1}", std::nullopt}}) {
    SCOPED_TRACE(c.line);
    WriteMargins(std::string("[PCL5]\n") + c.line + "\n");
    m_reports.Clear();
    const std::vector<UnidrvPrintableAreaEntry> entries =
        LayoutFeatureManager::ReadUnidrvPrintableArea(CQString(u"PCL5"), MarginsPath());
    ASSERT_EQ(entries.size(), c.originX ? 1u : 0u);
    if (c.originX) {
      EXPECT_EQ(entries[0].originXPortrait, *c.originX);
    }
    EXPECT_EQ(m_reports.Assertions().size(), c.originX ? 0u : 1u);
  }
}

TEST_F(MarginsFile, AMissingPathFileOrSectionGivesNoEntriesAndNoError) {
  m_reports.Clear();
  EXPECT_TRUE(LayoutFeatureManager::ReadPostScriptMargins(CQString()).empty());
  EXPECT_TRUE(m_reports.Records().empty()) << "an empty path is not even traced";

  EXPECT_TRUE(LayoutFeatureManager::ReadPostScriptMargins(MarginsPath()).empty());
  EXPECT_TRUE(m_reports.HasTraceContaining(MarginsPath().View()));
  WriteMargins("[PostScript]\n612x792=12 12 600 780\n");
  m_reports.Clear();
  EXPECT_TRUE(LayoutFeatureManager::ReadUnidrvPrintableArea(CQString(u"PCL6"), MarginsPath()).empty());
  EXPECT_TRUE(m_reports.HasTraceContaining(u"PCL6"));
  EXPECT_TRUE(m_reports.Assertions().empty());
}

TEST_F(MarginsFile, MarginsOfAPaperComeFromItsEntryInTheAskedUnit) {
  WriteMargins(
      "[PostScript]\n"
      "595x842=10 20 580 830\n"
      "612x792=12 12 600 780\n"
      "612x792=30 30 580 760\n");
  // A4 margins: left 11, top 13, right 16, bottom 21 points.
  EXPECT_EQ(MarginsFor(9, 210000, 297000, kUnitPoints), (Margins{11, 13, 16, 21}));
  EXPECT_EQ(MarginsFor(9, 210000, 297000, kUnitMicrometres), (Margins{3881, 4586, 5644, 7408}));
  // Letter: the first of the two entries.
  EXPECT_EQ(MarginsFor(1, 215900, 279400, kUnitMicrometres), (Margins{4586, 4586, 4586, 4586}));
  // Matched in whole millimetres: 0.4 mm off still matches, 0.6 mm does not.
  EXPECT_EQ(MarginsFor(1, 216300, 279000, kUnitPoints), (Margins{13, 13, 13, 13}));
  SetDeviceMargins(720, 1440, 2160, 2880);
  EXPECT_EQ(MarginsFor(1, 216500, 279400, kUnitPoints), (Margins{7, 22, 14, 29}));
}

// Two entries of 176 x 250 mm: paper code 34 takes the larger margin sum,
// any other code the smaller; equal sums keep the earlier line. Other
// papers take the first entry whatever its sum.
TEST_F(MarginsFile, B5SizedPaperPrefersMarginsBySum) {
  const std::string small = "499x709=10 10 489 699\n";  // 11 each, sum 44
  const std::string large = "499x709=20 20 479 689\n";  // 21 each, sum 84
  // Two entries whose margins are the same four numbers in another order:
  // equal sums in any unit.
  const std::string first = "499x709=12 10 491 699\n";  // 13 11 9 11
  const std::string second = "499x709=8 10 487 699\n";  // 9 11 13 11
  struct Case {
    std::string lines;
    int paperCode;
    Margins expected;
  };
  const Case cases[] = {
      {small + large, 34, {21, 21, 21, 21}},  {large + small, 34, {21, 21, 21, 21}},
      {small + large, 13, {11, 11, 11, 11}},  {large + small, 13, {11, 11, 11, 11}},
      {first + second, 34, {13, 11, 9, 11}},  {second + first, 34, {9, 11, 13, 11}},
      {first + second, 13, {13, 11, 9, 11}},  {second + first, 13, {9, 11, 13, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines + " paper " + std::to_string(c.paperCode));
    WriteMargins("[PostScript]\n" + c.lines);
    EXPECT_EQ(MarginsFor(c.paperCode, 176000, 250000, kUnitPoints), c.expected);
  }
  WriteMargins("[PostScript]\n612x1008=10 10 602 998\n612x1008=30 30 582 978\n");
  EXPECT_EQ(MarginsFor(34, 215900, 355600, kUnitPoints), (Margins{11, 11, 11, 11}));
}

TEST_F(MarginsFile, WithoutAnEntryTheDeviceMarginSettingsAnswer) {
  SetDeviceMargins(720, 1440, 2160, 2880);  // 0.1, 0.2, 0.3 and 0.4 inch
  const Margins micrometres{2540, 7620, 5080, 10160};
  WriteMargins("[PostScript]\n612x792=12 12 600 780\n");
  EXPECT_EQ(MarginsFor(9, 210000, 297000, kUnitMicrometres), micrometres);
  WriteMargins("[PCL6]\n1x1=1 1 1 1 1 1 1 1\n");
  EXPECT_EQ(MarginsFor(1, 215900, 279400, kUnitMicrometres), micrometres);
  UseModel(8430, false, false);
  EXPECT_EQ(MarginsFor(1, 215900, 279400, kUnitMicrometres), micrometres);
  EXPECT_EQ(MarginsFor(1, 215900, 279400, Dimension::UNITS_DEVICE_MARGIN), (Margins{720, 2160, 1440, 2880}));
}

TEST_F(MarginsFile, PclPrintableAreaInPixelsByOrientationAndResolution) {
  WriteMargins(
      "[PCL6]\n"
      "210000x297000=201000 288000 {4000 5000} {202000 289000 6000 7000}\n"
      "[PCL5]\n"
      "210000x297000=101000 188000 {1000 2000} {102000 189000 3000 4000}\n"
      "[OTHER]\n"
      "210000x297000=1000 2000 {254 508} {1000 2000 762 1016}\n");
  struct Case {
    ULONGLONG driverType;
    SHORT orientation;
    Area expected;
  };
  // x at 600 dpi, y at 300 dpi.
  const Case cases[] = {
      {kPcl6, DMORIENT_PORTRAIT, {94, 59, 4748, 3402}},
      {kPcl6, DMORIENT_LANDSCAPE, {165, 71, 6827, 2386}},
      {kPcl6 | kPcl5, DMORIENT_PORTRAIT, {24, 24, 2386, 2220}},
      {kPcl5, DMORIENT_LANDSCAPE, {94, 35, 4465, 1205}},
      {kPostScript, DMORIENT_PORTRAIT, {6, 6, 24, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "driver 0x" << std::hex << c.driverType << " orientation " << c.orientation);
    m_reports.Clear();
    const PclAnswer answer = PclFor(c.driverType, 9, 2100, 2970, c.orientation, 600, 300);
    EXPECT_EQ(answer.result, 1);
    EXPECT_TRUE(answer.found);
    EXPECT_EQ(answer.area, c.expected);
    // Neither PCL bit: the section "OTHER" after a failed assertion.
    EXPECT_EQ(m_reports.Assertions().size(), c.driverType == kPostScript ? 1u : 0u);
  }
}

TEST_F(MarginsFile, PclPathFallsBackOnDefaultMargins) {
  WriteMargins("[PCL6]\n215900x279400=1 1 {1 1} {1 1 1 1}\n[PCL5]\n215900x279400=1 1 {1 1} {1 1 1 1}\n");
  struct Case {
    int family;
    bool fourMillimetres;
    ULONGLONG driverType;
    int result;
    Area expected;  // from 5000 x 7000 at the origin, 600 x 300 dpi
  };
  const Case cases[] = {
      {11322, false, kPcl6, 1, {150, 75, 4700, 6850}},  // 0.25 inch
      {8430, false, kPcl6, 1, {96, 48, 4808, 6904}},    // 0.16 inch
      {11322, false, kPcl5, 1, {150, 75, 4700, 6850}},
      {8430, false, kPcl5, 1, {150, 75, 4700, 6850}},
      {8430, true, kPcl5, 1, {96, 48, 4808, 6904}},
      {8430, true, kPostScript, 1, {96, 48, 4808, 6904}},
      {8430, false, kPostScript, 0, {0, 0, 5000, 7000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "family " << c.family << " 4 mm " << c.fourMillimetres << " driver 0x"
                                    << std::hex << c.driverType);
    UseModel(c.family, c.fourMillimetres, true);
    const PclAnswer answer = PclFor(c.driverType, 9, 2100, 2970, DMORIENT_PORTRAIT, 600, 300);
    EXPECT_EQ(answer.result, c.result);
    EXPECT_FALSE(answer.found);
    EXPECT_EQ(answer.area, c.expected);
  }
}

TEST_F(MarginsFile, PclAreaThatDoesNotFitInPixelsCountsAsNoEntry) {
  UseModel(11322, false, true);
  WriteMargins("[PCL6]\n210000x297000=2000000000 288000 {4000 5000} {202000 289000 6000 7000}\n");
  const PclAnswer tooLarge = PclFor(kPcl6, 9, 2100, 2970, DMORIENT_PORTRAIT, 32767, 300);
  EXPECT_EQ(tooLarge.result, 1);
  EXPECT_FALSE(tooLarge.found);
  EXPECT_EQ(tooLarge.area, (Area{8192, 75, 5000 - 16384, 6850}));
  // The same entry in landscape uses other values, which fit.
  const PclAnswer landscape = PclFor(kPcl6, 9, 2100, 2970, DMORIENT_LANDSCAPE, 32767, 300);
  EXPECT_TRUE(landscape.found);
  EXPECT_EQ(landscape.area.cx, 372821);
}

// A PCL entry's margin sum is that of its four origin values, not its areas.
TEST_F(MarginsFile, B5SizedPclPaperPrefersByTheSumOfItsOrigins) {
  WriteMargins(
      "[PCL6]\n"
      "176000x250000=100 100 {2540 2540} {100 100 2540 2540}\n"
      "176000x250000=1 1 {5080 5080} {1 1 5080 5080}\n"
      "176000x250000=900000 900000 {254 254} {900000 900000 254 254}\n");
  EXPECT_EQ(PclFor(kPcl6, 34, 1760, 2500, DMORIENT_PORTRAIT, 300, 300).area.x, 60);
  EXPECT_EQ(PclFor(kPcl6, 13, 1760, 2500, DMORIENT_PORTRAIT, 300, 300).area.x, 3);
}

// The profile call cuts a 5,000-character section at 4,094 characters; the
// cut last line is read like any other, and nothing after it is.
TEST_F(MarginsFile, ASectionLongerThanTheBufferIsCutAndItsLastLineRead) {
  const std::string filler = "100x100=1 1 99 99\n";  // 17 characters and a zero
  std::string section = "[PostScript]\n";
  std::size_t used = 0;
  while (used + 18 <= 4000) {
    section += filler;
    used += 18;
  }
  // The last line starts at `used` and is cut at 4094: keep its first six
  // numbers whole and let the cut fall inside a long seventh.
  const std::string head = "612x792=12 12 600 780 ";
  ASSERT_LT(used + head.size(), 4094u);
  section += head + std::string(1000, '7') + "\n" + "595x842=10 10 585 832\n";
  ASSERT_GE(section.size(), 5000u);
  WriteMargins(section);
  const std::vector<PostScriptMarginsEntry> entries = LayoutFeatureManager::ReadPostScriptMargins(MarginsPath());
  ASSERT_EQ(entries.size(), used / 18 + 1);
  EXPECT_EQ(entries.back(), (PostScriptMarginsEntry{215900, 279400, 4586, 4586, 4586, 4586}));
  EXPECT_TRUE(m_reports.Assertions().empty());

  // The same line with its last number after a run of blanks that the cut
  // falls into: the cut line holds five numbers and is malformed.
  section = "[PostScript]\n";
  for (std::size_t i = 0; i < used / 18; ++i) section += filler;
  section += "612x792=12 12 600" + std::string(1000, ' ') + "780\n595x842=10 10 585 832\n";
  WriteMargins(section);
  m_reports.Clear();
  EXPECT_EQ(LayoutFeatureManager::ReadPostScriptMargins(MarginsPath()).size(), used / 18);
  EXPECT_EQ(m_reports.Assertions().size(), 1u);
}

TEST_F(MarginsFile, NumbersReadTheSameUnderEveryLocale) {
  WriteMargins("[PostScript]\n612x792=12.5 12 599.5 780\n[PCL6]\n1x1=1 1 {4230.6 1} {1 1 1 1}\n");
  for (const char* name : {"C", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
    testsupport::ScopedCLocale locale(name);
    SCOPED_TRACE(name);
    // The German locale comes with the Debian package locales-all.
    ASSERT_TRUE(locale.IsSet() || std::string(name) == "fr_FR.UTF-8");
    if (!locale.IsSet()) continue;
    const std::vector<PostScriptMarginsEntry> postScript = LayoutFeatureManager::ReadPostScriptMargins(MarginsPath());
    ASSERT_EQ(postScript.size(), 1u);
    EXPECT_EQ(postScript[0], (PostScriptMarginsEntry{215900, 279400, 4586, 4586, 4586, 4586}));
    const std::vector<UnidrvPrintableAreaEntry> pcl =
        LayoutFeatureManager::ReadUnidrvPrintableArea(CQString(u"PCL6"), MarginsPath());
    ASSERT_EQ(pcl.size(), 1u);
    EXPECT_EQ(pcl[0].originXPortrait, 4231);
  }
}

// Every sample model names a margins file whose lines all read, with Letter
// and A4 in the section "PostScript".
TEST(SampleModelMargins, EveryLineOfEverySampleModelsFileReads) {
  for (const char* model : {"QelvoColourOffice4500.qmodel.json", "QelvoMonoCompact2100.qmodel.json"}) {
    SCOPED_TRACE(model);
    testsupport::ReportRecorder reports;
    ProductData product;
    ASSERT_TRUE(product.InitializeFromFile(CQString(testsupport::SampleDriverFile(model).u16string())));
    CQString path;
    ASSERT_TRUE(product.GetPath(ProductData::PATH_MARGINS_FILE, path));
    const std::vector<PostScriptMarginsEntry> entries = LayoutFeatureManager::ReadPostScriptMargins(path);
    const auto has = [&](LONG width, LONG length) {
      for (const PostScriptMarginsEntry& e : entries) {
        if (e.width == width && e.length == length) return true;
      }
      return false;
    };
    EXPECT_TRUE(has(215900, 279400));
    EXPECT_TRUE(has(209903, 297039));
    for (const char16_t* section : {u"PCL5", u"PCL6", u"OTHER"}) {
      LayoutFeatureManager::ReadUnidrvPrintableArea(CQString(section), path);
    }
    EXPECT_TRUE(reports.Assertions().empty());
  }
}

}  // namespace
