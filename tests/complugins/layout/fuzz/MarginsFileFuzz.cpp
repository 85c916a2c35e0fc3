// Any bytes as a model's margins file: the section "PostScript" and the
// three PCL sections are read, and the margins and printable areas of a few
// papers are asked, among them the papers the file's own first entries
// name, so that the matching and the pixel conversions run on what was
// read. The sanitizer configuration turns a read past the section buffer or
// a line, or a number made whole that does not fit, into a failure.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "complugins/layout/LayoutFeatureManager.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/QelvoUtilities.h"
#include "platform/Devmode.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TestFiles.h"
#include "tests/support/fuzz/FuzzTarget.h"

namespace {

// A model that names "Fuzz.margins.ini" beside it, in a machine directory
// of the run's own.
struct FuzzModel {
  FuzzModel() {
    machine.WriteFile("models/Fuzz.qmodel.json",
                      R"({ "format": "qelvo-model", "formatVersion": 1, "productData": { "modelName": "Fuzz Model", )"
                      R"("productCode": "M197", "controllerFamily": 11322, "paths": { "16": "Fuzz.margins.ini" } }, )"
                      R"("dataModel": { "features": [] } })");
    if (!product.InitializeFromFile(CQString(machine.WindowsPath("models/Fuzz.qmodel.json")))) std::abort();
    if (!product.GetPath(ProductData::PATH_MARGINS_FILE, path)) std::abort();
  }
  testsupport::TempMachineDirectory machine;
  ProductData product;
  CQString path;
};

FuzzModel& TheModel() {
  static FuzzModel model;
  return model;
}

SHORT ToTenths(LONG micrometres) {
  return static_cast<SHORT>(std::clamp<LONG>(micrometres / 100, -32768, 32767));
}

}  // namespace

std::vector<std::string> FuzzSeedInputs() {
  std::vector<std::string> seeds;
  for (const char* file : {"QelvoColourOffice4500.margins.ini", "QelvoMonoCompact2100.margins.ini"}) {
    seeds.push_back(testsupport::ReadWholeFile(testsupport::SampleDriverFile(file)));
  }
  seeds.push_back(
      "[PCL5]\n215900x279400=207500 271000 {4200 4200} {207500 271000 4200 4200}\n"
      "[OTHER]\n176000x250000=1 2 {3 4} {5 6 7 8}\n176000x250000=9 9 {9 9} {9 9 9 9}\n"
      "[PostScript]\n499x709=10 10 489 699\n499x709=20 20 479 689\n1e30x1=nan -0 +1 2\n");
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzModel& model = TheModel();
  model.machine.WriteFile("models/Fuzz.margins.ini", std::string(reinterpret_cast<const char*>(data), size));
  QelvoUtilities::ResetOccurrences();

  // Papers in micrometres: Letter, A4, B5 and the file's first entries.
  std::vector<RECT> papers = {{0, 0, 215900, 279400}, {0, 0, 210000, 297000}, {0, 0, 176000, 250000}};
  const std::vector<PostScriptMarginsEntry> postScript = LayoutFeatureManager::ReadPostScriptMargins(model.path);
  for (std::size_t i = 0; i < postScript.size() && i < 3; ++i) {
    papers.push_back({0, 0, postScript[i].width, postScript[i].length});
  }
  for (const RECT& paper : papers) {
    RECT margins{};
    LayoutFeatureManager::GetMarginsForPaper(model.product, nullptr, 34, paper, margins, 8);
    LayoutFeatureManager::GetMarginsForPaper(model.product, nullptr, 13, paper, margins, 9);
  }

  struct Road {
    ULONGLONG driverType;
    const char16_t* section;
  };
  struct Setting {
    SHORT orientation;
    SHORT dpi;
  };
  for (const Road& road : {Road{0x80, u"PCL5"}, Road{0x40, u"PCL6"}, Road{0x200, u"OTHER"}}) {
    const std::vector<UnidrvPrintableAreaEntry> entries =
        LayoutFeatureManager::ReadUnidrvPrintableArea(CQString(road.section), model.path);
    std::vector<std::pair<LONG, LONG>> sizes = {{215900, 279400}};
    for (std::size_t i = 0; i < entries.size() && i < 2; ++i) sizes.emplace_back(entries[i].width, entries[i].length);
    for (const auto& [width, length] : sizes) {
      for (const Setting& setting : {Setting{DMORIENT_PORTRAIT, 600}, Setting{DMORIENT_LANDSCAPE, 32767},
                                     Setting{DMORIENT_PORTRAIT, -4}}) {
        DEVMODEW devmode{};
        devmode.dmPaperSize = 34;
        devmode.dmPaperWidth = ToTenths(width);
        devmode.dmPaperLength = ToTenths(length);
        devmode.dmOrientation = setting.orientation;
        devmode.dmPrintQuality = setting.dpi;
        devmode.dmYResolution = setting.dpi;
        POINT origin{0, 0};
        SIZE printable{5000, 7000};
        bool found = false;
        const int result = LayoutFeatureManager::GetUnidrvPaperSizeData(model.product, nullptr, road.driverType,
                                                                        devmode, origin, printable, &found);
        if (found && result != 1) std::abort();
      }
    }
  }
  return 0;
}
